// IUnknown, the reference-counted base of every automation interface, a base implementing its
// counting, and CComPtr, the owning interface pointer. Counts are atomic: references may be
// taken and dropped on any thread; an object is deleted by whoever drops the last one.
#pragma once

#include "platform/com/Guid.h"

#include <atomic>
#include <utility>

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;  // objects go away through Release only
};

PLATFORM_API extern const IID IID_IUnknown;

namespace platform::com {

// Implements IUnknown for a class of one interface. The object starts with one reference, held
// by its creator, and deletes itself when the last reference is released. QueryInterface answers
// IID_IUnknown and whatever FindInterface of the derived class answers, adding a reference.
template <typename Interface>
class UnknownObject : public Interface {
public:
    UnknownObject(const UnknownObject&) = delete;
    UnknownObject& operator=(const UnknownObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = IsEqualIID(iid, IID_IUnknown) ? static_cast<IUnknown*>(this) : FindInterface(iid);
        if (*object == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        const ULONG left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    UnknownObject() = default;
    virtual ~UnknownObject() = default;
    // The interface with this id, or NULL. IID_IUnknown is answered before this is asked.
    virtual void* FindInterface(REFIID iid)
    {
        (void)iid;
        return nullptr;
    }

private:
    std::atomic<ULONG> count_{1};
};

}  // namespace platform::com

// An owning interface pointer: copying adds a reference, destruction releases it.
template <typename T>
class CComPtr {
public:
    CComPtr() = default;
    CComPtr(T* pointer) : p(pointer)
    {  // NOLINT: takes a reference of its own, as assignment does
        if (p != nullptr)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(CComPtr other) noexcept
    {
        std::swap(p, other.p);
        return *this;
    }

    // Takes over a reference the caller holds, without adding one.
    void Attach(T* pointer)
    {
        Release();
        p = pointer;
    }
    // Gives the reference to the caller.
    T* Detach() { return std::exchange(p, nullptr); }
    void Release()
    {
        if (T* old = std::exchange(p, nullptr))
            old->Release();
    }

    T* operator->() const { return p; }
    operator T*() const { return p; }
    // For functions that hand out a new reference; the pointer must be empty.
    T** operator&() { return &p; }

    T* p = nullptr;
};
