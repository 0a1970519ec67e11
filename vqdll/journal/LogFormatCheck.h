// CLogFormatCheck: the check of a log call's format before it is used, as all formatting of the
// utility layer checks formats (platform::IsSafePrintfFormat: "%n" and malformed conversions are
// refused; the Windows length modifiers such as "%I64d" are translated). A log call's format is
// nearly always the same literal, so each format is checked once and remembered with its text
// (a pointer alone could be a buffer that now holds another text).
//
// Owned by one log component and used under that component's lock only.
#pragma once

#include <array>
#include <string>

class CLogFormatCheck {
public:
    // The format to give to vsnprintf (the format itself or its translation), or nullptr when
    // the format is refused. Valid until the next call.
    const char* Usable(const char* format);

private:
    struct Slot {
        const char* pointer = nullptr;  // the format checked last in this slot
        std::string text;               // its text at the time
        std::string usable;             // the translated format
        bool safe = false;
    };
    std::array<Slot, 16> m_slots;
};
