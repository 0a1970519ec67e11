/*
 * Presents tables of dispatch interfaces and classes as COM type information, and records type
 * libraries in the registry. The TypeLibrary constructor builds a CoClass for each ClassInfo and
 * then one Lib, which numbers the interfaces first and the classes after them. These objects refer
 * back into the TypeLibrary's own members, so it must outlive their use and its tables must not
 * change. RegisterTypeLib and UnRegisterTypeLib stand apart from that class: the first reads what
 * it needs through ITypeLib, the second works from the id and version alone.
 */
#include "platform/com/TypeLibrary.h"

#include "platform/com/internal/OutString.h"
#include "platform/com/internal/RegistryKeys.h"
#include "platform/com/internal/StaticObject.h"

#include <cstdio>

namespace platform::com {

namespace {

// Fills the outputs in the order name, help text, file. The first failure is returned and the
// outputs after it are not touched. No help context is kept, so the caller gets 0.
HRESULT GiveDocumentation(const std::string& name, const std::string& help, const std::string& file, BSTR* nameOut,
                          BSTR* docOut, DWORD* contextOut, BSTR* fileOut)
{
    if (contextOut != nullptr)
        *contextOut = 0;
    HRESULT hr = GiveString(name, nameOut);
    if (SUCCEEDED(hr))
        hr = GiveString(help, docOut);
    if (SUCCEEDED(hr))
        hr = GiveString(file, fileOut);
    return hr;
}

}  // namespace

// A class's type information: its two interfaces, no members of its own.
class TypeLibrary::CoClass final : public StaticObject<ITypeInfo> {
public:
    // The default interface comes first when there is one, so a class with both has its source of
    // events at index 1, and a class with only a source has it at index 0. The count is taken
    // after both have been added.
    explicit CoClass(const ClassInfo& info) : m_info(info)
    {
        if (info.defaultInterface != nullptr)
            m_implemented.push_back({info.defaultInterface, IMPLTYPEFLAG_FDEFAULT});
        if (info.defaultSource != nullptr)
            m_implemented.push_back({info.defaultSource, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE});
        m_attributes.guid = info.clsid;
        m_attributes.typekind = TKIND_COCLASS;
        m_attributes.cImplTypes = static_cast<WORD>(m_implemented.size());
    }

