// The manager's page texts: section extraction at its edges, the page assembly with tokens on a
// small resource of our own, the program's resource with every page section, and the page
// colour of a real window.
#include "tools/manager/ManagerPageText.h"

#include "ManagerTestSupport.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ManagerPageText, SectionsLieBetweenTheirMarkers)
{
    const struct {
        const char* what;
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain", "x<S>abc</S>y", "abc"},
        {"first start, next end", "<S>one</S><S>two</S>", "one"},
        {"leading CR LF dropped", "<S>\r\nabc</S>", "abc"},
        {"leading LF dropped once", "<S>\n\nabc</S>", "\nabc"},
        {"leading CR dropped", "<S>\rabc</S>", "abc"},
        {"two characters keep their break", "<S>\na</S>", "\na"},
        {"missing end", "<S>abc", ""},
        {"missing start", "abc</S>", ""},
        // The end is looked for from the second character on: an empty section runs to the
        // next end marker.
        {"empty section", "<S></S>x</S>", "</S>x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(ExtractSection(c.text, "<S>", "</S>").GetString(), c.expected);
    }
    EXPECT_STREQ(ExtractNamedSection("<S>\nabc</S>", "S").GetString(), "abc");
}

// Header, footer and a few sections in the resource's format.
const char kPageFixture[] =
    "// ----\n<HTML_HEADER>\n<body bgcolor=\"PAGE_COLOR\">\n</HTML_HEADER>\n"
    "<HTML_FOOTER>\n</body>\n</HTML_FOOTER>\n"
    "<PAGE>\n[~LINK~|~PLAIN~|~EMPTY~|~NOSECTION~|~EMPTYSECTION~]\n</PAGE>\n"
    "<LINK>\n<a href=\"x\">Review</a>\n</LINK>\n"
    "<EMPTYSECTION></EMPTYSECTION>\n"
    "<DRIVER>\n<pre>~FTDI_VERSION~</pre>\n</DRIVER>\n"
    "<FTDI_VERSION>\n    Company Name:      VER_C\n    Product Version:   VER_V\n</FTDI_VERSION>\n";

TEST(ManagerPageText, PagesAreHeaderBodyAndFooterWithTokensFilled)
{
    const CString resource(kPageFixture);
    const CString header = "<body bgcolor=\"#0A80FF\">\n";
    const CString footer = "</body>\n";

    // A missing section shows the header and footer only.
    EXPECT_STREQ(BuildHtmlPageText(resource, "MISSING", nullptr, RGB(10, 128, 255)).GetString(),
                 (header + footer).GetString());

    CMapStringToString tokens;
    tokens.SetAt("~LINK~", "LINK");                  // a section: inserted
    tokens.SetAt("~PLAIN~", "plain text");           // no such section: the text itself
    tokens.SetAt("~EMPTY~", "");                     // empty: the key goes
    tokens.SetAt("~NOSECTION~", "NOSUCH");           // no such section: the name itself
    tokens.SetAt("~EMPTYSECTION~", "EMPTYSECTION");  // an empty section counts as none
    tokens.SetAt("~UNUSED~", "never");               // not in the text: nothing changes
    EXPECT_STREQ(BuildHtmlPageText(resource, "PAGE", &tokens, RGB(10, 128, 255)).GetString(),
                 (header + "[<a href=\"x\">Review</a>\n|plain text||NOSUCH|EMPTYSECTION]\n" + footer).GetString());

    // The driver page: the inserted version lines show the driver's strings, not the keys,
    // whatever order the map gives.
    CMapStringToString driver;
    driver.SetAt("VER_C", "FTDI");
    driver.SetAt("~FTDI_VERSION~", "FTDI_VERSION");
    driver.SetAt("VER_V", "2.08.24");
    EXPECT_STREQ(
        BuildHtmlPageText(resource, "DRIVER", &driver, RGB(0, 0, 0)).GetString(),
        ("<body bgcolor=\"#000000\">\n<pre>    Company Name:      FTDI\n    Product Version:   2.08.24\n</pre>\n" +
         footer)
            .GetString());
}

TEST(ManagerPageText, TheProgramsResourceHoldsEveryPage)
{
    RegisterManagerPageTexts();
    const CString text = LoadHtmlResourceText();
    ASSERT_FALSE(text.IsEmpty());
    const struct {
        const char* section;
        bool startsWithBreak;
        const char* holds;
    } sections[] = {
        {"HTML_HEADER", false, "background-color: PAGE_COLOR"},
        {"HTML_FOOTER", false, "</html>"},
        {"GENERIC_WELCOME", true, "<a href=\"WELCOME_EXIT\">Exit Cockpit Manager</a>"},
        {"SYSTEM_UPDATE", true, "~SYSTEM_VALIDATE_TXT~"},
        {"SYSTEM_UPDATE_RUN", false, "Execute Update..."},
        {"SYSTEM_UPDATE_TXT", false, "Review Update Report..."},
        {"SYSTEM_VALIDATE_RUN", false, "Validate Installation..."},
        {"SYSTEM_VALIDATE_TXT", false, "Review Validation Report..."},
        {"SYSTEM_TEST_FACILITY", false, "<b>Test Facility</b>"},
        {"TARVOS_REGISTRATION", true, "~TARVOS_REGISTRATION_TXT~"},
        {"TARVOS_REGISTRATION_TXT", false, "Review Report..."},
        {"COMPORT_ENUM_TXT", true, "~COMPORT_ENUM_TXP~"},
        {"COMPORT_ENUM_TXP", false, "/fastdetect"},
        {"COMPORT_BUGGY_TXT", true, "~FTDI_VERSION~"},
        {"COMPORT_BUGGY_TOK", true, "Your active Driver is valid"},
        {"FTDI_VERSION", false, "    Product Version:   VER_V"},
        {"VOXA_DETECT_TXT", true, "BRATHEN Q5"},
        {"SERV_INSTALL_TXT", true, "Advanced Service Settings"},
    };
    for (const auto& s : sections) {
        SCOPED_TRACE(s.section);
        const std::string section = ExtractNamedSection(text, s.section).GetString();
        ASSERT_FALSE(section.empty());
        EXPECT_EQ(section.rfind("<br />", 0) == 0, s.startsWithBreak);
        EXPECT_NE(section.find(s.holds), std::string::npos);
    }
    // The separator lines between sections never reach a page.
    const std::string welcome = BuildHtmlPageText(text, "GENERIC_WELCOME", nullptr, RGB(255, 255, 255)).GetString();
    EXPECT_EQ(welcome.find("// ---"), std::string::npos);
    EXPECT_NE(welcome.find("background-color: #FFFFFF"), std::string::npos);
}

TEST(ManagerPageText, APageIsShownInItsHtmlControl)
{
    RegisterManagerPageTexts();
    managertest::CTestWindow window;
    CZRHtmlCtrl control;
    ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &window, 1003));
    ShowHtmlPage(&control, "GENERIC_WELCOME");
    const std::string shown = control.GetEditCtrl().GetShownText().GetString();
    EXPECT_NE(shown.find("Welcome"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Exit Cockpit Manager"), std::string::npos) << shown;
    CMapStringToString tokens;
    tokens.SetAt("~TARVOS_REGISTRATION_TXT~", "TARVOS_REGISTRATION_TXT");
    ShowHtmlPage(&control, "TARVOS_REGISTRATION", &tokens);
    EXPECT_NE(std::string(control.GetEditCtrl().GetShownText().GetString()).find("Review Report..."),
              std::string::npos);
    ShowHtmlPage(&control, "NO_SUCH_PAGE");  // header and footer only: nothing to read
    EXPECT_EQ(std::string(control.GetEditCtrl().GetShownText().GetString()).find_first_not_of(" \n"),
              std::string::npos);
    ShowHtmlPage(nullptr, "GENERIC_WELCOME");
}

TEST(ManagerPageText, PageColourIsTheWindowColourOfAControlThatCanDraw)
{
    ASSERT_NE(::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_BTNFACE));
    managertest::CTestWindow window;
    EXPECT_EQ(GetPageColor(&window), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetPageColor(nullptr), ::GetSysColor(COLOR_BTNFACE));
    window.DestroyWindow();
    EXPECT_EQ(GetPageColor(&window), ::GetSysColor(COLOR_BTNFACE));
}

}  // namespace
