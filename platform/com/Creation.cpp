/*
 * Turns a class id into an object: the registry names the server library, the library is loaded,
 * its DllGetClassObject yields a class factory and the factory creates the object.
 * CoCreateInstance can instead pass the request to the activator set with SetLocalServerActivator.
 * The table of loaded libraries is shared by all threads under a mutex, and the activator is
 * atomic. The CoInitialize count is kept per thread and is not consulted when objects are created.
 */
#include "platform/com/Creation.h"

#include "platform/com/internal/RegistryKeys.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/FileNames.h"
#include "platform/core/Library.h"
#include "platform/core/Unicode.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

using GetClassObjectProc = HRESULT (*)(REFCLSID, REFIID, void**);

// The server libraries loaded so far, by file; never unloaded, since objects and class
// factories of them may live anywhere in the process.
class LoadedServers {
public:
    // The library's DllGetClassObject (loading the library at its first use). The library is
    // loaded outside the lock: its initialisation may create objects by class id itself.
    HRESULT Entry(const std::string& path, GetClassObjectProc* entry)
    {
        {
            // The lock ends with this block. The mutex is not recursive, so a library that creates
            // objects while it loads would block its own thread if the lock were still held.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (const auto it = m_entries.find(path); it != m_entries.end()) {
                *entry = it->second;
                return S_OK;
            }
        }
        HMODULE module = LoadLibraryA(path.c_str());
        // Failures are not remembered, so the next request for the same path tries to load it
        // again.
        if (module == nullptr) {
            OutputDebugStringA(
                ("cannot load the server " + path + ": " + platform::LastLibraryErrorText() + "\n").c_str());
            return CO_E_DLLNOTFOUND;
        }
        const FARPROC proc = GetProcAddress(module, "DllGetClassObject");
        if (proc == nullptr) {
            FreeLibrary(module);
            OutputDebugStringA(("the server " + path + " exports no DllGetClassObject\n").c_str());
            return CO_E_ERRORINDLL;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // Two threads may both miss the lookup and load the file. The first to get here stores its
        // entry; for the second, emplace keeps the stored one, so it gives back its extra load and
        // returns the same function.
        const auto [it, inserted] = m_entries.emplace(path, reinterpret_cast<GetClassObjectProc>(proc));
        if (!inserted)
            FreeLibrary(module);  // another thread loaded it meanwhile: one load per file
        *entry = it->second;
        return S_OK;
    }

private:
    std::mutex m_mutex;
    // Keyed by the path text after MapSystemFileName, so two spellings of one file would be two
    // entries.
    std::map<std::string, GetClassObjectProc> m_entries;
};

std::atomic<platform::com::LocalServerActivator> g_localServerActivator{nullptr};
thread_local int t_comInitializeCount = 0;

LoadedServers& Servers()
{
    static auto* servers = new LoadedServers;  // never destroyed: objects outlive static destruction
    return *servers;
}

}  // namespace

namespace platform::com {

std::string RegisteredServerPath(REFCLSID clsid)
{
    // A missing key and an empty value both come back as an empty string, which callers treat as
    // not registered.
    return ReadKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\InprocServer32").value_or(std::string());
}

std::string RegisteredLocalServer(REFCLSID clsid)
{
    return ReadKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\LocalServer32").value_or(std::string());
}

void SetLocalServerActivator(LocalServerActivator activator)
{
    g_localServerActivator.store(activator);
}

HRESULT ClassIdFromProgId(std::string_view progId, CLSID* clsid)
{
    if (clsid == nullptr)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    // A backslash would lead the lookup into deeper keys: A\B would read A\B\CLSID, which is not a
    // ProgID's own entry.
    if (progId.empty() || progId.find('\\') != std::string_view::npos)
        return CO_E_CLASSSTRING;
    const auto text = ReadKey(HKEY_CLASSES_ROOT, std::string(progId) + "\\CLSID");
    // A missing entry and a text that is no GUID end in the same error, with *clsid left at
    // GUID_NULL.
    const auto id = text ? GuidFromString(*text) : std::nullopt;
    if (!id)
        return CO_E_CLASSSTRING;
    *clsid = *id;
    return S_OK;
}

}  // namespace platform::com

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_INVALIDARG;
    *object = nullptr;
    // This function serves in-process libraries alone; a request for a local server by itself is
    // refused before the registry is read.
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    const std::string registered = platform::com::RegisteredServerPath(clsid);
    if (registered.empty())
        return REGDB_E_CLASSNOTREG;
    GetClassObjectProc entry = nullptr;
    const HRESULT hr = Servers().Entry(platform::MapSystemFileName(registered), &entry);
    if (FAILED(hr))
        return hr;
    return entry(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_INVALIDARG;
    *object = nullptr;
    // An in-process server wins when both kinds are allowed and it is registered. With both flags
    // and no InprocServer32 entry, or with the local flag alone, the local server is tried. If
    // that one is unregistered or no activator is set, control falls through to CoGetClassObject,
    // which then reports REGDB_E_CLASSNOTREG.
    if ((context & CLSCTX_LOCAL_SERVER) != 0 &&
        ((context & CLSCTX_INPROC_SERVER) == 0 || platform::com::RegisteredServerPath(clsid).empty())) {
        const std::string localServer = platform::com::RegisteredLocalServer(clsid);
        // Loaded once into a local, so the pointer tested is the one called even if another thread
        // replaces the activator in between.
        const auto activator = g_localServerActivator.load();
        if (!localServer.empty() && activator != nullptr) {
            if (outer != nullptr)
                return CLASS_E_NOAGGREGATION;
            return activator(localServer, clsid, iid, object);
        }
    }
    // Needed just for the one creation; the smart pointer releases it on return, while the library
    // stays loaded for the new object.
    CComPtr<IClassFactory> factory;
    HRESULT hr = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(outer, iid, object);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (progId == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    return platform::com::ClassIdFromProgId(platform::Utf16ToUtf8(progId), clsid);
}

HRESULT CoInitialize(LPVOID)
{
    // The count rises on every call: the first on a thread gives S_OK, a nested one S_FALSE, and
    // once all are undone the next gives S_OK again.
    return t_comInitializeCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // A surplus call is ignored. A negative count would make the next CoInitialize report S_FALSE
    // although it is the first.
    if (t_comInitializeCount > 0)
        --t_comInitializeCount;
}
