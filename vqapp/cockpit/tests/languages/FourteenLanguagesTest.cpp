// The language page over a language library of fourteen languages: it shows the first twelve and
// does not find the thirteenth, so the first stays selected and the NC's language stays off. A
// program of its own: the language library reads the names once per process, so the installation
// gets its twelve further language columns before anything asks for them.
#include "platform/odbc/DatabaseScript.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/cockpit/LanguageSettingsDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <string>

TEST(FourteenLanguages, ThePageShowsTwelveAndMissesTheThirteenth)
{
    std::string script;
    for (int i = 3; i <= 14; ++i)
        script += "ALTER TABLE Languages ADD COLUMN Sprache" + std::to_string(i) + " TEXT;\n";
    std::string error;
    ASSERT_TRUE(platform::RunSqlScript((GetConfigDirectory() + "/LanguageSetCenter.db").GetString(), script, &error))
        << error;
    CString names;
    GetLanguageNames(names, '#');
    const CString first = names.Left(names.Find('#'));
    ASSERT_EQ(names.Right(19), "Sprache13#Sprache14");

    CLanguageSettingsDlg::RegisterTemplate();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "settings", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                nullptr));
    CLanguageSettingsDlg page;
    ASSERT_TRUE(page.Create(CLanguageSettingsDlg::kTemplateId, &parent));
    EXPECT_EQ(page.ShownLanguages(), 12);
    CString last;
    page.GetDlgItemText(CLanguageSettingsDlg::kFirstLanguage + 11, last);
    EXPECT_EQ(last, "Sprache12");
    page.SetLanguage("Sprache13", 1);
    EXPECT_EQ(page.GetSelectedLanguage(), first);
    EXPECT_EQ(page.GetUseOpcLanguage(), 0);
    page.DestroyWindow();
    parent.DestroyWindow();
}
