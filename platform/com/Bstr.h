// BSTR: a length-prefixed UTF-16 string that may hold embedded zeros, always followed by a
// terminator. Allocated and freed only through these functions (one allocator per process);
// callable from any thread; the caller owns every BSTR it gets and frees it with SysFreeString.
#pragma once

#include "platform/com/OleTypes.h"

#include <string>
#include <string_view>

// A copy of a NUL-terminated string; NULL for NULL or when memory runs out.
PLATFORM_API BSTR SysAllocString(const OLECHAR* text);
// A string of `length` characters copied from `text`, or zero-filled when `text` is NULL.
// NULL when memory runs out.
PLATFORM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
// Frees the string; NULL is ignored.
PLATFORM_API void SysFreeString(BSTR text);
// The length in characters (embedded zeros counted); 0 for NULL.
PLATFORM_API UINT SysStringLen(BSTR text);
// The length in bytes; 0 for NULL.
PLATFORM_API UINT SysStringByteLen(BSTR text);

namespace platform {

// A BSTR holding the UTF-8 text converted to UTF-16 (invalid sequences become U+FFFD); NULL
// when memory runs out. The caller frees it.
PLATFORM_API BSTR BstrFromUtf8(std::string_view utf8);
// The whole string (embedded zeros included) converted to UTF-8; empty for NULL.
PLATFORM_API std::string BstrToUtf8(BSTR text);
// The whole string as UTF-16; empty for NULL.
PLATFORM_API std::u16string_view BstrView(BSTR text);

}  // namespace platform
