// Which variant types the automation layer knows, shared by the variant and array code.
// Pure functions, any thread.
#pragma once

#include "platform/com/OleTypes.h"

namespace platform::com {

// The size of an array element of this type, or 0 when arrays of it are not stored.
inline ULONG ElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
        return sizeof(SHORT);
    case VT_I4:
        return sizeof(LONG);
    case VT_R8:
        return sizeof(DOUBLE);
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_BOOL:
        return sizeof(VARIANT_BOOL);
    case VT_UI1:
        return sizeof(BYTE);
    case VT_I1:
        return sizeof(CHAR);
    case VT_UI2:
        return sizeof(USHORT);
    case VT_UI4:
        return sizeof(ULONG);
    case VT_INT:
        return sizeof(INT);
    case VT_UINT:
        return sizeof(UINT);
    case VT_R4:
        return sizeof(FLOAT);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// True for the type of a variant this layer handles.
inline bool IsKnownVariantType(VARTYPE vt)
{
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE flags = vt & static_cast<VARTYPE>(~VT_TYPEMASK);
    if (flags == 0) {
        return base == VT_EMPTY || base == VT_NULL || (base != VT_VARIANT && ElementSize(base) != 0);
    }
    if (flags == VT_BYREF || flags == VT_ARRAY || flags == (VT_BYREF | VT_ARRAY)) {
        return ElementSize(base) != 0;
    }
    return false;
}

}  // namespace platform::com
