/*
 * Turns a format text into a list of parts once, then renders each message by walking that list.
 * Parse replaces the token words by three-character codes, splits the result into literals and
 * tokens with optional widths, and notes in m_tokenPart where each token stands last. Render takes
 * the parts in order and hands the tokens to RenderPart, which appends the value to the caller's
 * text and then pads and cuts it there. Each Parse discards the parts of the one before; a format
 * never parsed renders as a bare line end.
 */
#include "vqdll/journal/format/LogLineFormat.h"

#include <algorithm>
#include <cstring>

namespace journal {
namespace {

// Token words and their codes, in the order of replacement: a word that contains another one
// is replaced before it ("LEVELSTRING" before "LEVEL", "THREADX" before "THREAD").
struct TokenWord {
    const char* word;
    const char* code;
};
// The codes hold no letters, so a word replaced later cannot match inside a code already put in.
// Words are matched anywhere, in upper case only: "IDLE" becomes "~08LE". The number in a code
// must equal the LogToken value, because TokenOfCode casts it.
constexpr TokenWord kTokenWords[] = {
    {"COMPONENT", "~01"}, {"FILE", "~02"},      {"LINE", "~03"},    {"FUNCTION", "~04"}, {"LEVELSTRING", "~05"},
    {"LEVEL", "~06"},     {"IDMESSAGE", "~09"}, {"MESSAGE", "~10"}, {"SPACEID", "~07"},  {"ID", "~08"},
    {"DATETIME", "~11"},  {"TIMESTAMP", "~12"}, {"TIME", "~13"},    {"THREADX", "~15"},  {"THREAD", "~14"},
};

// Deepest indentation a message gets, in open blocks; a program that never ends its blocks
// must not make every later line grow without bound.
constexpr DWORD kMaxIndentBlocks = 100;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement is not searched again. `from`
    // must not be empty: it would match at every position and the text would grow without end.
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

LogToken TokenOfCode(std::string_view code)
{
    // A "~" written in the format itself also arrives here, with fewer than three characters when
    // it stands at the end of the text. That, "~00" and "~16" all give None, so a token other than
    // None is a valid index into m_tokenPart.
    if (code.size() != 3 || code[0] != '~' || code[1] < '0' || code[1] > '9' || code[2] < '0' || code[2] > '9')
        return LogToken::None;
    const int number = (code[1] - '0') * 10 + (code[2] - '0');
    return (number >= 1 && number < kLogTokenCount) ? static_cast<LogToken>(number) : LogToken::None;
}

bool IsNumberToken(LogToken token)
{
    // RenderPart writes these as decimal numbers in a switch whose default is the thread id, so a
    // token added here needs its own case there. THREADX is absent because of its prefix and
    // hexadecimal digits.
    return token == LogToken::Line || token == LogToken::Level || token == LogToken::Timestamp ||
           token == LogToken::Thread;
}

// Writes two (three) digits at `at`; returns the position behind them.
char* PutTwoDigits(unsigned value, char* at)
{
    // The remainder by 10 keeps this at one character per digit, so even a value out of range
    // cannot run past the callers' fixed arrays: 7 gives "07", 123 gives "23".
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
    return at + 2;
}

char* PutThreeDigits(unsigned value, char* at)
{
    at[0] = static_cast<char>('0' + value / 100 % 10);
    return PutTwoDigits(value % 100, at + 1);
}

// "hh:mm:ss.mmm" at `at` (12 characters).
char* PutTimeText(const SYSTEMTIME& time, char* at)
{
    at = PutTwoDigits(time.wHour, at);
    *at++ = ':';
    at = PutTwoDigits(time.wMinute, at);
    *at++ = ':';
    at = PutTwoDigits(time.wSecond, at);
    *at++ = '.';
    return PutThreeDigits(time.wMilliseconds, at);
}

// Pads the text from `start` on to `width` characters.
void Pad(std::string& out, size_t start, int width, bool alignRight)
{
    // The field is the tail of the text, so blanks go in at its start or at the very end. With
    // width 5, "42" becomes "42   ", or "   42" when right aligned; a longer text stays whole.
    const size_t length = out.size() - start;
    if (width <= 0 || length >= static_cast<size_t>(width))
        return;
    const size_t missing = static_cast<size_t>(width) - length;
    if (alignRight)
        out.insert(start, missing, ' ');
    else
        out.append(missing, ' ');
}

// Cuts the text from `start` on to `maxWidth` characters, the last three being "...".
void Cut(std::string& out, size_t start, int maxWidth)
{
    if (maxWidth <= 0 || out.size() - start <= static_cast<size_t>(maxWidth))
        return;
    // With maxWidth 5, "abcdefgh" becomes "ab...". The lower bound 0 keeps the resize from
    // removing characters before `start`, which belong to earlier parts of the line.
    out.resize(start + static_cast<size_t>(std::max(0, maxWidth - 3)));
    out += "...";
}

}  // namespace

void AppendUnsigned(DWORD value, std::string& out)
{
    char digits[10];
    // The last digit comes out first, so the array is filled from its end. Ten places hold the
    // largest 32-bit value, 4294967295, and the do loop still writes one digit for 0.
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.append(first, static_cast<size_t>(digits + sizeof digits - first));
}

void AppendHex(DWORD value, std::string& out)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char digits[8];
    char* first = digits + sizeof digits;
    do {
        *--first = kDigits[value & 0xFu];
        value >>= 4;
    } while (value != 0);
    out.append(first, static_cast<size_t>(digits + sizeof digits - first));
}

