// A COM object that lives as long as its owner (a description that is static data of a library):
// references are counted for the shape of the calls, but the last Release deletes nothing.
// Any thread.
#pragma once

#include "platform/com/Unknown.h"

#include <atomic>
#include <string_view>

namespace platform::com {

template <typename Interface>
class StaticObject : public Interface {
public:
    StaticObject() = default;
    StaticObject(const StaticObject&) = delete;
    StaticObject& operator=(const StaticObject&) = delete;
    virtual ~StaticObject() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, OwnIid()) ? this : nullptr;
        if (*object == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override { return m_count.fetch_sub(1, std::memory_order_relaxed) - 1; }

protected:
    virtual const IID& OwnIid() const = 0;

private:
    std::atomic<ULONG> m_count{1};
};

// Case-insensitive comparison of a UTF-16 name with an ASCII name.
inline bool SameName(std::u16string_view text, std::string_view name)
{
    if (text.size() != name.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t a = text[i];
        char16_t b = static_cast<unsigned char>(name[i]);
        if (a >= u'A' && a <= u'Z')
            a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z')
            b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b)
            return false;
    }
    return true;
}

}  // namespace platform::com
