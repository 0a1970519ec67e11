// Registration of a server library's classes and type library in a private registry file, and
// creation by class id and ProgID through the library's exported class factory.
#include "platform/com/Creation.h"
#include "platform/com/DispatchObject.h"

#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include "ComTestSupport.h"
#include "server/TestServerIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

using comtest::Describe;

// Resolves symbolic links, as the registered path is compared in resolved form. If that fails, the
// path comes back as given, so a wrong file shows up as a readable mismatch.
std::string RealPath(const char* path)
{
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? std::string(resolved) : std::string(path);
}

// The default (or named) text value of a key below HKEY_CLASSES_ROOT, or nothing.
std::optional<std::string> ClassesValue(const std::string& key, const char* name = nullptr)
{
    // A null name reads the key's default value. A value that does not fit into the buffer makes
    // the query fail and so counts as absent.
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    char buffer[512] = {};
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    const LONG result = RegQueryValueEx(opened, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(opened);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(buffer);
}

using RegisterProc = HRESULT (*)();

// A private registry and the test server library, loaded as a registration tool loads it.
class Registration : public ::testing::Test {
protected:
    // Loads the server but does not register it: each test calls m_register itself, so it can
    // first look at or spoil the registry.
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_server = LoadLibraryA(kvtest::BuildPath(KV_COM_TEST_SERVER).c_str());
        ASSERT_NE(m_server, nullptr) << platform::LastLibraryErrorText();
        m_register = reinterpret_cast<RegisterProc>(GetProcAddress(m_server, "DllRegisterServer"));
        m_unregister = reinterpret_cast<RegisterProc>(GetProcAddress(m_server, "DllUnregisterServer"));
        ASSERT_NE(m_register, nullptr);
        ASSERT_NE(m_unregister, nullptr);
    }
    void TearDown() override
    {
        FreeLibrary(m_server);
        // The temporary directory is a member and is removed after this call, so the registry no
        // longer points into it by then.
        platform::SetRegistryFile("");
    }

    // Add(a, b) through Invoke.
    static std::string Add(IDispatch* object, SHORT a, LONG b)
    {
        // Invoke takes its arguments in reverse: Add(object, 2, 40) puts 40 into args[0] and 2
        // into args[1] and gives "I4:42", the result's type and value. A failed call gives
        // "failed", which shows up in the comparison.
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        args[1].vt = VT_I2;  // the first argument comes last
        args[1].iVal = a;
        args[0].vt = VT_I4;
        args[0].lVal = b;
        DISPPARAMS params{args, nullptr, 2, 0};
        comtest::ScopedVariant result;
        const HRESULT hr = object->Invoke(comtest::kCounterAdd, IID_NULL, 0, DISPATCH_METHOD, &params, &result.value,
                                          nullptr, nullptr);
        return FAILED(hr) ? "failed" : Describe(result.value);
    }
    static LONG Instance(IDispatch* object)
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        comtest::ScopedVariant result;
        object->Invoke(comtest::kCounterInstance, IID_NULL, 0, DISPATCH_METHOD, &none, &result.value, nullptr, nullptr);
        return result.value.lVal;
    }

    kvtest::TempDir m_dir;
    HMODULE m_server = nullptr;
    RegisterProc m_register = nullptr;
    RegisterProc m_unregister = nullptr;
};