    HRESULT GetTypeAttr(TYPEATTR** attributes) override
    {
        if (attributes == nullptr)
            return E_INVALIDARG;
        *attributes = &m_attributes;
        return S_OK;
    }
    // GetTypeAttr lends a pointer to the member m_attributes, so there is nothing to free here.
    void ReleaseTypeAttr(TYPEATTR*) override {}
    HRESULT GetFuncDesc(UINT, FUNCDESC**) override { return TYPE_E_ELEMENTNOTFOUND; }
    void ReleaseFuncDesc(FUNCDESC*) override {}
    HRESULT GetNames(MEMBERID, BSTR*, UINT, UINT* count) override
    {
        if (count != nullptr)
            *count = 0;
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        if (id != MEMBERID_NIL)
            return TYPE_E_ELEMENTNOTFOUND;
        // A class has no help file of its own, so the output is cleared here and GiveDocumentation
        // gets no place for one.
        if (helpFile != nullptr)
            *helpFile = nullptr;
        return GiveDocumentation(m_info.name, m_info.helpString, {}, name, docString, helpContext, nullptr);
    }
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override
    {
        if (flags == nullptr)
            return E_INVALIDARG;
        if (index >= m_implemented.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *flags = m_implemented[index].flags;
        return S_OK;
    }
    HRESULT GetImplTypeInfo(UINT index, ITypeInfo** info) override
    {
        if (info == nullptr)
            return E_INVALIDARG;
        *info = nullptr;
        if (index >= m_implemented.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *info = m_implemented[index].description->TypeInfo();
        return S_OK;
    }

    const ClassInfo& Info() const { return m_info; }

protected:
    const IID& OwnIid() const override { return IID_ITypeInfo; }

private:
    struct Implemented {
        const DispInterface* description;
        INT flags;
    };
    // Refers to an element of TypeLibrary::m_classes; resizing or replacing that vector would
    // leave it dangling.
    const ClassInfo& m_info;
    std::vector<Implemented> m_implemented;
    TYPEATTR m_attributes{};
};

// The ITypeLib view of its owner. It copies the id, locale and version once into the TLIBATTR that
// GetLibAttr lends out, and looks up everything else in the owner on each call.
class TypeLibrary::Lib final : public StaticObject<ITypeLib> {
public:
    explicit Lib(const TypeLibrary& owner) : m_owner(owner)
    {
        m_attributes.guid = owner.m_attributes.id;
        m_attributes.lcid = owner.m_attributes.lcid;
        m_attributes.syskind = SYS_WIN64;
        m_attributes.wMajorVerNum = owner.m_attributes.major;
        m_attributes.wMinorVerNum = owner.m_attributes.minor;
        m_attributes.wLibFlags = 0;
    }

    UINT GetTypeInfoCount() override
    {
        return static_cast<UINT>(m_owner.m_interfaces.size() + m_owner.m_classInfos.size());
    }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override
    {
        if (info == nullptr)
            return E_INVALIDARG;
        *info = nullptr;
        const size_t interfaces = m_owner.m_interfaces.size();
        if (index < interfaces) {
            *info = m_owner.m_interfaces[index]->TypeInfo();
            return S_OK;
        }
        // The index is at least `interfaces` here, so the subtraction cannot wrap. With 3
        // interfaces and 2 classes, index 4 is class 1, and index 5 gives 2, which is out of
        // range.
        if (index - interfaces < m_owner.m_classInfos.size()) {
            *info = m_owner.m_classInfos[index - interfaces].get();
            (*info)->AddRef();
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override
    {
        if (info == nullptr)
            return E_INVALIDARG;
        *info = nullptr;
        // Interfaces are matched by their interface id first, then classes by their class id.
        // ClassTypeInfo adds the caller's reference itself, so none is added here.
        for (const DispInterface* one : m_owner.m_interfaces) {
            if (IsEqualIID(one->Iid(), guid)) {
                *info = one->TypeInfo();
                return S_OK;
            }
        }
        *info = m_owner.ClassTypeInfo(guid);
        return *info != nullptr ? S_OK : TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(TLIBATTR** attributes) override
    {
        if (attributes == nullptr)
            return E_INVALIDARG;
        *attributes = &m_attributes;
        return S_OK;
    }
    void ReleaseTLibAttr(TLIBATTR*) override {}
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        // Index -1 means the library itself. Other negative values are refused below before the
        // cast to UINT would turn them into huge indexes.
        if (index == -1) {
            const Attributes& a = m_owner.m_attributes;
            return GiveDocumentation(a.name, a.helpString, a.helpFile, name, docString, helpContext, helpFile);
        }
        CComPtr<ITypeInfo> info;
        if (index < 0 || FAILED(GetTypeInfo(static_cast<UINT>(index), &info)))
            return TYPE_E_ELEMENTNOTFOUND;
        if (helpFile != nullptr)
            *helpFile = nullptr;
        return info->GetDocumentation(MEMBERID_NIL, name, docString, helpContext, nullptr);
    }

protected:
    const IID& OwnIid() const override { return IID_ITypeLib; }

private:
    const TypeLibrary& m_owner;
    TLIBATTR m_attributes{};
};

TypeLibrary::TypeLibrary(Attributes attributes, std::vector<const DispInterface*> interfaces,
                         std::vector<ClassInfo> classes)
    : m_attributes(std::move(attributes)), m_interfaces(std::move(interfaces)), m_classes(std::move(classes))
{
    // Walks the member, not the parameter `classes`, which has been moved from and would not
    // outlive the constructor. Each CoClass keeps a reference to its element.
    for (const ClassInfo& info : m_classes)
        m_classInfos.push_back(std::make_unique<CoClass>(info));
    // Lib's constructor reads m_attributes through the owner, so that member must be filled before
    // this point.
    m_lib = std::make_unique<Lib>(*this);
}

TypeLibrary::~TypeLibrary() = default;

const ClassInfo* TypeLibrary::FindClass(REFCLSID clsid) const
{
    for (const ClassInfo& info : m_classes) {
        if (IsEqualCLSID(info.clsid, clsid))
            return &info;
    }
    return nullptr;
}

ITypeLib* TypeLibrary::Get() const
{
    // The unique_ptr keeps ownership of the object; the added reference is the one the caller
    // releases.
    m_lib->AddRef();
    return m_lib.get();
}

ITypeInfo* TypeLibrary::ClassTypeInfo(REFCLSID clsid) const
{
    for (const auto& info : m_classInfos) {
        if (IsEqualCLSID(info->Info().clsid, clsid)) {
            // info.get() carries no reference, so the caller's is added before the pointer is
            // returned.
            info->AddRef();
            return info.get();
        }
    }
    return nullptr;
}

}  // namespace platform::com

namespace {

using platform::com::DeleteKeyTree;
using platform::com::ReadKey;
using platform::com::RegKey;
using platform::com::WriteKey;

// Forms the version part of the key. Registering and unregistering both use it, so the two must
// keep the same format or a registered version would not be found again. Version 1.0 gives "1.0".
std::string VersionText(WORD major, WORD minor)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u", static_cast<unsigned>(major), static_cast<unsigned>(minor));
    return text;
}

// Hexadecimal without prefix or padding: 1033 gives "409" and 0 gives "0". Eight digits and the
// terminator are the most it needs.
std::string LcidText(LCID lcid)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%x", static_cast<unsigned>(lcid));
    return text;
}

// The part before the last slash: "/opt/app/a.so" gives "/opt/app". A bare file name gives an
// empty string, as does a file directly under the root.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

HRESULT RegisterTypeLib(ITypeLib* library, LPCSTR path, LPCSTR helpFolder)
{
    if (library == nullptr || path == nullptr)
        return E_INVALIDARG;
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes)))
        return E_INVALIDARG;
    // All values are copied out of the attributes before ReleaseTLibAttr, since the pointer
    // belongs to the library and may not be used afterwards.
    const std::string id = platform::GuidToString(attributes->guid);
    const std::string version = VersionText(attributes->wMajorVerNum, attributes->wMinorVerNum);
    const std::string versionKey = "TypeLib\\" + id + "\\" + version;
    const LCID lcid = attributes->lcid;
    library->ReleaseTLibAttr(attributes);

