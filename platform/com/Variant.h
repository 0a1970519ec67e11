// VARIANT functions for VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R8, VT_BSTR, VT_BOOL, VT_UI1, their
// VT_BYREF forms and arrays (VT_ARRAY | element type). A variant owns its string or array
// unless it is VT_BYREF. Not synchronised: one thread at a time per variant.
#pragma once

#include "platform/com/OleTypes.h"

// Makes the variant VT_EMPTY without looking at what it held.
PLATFORM_API void VariantInit(VARIANTARG* variant);
// Frees what the variant owns and makes it VT_EMPTY. E_INVALIDARG for NULL, DISP_E_BADVARTYPE
// for a type this layer does not know (the variant is left as it was), DISP_E_ARRAYISLOCKED
// for a locked array.
PLATFORM_API HRESULT VariantClear(VARIANTARG* variant);
// Clears the destination and copies the source into it: strings and arrays deeply, VT_BYREF
// values as the reference only.
PLATFORM_API HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source);
// Converts the source (a VT_BYREF source by its referenced value) to `vt` into the destination,
// which may be the source itself. The destination is only changed on success.
// DISP_E_TYPEMISMATCH when there is no conversion (an array to a scalar, VT_NULL to a number,
// a text that is no number), DISP_E_OVERFLOW when the value does not fit, DISP_E_BADVARTYPE
// for an unknown type. Numbers round half to even; VT_BOOL converts as -1/0, and to text as
// "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL; text converts to VT_BOOL from
// "True"/"False" (any case) or a number.
PLATFORM_API HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT flags, VARTYPE vt);
