/*
 * Turns a class id into an object, and writes or removes the registry entries that lead to it.
 * GetClassObject wraps the matching table class or COleObjectFactory in a new ClassFactory, whose
 * CreateInstance makes the object from that source. RegisterServer finds the library's own file,
 * registers the type library, and passes its id and version to RegisterServerClass for each table
 * class, while COleObjectFactory objects update the registry themselves. Registering and
 * unregistering both stop at the first step that fails.
 */
#include "platform/com/Server.h"

#include "platform/com/internal/RegistryKeys.h"
#include "platform/core/Library.h"

#include <cstdio>

const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace platform::com {

namespace {

// Serves one class from one of two sources: each constructor sets either m_create or m_factory and
// leaves the other null, and CreateInstance picks by testing m_factory.
class ClassFactory final : public UnknownObject<IClassFactory> {
public:
    explicit ClassFactory(ObjectCreator create) : m_create(create) {}
    explicit ClassFactory(const COleObjectFactory* factory) : m_factory(factory) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // Neither source accepts an outer object, so aggregation is refused before anything is
        // created.
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        return m_factory != nullptr ? m_factory->CreateInstance(iid, object) : m_create(iid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }  // libraries stay loaded

private:
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
    }
    ObjectCreator m_create = nullptr;
    const COleObjectFactory* m_factory = nullptr;
};

// Hands a new factory to the caller. QueryInterface adds the caller's reference and Release drops
// the creator's; when the interface is refused, no reference is left and the factory goes away.
HRESULT GiveFactory(ClassFactory* factory, REFIID iid, void** object)
{
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

// A backslash would split the name into nested keys. RegisterServerClass lets an empty ProgID pass
// before it asks here, but UnregisterServerClass relies on empty being refused.
bool IsKeyName(const std::string& name)
{
    return !name.empty() && name.size() <= 39 && name.find('\\') == std::string::npos;
}

// The longest text, 65535.65535, takes 12 bytes with its terminator, so the buffer of 16 holds
// every version.
std::string Version(WORD major, WORD minor)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u", static_cast<unsigned>(major), static_cast<unsigned>(minor));
    return text;
}

}  // namespace

HRESULT RegisterServerClass(const ClassRegistration& registration, const std::string& serverPath, REFGUID typeLibrary,
                            WORD major, WORD minor)
{
    if (!registration.progId.empty() && !IsKeyName(registration.progId))
        return E_INVALIDARG;
    const std::string id = GuidToString(registration.clsid);
    const std::string key = "CLSID\\" + id;
    bool written = WriteKey(HKEY_CLASSES_ROOT, key, registration.typeName);
    // The flag carries the outcome from group to group: after the first failed write, all later
    // ones are skipped.
    if (written) {
        written = registration.threadingModel.empty()
                      ? WriteKey(HKEY_CLASSES_ROOT, key + "\\InprocServer32", serverPath)
                      : WriteKey(HKEY_CLASSES_ROOT, key + "\\InprocServer32", serverPath, "ThreadingModel",
                                 registration.threadingModel);
    }
    if (written && !registration.progId.empty()) {
        // The link runs both ways. The id stored under the ProgID is what UnregisterServerClass
        // compares before it deletes that key.
        written = WriteKey(HKEY_CLASSES_ROOT, key + "\\ProgID", registration.progId) &&
                  WriteKey(HKEY_CLASSES_ROOT, registration.progId, registration.typeName) &&
                  WriteKey(HKEY_CLASSES_ROOT, registration.progId + "\\CLSID", id);
    }
    if (written && !IsEqualGUID(typeLibrary, GUID_NULL)) {
        written = WriteKey(HKEY_CLASSES_ROOT, key + "\\TypeLib", GuidToString(typeLibrary)) &&
                  WriteKey(HKEY_CLASSES_ROOT, key + "\\Version", Version(major, minor));
    }
    if (written && registration.control) {
        // The flags are written as decimal text: 0x20191 becomes "131473".
        written = WriteKey(HKEY_CLASSES_ROOT, key + "\\Control", "") &&
                  WriteKey(HKEY_CLASSES_ROOT, key + "\\MiscStatus", "0") &&
                  WriteKey(HKEY_CLASSES_ROOT, key + "\\MiscStatus\\1", std::to_string(registration.miscStatus));
    }
    return written ? S_OK : REGDB_E_WRITEREGDB;
}

