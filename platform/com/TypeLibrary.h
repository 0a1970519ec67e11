// Type libraries: the description of a library's dispatch interfaces and classes (what a
// library carries as its type library), and the registration of a type library in the registry
// (HKEY_CLASSES_ROOT\TypeLib\{id}\<major>.<minor>, and Interface\{iid} for its interfaces).
// A TypeLibrary is static data of the library that describes itself and immutable; any thread.
#pragma once

#include "platform/com/DispatchTable.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::com {

// A creatable class: its default (dispatch) interface and its default source of events.
struct ClassInfo {
    CLSID clsid;
    std::string name;
    std::string helpString;
    const DispInterface* defaultInterface = nullptr;
    const DispInterface* defaultSource = nullptr;  // none: the class fires no events
};

class PLATFORM_API TypeLibrary {
public:
    struct Attributes {
        GUID id;
        WORD major = 1;
        WORD minor = 0;
        LCID lcid = 0;
        std::string name;
        std::string helpString;
        std::string helpFile;
    };
    // Every interface a class names must be among `interfaces`.
    TypeLibrary(Attributes attributes, std::vector<const DispInterface*> interfaces, std::vector<ClassInfo> classes);
    ~TypeLibrary();
    TypeLibrary(const TypeLibrary&) = delete;
    TypeLibrary& operator=(const TypeLibrary&) = delete;

    const Attributes& Library() const { return m_attributes; }
    const std::vector<const DispInterface*>& Interfaces() const { return m_interfaces; }
    const std::vector<ClassInfo>& Classes() const { return m_classes; }
    // The class of this id, or nullptr.
    const ClassInfo* FindClass(REFCLSID clsid) const;

    // The library as ITypeLib (interfaces first, then the classes), a new reference.
    ITypeLib* Get() const;
    // The type information of a class (TKIND_COCLASS), a new reference, or nullptr.
    ITypeInfo* ClassTypeInfo(REFCLSID clsid) const;

private:
    class Lib;
    class CoClass;
    Attributes m_attributes;
    std::vector<const DispInterface*> m_interfaces;
    std::vector<ClassInfo> m_classes;
    std::vector<std::unique_ptr<CoClass>> m_classInfos;
    std::unique_ptr<Lib> m_lib;
};

}  // namespace platform::com

// Registers the library as the file `path` (its folder the help folder when helpFolder is NULL):
// TypeLib\{id}\<major>.<minor> (default value the help string, else the name; FLAGS; HELPDIR;
// <lcid>\linux the file) and Interface\{iid} (default value the name; TypeLib the library id
// with its Version) for each interface. TYPE_E_REGISTRYACCESS when the registry cannot be
// written, E_INVALIDARG for missing arguments.
PLATFORM_API HRESULT RegisterTypeLib(ITypeLib* library, LPCSTR path, LPCSTR helpFolder);
// Removes that version's registration and the interfaces registered for the library.
// TYPE_E_REGISTRYACCESS when that version is not registered or the registry cannot be written.
PLATFORM_API HRESULT UnRegisterTypeLib(REFGUID id, WORD major, WORD minor, LCID lcid, SYSKIND syskind);
