// The language and the online help through IDispatch: SelectLanguage changes the captions the
// container is given and refuses a name the language library does not offer (the texts stay),
// "cockpit" takes the program's INI entry (or asks for the name itself),
// and OnlineHelp names the family's help file and the topic of the page shown, from the
// module's help context or from what the page announced with WM_SETHELPCONTEXT.
#include "PageTestSupport.h"

#include "ControlTestAccess.h"
#include "platform/core/Profile.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kvtest::CScriptedModule;
using kvtest::PageTest;

class LanguageHelpTest : public PageTest {
protected:
    void TearDown() override
    {
        WritePrivateProfileString("Language", nullptr, nullptr, GetIniFilePath().GetString());
        ::SelectLanguage("Deutsch");
        PageTest::TearDown();
    }
    // The caption of key `key` in the last AddSoftkey of that key.
    std::string LastCaptionOf(int key) const
    {
        std::string caption;
        for (const kvtest::FiredEvent& event : m_sink->Of(eventAddSoftkey)) {
            if (event.texts.size() == 3 && event.texts[0] == std::to_string(key))
                caption = event.texts[1];
        }
        return caption;
    }
};

TEST_F(LanguageHelpTest, SelectLanguageChangesTheCaptionsTheContainerIsGiven)
{
    ASSERT_EQ(SelectLanguage("Deutsch"), 1);
    VARIANT result{};
    ASSERT_EQ(kvtest::InvokeMember(m_control.Dispatch(), 9, {kvtest::LongArgument(5)}, &result), S_OK);
    ASSERT_EQ(result.lVal, 0);  // "MANAGEMENT" released: menu 9, "MENU_BACK" on key 7
    ASSERT_EQ(LastCaptionOf(7), "Zurück");
    const size_t updates = m_sink->Count(eventUpdateSoftkeyList);

    EXPECT_EQ(SelectLanguage("English"), 1);
    EXPECT_EQ(GetCurrentLanguage(), "English");
    EXPECT_EQ(LastCaptionOf(7), "Back");
    EXPECT_EQ(m_sink->Count(eventUpdateSoftkeyList), updates + 1);
    EXPECT_EQ(m_sink->Count(eventNewLanguageSelected), 0u) << "the NC's language path fires it, not this one";

    EXPECT_EQ(SelectLanguage("Deutsch"), 1);
    EXPECT_EQ(LastCaptionOf(7), "Zurück");
    EXPECT_TRUE(Logged("SelectLanguage(lpszLanguageName=English) called"));
    EXPECT_TRUE(Logged("SelectLanguage() returns: 1 ["));
}

// The library loads any name (English texts for one it lacks); the control's method refuses a
// name the library does not offer and keeps the texts and the language, without an event.
TEST_F(LanguageHelpTest, ANameTheLibraryDoesNotOfferIsRefusedAndTheTextsStay)
{
    ASSERT_EQ(SelectLanguage("Deutsch"), 1);
    VARIANT result{};
    ASSERT_EQ(kvtest::InvokeMember(m_control.Dispatch(), 9, {kvtest::LongArgument(5)}, &result), S_OK);
    ASSERT_EQ(LastCaptionOf(7), "Zurück");
    const size_t updates = m_sink->Count(eventUpdateSoftkeyList);
    const size_t adds = m_sink->Count(eventAddSoftkey);

    for (const char* name : {"Klingon", "", "Deutsc"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SelectLanguage(name), 0);
        EXPECT_EQ(GetCurrentLanguage(), "Deutsch");
        EXPECT_EQ(GetText("MENU_BACK"), "Zurück");
    }
    EXPECT_EQ(m_sink->Count(eventUpdateSoftkeyList), updates);
    EXPECT_EQ(m_sink->Count(eventAddSoftkey), adds);
    EXPECT_EQ(m_sink->Count(eventNewLanguageSelected), 0u);
    EXPECT_TRUE(Logged("SelectLanguage(lpszLanguageName=Klingon) called"));
    EXPECT_TRUE(Logged("SelectLanguage() returns: 0 ["));

    // A name the library offers, in other letter case, is taken.
    EXPECT_EQ(SelectLanguage("ENGLISH"), 1);
    EXPECT_EQ(LastCaptionOf(7), "Back");

    // The library keeps its own answer: it loads the English texts for the unknown name.
    EXPECT_EQ(::SelectLanguage("Klingon"), 1);
    EXPECT_EQ(GetText("MENU_BACK"), "Back");
}

