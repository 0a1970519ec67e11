// CLogLineFormat: the parsed line format of the log control and the rendering of one message
// into one line. A format is a text with token words (COMPONENT, FILE, LINE, FUNCTION,
// LEVELSTRING, LEVEL, IDMESSAGE, MESSAGE, SPACEID, ID, DATETIME, TIMESTAMP, TIME, THREADX, THREAD),
// each optionally followed by a width ":N" (pad) or "!N" (pad and cut), with "+" for right
// alignment. "#3C;" and "#3E;" stand for "<" and ">".
//
// A value owned by the log control and used under its lock; Render appends to the caller's text
// and keeps no state, so one parsed format may be rendered by one thread at a time without copies.
#pragma once

#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace journal {

// The tokens by their code in the parsed text ("~01" ... "~15").
enum class LogToken : int {
    None = 0,
    Component = 1,
    File = 2,
    Line = 3,
    Function = 4,
    LevelString = 5,
    Level = 6,
    SpaceId = 7,
    Id = 8,
    IdMessage = 9,
    Message = 10,
    DateTime = 11,
    Timestamp = 12,
    Time = 13,
    Thread = 14,
    ThreadX = 15,
};
inline constexpr int kLogTokenCount = 16;  // codes 1..15; index 0 unused

// Widest field a format may ask for, in characters; larger widths are taken as this.
inline constexpr int kMaxFieldWidth = 4096;

// The values of one message.
struct LogLineValues {
    std::string_view component;  // "NotSet" for a message without component
    std::string_view file;
    DWORD line = 0;
    std::string_view function;
    DWORD level = 0;
    std::string_view levelName;  // empty when none was given
    bool hasId = false;          // an identifier was given (also an empty one)
    std::string_view id;
    std::string_view message;
    DWORD openBlocks = 0;    // two blanks of indentation per open timed block
    SYSTEMTIME localTime{};  // for DATETIME and TIME
    DWORD tickCount = 0;     // ms since system start, for TIMESTAMP
    DWORD threadId = 0;      // for THREAD and THREADX
};

class CLogLineFormat {
public:
    // One part of the parsed format.
    struct CLogString {
        LogToken token = LogToken::None;  // None: a literal (or an empty part)
        std::string literal;
        bool hasWidth = false;  // a ":N" or "!N" was given
        bool alignRight = false;
        int width = 0;     // N, characters
        int maxWidth = 0;  // cut longer texts to this many characters; 0 = no cut
    };

    CLogLineFormat() = default;
    explicit CLogLineFormat(std::string_view text) { Parse(text); }

    void Parse(std::string_view text);
    const std::string& Text() const { return m_text; }
    bool Contains(LogToken token) const { return m_tokenPart[static_cast<size_t>(token)] >= 0; }
    // Whether DATETIME or TIME is present (the local time is then needed).
    bool NeedsLocalTime() const { return Contains(LogToken::DateTime) || Contains(LogToken::Time); }
    const std::vector<CLogString>& Parts() const { return m_parts; }

    // Appends the rendered line, ended by "\n", to out.
    void Render(const LogLineValues& values, std::string& out) const;

    // The level's number as LEVEL shows it: the bit number of a single bit, the level itself for
    // several bits, 1 for 0.
    static DWORD LevelNumber(DWORD level);

private:
    void RenderPart(const CLogString& part, const LogLineValues& values, std::string& out) const;

    std::string m_text;
    std::vector<CLogString> m_parts;
    std::array<int, kLogTokenCount> m_tokenPart{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// "hh:mm:ss.mmm" and "yyyy-mm-dd hh:mm:ss.mmm" of a local time, appended to out.
void AppendTimeText(const SYSTEMTIME& time, std::string& out);
void AppendDateTimeText(const SYSTEMTIME& time, std::string& out);
// Decimal and upper-case hexadecimal digits of a number, appended to out.
void AppendUnsigned(DWORD value, std::string& out);
void AppendHex(DWORD value, std::string& out);

}  // namespace journal
