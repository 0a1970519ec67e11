// Globally unique identifiers (class ids, interface ids) and their text form
// "{C098CD58-F8B1-4981-96C4-DD5217D40592}". Pure functions, callable from any thread.
#pragma once

#include "platform/com/OleTypes.h"

#include <optional>
#include <string>
#include <string_view>

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID CLSID;
typedef GUID IID;
typedef CLSID* LPCLSID;
typedef const GUID& REFGUID;
typedef const CLSID& REFCLSID;
typedef const IID& REFIID;

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

PLATFORM_API bool IsEqualGUID(REFGUID a, REFGUID b);
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return IsEqualGUID(a, b);
}
inline bool IsEqualIID(REFIID a, REFIID b)
{
    return IsEqualGUID(a, b);
}
inline bool operator==(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}

// Writes the braced upper-case form and its terminator (39 characters). Returns the characters
// written including the terminator, or 0 when the buffer is missing or smaller than 39.
PLATFORM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferChars);
// Reads the braced form (hex digits in either case). NOERROR, E_INVALIDARG for a null argument,
// CO_E_CLASSSTRING for any other text (the class id is then GUID_NULL).
PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);

namespace platform {

// The braced upper-case form in UTF-8.
PLATFORM_API std::string GuidToString(REFGUID guid);
// The identifier of a braced text, or nothing when the text is not exactly that form.
PLATFORM_API std::optional<GUID> GuidFromString(std::string_view text);

}  // namespace platform
