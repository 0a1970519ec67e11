// The window publication's request and answer lines (see internal/PublicationRequest.h).
#include "platform/ui/internal/PublicationRequest.h"

#include "platform/core/Messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace platform::ui::detail {

namespace {

// Text fields travel between tabs, one record a line.
std::string PublicationField(std::string text)
{
    // A tab inside a title would add a field and a newline would end the record early, so each
    // becomes a space: "A<tab>B" is sent as "A B".
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

PublicationRequestReader::State PublicationRequestReader::Add(const char* bytes, size_t count)
{
    // Complete and Refused are final: later bytes are ignored and the same state is returned.
    if (m_state != State::Incomplete)
        return m_state;
    m_received.append(bytes, count);
    // The whole buffer is searched, so a line may arrive in pieces of any size. The size limit is
    // tested only while no newline has come.
    const size_t end = m_received.find('\n');
    if (end != std::string::npos) {
        // The newline is left out, and bytes after it are discarded.
        m_line = m_received.substr(0, end);
        m_state = State::Complete;
    } else if (m_received.size() > kMaxPublicationRequestBytes) {
        m_state = State::Refused;
    }
    // Swapping with an empty string gives the memory back, which clear() need not do.
    if (m_state != State::Incomplete)
        std::string().swap(m_received);
    return m_state;
}

// There is always at least one field, even for an empty line, so callers may read fields[0]
// unchecked. Empty fields are kept: two tabs in a row yield an empty one between them.
std::vector<std::string> SplitPublicationFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

bool ParsePublicationNumber(const std::string& text, unsigned long long& value)
{
    // Without this check an empty text would pass as 0, since strtoull would stop right where the
    // text ends.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    // Base 0 reads the prefix: "16", "0x10" and "020" all give 16.
    value = std::strtoull(text.c_str(), &end, 0);
    // The text must end with the number (a NUL inside it ends the number early).
    return errno == 0 && end == text.c_str() + text.size();
}

std::string AnswerPublicationRequest(const std::string& line, PublicationRequestTarget& target)
{
    const std::vector<std::string> fields = SplitPublicationFields(line);
    // A known command with the wrong number of fields matches no branch and ends at the final ERR.
    if (fields[0] == "LIST" && fields.size() == 1)
        return target.ListAnswer();
    unsigned long long handle = 0;
    if (fields[0] == "ACTIVATE" && fields.size() == 2) {
        // The handle must parse and name a published window before anything is done with it.
        if (!ParsePublicationNumber(fields[1], handle) || !target.IsPublished(static_cast<uintptr_t>(handle)))
            return "ERR\n";
        target.Activate(static_cast<uintptr_t>(handle));
        return "OK\n";
    }
    if (fields[0] == "POST" && fields.size() == 5) {
        unsigned long long message = 0;
        unsigned long long wParam = 0;
        unsigned long long lParam = 0;
        if (!ParsePublicationNumber(fields[1], handle) || !target.IsPublished(static_cast<uintptr_t>(handle)) ||
            !ParsePublicationNumber(fields[2], message) || !ParsePublicationNumber(fields[3], wParam) ||
            !ParsePublicationNumber(fields[4], lParam))
            return "ERR\n";
        // The message is compared at full width before the cast to UINT below, so a larger number
        // cannot be cut down to one of the three accepted messages.
        if (message == WM_TIMER)
            lParam = 0;  // never a callback address from outside
        else if (message != WM_SYSCOMMAND && message != WM_CLOSE)
            return "ERR\n";
        return target.Post(static_cast<uintptr_t>(handle), static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                           static_cast<LPARAM>(lParam))
                   ? "OK\n"
                   : "ERR\n";
    }
    return "ERR\n";
}

std::string FormatPublishedWindowLine(const PublishedWindow& window)
{
    // A visible foreground window that is not iconic gives 1 + 4 = 5.
    const unsigned flags = (window.visible ? 1u : 0u) | (window.iconic ? 2u : 0u) | (window.foreground ? 4u : 0u);
    std::ostringstream out;
    // The order of the fields is shared with ParsePublishedWindowLine, so the two must change
    // together. The activation time is 0 unless the window is in the foreground.
    out << "W\t" << window.handle << '\t' << (window.foreground ? window.activatedMs : 0) << '\t' << window.style
        << '\t' << window.exStyle << '\t' << flags << '\t' << window.rect.left << ',' << window.rect.top << ','
        << window.rect.right << ',' << window.rect.bottom << '\t' << PublicationField(window.className) << '\t'
        << PublicationField(window.title) << '\n';
    return out.str();
}

bool ParsePublishedWindowLine(const std::string& line, DWORD processId, PublishedWindow& window)
{
    std::vector<std::string> fields = SplitPublicationFields(line);
    // Nine fields: the mark, handle, activation time, style, extended style, flags, rectangle,
    // class name and title. An empty title still counts as one. The line must come without its
    // newline, which would otherwise stay in the title.
    if (fields.size() != 9 || fields[0] != "W")
        return false;
    unsigned long long activated = 0;
    if (!ParsePublicationNumber(fields[2], activated))
        return false;
    // With the activation time taken out the later fields move down by one: style is now 2, the
    // rectangle 5 and the title 7.
    fields.erase(fields.begin() + 2);
    unsigned long long handle = 0;
    unsigned long long style = 0;
    unsigned long long exStyle = 0;
    unsigned long long flags = 0;
    if (!ParsePublicationNumber(fields[1], handle) || !ParsePublicationNumber(fields[2], style) ||
        !ParsePublicationNumber(fields[3], exStyle) || !ParsePublicationNumber(fields[4], flags))
        return false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    if (std::sscanf(fields[5].c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4)
        return false;
    // The result is filled in only after every check has passed, so a refused line leaves it
    // untouched. The process identifier comes from the caller, as the line does not carry it.
    window.processId = processId;
    window.handle = handle;
    window.style = static_cast<DWORD>(style);
    window.exStyle = static_cast<DWORD>(exStyle);
    window.visible = (flags & 1u) != 0;
    window.iconic = (flags & 2u) != 0;
    window.foreground = (flags & 4u) != 0;
    window.activatedMs = window.foreground ? activated : 0;
    window.rect = RECT{left, top, right, bottom};
    window.className = fields[6];
    window.title = fields[7];
    return true;
}

}  // namespace platform::ui::detail
