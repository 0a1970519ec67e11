// Edges of the language and function-key bar pages: the NC's language greys the language buttons
// and keeps the stored one checked; F5 typed on a page works the function-key bar and Enter and
// Escape close nothing. (Fourteen languages: tests/languages.)
#include "CockpitProcess.h"
#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/GeneralSettingsDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SettingsPagesEdgeTest {

namespace {

using namespace std::chrono_literals;

// Both fixtures build real windows and read the outcome back from them: one puts the language page
// alone on a bare popup, the other starts the whole cockpit dialog and reaches the bar page
// through its function keys. The language test feeds a name from LanguageNames to the page and
// compares buttons, flag and selection before and after Up. The bar test hands key messages
// straight to the page, then looks at the dialog's menu, the edit mode and a check box. The key
// presses of its setup build on each other, so their order is fixed.
std::vector<CString> LanguageNames()
{
    CString names;
    GetLanguageNames(names, '#');
    std::vector<CString> list;
    // Without a further '#' the rest of the text is the last name: "A#B" gives A from position 0,
    // then B from position 2. An empty text gives one empty name, not an empty list.
    for (int start = 0;;) {
        const int end = names.Find('#', start);
        list.push_back(end < 0 ? names.Mid(start) : names.Mid(start, end - start));
        if (end < 0)
            return list;
        start = end + 1;
    }
}

class LanguagePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLanguageSettingsDlg::RegisterTemplate();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "settings", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_page.Create(CLanguageSettingsDlg::kTemplateId, &m_parent));
        m_page.ShowWindow(SW_SHOW);
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        // The page is a child of m_parent, so it is destroyed while its parent still exists.
        m_page.DestroyWindow();
        m_parent.DestroyWindow();
    }
    bool Enabled(int button)
    {
        // The index has to name an existing button, because the result of GetDlgItem is
        // dereferenced at once.
        return m_page.GetDlgItem(CLanguageSettingsDlg::kFirstLanguage + button)->IsWindowEnabled();
    }

    CWnd m_parent;
    CLanguageSettingsDlg m_page;
};

TEST_F(LanguagePage, TheNcsLanguageGreysTheButtonsAndKeepsTheStoredOne)
{
    const std::vector<CString> names = LanguageNames();
    ASSERT_GE(names.size(), 2u);
    // The second name rather than the first, so a page that only fell back to its first button
    // would fail below. The 1 is the flag that GetUseOpcLanguage returns.
    m_page.SetLanguage(names[1], 1);
    // Fatal, because this count bounds the loops: with no buttons shown they would check nothing
    // and pass.
    ASSERT_EQ(m_page.ShownLanguages(), static_cast<int>(names.size()));
    for (int i = 0; i < m_page.ShownLanguages(); ++i)
        EXPECT_FALSE(Enabled(i)) << i;
    EXPECT_EQ(m_page.IsDlgButtonChecked(CLanguageSettingsDlg::kFirstLanguage + 1), BST_CHECKED);
    EXPECT_EQ(m_page.GetSelectedLanguage(), names[1]);
    EXPECT_EQ(m_page.GetUseOpcLanguage(), 1);
    // Up on the check box (the mark after opening) clears the flag: the buttons come back.
    ASSERT_EQ(m_page.JumpMark(), 1);
    m_page.Up();
    EXPECT_EQ(m_page.GetUseOpcLanguage(), 0);
    for (int i = 0; i < m_page.ShownLanguages(); ++i)
        EXPECT_TRUE(Enabled(i)) << i;
    EXPECT_EQ(m_page.GetSelectedLanguage(), names[1]);
}