    // Both start as NULL because the result of GetDocumentation is not checked: if it fills
    // neither, SysFreeString has nothing to free. A missing description does not stop the
    // registration.
    BSTR name = nullptr;
    BSTR help = nullptr;
    library->GetDocumentation(-1, &name, &help, nullptr, nullptr);
    std::string description = platform::BstrToUtf8(help);
    if (description.empty())
        description = platform::BstrToUtf8(name);
    SysFreeString(name);
    SysFreeString(help);

    const std::string folder = helpFolder != nullptr ? std::string(helpFolder) : FolderOf(path);
    bool written = WriteKey(HKEY_CLASSES_ROOT, versionKey, description) &&
                   WriteKey(HKEY_CLASSES_ROOT, versionKey + "\\FLAGS", "0") &&
                   WriteKey(HKEY_CLASSES_ROOT, versionKey + "\\HELPDIR", folder) &&
                   WriteKey(HKEY_CLASSES_ROOT, versionKey + "\\" + LcidText(lcid) + "\\linux", path);
    // Stops at the first failed write. An entry whose type information or attributes cannot be
    // read is passed over and does not fail the registration.
    for (UINT i = 0; written && i < library->GetTypeInfoCount(); ++i) {
        CComPtr<ITypeInfo> info;
        TYPEATTR* type = nullptr;
        if (FAILED(library->GetTypeInfo(i, &info)) || FAILED(info->GetTypeAttr(&type)))
            continue;
        // Classes are listed in the same index range but are of kind TKIND_COCLASS, so they get no
        // Interface key. Kind and id are taken before ReleaseTypeAttr gives the attributes back.
        const bool isInterface = type->typekind == TKIND_DISPATCH;
        const std::string iid = platform::GuidToString(type->guid);
        info->ReleaseTypeAttr(type);
        if (!isInterface)
            continue;
        BSTR interfaceName = nullptr;
        info->GetDocumentation(MEMBERID_NIL, &interfaceName, nullptr, nullptr, nullptr);
        const std::string key = "Interface\\" + iid;
        // The library id written under TypeLib is what UnRegisterTypeLib later searches for to
        // find this interface. The result is kept in the flag and not returned at once, so the
        // name is freed on failure too.
        written = WriteKey(HKEY_CLASSES_ROOT, key, platform::BstrToUtf8(interfaceName)) &&
                  WriteKey(HKEY_CLASSES_ROOT, key + "\\TypeLib", id, "Version", version);
        SysFreeString(interfaceName);
    }
    return written ? S_OK : TYPE_E_REGISTRYACCESS;
}

