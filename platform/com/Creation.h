// Creation by class id or ProgID: the registry names the library of a class
// (HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32), the library is loaded once per file
// (RTLD_LOCAL, kept for the life of the process) and its exported DllGetClassObject gives the
// class factory. Callable from any thread (the table of loaded libraries is synchronised);
// objects are created on the calling thread.
#pragma once

#include "platform/com/Server.h"

#include <string>
#include <string_view>

#define CLSCTX_INPROC_SERVER 0x1u
#define CLSCTX_INPROC_HANDLER 0x2u
#define CLSCTX_LOCAL_SERVER 0x4u
#define CLSCTX_REMOTE_SERVER 0x10u
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// The class factory (or another interface of the class object) of a registered class.
// REGDB_E_CLASSNOTREG when the class is not registered (or `context` has no in-process server),
// CO_E_DLLNOTFOUND when its file cannot be loaded, CO_E_ERRORINDLL when the file exports no
// DllGetClassObject; else what the library's DllGetClassObject answers.
PLATFORM_API HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
// A new object of the class, asked for `iid` (*object NULL on failure). With CLSCTX_LOCAL_SERVER
// in `context`, a class without an in-process server whose LocalServer32 names a running
// server's socket is reached through the installed local-server activator (platform/opc);
// what that answers is returned (a server not running fails; nothing is started).
PLATFORM_API HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// The class id that a ProgID names (HKEY_CLASSES_ROOT\<ProgID>\CLSID). CO_E_CLASSSTRING when no
// such ProgID is registered (the class id is then GUID_NULL), E_INVALIDARG for NULL arguments.
PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);
// Counted per thread; S_OK for the first call of a thread, S_FALSE for the further ones. This
// layer needs no set-up per thread; the count keeps the pairs of callers balanced.
PLATFORM_API HRESULT CoInitialize(LPVOID reserved);
PLATFORM_API void CoUninitialize();

namespace platform::com {

// The same for a UTF-8 ProgID.
PLATFORM_API HRESULT ClassIdFromProgId(std::string_view progId, CLSID* clsid);
// The file registered for the class (InprocServer32), empty when it is not registered.
PLATFORM_API std::string RegisteredServerPath(REFCLSID clsid);
// The LocalServer32 entry of the class (the socket of its server), empty when there is none.
PLATFORM_API std::string RegisteredLocalServer(REFCLSID clsid);
// Creates an object of a class served by the local server at `localServer`.
using LocalServerActivator = HRESULT (*)(const std::string& localServer, REFCLSID clsid, REFIID iid, void** object);
// Installs the activator (one per process; the later one wins).
PLATFORM_API void SetLocalServerActivator(LocalServerActivator activator);

}  // namespace platform::com
