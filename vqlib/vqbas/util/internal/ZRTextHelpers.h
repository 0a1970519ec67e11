// Small text helpers that several sources of the utility classes use. Private to the utility
// classes.
#pragma once

#include "platform/core/CString.h"

#include <string_view>

namespace zrtext {

// The text, or an empty view for a null pointer.
inline std::string_view ViewOf(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

inline void TrimBlanksRight(CString& text)
{
    text.TrimRight(' ');
}

}  // namespace zrtext
