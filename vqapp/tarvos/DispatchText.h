// A text fixed at compile time that can be a template argument: the dispatch rows of methods
// that this build does not carry out name the method and the format of its argument list this
// way (see CTarvosCtrl::NotAvailable). Constant data.
#pragma once

#include <cstddef>

template <size_t N>
struct DispatchText {
    char value[N];

    // NOLINTNEXTLINE: made implicitly from a string literal in a template argument list.
    constexpr DispatchText(const char (&text)[N])
    {
        for (size_t i = 0; i < N; ++i)
            value[i] = text[i];
    }
    constexpr bool IsEmpty() const { return value[0] == '\0'; }
};
