// SAFEARRAYs of I2, I4, R8, BSTR, UI1, BOOL or VARIANT elements, of one or more dimensions. An
// array and its elements belong to whoever holds the descriptor; it is not synchronised (one
// thread at a time). Elements are read and written by index through the element functions, or
// directly between SafeArrayAccessData and SafeArrayUnaccessData (the first dimension's index
// varies fastest, see SAFEARRAY in OleTypes.h).
#pragma once

#include "platform/com/OleTypes.h"

// An array of `dimensions` dimensions, bounds[0] the first, of zero elements (VT_EMPTY
// variants, NULL strings). NULL for no dimensions or bounds, an element type this layer does
// not store, an upper bound that does not fit a LONG, more than 2 GiB of elements, or no memory.
PLATFORM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dimensions, SAFEARRAYBOUND* bounds);
// A vector: SafeArrayCreate with one dimension of `elements` indexed from `lowerBound`.
PLATFORM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// Frees the elements (strings, variants) and the array. S_OK for NULL; DISP_E_ARRAYISLOCKED
// while the array is locked (nothing is freed then).
PLATFORM_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
// A deep copy of the same dimensions: strings and variants are copied, not shared. *copy is
// NULL on failure.
PLATFORM_API HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

// A locked array cannot be destroyed. E_INVALIDARG for NULL; E_UNEXPECTED when unlocking an
// array that is not locked or when the lock count would overflow.
PLATFORM_API HRESULT SafeArrayLock(SAFEARRAY* array);
PLATFORM_API HRESULT SafeArrayUnlock(SAFEARRAY* array);
// Locks the array and gives its element storage.
PLATFORM_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
PLATFORM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

// The number of dimensions; 0 for NULL.
PLATFORM_API UINT SafeArrayGetDim(SAFEARRAY* array);
PLATFORM_API UINT SafeArrayGetElemsize(SAFEARRAY* array);
PLATFORM_API HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// Bounds of dimension `dimension` (1-based, 1 the first): DISP_E_BADINDEX for a dimension the
// array does not have, E_INVALIDARG for NULL arguments. The upper bound of an empty dimension
// is its lower bound - 1.
PLATFORM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
PLATFORM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);

// Stores a copy of *value at the element that `indices` names (one index per dimension,
// indices[0] of the first). `value` points at the element's type, except for VT_BSTR arrays,
// where it is the BSTR itself (NULL allowed). DISP_E_BADINDEX outside the bounds.
PLATFORM_API HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
// Copies the element that `indices` names to *value (a deep copy of strings and variants, which
// the caller then owns; whatever *value held before is overwritten, not freed).
PLATFORM_API HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