// The texts are put together in a local array and appended at once.
void AppendTimeText(const SYSTEMTIME& time, std::string& out)
{
    char text[12];
    out.append(text, static_cast<size_t>(PutTimeText(time, text) - text));
}

void AppendDateTimeText(const SYSTEMTIME& time, std::string& out)
{
    char text[23];
    // The year is written in two halves, 2024 as 20 and 24. Ten characters of date, a blank and
    // twelve of time fill the array exactly.
    char* at = PutTwoDigits(time.wYear / 100u, text);
    at = PutTwoDigits(time.wYear % 100u, at);
    *at++ = '-';
    at = PutTwoDigits(time.wMonth, at);
    *at++ = '-';
    at = PutTwoDigits(time.wDay, at);
    *at++ = ' ';
    at = PutTimeText(time, at);
    out.append(text, static_cast<size_t>(at - text));
}

DWORD CLogLineFormat::LevelNumber(DWORD level)
{
    if (level == 0)
        return 1;
    // Removing the lowest set bit leaves something only when several bits are set: 6 is returned
    // as 6, while 8 passes on and is shifted out in four steps, giving 4.
    if ((level & (level - 1)) != 0)
        return level;
    DWORD number = 0;
    while (level != 0) {
        ++number;
        level >>= 1;
    }
    return number;
}

