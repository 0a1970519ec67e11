// The control's library as the container meets it: self-registration in a private registry,
// creation by class id and by ProgID through the registry and the library's class factory,
// calls through IDispatch, and failure after unregistration. The installation root detection
// finds the registered library under the same class id.
#include "platform/com/Bstr.h"
#include "platform/com/Creation.h"
#include "platform/com/Variant.h"
#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using RegisterFn = HRESULT (*)();

// The installation the control's libraries find (they take the root once per process).
class InstallationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_installation = std::make_unique<kvtest::OdbcTestInstallation>();
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    }
    void TearDown() override { m_installation.reset(); }

private:
    std::unique_ptr<kvtest::OdbcTestInstallation> m_installation;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new InstallationEnvironment);

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        // Loaded for the rest of the process, as creation by class id keeps it.
        m_library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
        ASSERT_NE(m_library, nullptr) << platform::LastLibraryErrorText();
        m_register = reinterpret_cast<RegisterFn>(GetProcAddress(m_library, "DllRegisterServer"));
        m_unregister = reinterpret_cast<RegisterFn>(GetProcAddress(m_library, "DllUnregisterServer"));
        ASSERT_NE(m_register, nullptr);
        ASSERT_NE(m_unregister, nullptr);
        m_clsid = platform::GuidFromString(kTarvosControlClassId).value_or(GUID_NULL);
    }
    void TearDown() override { platform::SetRegistryFile(""); }

    // A new control by class id, as IDispatch; null when creation fails (hr says why).
    IDispatch* Create(HRESULT& hr) const
    {
        void* object = nullptr;
        hr = CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object);
        return static_cast<IDispatch*>(object);
    }
    // The default value (valueName null) or a named text value of a key; empty when missing.
    static std::string ReadText(const std::string& key, const char* valueName = nullptr)
    {
        HKEY handle = nullptr;
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return std::string();
        char buffer[512] = {};
        DWORD size = sizeof(buffer);
        DWORD type = 0;
        const LONG status = RegQueryValueEx(handle, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(handle);
        return status == ERROR_SUCCESS ? std::string(buffer) : std::string();
    }
    static LONG CallLong(IDispatch* dispatch, DISPID id)
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
        EXPECT_EQ(result.vt, VT_I4);
        return result.lVal;
    }

    kvtest::TempDir m_dir;
    HMODULE m_library = nullptr;
    RegisterFn m_register = nullptr;
    RegisterFn m_unregister = nullptr;
    CLSID m_clsid{};
};

TEST_F(ServerTest, RegisteredControlIsCreatedByClassIdAndProgIdUntilUnregistered)
{
    ASSERT_EQ(m_register(), S_OK);

    // The registry names this library for the class, the ProgID and the type library.
    const std::string file = platform::ModuleFileName(m_library);
    EXPECT_EQ(platform::com::RegisteredServerPath(m_clsid), file);
    CLSID fromProgId{};
    EXPECT_EQ(platform::com::ClassIdFromProgId("Tarvos.TarvosCtrl.1", &fromProgId), S_OK);
    EXPECT_TRUE(IsEqualCLSID(fromProgId, m_clsid));
    const std::string classKey = std::string("CLSID\\") + kTarvosControlClassId;
    EXPECT_EQ(ReadText(classKey), "Tarvos Control");
    EXPECT_EQ(ReadText(classKey + "\\ProgID"), "Tarvos.TarvosCtrl.1");
    EXPECT_EQ(ReadText(classKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ReadText(classKey + "\\MiscStatus\\1"), "131473");  // 0x20191
    EXPECT_EQ(ReadText(classKey + "\\TypeLib"), "{9BA0FD75-BE1D-4A80-888B-74EAF5840642}");
    EXPECT_EQ(ReadText(classKey + "\\Version"), "1.0");
    EXPECT_FALSE(ReadText("TypeLib\\{9BA0FD75-BE1D-4A80-888B-74EAF5840642}\\1.0").empty());
    EXPECT_EQ(ReadText("Interface\\{95A347AD-29F4-435C-8EDA-4E99557B744D}"), "_DTarvos");
    // The installation-root detection looks the control up under the same class id.
    EXPECT_EQ(std::string(GetRegisteredControlPath().GetString()), file);
    EXPECT_EQ(std::string(GetControlRegistrationPath().GetString()), file);  // its file name is the control's

    HRESULT hr = E_FAIL;
    IDispatch* byClassId = Create(hr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_NE(byClassId, nullptr);
    EXPECT_EQ(CallLong(byClassId, 43), 1);  // GetApiVersion
    byClassId->Release();

    void* object = nullptr;
    ASSERT_EQ(CoCreateInstance(fromProgId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), S_OK);
    auto* byProgId = static_cast<IDispatch*>(object);
    EXPECT_EQ(CallLong(byProgId, 32), 1);  // GetSelectedPage
    byProgId->Release();

    ASSERT_EQ(m_unregister(), S_OK);
    EXPECT_EQ(Create(hr), nullptr);
    EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(platform::com::ClassIdFromProgId("Tarvos.TarvosCtrl.1", &fromProgId), CO_E_CLASSSTRING);
    EXPECT_TRUE(GetRegisteredControlPath().IsEmpty());
    EXPECT_TRUE(ReadText("TypeLib\\{9BA0FD75-BE1D-4A80-888B-74EAF5840642}\\1.0").empty());
}

TEST_F(ServerTest, RegistrationErrorsNameTheStepThatFailed)
{
    // Unregistering what is not registered fails at the type library, the first step.
    EXPECT_EQ(static_cast<uint32_t>(m_unregister()), 0x80040200u);

    // A registry that cannot be written fails at the type library too.
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "broken.reg", "this is no registry file\n"));
    platform::SetRegistryFile(m_dir / "broken.reg");
    EXPECT_EQ(static_cast<uint32_t>(m_register()), 0x80040200u);
}

}  // namespace
