/*
 * Lets tests call the control the way a container does: each helper packs its arguments into
 * variants, invokes a member of the control's IDispatch by number and unpacks the result. The
 * numbers and the argument order must match the control's dispatch interface, as nothing here
 * looks members up by name. A failed invocation is reported as a test failure and leaves the
 * zeroed result, which reads as 0, the success value of several methods. The fixture also puts the
 * test page into the installation and adds scripted modules to the control's list.
 */
#include "PageTestSupport.h"

#include "ControlTestAccess.h"
#include "platform/com/Bstr.h"
#include "platform/testing/TestTree.h"

#include <filesystem>

namespace kvtest {

// An existing link is kept, so repeated calls are harmless. The calls with an error code do not
// throw; whatever went wrong shows in the last check. That check follows the link, so a link whose
// target is gone fails too.
void InstallTestPage()
{
    const std::filesystem::path link = std::filesystem::path(SharedInstallation().Root()) / "ctrl" / "testpage_full.so";
    std::error_code error;
    if (!std::filesystem::exists(link, error))
        std::filesystem::create_symlink(kvtest::BuildPath(KV_TESTPAGE_FULL), link, error);
    ASSERT_TRUE(std::filesystem::exists(link, error)) << link;
}

void PageTest::SetUp()
{
    BusTest::SetUp();
    InstallTestPage();
}

// The eight arguments are page, function, instance, part, cycle, navigation, security and page
// parameter. Instance, part and page parameter are fixed at 0.
LONG PageTest::SelectPage(LONG page, LONG cycle, LONG security, LONG functID, SHORT navigation)
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 8,
                           {LongArgument(page), LongArgument(functID), LongArgument(0), LongArgument(0),
                            LongArgument(cycle), ShortArgument(navigation), LongArgument(security), LongArgument(0)},
                           &result),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    return result.lVal;
}

LONG PageTest::ShowDisplayLayer(LONG layer, LONG parameter, LONG security)
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 12,
                           {LongArgument(layer), LongArgument(parameter), LongArgument(security)}, &result),
              S_OK);
    return result.lVal;
}

SHORT PageTest::SelectModule(LONG address)
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 13, {LongArgument(address)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I2);
    return result.iVal;
}

LONG PageTest::IsValidPage(LONG page, VARIANT_BOOL& validPage)
{
    validPage = 0x5555;
    VARIANT reference;
    VariantInit(&reference);
    // The variant only points to the caller's variable and owns nothing, so it needs no clearing
    // afterwards.
    reference.vt = VT_BOOL | VT_BYREF;
    reference.pboolVal = &validPage;
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 7, {LongArgument(page), LongArgument(0), LongArgument(0), reference},
                           &result),
              S_OK);
    return result.lVal;
}

SHORT PageTest::DeleteSelectedElements()
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 2, {}, &result), S_OK);
    return result.iVal;
}

SHORT PageTest::SelectLanguage(const char* name)
{
    VARIANT text = TextArgument(name);
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 3, {text}, &result), S_OK);
    // The caller keeps ownership of an argument passed by value, so the string is released here
    // after the call.
    VariantClear(&text);
    return result.iVal;
}

LONG PageTest::OnlineHelp(std::string& file, std::string& topic)
{
    BSTR fileText = nullptr;
    BSTR topicText = nullptr;
    VARIANT fileArgument;
    VariantInit(&fileArgument);
    fileArgument.vt = VT_BSTR | VT_BYREF;
    fileArgument.pbstrVal = &fileText;
    // The copy takes over the type, and only the pointer is redirected, so the two strings come
    // back in separate variables.
    VARIANT topicArgument = fileArgument;
    topicArgument.pbstrVal = &topicText;
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 11, {fileArgument, topicArgument}, &result), S_OK);
    EXPECT_NE(fileText, nullptr) << "the file is always set";
    EXPECT_NE(topicText, nullptr) << "the topic is always a string, empty or not";
    file = fileText != nullptr ? platform::BstrToUtf8(fileText) : "";
    topic = topicText != nullptr ? platform::BstrToUtf8(topicText) : "";
    // Strings returned by reference belong to the caller. SysFreeString accepts null, so this also
    // holds when the call set nothing.
    SysFreeString(fileText);
    SysFreeString(topicText);
    return result.lVal;
}

SHORT PageTest::GetModuleType(SHORT address)
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 20, {ShortArgument(address)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I2);
    return result.iVal;
}

std::string PageTest::GetModuleName(SHORT address)
{
    VARIANT result{};
    EXPECT_EQ(InvokeMember(m_control.Dispatch(), 23, {ShortArgument(address)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    // A null string is shown as "(null)", so that a test can tell it from an empty name.
    std::string name = result.bstrVal != nullptr ? platform::BstrToUtf8(result.bstrVal) : "(null)";
    VariantClear(&result);
    return name;
}

// The returned pointer is only borrowed: it is good until the module is removed or its control
// goes.
CScriptedModule* PageTest::AddScripted(int address, int moduleType, const char* label, int bareViews)
{
    auto* module = new CScriptedModule(&*m_control, address, moduleType, label, bareViews);
    m_control->GetModuleList()->AddModule(module);
    return module;
}

int PageTest::Menu() const
{
    return CTarvosCtrlTestAccess::CurrentMenu(*m_control);
}

}  // namespace kvtest