HRESULT UnregisterServerClass(const ClassRegistration& registration)
{
    const std::string id = GuidToString(registration.clsid);
    // A ProgID that has since been registered for another class holds a different id and is left
    // alone. It goes before the class key, so a failure here leaves the class key in place.
    if (IsKeyName(registration.progId) && ReadKey(HKEY_CLASSES_ROOT, registration.progId + "\\CLSID") == id &&
        !DeleteKeyTree(HKEY_CLASSES_ROOT, registration.progId)) {
        return REGDB_E_WRITEREGDB;
    }
    return DeleteKeyTree(HKEY_CLASSES_ROOT, "CLSID\\" + id) ? S_OK : REGDB_E_WRITEREGDB;
}

ServerModule::ServerModule(const TypeLibrary* typeLibrary, std::vector<Class> classes,
                           std::vector<COleObjectFactory*> factories)
    : m_typeLibrary(typeLibrary), m_classes(std::move(classes)), m_factories(std::move(factories))
{
}

ServerModule::~ServerModule() = default;

HRESULT ServerModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    // The table is searched before the factories, so it wins if both hold the same class id.
    for (const Class& one : m_classes) {
        if (IsEqualCLSID(one.registration.clsid, clsid))
            return GiveFactory(new ClassFactory(one.create), iid, object);
    }
    for (const COleObjectFactory* factory : m_factories) {
        if (IsEqualCLSID(factory->m_clsid, clsid))
            return GiveFactory(new ClassFactory(factory), iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

std::string ServerModule::FilePath() const
{
    // The object is static data of its library, so its own address identifies the file. An
    // instance on the heap or stack would not.
    return ModuleFileName(ModuleOfAddress(this));
}

HRESULT ServerModule::RegisterServer() const
{
    const std::string path = FilePath();
    GUID library = GUID_NULL;
    WORD major = 0;
    WORD minor = 0;
    if (m_typeLibrary != nullptr) {
        CComPtr<ITypeLib> lib;
        // Get already gives a new reference; Attach takes it over without adding another, and lib
        // releases it at the end of the block.
        lib.Attach(m_typeLibrary->Get());
        if (path.empty() || FAILED(RegisterTypeLib(lib, path.c_str(), nullptr)))
            return SELFREG_E_TYPELIB;
        library = m_typeLibrary->Library().id;
        major = m_typeLibrary->Library().major;
        minor = m_typeLibrary->Library().minor;
    }
    for (const Class& one : m_classes) {
        // Without a type library the path has not been checked yet, and `library` is still
        // GUID_NULL, which makes RegisterServerClass leave out TypeLib and Version.
        if (path.empty() || FAILED(RegisterServerClass(one.registration, path, library, major, minor)))
            return SELFREG_E_CLASS;
    }
    for (COleObjectFactory* factory : m_factories) {
        if (!factory->UpdateRegistry(TRUE))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT ServerModule::UnregisterServer() const
{
    // The classes' keys are reached only once the type library's version has been removed.
    if (m_typeLibrary != nullptr) {
        const TypeLibrary::Attributes& a = m_typeLibrary->Library();
        if (FAILED(UnRegisterTypeLib(a.id, a.major, a.minor, a.lcid, SYS_WIN64)))
            return SELFREG_E_TYPELIB;
    }
    for (const Class& one : m_classes) {
        if (FAILED(UnregisterServerClass(one.registration)))
            return SELFREG_E_CLASS;
    }
    for (COleObjectFactory* factory : m_factories) {
        if (!factory->UpdateRegistry(FALSE))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

}  // namespace platform::com
