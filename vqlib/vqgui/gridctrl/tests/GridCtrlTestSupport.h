// Helpers that several tests of the grid control share.
#pragma once

#include "platform/core/CString.h"

#include <string>

namespace gridtest {

// The text as a standard string, for readable comparisons.
inline std::string S(const CString& text)
{
    return std::string(text.GetString());
}

}  // namespace gridtest
