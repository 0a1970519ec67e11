// COleObjectFactory: the class library's class factory of one class, identified by its class id
// and ProgID, that writes its own registry keys (UpdateRegistry). A library declares its
// factories as static data and hands them to its ServerModule (Server.h), which makes their
// objects through IClassFactory and calls UpdateRegistry from DllRegisterServer and
// DllUnregisterServer:
//
//   class CMyPageFactory : public COleObjectFactory {
//   public:
//       CMyPageFactory() : COleObjectFactory(kPageClsid, &platform::com::CreateObject<CMyPage>, "My.MyPage.1") {}
//       BOOL UpdateRegistry(BOOL bRegister) override;
//   };
//
// A factory is immutable after construction and lives as long as its library; any thread.
#pragma once

#include "platform/com/Unknown.h"

#include <string>

namespace platform::com {

// Makes an object of a class and asks it for `iid`.
using ObjectCreator = HRESULT (*)(REFIID iid, void** object);

}  // namespace platform::com

class PLATFORM_API COleObjectFactory {
public:
    COleObjectFactory(REFCLSID clsid, platform::com::ObjectCreator create, LPCSTR progId);
    virtual ~COleObjectFactory();
    COleObjectFactory(const COleObjectFactory&) = delete;
    COleObjectFactory& operator=(const COleObjectFactory&) = delete;

    // Writes the class's registry keys (bRegister TRUE) or removes them; FALSE on failure.
    virtual BOOL UpdateRegistry(BOOL bRegister) = 0;
    // A new object of the class, asked for `iid` (*object NULL on failure).
    HRESULT CreateInstance(REFIID iid, void** object) const;
    // The library that holds this factory (its instance handle, for the registration calls).
    HINSTANCE ModuleInstance() const;

    const CLSID m_clsid;
    const std::string m_progId;  // empty: none

private:
    platform::com::ObjectCreator m_create;
};
