/*
 * Creates, copies, locks and destroys counted multi-dimensional arrays, and reads and writes their
 * elements. An array is two allocations: a block with the element type, descriptor and bounds, and
 * a separate zeroed one for the elements. The type in the block decides how elements are copied
 * and freed: strings and variants one by one, other types as raw bytes. Locks are a plain count in
 * the descriptor, without synchronisation; while it is above zero SafeArrayDestroy refuses, so
 * each successful lock or data access needs its matching release.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/com/internal/VarTypes.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using platform::com::ElementSize;

// The largest element storage of one array.
constexpr ULONGLONG kMaxDataBytes = 0x7FFFFFFF;

// The descriptor with the element type kept in front of it; the bounds of further dimensions
// follow the descriptor in the same allocation.
struct ArrayBlock {
    VARTYPE vt;
    SAFEARRAY array;
};

// Steps back from the descriptor to the block around it. This holds only for arrays made by
// SafeArrayCreate; a descriptor allocated in another way has no type in front.
ArrayBlock* BlockOf(SAFEARRAY* array)
{
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(ArrayBlock, array));
}

VARTYPE TypeOf(SAFEARRAY* array)
{
    return BlockOf(array)->vt;
}

// The bound of dimension `dimension` (0 the first); the descriptor keeps them last first.
SAFEARRAYBOUND& BoundOf(SAFEARRAY* array, UINT dimension)
{
    // With three dimensions, dimension 0 is at index 2 and dimension 2 at index 0.
    return array->rgsabound[array->cDims - 1 - dimension];
}

// The number of elements over all dimensions (fits: creation checked the size).
size_t ElementCount(SAFEARRAY* array)
{
    size_t count = 1;
    for (UINT d = 0; d < array->cDims; ++d)
        count *= array->rgsabound[d].cElements;
    return count;
}

// The element that `indices` names (indices[0] of the first dimension), or NULL when an index
// is outside its bounds.
char* ElementAt(SAFEARRAY* array, const LONG* indices)
{
    // The first dimension varies fastest. With bounds of 3 elements from 1 and 4 elements from 0,
    // indices {2, 3} give offsets 1 and 3, so cell 1 + 3 * 3 = 10. An empty dimension refuses
    // every index, so a NULL pvData is not reached.
    size_t cell = 0;
    size_t stride = 1;
    for (UINT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& bound = BoundOf(array, d);
        // Widened first, since an index minus a negative lower bound can exceed a LONG.
        const LONGLONG offset = static_cast<LONGLONG>(indices[d]) - bound.lLbound;
        if (offset < 0 || offset >= static_cast<LONGLONG>(bound.cElements))
            return nullptr;
        cell += static_cast<size_t>(offset) * stride;
        stride *= bound.cElements;
    }
    return static_cast<char*>(array->pvData) + cell * array->cbElements;
}

void FreeElements(SAFEARRAY* array)
{
    const VARTYPE vt = TypeOf(array);
    if (vt != VT_BSTR && vt != VT_VARIANT)
        return;
    const size_t count = ElementCount(array);
    for (size_t i = 0; i < count; ++i) {
        char* element = static_cast<char*>(array->pvData) + i * array->cbElements;
        if (vt == VT_BSTR) {
            BSTR* text = reinterpret_cast<BSTR*>(element);
            SysFreeString(*text);
            *text = nullptr;
        } else if (vt == VT_VARIANT) {
            VariantClear(reinterpret_cast<VARIANT*>(element));
        }
    }
}

// Copies one element into storage that holds nothing to free.
HRESULT CopyElement(VARTYPE vt, ULONG size, void* destination, const void* source)
{
    if (vt == VT_BSTR) {
        BSTR text = *static_cast<const BSTR*>(source);
        BSTR copy = nullptr;
        if (text != nullptr) {
            // The length comes from the BSTR itself, so embedded null characters are copied too.
            copy = SysAllocStringLen(text, SysStringLen(text));
            if (copy == nullptr)
                return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(destination) = copy;
        return S_OK;
    }
    if (vt == VT_VARIANT) {
        VARIANT* target = static_cast<VARIANT*>(destination);
        // The destination may be uninitialised memory, and VariantCopy clears its target first;
        // without this it would try to free garbage.
        VariantInit(target);
        return VariantCopy(target, static_cast<const VARIANT*>(source));
    }
    std::memcpy(destination, source, size);
    return S_OK;
}

// Keeps the array locked while an element is read or written.
class ScopedLock {
public:
    explicit ScopedLock(SAFEARRAY* array) : array_(array), result_(SafeArrayLock(array)) {}
    ~ScopedLock()
    {
        if (SUCCEEDED(result_))
            SafeArrayUnlock(array_);
    }
    // A copy would unlock a second time for one lock.
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    HRESULT result() const { return result_; }

private:
    SAFEARRAY* array_;
    HRESULT result_;
};

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dimensions, SAFEARRAYBOUND* bounds)
{
    const ULONG size = ElementSize(vt);
    if (size == 0 || dimensions == 0 || dimensions > 0xFFFF || bounds == nullptr)
        return nullptr;
    ULONGLONG bytes = size;
    for (UINT d = 0; d < dimensions; ++d) {
        const SAFEARRAYBOUND& bound = bounds[d];
        // Each upper bound must be a LONG too.
        if (bound.cElements > 0 &&
            static_cast<LONGLONG>(bound.lLbound) + bound.cElements - 1 > std::numeric_limits<LONG>::max()) {
            return nullptr;
        }
        // The limit is tested after each factor, so the product cannot overflow: at most
        // 0x7FFFFFFF times a 32-bit count fits 64 bits. A dimension of 0 elements makes it 0, and
        // no element storage is allocated.
        bytes *= bound.cElements;
        if (bytes > kMaxDataBytes)
            return nullptr;
    }
    // ArrayBlock already has room for one bound, so three dimensions add two.
    const size_t descriptor = sizeof(ArrayBlock) + (dimensions - 1) * sizeof(SAFEARRAYBOUND);
    ArrayBlock* block = static_cast<ArrayBlock*>(std::calloc(1, descriptor));
    if (block == nullptr)
        return nullptr;
    void* data = nullptr;
    if (bytes > 0) {
        // All-zero bytes are VT_EMPTY variants, NULL strings and zero numbers.
        data = std::calloc(static_cast<size_t>(bytes / size), size);
        if (data == nullptr) {
            std::free(block);
            return nullptr;
        }
    }
    block->vt = vt;
    SAFEARRAY* array = &block->array;
    array->cDims = static_cast<USHORT>(dimensions);
    array->fFeatures = FADF_HAVEVARTYPE;
    if (vt == VT_BSTR)
        array->fFeatures |= FADF_BSTR;
    if (vt == VT_VARIANT)
        array->fFeatures |= FADF_VARIANT;
    array->cbElements = size;
    array->cLocks = 0;
    array->pvData = data;
    // BoundOf counts back from cDims, so cDims must be set before this loop.
    for (UINT d = 0; d < dimensions; ++d)
        BoundOf(array, d) = bounds[d];
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (array == nullptr)
        return S_OK;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    // Elements go first: freeing them needs the type and bounds in the block, which is therefore
    // freed last.
    FreeElements(array);
    std::free(array->pvData);
    std::free(BlockOf(array));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    if (copy == nullptr)
        return E_INVALIDARG;
    *copy = nullptr;
    if (array == nullptr)
        return S_OK;
    const VARTYPE vt = TypeOf(array);
    // Bounds are read back in the caller's order because SafeArrayCreate reverses them again;
    // passing rgsabound directly would swap the dimensions.
    std::vector<SAFEARRAYBOUND> bounds(array->cDims);
    for (UINT d = 0; d < array->cDims; ++d)
        bounds[d] = BoundOf(array, d);
    SAFEARRAY* result = SafeArrayCreate(vt, array->cDims, bounds.data());
    if (result == nullptr)
        return E_OUTOFMEMORY;
    const size_t count = ElementCount(array);
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = i * array->cbElements;
        HRESULT hr = CopyElement(vt, array->cbElements, static_cast<char*>(result->pvData) + offset,
                                 static_cast<const char*>(array->pvData) + offset);
        if (FAILED(hr)) {
            // Elements not reached yet are still zero, that is NULL strings or empty variants, so
            // the partial copy can be destroyed as usual.
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (array == nullptr)
        return E_INVALIDARG;
    if (array->cLocks >= 0xFFFF)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (array == nullptr)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (array == nullptr || data == nullptr)
        return E_INVALIDARG;
    // On success the lock stays held until SafeArrayUnaccessData. An array without elements
    // succeeds too, with NULL data.
    HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    return SafeArrayUnlock(array);
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array == nullptr ? 0 : array->cDims;
}

UINT SafeArrayGetElemsize(SAFEARRAY* array)
{
    return array == nullptr ? 0 : array->cbElements;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (array == nullptr || vt == nullptr)
        return E_INVALIDARG;
    *vt = TypeOf(array);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (array == nullptr || bound == nullptr)
        return E_INVALIDARG;
    // Callers count dimensions from 1, BoundOf from 0.
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    *bound = BoundOf(array, dimension - 1).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound)
{
    if (array == nullptr || bound == nullptr)
        return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    // Lower bound 1 with 5 elements gives 5; an empty dimension from 0 gives -1, one below its
    // lower bound.
    const SAFEARRAYBOUND& one = BoundOf(array, dimension - 1);
    *bound = static_cast<LONG>(static_cast<LONGLONG>(one.lLbound) + one.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (array == nullptr || indices == nullptr)
        return E_INVALIDARG;
    const VARTYPE vt = TypeOf(array);
    // For strings `value` is the BSTR itself, not a pointer to one, so NULL is a valid value and
    // stores a NULL string.
    if (value == nullptr && vt != VT_BSTR)
        return E_INVALIDARG;
    char* element = ElementAt(array, indices);
    if (element == nullptr)
        return DISP_E_BADINDEX;
    // Replacing a variant can release an object, and code run by that release cannot destroy the
    // array while the lock is held.
    ScopedLock lock(array);
    if (FAILED(lock.result()))
        return lock.result();
    if (vt == VT_VARIANT)
        return VariantCopy(reinterpret_cast<VARIANT*>(element), static_cast<VARIANT*>(value));
    if (vt == VT_BSTR) {
        BSTR text = static_cast<BSTR>(value);
        BSTR copy = nullptr;
        if (text != nullptr) {
            copy = SysAllocStringLen(text, SysStringLen(text));
            if (copy == nullptr)
                return E_OUTOFMEMORY;
        }
        // The old string is freed only once the copy exists, so a failed allocation keeps it, and
        // storing the slot's own string works.
        BSTR* slot = reinterpret_cast<BSTR*>(element);
        SysFreeString(*slot);
        *slot = copy;
        return S_OK;
    }
    std::memcpy(element, value, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (array == nullptr || indices == nullptr || value == nullptr)
        return E_INVALIDARG;
    char* element = ElementAt(array, indices);
    if (element == nullptr)
        return DISP_E_BADINDEX;
    ScopedLock lock(array);
    if (FAILED(lock.result()))
        return lock.result();
    // `value` is overwritten without being freed, so it must own nothing. For strings it points to
    // a BSTR, unlike in SafeArrayPutElement, and the caller frees the copy.
    return CopyElement(TypeOf(array), array->cbElements, value, element);
}
