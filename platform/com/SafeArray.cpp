#include "platform/com/SafeArray.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/com/internal/VarTypes.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using platform::com::ElementSize;

// The largest element storage of one array.
constexpr ULONGLONG kMaxDataBytes = 0x7FFFFFFF;

// The descriptor with the element type kept in front of it.
struct ArrayBlock {
    VARTYPE vt;
    SAFEARRAY array;
};

ArrayBlock* BlockOf(SAFEARRAY* array) {
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(ArrayBlock, array));
}

VARTYPE TypeOf(SAFEARRAY* array) { return BlockOf(array)->vt; }

// The element at `index`, or NULL when the index is outside the bounds.
char* ElementAt(SAFEARRAY* array, LONG index) {
    const LONGLONG offset = static_cast<LONGLONG>(index) - array->rgsabound[0].lLbound;
    if (offset < 0 || offset >= static_cast<LONGLONG>(array->rgsabound[0].cElements)) return nullptr;
    return static_cast<char*>(array->pvData) + offset * array->cbElements;
}

void FreeElements(SAFEARRAY* array) {
    const VARTYPE vt = TypeOf(array);
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) {
        char* element = static_cast<char*>(array->pvData) + static_cast<size_t>(i) * array->cbElements;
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
HRESULT CopyElement(VARTYPE vt, ULONG size, void* destination, const void* source) {
    if (vt == VT_BSTR) {
        BSTR text = *static_cast<const BSTR*>(source);
        BSTR copy = nullptr;
        if (text != nullptr) {
            copy = SysAllocStringLen(text, SysStringLen(text));
            if (copy == nullptr) return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(destination) = copy;
        return S_OK;
    }
    if (vt == VT_VARIANT) {
        VARIANT* target = static_cast<VARIANT*>(destination);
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
    ~ScopedLock() {
        if (SUCCEEDED(result_)) SafeArrayUnlock(array_);
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    HRESULT result() const { return result_; }

private:
    SAFEARRAY* array_;
    HRESULT result_;
};

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    const ULONG size = ElementSize(vt);
    if (size == 0) return nullptr;
    if (static_cast<ULONGLONG>(elements) * size > kMaxDataBytes) return nullptr;
    // The upper bound must be a LONG too.
    if (elements > 0 && static_cast<LONGLONG>(lowerBound) + elements - 1 > std::numeric_limits<LONG>::max()) {
        return nullptr;
    }
    ArrayBlock* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
    if (block == nullptr) return nullptr;
    void* data = nullptr;
    if (elements > 0) {
        // All-zero bytes are VT_EMPTY variants, NULL strings and zero numbers.
        data = std::calloc(elements, size);
        if (data == nullptr) {
            std::free(block);
            return nullptr;
        }
    }
    block->vt = vt;
    SAFEARRAY* array = &block->array;
    array->cDims = 1;
    array->fFeatures = FADF_HAVEVARTYPE;
    if (vt == VT_BSTR) array->fFeatures |= FADF_BSTR;
    if (vt == VT_VARIANT) array->fFeatures |= FADF_VARIANT;
    array->cbElements = size;
    array->cLocks = 0;
    array->pvData = data;
    array->rgsabound[0].cElements = elements;
    array->rgsabound[0].lLbound = lowerBound;
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (array == nullptr) return S_OK;
    if (array->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    FreeElements(array);
    std::free(array->pvData);
    std::free(BlockOf(array));
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (copy == nullptr) return E_INVALIDARG;
    *copy = nullptr;
    if (array == nullptr) return S_OK;
    const VARTYPE vt = TypeOf(array);
    SAFEARRAY* result = SafeArrayCreateVector(vt, array->rgsabound[0].lLbound, array->rgsabound[0].cElements);
    if (result == nullptr) return E_OUTOFMEMORY;
    for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) {
        const size_t offset = static_cast<size_t>(i) * array->cbElements;
        HRESULT hr = CopyElement(vt, array->cbElements, static_cast<char*>(result->pvData) + offset,
                                 static_cast<const char*>(array->pvData) + offset);
        if (FAILED(hr)) {
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    if (array->cLocks >= 0xFFFF) return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (array == nullptr || data == nullptr) return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(array);
    *data = SUCCEEDED(hr) ? array->pvData : nullptr;
    return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array == nullptr ? 0 : array->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (array == nullptr || vt == nullptr) return E_INVALIDARG;
    *vt = TypeOf(array);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (array == nullptr || bound == nullptr) return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims) return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound) {
    if (array == nullptr || bound == nullptr) return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims) return DISP_E_BADINDEX;
    *bound = static_cast<LONG>(static_cast<LONGLONG>(array->rgsabound[0].lLbound) +
                               array->rgsabound[0].cElements - 1);
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
    if (array == nullptr || indices == nullptr) return E_INVALIDARG;
    const VARTYPE vt = TypeOf(array);
    if (value == nullptr && vt != VT_BSTR) return E_INVALIDARG;
    char* element = ElementAt(array, indices[0]);
    if (element == nullptr) return DISP_E_BADINDEX;
    ScopedLock lock(array);
    if (FAILED(lock.result())) return lock.result();
    if (vt == VT_VARIANT) return VariantCopy(reinterpret_cast<VARIANT*>(element), static_cast<VARIANT*>(value));
    if (vt == VT_BSTR) {
        BSTR text = static_cast<BSTR>(value);
        BSTR copy = nullptr;
        if (text != nullptr) {
            copy = SysAllocStringLen(text, SysStringLen(text));
            if (copy == nullptr) return E_OUTOFMEMORY;
        }
        BSTR* slot = reinterpret_cast<BSTR*>(element);
        SysFreeString(*slot);
        *slot = copy;
        return S_OK;
    }
    std::memcpy(element, value, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
    if (array == nullptr || indices == nullptr || value == nullptr) return E_INVALIDARG;
    char* element = ElementAt(array, indices[0]);
    if (element == nullptr) return DISP_E_BADINDEX;
    ScopedLock lock(array);
    if (FAILED(lock.result())) return lock.result();
    return CopyElement(TypeOf(array), array->cbElements, value, element);
}
