// Number reading shared by the link model's decoders: the decimal value of a text as the link
// string's readers take it. Pure functions, any thread.
#pragma once

#include "platform/core/CString.h"

namespace LinkText {

// Leading blanks skipped, an optional sign, then digits up to the first non-digit; 0 without
// digits. Saturates instead of overflowing.
inline long long SignedValue(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') {
        negative = *text == '-';
        ++text;
    }
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value < 100000000000LL)
            value = value * 10 + (*text - '0');
    }
    return negative ? -value : value;
}

// Leading blanks skipped, then digits only (no sign).
inline long long UnsignedValue(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    return (*text == '-' || *text == '+') ? 0 : SignedValue(text);
}

inline CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

}  // namespace LinkText