TEST_F(Registration, WritesTheClassItsProgIdAndItsTypeLibrary)
{
    ASSERT_EQ(m_register(), S_OK);
    const std::string clsid = "CLSID\\" + platform::GuidToString(comtest::kCounterClsid);
    const std::string lib = platform::GuidToString(comtest::kTypeLibId);
    // The same resolved path is expected in two places, below the class and below the type
    // library.
    const std::string file = RealPath(kvtest::BuildPath(KV_COM_TEST_SERVER).c_str());
    struct Case {
        std::string key;
        const char* name;
        std::string value;
    };
    // The entries refer to each other, and the rows check both directions: the class names its
    // ProgID and type library, the ProgID leads back to the class id, and the interface names the
    // library and its version. A null name stands for the key's default value.
    const Case kCases[] = {
        {clsid, nullptr, "Test Counter"},
        {clsid + "\\InprocServer32", nullptr, file},
        {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {clsid + "\\ProgID", nullptr, comtest::kCounterProgId},
        {clsid + "\\TypeLib", nullptr, lib},
        {clsid + "\\Version", nullptr, "1.0"},
        {comtest::kCounterProgId, nullptr, "Test Counter"},
        {std::string(comtest::kCounterProgId) + "\\CLSID", nullptr, platform::GuidToString(comtest::kCounterClsid)},
        {"TypeLib\\" + lib + "\\1.0", nullptr, "test server library"},
        {"TypeLib\\" + lib + "\\1.0\\409\\linux", nullptr, file},
        {"TypeLib\\" + lib + "\\1.0\\FLAGS", nullptr, "0"},
        {"Interface\\" + platform::GuidToString(comtest::kCounterIid), nullptr, "_DCounter"},
        {"Interface\\" + platform::GuidToString(comtest::kCounterIid) + "\\TypeLib", nullptr, lib},
        {"Interface\\" + platform::GuidToString(comtest::kCounterIid) + "\\TypeLib", "Version", "1.0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        // A missing value is compared as "<missing>", so the failure message tells it from a wrong
        // or empty one.
        EXPECT_EQ(ClassesValue(c.key, c.name).value_or("<missing>"), c.value);
    }
    // A plain object is no control.
    EXPECT_FALSE(ClassesValue(clsid + "\\Control").has_value());
}

TEST_F(Registration, CreatesByClassIdAndProgIdUntilUnregistered)
{
    ASSERT_EQ(m_register(), S_OK);
    CComPtr<IDispatch> first;
    ASSERT_EQ(CoCreateInstance(comtest::kCounterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&first)),
              S_OK);
    EXPECT_EQ(Add(first, 2, 40), "I4:42");

    CLSID byName = GUID_NULL;
    ASSERT_EQ(CLSIDFromProgID(u"ComTest.Counter.1", &byName), S_OK);
    EXPECT_TRUE(IsEqualCLSID(byName, comtest::kCounterClsid));
    CComPtr<IDispatch> second;
    // This object is made with the id found by name and asked for its own interface instead of
    // IDispatch. CLSCTX_ALL includes the in-process context the library is registered for.
    ASSERT_EQ(CoCreateInstance(byName, nullptr, CLSCTX_ALL, comtest::kCounterIid, reinterpret_cast<void**>(&second)),
              S_OK);
    // Both objects come from the one loaded copy of the library.
    EXPECT_EQ(Instance(second), Instance(first) + 1);

    ASSERT_EQ(m_unregister(), S_OK);
    CComPtr<IDispatch> none;
    EXPECT_EQ(CoCreateInstance(comtest::kCounterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&none)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(none.p, nullptr);
    // byName still holds the counter's id from the lookup above, so GUID_NULL afterwards proves
    // that the failed lookup cleared it.
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.Counter.1", &byName), CO_E_CLASSSTRING);
    EXPECT_TRUE(IsEqualCLSID(byName, GUID_NULL));
    // These are the top keys of what registration wrote. ERROR_FILE_NOT_FOUND shows that the key
    // itself is gone, and not just its values.
    for (const std::string& key :
         {"CLSID\\" + platform::GuidToString(comtest::kCounterClsid), std::string(comtest::kCounterProgId),
          "TypeLib\\" + platform::GuidToString(comtest::kTypeLibId),
          "Interface\\" + platform::GuidToString(comtest::kCounterIid)}) {
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND) << key;
    }
    // Objects made before stay usable.
    EXPECT_EQ(Add(first, 1, 1), "I4:2");
    // Nothing left to unregister: the type-library step fails first.
    EXPECT_EQ(m_unregister(), SELFREG_E_TYPELIB);
}

TEST_F(Registration, ARegistryThatCannotBeWrittenFailsAtTheTypeLibraryStep)
{
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "registry.reg", "this is no registry file\n"));
    // The fixture has already set this path, so it is set again once the file holds the unreadable
    // text.
    platform::SetRegistryFile(m_dir / "registry.reg");
    EXPECT_EQ(m_register(), SELFREG_E_TYPELIB);
    // Pins the number behind the name. HRESULT is signed, so the cast is needed to compare it with
    // an unsigned constant.
    EXPECT_EQ(static_cast<uint32_t>(m_register()), 0x80040200u);
    EXPECT_EQ(m_unregister(), SELFREG_E_TYPELIB);
}

