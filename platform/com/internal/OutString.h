// The string output parameters of the type-information calls (private to platform_com): a
// BSTR made from UTF-8 text for the caller to free. Any thread; the caller owns the string.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/OleTypes.h"

#include <string>

namespace platform::com {

// A string for an output parameter (nothing for a null one); E_OUTOFMEMORY when it cannot be
// made.
inline HRESULT GiveString(const std::string& text, BSTR* out)
{
    if (out == nullptr)
        return S_OK;
    *out = BstrFromUtf8(text);
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace platform::com