// Checks that the version exists, then removes the library's interfaces, the version key and, if
// nothing else is left below it, the library key. The locale and system kind are ignored, because
// the version key is deleted with everything under it.
HRESULT UnRegisterTypeLib(REFGUID guid, WORD major, WORD minor, LCID, SYSKIND)
{
    const std::string id = platform::GuidToString(guid);
    const std::string libraryKey = "TypeLib\\" + id;
    const std::string versionKey = libraryKey + "\\" + VersionText(major, minor);
    {
        // The inner block closes this handle before the key is deleted further down.
        RegKey version;
        if (!version.Open(HKEY_CLASSES_ROOT, versionKey, false))
            return TYPE_E_REGISTRYACCESS;
    }
    // The interfaces registered for this library.
    std::vector<std::string> interfaces;
    {
        RegKey all;
        if (all.Open(HKEY_CLASSES_ROOT, "Interface", false)) {
            char name[256];
            // Matching keys are only collected here and deleted after the loop. Deleting during
            // the enumeration would shift the indexes: with key 0 gone, the old key 1 becomes 0
            // and the next step to 1 would miss it.
            for (DWORD index = 0; RegEnumKey(all.Get(), index, name, sizeof(name)) == ERROR_SUCCESS; ++index) {
                const std::string key = std::string("Interface\\") + name;
                // An exact text comparison, which works because RegisterTypeLib wrote the id with
                // the same GuidToString.
                if (ReadKey(HKEY_CLASSES_ROOT, key + "\\TypeLib") == id)
                    interfaces.push_back(key);
            }
        }
    }
    for (const std::string& key : interfaces) {
        if (!DeleteKeyTree(HKEY_CLASSES_ROOT, key))
            return TYPE_E_REGISTRYACCESS;
    }
    if (!DeleteKeyTree(HKEY_CLASSES_ROOT, versionKey))
        return TYPE_E_REGISTRYACCESS;
    // The library's key goes with its last version.
    RegKey library;
    if (library.Open(HKEY_CLASSES_ROOT, libraryKey, false)) {
        char name[256];
        // A first subkey means that another version, or something else, is still stored under the
        // library, and then its key stays.
        const bool empty = RegEnumKey(library.Get(), 0, name, sizeof(name)) != ERROR_SUCCESS;
        // Closed before the deletion, so that no handle to the key is still open when it is
        // removed.
        library.Close();
        if (empty && !DeleteKeyTree(HKEY_CLASSES_ROOT, libraryKey))
            return TYPE_E_REGISTRYACCESS;
    }
    return S_OK;
}
