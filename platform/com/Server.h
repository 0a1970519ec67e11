// The server side of creation by class id: IClassFactory, the registration of a class in the
// registry (HKEY_CLASSES_ROOT\CLSID\{id} with InprocServer32, ProgID, TypeLib, Version and, for
// controls, Control and MiscStatus; HKEY_CLASSES_ROOT\<ProgID>\CLSID), and ServerModule, the
// object a library holds once to export its classes:
//
//   const platform::com::ServerModule g_server(&kTypeLibrary, {
//       {{kClsid, "My.MyCtrl.1", "My Control", "Apartment", 0x20191, true}, &platform::com::CreateObject<CMyCtrl>},
//   });
//   PLATFORM_COM_SERVER_EXPORTS(g_server)
//
// which exports DllGetClassObject, DllRegisterServer and DllUnregisterServer. Classes that write
// their own registry keys (property pages) come as COleObjectFactory objects (ObjectFactory.h)
// in a third argument. A ServerModule is static data of its library; registration is callable from any thread (the registry is
// synchronised); objects are created on the caller's thread.
#pragma once

#include "platform/com/ObjectFactory.h"
#include "platform/com/TypeLibrary.h"

#include <string>
#include <vector>

struct IClassFactory : IUnknown {
    // CLASS_E_NOAGGREGATION when `outer` is given.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};
PLATFORM_API extern const IID IID_IClassFactory;

namespace platform::com {

// What the registry says about a class.
struct ClassRegistration {
    CLSID clsid;
    std::string progId;          // a key name: 1 to 39 characters, no '\\'; empty: none
    std::string typeName;        // default value of the class and ProgID keys
    std::string threadingModel;  // "Apartment", "Both", ...; empty: none written
    DWORD miscStatus = 0;        // OLEMISC_* flags of a control (MiscStatus\1)
    bool control = false;        // writes the Control key and MiscStatus
};

// Writes the class's keys with `serverPath` as its InprocServer32 file (and `typeLibrary`,
// when it is not GUID_NULL, with its version as TypeLib and Version). E_INVALIDARG for a ProgID
// that is no key name, REGDB_E_WRITEREGDB when the registry cannot be written.
PLATFORM_API HRESULT RegisterServerClass(const ClassRegistration& registration, const std::string& serverPath,
                                         REFGUID typeLibrary, WORD major, WORD minor);
// Removes the class's key and its ProgID's key (the ProgID only while it names this class).
// REGDB_E_WRITEREGDB when the registry cannot be written; S_OK when nothing was registered.
PLATFORM_API HRESULT UnregisterServerClass(const ClassRegistration& registration);

// Makes an object of T (which starts with one reference) and asks it for `iid`.
template <typename T>
HRESULT CreateObject(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    T* created = new T;
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

class PLATFORM_API ServerModule {
public:
    struct Class {
        ClassRegistration registration;
        ObjectCreator create;
    };
    ServerModule(const TypeLibrary* typeLibrary, std::vector<Class> classes,
                 std::vector<COleObjectFactory*> factories = {});
    ~ServerModule();
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    // The class factory of a class of this library (DllGetClassObject).
    // CLASS_E_CLASSNOTAVAILABLE for a class it does not have.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    // DllRegisterServer: the type library first (failure: SELFREG_E_TYPELIB), then every class
    // and every factory's UpdateRegistry(TRUE) (failure: SELFREG_E_CLASS); S_OK.
    HRESULT RegisterServer() const;
    // DllUnregisterServer: the type library's version (failure: SELFREG_E_TYPELIB), then every
    // class's keys and every factory's UpdateRegistry(FALSE) (failure: SELFREG_E_CLASS); S_OK.
    HRESULT UnregisterServer() const;
    // The file of the library that holds this object.
    std::string FilePath() const;
    const TypeLibrary* Library() const { return m_typeLibrary; }

private:
    const TypeLibrary* m_typeLibrary;
    std::vector<Class> m_classes;
    std::vector<COleObjectFactory*> m_factories;  // static data of the library; not owned
};

}  // namespace platform::com

// The exports of a library that serves classes through `module` (a ServerModule).
#define PLATFORM_COM_SERVER_EXPORTS(module)                                                                            \
    extern "C" KV_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)                          \
    {                                                                                                                  \
        return (module).GetClassObject(clsid, iid, object);                                                            \
    }                                                                                                                  \
    extern "C" KV_EXPORT HRESULT DllRegisterServer()                                                                   \
    {                                                                                                                  \
        return (module).RegisterServer();                                                                              \
    }                                                                                                                  \
    extern "C" KV_EXPORT HRESULT DllUnregisterServer()                                                                 \
    {                                                                                                                  \
        return (module).UnregisterServer();                                                                            \
    }