// The settings window of the main dialog, on the function-key bar page in edit mode.
class BarPageKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Redirected before the library registers itself, so that its entries go to the file in
        // the temporary folder.
        platform::SetRegistryFile(m_dir / "registry.reg");
        HMODULE library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
        ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
        using RegisterFn = HRESULT (*)();
        auto registerServer = reinterpret_cast<RegisterFn>(GetProcAddress(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(), "[Version]\nINIFILE=1.0\n"));
        CCockpitDlg::RegisterTemplates();
        m_options.parse("");
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        platform::SetMainWnd(m_dialog.get());
        kvtest::ui::Pump();
        // Position 0 opens the general settings in one menu and moves the mark up in the next. Two
        // steps up reach the bar page's entry, and position 5 then enters edit mode, which shows
        // as menu 3.
        PressKey(6);  // "PROGRAM_SETTINGS"
        PressKey(0);  // "MENU_EDIT_GENERAL_SETTINGS"
        m_settings = m_dialog->GeneralSettingsDialog();
        ASSERT_NE(m_settings, nullptr);
        PressKey(0);  // up: "OPC_SETTINGS"
        PressKey(0);  // up: "MENUBAR_SETTINGS"
        PressKey(5);  // "MENU_SELECT"
        ASSERT_EQ(m_dialog->CurrentMenu(), 3);
        ASSERT_TRUE(m_settings->MenuBarPage().IsWindowVisible());
    }
    // Runs even when an ASSERT ended SetUp early, hence the tests for a missing dialog or window.
    // The main window is cleared before the dialog it names goes, and the registry file is
    // switched last, after the dialog is gone.
    void TearDown() override
    {
        platform::SetMainWnd(nullptr);
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        platform::SetRegistryFile("");
    }
    void PressKey(int position) { kvtest::cockpit::PressFunctionKey(*m_dialog, position); }
    // A key message for a control of the page, as the loop offers it to the page first.
    BOOL Offer(CDialog& page, int control, UINT message, WPARAM key)
    {
        MSG msg{};
        msg.hwnd = page.GetDlgItem(control)->GetSafeHwnd();
        msg.message = message;
        msg.wParam = key;
        // The message is offered here and not dispatched, so TRUE means that the page itself
        // consumed the key.
        return page.PreTranslateMessage(&msg);
    }

    // Members are destroyed in reverse order, so the folder and the options outlive the dialog.
    kvtest::TempDir m_dir;
    platform::ScopedMessageBoxAnswer m_boxes;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
    CGeneralSettingsDlg* m_settings = nullptr;
};

TEST_F(BarPageKeys, F5OnThePageWorksTheBarAndEnterOrEscapeCloseNothing)
{
    CMenuSettingsDlg& bar = m_settings->MenuBarPage();
    const UINT checked = bar.IsDlgButtonChecked(CMenuSettingsDlg::kHideUnused);
    for (const WPARAM key : {static_cast<WPARAM>(VK_RETURN), static_cast<WPARAM>(VK_ESCAPE)}) {
        // By default a dialog turns Enter into IDOK and Escape into IDCANCEL; the page has to
        // consume the keys to prevent that.
        EXPECT_TRUE(Offer(bar, CMenuSettingsDlg::kHideUnused, WM_KEYDOWN, key));
        EXPECT_TRUE(Offer(bar, CMenuSettingsDlg::kHideUnused, WM_KEYUP, key));
    }
    kvtest::ui::Pump();
    // Checked after pumping, so that a posted close would have taken effect, and fatal because bar
    // refers into this window.
    ASSERT_EQ(m_dialog->GeneralSettingsDialog(), m_settings);
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(m_settings->EditMode(), 1);

    // F5 is the edit menu's "MENU_BACK_TO_SELECTION"; the page's check box does not change.
    EXPECT_TRUE(Offer(bar, CMenuSettingsDlg::kHideUnused, WM_KEYDOWN, VK_F5));
    EXPECT_TRUE(Offer(bar, CMenuSettingsDlg::kHideUnused, WM_KEYUP, VK_F5));
    // The change may need several passes of the message loop, so it is awaited; the menu then
    // drops from 3 to 2.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_settings->EditMode() == 0; }));
    EXPECT_EQ(m_dialog->CurrentMenu(), 2);
    EXPECT_EQ(bar.IsDlgButtonChecked(CMenuSettingsDlg::kHideUnused), checked);
}

}  // namespace

}  // namespace SettingsPagesEdgeTest
