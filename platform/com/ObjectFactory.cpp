/*
 * Keeps a class's id, ProgID and creator function, and makes objects by calling that creator.
 */
#include "platform/com/ObjectFactory.h"

#include "platform/core/Library.h"

COleObjectFactory::COleObjectFactory(REFCLSID clsid, platform::com::ObjectCreator create, LPCSTR progId)
    : m_clsid(clsid), m_progId(progId != nullptr ? progId : ""), m_create(create)
{
}

COleObjectFactory::~COleObjectFactory() = default;

HRESULT COleObjectFactory::CreateInstance(REFIID iid, void** object) const
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    return m_create != nullptr ? m_create(iid, object) : E_UNEXPECTED;
}

HINSTANCE COleObjectFactory::ModuleInstance() const
{
    // The factory's own address identifies the library, which holds only while the factory is
    // static data there.
    return platform::ModuleOfAddress(this);
}
