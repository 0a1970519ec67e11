// The window publication's protocol without its socket: reading one request line from the bytes
// that arrive, answering a request through what the publisher can do, and the lines of the LIST
// answer. The requests are lines of tab-separated fields: "LIST", "ACTIVATE <handle>" and
// "POST <handle> <message> <wParam> <lParam>"; the answers "OK", "ERR" or the LIST answer (one
// "W" line per window, "END" last). Kept free of Qt and of sockets so that tests and the fuzz
// target drive it with bytes alone.
//
// Threads: the publisher's server thread answers (the target must be safe there); the window
// lines are also parsed by the client functions on any thread. No state of its own.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/WindowPublication.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui::detail {

// A request longer than this without its line end is dropped unanswered (bytes).
inline constexpr size_t kMaxPublicationRequestBytes = 512;

// Collects the bytes of one request up to its line end.
class PublicationRequestReader {
public:
    enum class State { Incomplete, Complete, Refused };

    // Adds received bytes. Complete once a line end arrived (Line() then holds what came before
    // the first one); Refused once more than kMaxPublicationRequestBytes came without one. Bytes
    // added after that change nothing.
    State Add(const char* bytes, size_t count);
    State GetState() const { return m_state; }
    const std::string& Line() const { return m_line; }

private:
    std::string m_received;
    std::string m_line;
    State m_state = State::Incomplete;
};

// What answering a request may do: the publisher's side. Handles are those of the windows of
// the publishing thread, as numbers.
class PublicationRequestTarget {
public:
    // The LIST answer as last published ("END\n" last).
    virtual std::string ListAnswer() = 0;
    // True when the handle is one of the published windows.
    virtual bool IsPublished(uintptr_t handle) = 0;
    // Shows the window and makes it the foreground window (handed to the UI thread).
    virtual void Activate(uintptr_t handle) = 0;
    // Posts the message to the window; false when the window is gone.
    virtual bool Post(uintptr_t handle, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~PublicationRequestTarget() = default;
};

// The answer to one request line (without its line end). Only a published window is activated
// or posted to, only WM_TIMER (its lParam dropped: never a callback address from outside),
// WM_SYSCOMMAND and WM_CLOSE are posted; anything else is answered "ERR\n".
std::string AnswerPublicationRequest(const std::string& line, PublicationRequestTarget& target);

// The fields of a line between its tabs (at least one, maybe empty).
std::vector<std::string> SplitPublicationFields(const std::string& line);
// A whole text read as an unsigned number (decimal, or 0x hexadecimal / 0 octal as strtoull
// reads them); false for an empty text, trailing characters or an overflow.
bool ParsePublicationNumber(const std::string& text, unsigned long long& value);

// The LIST answer's line of one window (with its line end); tabs and line breaks in the class
// name and title become blanks.
std::string FormatPublishedWindowLine(const PublishedWindow& window);
// Reads a window line (without its line end) of the process; false for any other line.
bool ParsePublishedWindowLine(const std::string& line, DWORD processId, PublishedWindow& window);

}  // namespace platform::ui::detail