// A module of the test program whose class cannot be registered (its ProgID is no key name).
const IID kLocalIid = {0x3E5C8A40, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
const CLSID kLocalClsid = {0x3E5C8A41, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
const platform::com::DispInterface kLocalInterface(kLocalIid, "_DLocal", {});
// The one interface is given twice for the class, as its default and as its source, so the class
// lists two implemented interfaces. kLocalIid is also the library's own id, and 2 and 1 are its
// version. The library keeps the order of definition here: the interface it points to is built
// before it.
const platform::com::TypeLibrary kLocalLibrary({kLocalIid, 2, 1, 0, "LocalLib", "", ""}, {&kLocalInterface},
                                               {{kLocalClsid, "Local", "", &kLocalInterface, &kLocalInterface}});
// Clears its output before failing, as a creating function must. Its E_OUTOFMEMORY would show if
// the factory called it before refusing aggregation.
HRESULT CreateNothing(REFIID, void** object)
{
    *object = nullptr;
    return E_OUTOFMEMORY;
}

TEST_F(Registration, AClassThatCannotBeRegisteredFailsAtTheClassStep)
{
    // A backslash separates key levels in the registry, so "bad\name" cannot be the name of a
    // single key.
    const platform::com::ServerModule module(&kLocalLibrary,
                                             {{{kLocalClsid, "bad\\name", "Local", "", 0, false}, &CreateNothing}});
    EXPECT_EQ(module.RegisterServer(), SELFREG_E_CLASS);
    EXPECT_EQ(static_cast<uint32_t>(module.RegisterServer()), 0x80040201u);
    // The type library went in before the class step failed.
    EXPECT_TRUE(ClassesValue("TypeLib\\" + platform::GuidToString(kLocalIid) + "\\2.1").has_value());

    CComPtr<IClassFactory> factory;
    // kLocalIid is an interface id and not a class the module serves. The next call succeeds
    // although the registration failed, because the module answers from its own class table and
    // not from the registry.
    EXPECT_EQ(module.GetClassObject(kLocalIid, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(module.GetClassObject(kLocalClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // Starts as a non-null marker, so the null below proves that the refused call cleared it.
    void* object = reinterpret_cast<void*>(1);
    // The outer object only has to be non-null to be refused, so the factory's own pointer serves
    // for it.
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory.p), IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
}

TEST_F(Registration, CreationFailsCleanlyForEachMissingPiece)
{
    ASSERT_EQ(m_register(), S_OK);
    // Writes a class entry with no ProgID and no type library, pointing at the given file. The
    // file need not exist: missing.so registers with S_OK and fails only when an object is
    // created.
    auto registerFile = [](REFCLSID clsid, const std::string& file) {
        const platform::com::ClassRegistration registration{clsid, "", "broken", "", 0, false};
        return platform::com::RegisterServerClass(registration, file, GUID_NULL, 0, 0);
    };
    const CLSID kMissingFile = {0x3E5C8A50, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
    const CLSID kNoFactory = {0x3E5C8A51, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
    const CLSID kNotServed = {0x3E5C8A52, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
    const CLSID kUnknown = {0x3E5C8A53, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
    ASSERT_EQ(registerFile(kMissingFile, m_dir / "missing.so"), S_OK);
    ASSERT_EQ(registerFile(kNoFactory, kvtest::BuildPath(KV_COM_PLAIN_LIBRARY)), S_OK);
    ASSERT_EQ(registerFile(kNotServed, kvtest::BuildPath(KV_COM_TEST_SERVER)), S_OK);
    struct Case {
        const char* what;
        CLSID clsid;
        DWORD context;
        HRESULT hr;
    };
    // The rows go through the stages of a creation: finding the class, loading its file, finding
    // the factory export, asking it for the class and making the object. Each stage has its own
    // code. A wrong context counts as not registered, although the counter is in the registry.
    const Case kCases[] = {
        {"not registered", kUnknown, CLSCTX_INPROC_SERVER, REGDB_E_CLASSNOTREG},
        {"no in-process context", comtest::kCounterClsid, CLSCTX_LOCAL_SERVER, REGDB_E_CLASSNOTREG},
        {"missing file", kMissingFile, CLSCTX_INPROC_SERVER, CO_E_DLLNOTFOUND},
        {"no class factory export", kNoFactory, CLSCTX_INPROC_SERVER, CO_E_ERRORINDLL},
        {"class the library does not serve", kNotServed, CLSCTX_INPROC_SERVER, CLASS_E_CLASSNOTAVAILABLE},
        {"aggregation", comtest::kCounterClsid, CLSCTX_INPROC_SERVER, CLASS_E_NOAGGREGATION},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        void* object = reinterpret_cast<void*>(1);
        // Only the aggregation row passes an outer object. It is the address of a local and no COM
        // object, so the refusal has to come before a call through it.
        IUnknown* outer = c.hr == CLASS_E_NOAGGREGATION ? reinterpret_cast<IUnknown*>(&object) : nullptr;
        EXPECT_EQ(CoCreateInstance(c.clsid, outer, c.context, IID_IUnknown, &object), c.hr);
        EXPECT_EQ(object, nullptr);
    }
    CLSID id = kUnknown;
    EXPECT_EQ(CLSIDFromProgID(u"No.Such.1", &id), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &id), E_INVALIDARG);
}

TEST_F(Registration, TheObjectDescribesItselfAndTheLibraryItsClasses)
{
    ASSERT_EQ(m_register(), S_OK);
    CComPtr<IDispatch> counter;
    ASSERT_EQ(CoCreateInstance(comtest::kCounterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&counter)),
              S_OK);
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(counter->GetTypeInfo(0, 0, &info), S_OK);
    // GetIDsOfNames takes pointers to writable text, so the name is held in a string and not
    // passed as a literal.
    std::u16string name = u"instance";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(counter->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, comtest::kCounterInstance);

    CComPtr<ITypeLib> library;
    // Attach takes the pointer over without adding a reference, so the one handed out by Get is
    // released with this variable. The library was never registered here; it answers from the
    // tables it was built with.
    library.Attach(kLocalLibrary.Get());
    // The two are the dispatch interface and the class.
    ASSERT_EQ(library->GetTypeInfoCount(), 2u);
    CComPtr<ITypeInfo> coclass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(kLocalClsid, &coclass), S_OK);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
    EXPECT_EQ(attributes->cImplTypes, 2);
    INT flags = 0;
    // Index 1 is the class's source interface, the one it calls out on for events, marked as the
    // default among its sources. Both entries lead to the same interface, so its id is kLocalIid.
    ASSERT_EQ(coclass->GetImplTypeFlags(1, &flags), S_OK);
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    CComPtr<ITypeInfo> source;
    ASSERT_EQ(coclass->GetImplTypeInfo(1, &source), S_OK);
    TYPEATTR* sourceAttributes = nullptr;
    ASSERT_EQ(source->GetTypeAttr(&sourceAttributes), S_OK);
    EXPECT_TRUE(IsEqualIID(sourceAttributes->guid, kLocalIid));
    // With two implemented interfaces the valid indexes are 0 and 1, so 2 is the first one past
    // the end.
    EXPECT_EQ(coclass->GetImplTypeFlags(2, &flags), TYPE_E_ELEMENTNOTFOUND);
}

}  // namespace