TEST_F(LanguageHelpTest, CockpitTakesTheProgramsLanguageElseTheLibraryIsAskedForTheName)
{
    struct Row {
        const char* entry;  // Language/Selected of cockpit.ini; null: none
        const char* name;
        short result;
        const char* current;  // the library's language afterwards
    };
    const Row rows[] = {
        {"English", "cockpit", 1, "English"},
        {"Deutsch", "COCKPIT", 1, "Deutsch"},
        {"English", "Deutsch", 1, "Deutsch"},  // a name is taken as it is
        {nullptr, "Cockpit", 0, "Deutsch"},    // the name itself, which the library does not offer
    };
    const CString ini = GetIniFilePath();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WritePrivateProfileString("Language", "Selected", row.entry, ini.GetString());
        EXPECT_EQ(SelectLanguage(row.name), row.result);
        EXPECT_EQ(GetCurrentLanguage(), row.current);
    }
    // "opc" keeps the language the library has now (until the NC names one).
    ASSERT_EQ(SelectLanguage("English"), 1);
    EXPECT_EQ(SelectLanguage("OPC"), 1);
    EXPECT_EQ(GetCurrentLanguage(), "English");
}

TEST_F(LanguageHelpTest, TheHelpTopicOfAContextCode)
{
    struct Row {
        DWORD context;
        const char* topic;
    };
    const Row rows[] = {
        {0x1400003E, "C014"},      {0x14000040, "C016"},      {0x11000005, "A001.htm"},  {0x11000015, "A017.htm"},
        {0x11000031, "A001.htm"},  {0x110000C3, "A020.htm"},  {0x110000E1, "A021.htm"},  {0x11000004, "_A000.htm"},
        {0x110000CF, "_A000.htm"}, {0x11000016, "_C000.htm"}, {0x12000004, "B_001.htm"}, {0x12000007, "B_005.htm"},
        {0x12000018, "B_004.htm"}, {0x1200001A, "B_019.htm"}, {0x12000031, "B_001.htm"}, {0x12000040, "B_017.htm"},
        {0x12000041, ""},          {0x12000042, "B_018.htm"}, {0x12000043, "B_021.htm"}, {0x12000048, "B_019.htm"},
        {0x120000C1, "B_024.htm"}, {0x120000C7, "B_030.htm"}, {0x120000C8, "_B000.htm"}, {0x120000E1, "B_031.htm"},
        {0x14000003, ""},          {0x14000017, "C019.htm"},  {0x1400003D, "C013.htm"},  {0x14000043, "C019.htm"},
        {0x140000D0, "C023.htm"},  {0x140000E4, "_C000.htm"}, {0x15000002, "g161.htm"},  {0x15000014, "g163.htm"},
        {0x15000035, "g165.htm"},  {0x15000036, ""},          {0x13000000, ""},
    };
    ASSERT_EQ(SelectLanguage("Deutsch"), 1);
    // A module without a help topic of its own (-1): the page's topic is the one shown.
    CScriptedModule* module = AddScripted(5, ModuleType_PALOMIR, "   S:05");
    module->helpContext = -1;
    ASSERT_EQ(SelectPage(3), 0);
    ASSERT_EQ(SelectModule(5), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.context);
        ::PostMessage(m_window, WM_SETHELPCONTEXT, row.context, 0);
        kvtest::Pump();
        std::string file;
        std::string topic;
        EXPECT_EQ(OnlineHelp(file, topic), row.topic[0] == '\0' ? 1 : 0);
        EXPECT_EQ(topic, row.topic);
        EXPECT_EQ(file, "de_Falcon.chm");
    }
    EXPECT_TRUE(Logged("OnlineHelp() returnd: 0 ["));
}

TEST_F(LanguageHelpTest, OnlineHelpAsksTheSelectedModuleExceptOnItsMenuPage)
{
    ASSERT_EQ(SelectLanguage("Deutsch"), 1);
    CScriptedModule* duz = AddScripted(5, ModuleType_DUZ, "   H:05");
    CScriptedModule* gaging = AddScripted(6, ModuleType_VUVERI, "   G:06");
    duz->helpContext = 0x1400003E;
    gaging->helpContext = 0x11000005;
    std::string file;
    std::string topic;

    ASSERT_EQ(SelectPage(3), 0);
    EXPECT_EQ(OnlineHelp(file, topic), 1) << "no module selected: no topic";
    EXPECT_EQ(file, "de_Falcon.chm");
    EXPECT_EQ(topic, "");

    ASSERT_EQ(SelectModule(5), 0);
    EXPECT_EQ(OnlineHelp(file, topic), 0);
    EXPECT_EQ(topic, "C014");

    ASSERT_EQ(SelectModule(6), 0);
    EXPECT_EQ(OnlineHelp(file, topic), 0);
    EXPECT_EQ(file, "de_LinquestaHelp.chm");
    EXPECT_EQ(topic, "A001.htm");

    // On the module's menu page the module is not asked: the page's topic stays.
    ASSERT_EQ(SelectPage(100, 5), 0);
    ::PostMessage(m_window, WM_SETHELPCONTEXT, 0x14000005, 0);
    kvtest::Pump();
    EXPECT_EQ(OnlineHelp(file, topic), 0);
    EXPECT_EQ(topic, "C001.htm");

    ASSERT_EQ(SelectLanguage("English"), 1);
    EXPECT_EQ(OnlineHelp(file, topic), 0);
    EXPECT_EQ(file, "en_Falcon.chm");
}

}  // namespace
