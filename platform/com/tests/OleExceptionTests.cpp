// A member that throws the class library's exceptions: a plain automation object and a control
// answer the call with DISP_E_EXCEPTION and the exception's code in EXCEPINFO, and the caller
// owns the description.
#include "platform/com/Creation.h"
#include "platform/com/OleException.h"

#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include "ComTestSupport.h"
#include "server/TestServerIds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ExceptionRegisterProc = HRESULT (*)();

class OleException : public ::testing::Test {
protected:
    // The registry file is set before the server registers, so that DllRegisterServer writes its
    // classes into the temporary directory's file. Creation by class id in the tests depends on
    // those entries.
    void SetUp() override
    {
        platform::SetRegistryFile(m_dir / "registry.reg");
        m_server = LoadLibraryA(kvtest::BuildPath(KV_COM_TEST_SERVER).c_str());
        ASSERT_NE(m_server, nullptr) << platform::LastLibraryErrorText();
        auto registerServer = reinterpret_cast<ExceptionRegisterProc>(GetProcAddress(m_server, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
    }
    // The test holds its objects in CComPtr locals, so they are released before the library with
    // their code is unloaded here.
    void TearDown() override
    {
        FreeLibrary(m_server);
        platform::SetRegistryFile("");
    }

    kvtest::TempDir m_dir;
    HMODULE m_server = nullptr;
};

TEST_F(OleException, AThrowingMemberIsAnsweredWithItsCode)
{
    // code is the argument handed to the failing member, and scode is what EXCEPINFO must then
    // carry.
    struct Case {
        const char* what;
        CLSID clsid;
        DISPID fail;
        LONG code;
        HRESULT scode;
        const char* description;
    };
    // In the first two rows one number goes all the way through: 0x8002000D goes in as the
    // argument, comes back as scode, where it equals DISP_E_ARRAYISLOCKED, and stands in the
    // description. Code 0 makes the control throw something other than an OLE exception, which has
    // no code of its own, so the answer is E_UNEXPECTED with an empty description.
    const Case kCases[] = {
        {"object, OLE exception", comtest::kCounterClsid, comtest::kCounterFail, static_cast<LONG>(0x8002000D),
         DISP_E_ARRAYISLOCKED, "OLE error 0x8002000D"},
        {"control, OLE exception", comtest::kControlClsid, comtest::kControlFail, static_cast<LONG>(0x8000FFFF),
         E_UNEXPECTED, "OLE error 0x8000FFFF"},
        {"control, another exception", comtest::kControlClsid, comtest::kControlFail, 0, E_UNEXPECTED, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CComPtr<IDispatch> object;
        ASSERT_EQ(
            CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            S_OK);
        VARIANT argument;
        VariantInit(&argument);
        argument.vt = VT_I4;
        argument.lVal = c.code;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        comtest::ScopedVariant result;
        EXCEPINFO info;
        // Filled with junk so that a field Invoke leaves unwritten shows up: bstrSource is null
        // below only if the call set it.
        std::memset(&info, 0xAB, sizeof(info));
        EXPECT_EQ(object->Invoke(c.fail, IID_NULL, 0, DISPATCH_METHOD, &params, &result.value, &info, nullptr),
                  DISP_E_EXCEPTION);
        EXPECT_EQ(info.scode, c.scode);
        EXPECT_EQ(platform::BstrToUtf8(info.bstrDescription), c.description);
        EXPECT_EQ(info.bstrSource, nullptr);
        // Freed in each round, after the text has been compared, because the next round starts
        // with a new EXCEPINFO.
        SysFreeString(info.bstrDescription);
        EXPECT_EQ(result.value.vt, VT_EMPTY);
        // Without a place for the details the answer is the same.
        EXPECT_EQ(object->Invoke(c.fail, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
                  DISP_E_EXCEPTION);
    }
}

TEST(OleExceptionObject, NamesItsCode)
{
    COleException exception(E_INVALIDARG);
    char text[64] = {};
    ASSERT_TRUE(exception.GetErrorMessage(text, sizeof(text)));
    EXPECT_STREQ(text, "OLE error 0x80070057");
    // Six bytes hold five characters and the zero, so the text is cut to "OLE e" and the call
    // still reports success.
    char small[6] = {};
    ASSERT_TRUE(exception.GetErrorMessage(small, sizeof(small)));
    EXPECT_STREQ(small, "OLE e");
    // Process chooses by the exception's type: a COleException gives its own code, a plain
    // CException gives E_UNEXPECTED.
    EXPECT_EQ(COleException::Process(&exception), E_INVALIDARG);
    CException other;
    EXPECT_EQ(COleException::Process(&other), E_UNEXPECTED);
    SCODE caught = S_OK;
    try {
        AfxThrowOleException(DISP_E_OVERFLOW);
    } catch (COleException* thrown) {
        caught = thrown->m_sc;
        // The exception arrives as a pointer that the catcher must give up through Delete, so its
        // code is copied out first.
        thrown->Delete();
    }
    EXPECT_EQ(caught, DISP_E_OVERFLOW);
}

}  // namespace