void CLogLineFormat::Parse(std::string_view text)
{
    m_text.assign(text);
    m_parts.clear();
    m_tokenPart.fill(-1);

    std::string coded(text);
    ReplaceAll(coded, "#3C;", "<");
    ReplaceAll(coded, "#3c;", "<");
    ReplaceAll(coded, "#3E;", ">");
    ReplaceAll(coded, "#3e;", ">");
    for (const TokenWord& word : kTokenWords)
        ReplaceAll(coded, word.word, word.code);

    size_t pos = 0;
    while (pos < coded.size()) {
        CLogString part;
        if (coded[pos] != '~') {
            const size_t next = coded.find('~', pos);
            const size_t end = next == std::string::npos ? coded.size() : next;
            part.literal = coded.substr(pos, end - pos);
            pos = end;
            m_parts.push_back(std::move(part));
            continue;
        }

        const std::string_view code = std::string_view(coded).substr(pos, 3);
        pos += code.size();
        part.token = TokenOfCode(code);

        // A width directly behind the code: ":" or "!", an optional sign, at least one digit.
        if (pos < coded.size() && (coded[pos] == ':' || coded[pos] == '!')) {
            // The width is read ahead with p, and pos follows only when a digit was found. In
            // "LINE: MESSAGE" a blank follows the colon, so the colon stays in the text and is
            // printed as a literal.
            size_t p = pos + 1;
            bool right = false;
            if (p < coded.size() && (coded[p] == '+' || coded[p] == '-')) {
                right = coded[p] == '+';
                ++p;
            }
            const size_t digitsStart = p;
            int width = 0;
            while (p < coded.size() && coded[p] >= '0' && coded[p] <= '9') {
                // Limiting after each digit keeps the intermediate value below 41000, so a long
                // row of digits cannot overflow.
                width = std::min(kMaxFieldWidth, width * 10 + (coded[p] - '0'));
                ++p;
            }
            if (p > digitsStart) {
                const bool cut = coded[pos] == '!';
                part.hasWidth = true;
                part.alignRight = right;
                part.width = width;
                if (cut) {
                    // SPACEID's blank and THREADX's "0x" stand outside the field they pad.
                    if (part.token == LogToken::SpaceId)
                        part.maxWidth = width + 1;
                    else if (part.token == LogToken::ThreadX)
                        part.maxWidth = width + 2;
                    else
                        part.maxWidth = width;
                }
                pos = p;
            }
        }

        // The size is the index this part is about to get, so it must be read before push_back. A
        // later occurrence of the token overwrites the earlier index.
        if (part.token != LogToken::None)
            m_tokenPart[static_cast<size_t>(part.token)] = static_cast<int>(m_parts.size());
        m_parts.push_back(std::move(part));
    }
}

void CLogLineFormat::Render(const LogLineValues& values, std::string& out) const
{
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const CLogString& part = m_parts[i];
        if (part.token == LogToken::None) {
            out += part.literal;
            continue;
        }
        // A token that occurs twice is shown only at its last place.
        if (m_tokenPart[static_cast<size_t>(part.token)] != static_cast<int>(i))
            continue;
        RenderPart(part, values, out);
    }
    out += '\n';
}

void CLogLineFormat::RenderPart(const CLogString& part, const LogLineValues& values, std::string& out) const
{
    const size_t start = out.size();
    // Padding counts from fieldStart, cutting from start. For "SPACEID!5" the id "ab" gives a
    // blank and "ab   ", six characters, which maxWidth 6 leaves whole; "abcdefg" gives eight and
    // is cut to " ab...".
    size_t fieldStart = start;

    if (IsNumberToken(part.token)) {
        DWORD number = 0;
        switch (part.token) {
        case LogToken::Line:
            number = values.line;
            break;
        case LogToken::Level:
            number = LevelNumber(values.level);
            break;
        case LogToken::Timestamp:
            number = values.tickCount;
            break;
        default:
            number = values.threadId;
            break;
        }
        AppendUnsigned(number, out);
    } else {
        switch (part.token) {
        case LogToken::Component:
            out += values.component;
            break;
        case LogToken::File:
            out += values.file;
            break;
        case LogToken::Function:
            out += values.function;
            break;
        case LogToken::LevelString:
            out += values.levelName;
            break;
        case LogToken::Id:
            out += values.id;
            break;
        case LogToken::SpaceId:
            out += ' ';
            fieldStart = out.size();
            out += values.id;
            break;
        case LogToken::IdMessage:
        case LogToken::Message:
            // The indentation is part of the field, so a width counts it: three open blocks take
            // six characters of "MESSAGE!20" and leave 14 for the text.
            out.append(2u * std::min(values.openBlocks, kMaxIndentBlocks), ' ');
            if (part.token == LogToken::IdMessage && values.hasId) {
                out += values.id;
                out += ' ';
            }
            out += values.message;
            break;
        case LogToken::DateTime:
            AppendDateTimeText(values.localTime, out);
            break;
        case LogToken::Time:
            AppendTimeText(values.localTime, out);
            break;
        case LogToken::ThreadX:
            out += "0x";
            fieldStart = out.size();
            AppendHex(values.threadId, out);
            break;
        default:
            break;
        }
    }

    if (part.hasWidth)
        Pad(out, fieldStart, part.width, part.alignRight);
    Cut(out, start, part.maxWidth);
}

}  // namespace journal
