// The part of the operator's first hour that takes keyboard input, which no other program can
// send to the running program (the demo's end-to-end test checks the rest against the installed
// program): the main dialog offscreen with the real control on a bus with a balancer module (the
// simulated module over loopback TCP, playing its grinding cycle) whose view of screen 1 is the
// control's test page.
//  - The general settings window with each of its pages, the information window, the main
//    window and its bar show no text ID in place of a text (what they draw is recorded through
//    KV_SHOWN_TEXTS_FILE and compared with the ID list).
//  - The page keys change the screen: page 2 has no view, the arrow keys name the next five
//    pages, page 1 shows the view again; the module's soft keys change the bar.
#include "CockpitProcess.h"

#include "SimCycleTables.h"
#include "SimModule.h"

#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/odbc/DatabaseScript.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/ListBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/GeneralSettingsDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/defaultdb/testing/ShownTextIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using kvtest::ui::PumpUntil;

// Keys of the program's menus (positions).
constexpr int kHourModuleModeKey = 0;       // main menu: the control's "MODULE_MODE"
constexpr int kHourProgramSettingsKey = 6;  // main menu
constexpr int kHourGeneralSettingsKey = 0;  // program menu
constexpr int kHourPageSelectKey = 1;       // program menu
constexpr int kHourInformationKey = 6;      // program menu
constexpr int kHourProgramBackKey = 7;      // program menu: back to the main menu
constexpr int kHourPageLeftKey = 0;         // page menu; keys 1 to 5 choose a page of the group
constexpr int kHourPageRightKey = 6;        // page menu
constexpr int kHourSettingsDownKey = 1;     // settings selection menu
constexpr int kHourSettingsSelectKey = 5;   // settings selection menu
constexpr int kHourSettingsCancelKey = 6;   // settings selection menu
constexpr int kHourBackToSelectionKey = 4;  // settings page menu
// The balancer's module menu: "SPECIAL_FUNCTIONS" opens the menu with "SPECTRUM" on key 1.
constexpr int kHourSpecialFunctionsKey = 4;
// The control's dispatch id of UpdateCurrentMenu: publishes its soft keys again.
constexpr DISPID kHourControlUpdateCurrentMenu = 34;
// Where the module's view is on screen 1 (client coordinates of the control).
const RECT kHourView{10, 30, 210, 180};

class FirstHourWindows : public ::testing::Test {
protected:
    static constexpr BYTE kModule = 5;

    void SetUp() override
    {
        kvtest::cockpit::RegisterControlIn(m_dir / "registry.reg");
        CCockpitDlg::RegisterTemplates();
        // Administrator from the start, without a password: every key is open.
        m_storeKeeper.emplace(m_dir.Path());
        {
            CVQXMLConfig config;
            ASSERT_TRUE(config.Open());
            config.SetStartLevelText("03");
            ASSERT_TRUE(config.Save());
        }
        m_sim = std::make_unique<simmodule::CSimModule>(
            std::vector<simmodule::ModuleConfig>{{kModule, 1, simmodule::GrindingCycle(1)}});
        ASSERT_TRUE(m_sim->ListenTcp(0));
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(),
                                      "[Version]\nINIFILE=1.0\n[Communication]\nSelected=1\nPC_Address=100\n"
                                      "[TCPIP]\nIP_Address=127.0.0.1\nTCP_Port=" +
                                          std::to_string(m_sim->Port()) + "\n"));
        m_page = (GetControlDirectory() + "/testpage_full.so").GetString();
        std::filesystem::copy_file(kvtest::BuildPath(KV_TESTPAGE_LIBRARY), m_page,
                                   std::filesystem::copy_options::overwrite_existing);
        std::string error;
        ASSERT_TRUE(platform::RunSqlScript(
            m_machineDatabase,
            "INSERT INTO Pages (PageID, ModuleID, ModuleType, DLLName, PosX, PosY, SizeX, SizeY, Config1, Config2, "
            "Config3, Config4, Color1, Color2, Color3, Color4, Color5, Color6, Label1, Label2, Label3, Label4) "
            "VALUES(1, 5, '" +
                std::string(GetModuleTypeName(ModuleType_ZUV).GetString()) + "', 'testpage_full.dll', " +
                std::to_string(kHourView.left) + ", " + std::to_string(kHourView.top) + ", " +
                std::to_string(kHourView.right - kHourView.left) + ", " +
                std::to_string(kHourView.bottom - kHourView.top) +
                ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'page', '', '', '');\n",
            &error))
            << error;

        m_options.parse("");
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        // The module is found and its view of screen 1 shows.
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsStarted() && ::GetModuleHandleA(m_page.c_str()) != nullptr; }));
        m_dialog->Control().InvokeHelper(kHourControlUpdateCurrentMenu, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                         reinterpret_cast<const BYTE*>(VTS_NONE));
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->ShownCaption(kHourModuleModeKey) == GetText("MODULE_MODE"); }));
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();  // the program ends: its pages go with their library
        m_sim.reset();
        std::string error;
        EXPECT_TRUE(platform::RunSqlScript(m_machineDatabase, "DELETE FROM Pages WHERE ModuleID=5;\n", &error))
            << error;
        std::filesystem::remove(m_page);
        m_storeKeeper.reset();
        platform::SetRegistryFile("");
    }

    // A function key pressed and released on the keyboard, as the dialog offers it to the bar.
    void PressKey(int position) { kvtest::cockpit::PressFunctionKey(*m_dialog, position); }
    // The pixels of a window as it is drawn now.
    static platform::ImageData Drawn(const CWnd& window)
    {
        kvtest::ui::Pump();
        return kvtest::ui::Picture(window.GetSafeHwnd());
    }
    // Whether two pictures differ inside `rect`.
    static bool Differ(const platform::ImageData& a, const platform::ImageData& b, const RECT& rect)
    {
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            for (LONG x = rect.left; x < rect.right; ++x) {
                if (a.Pixel(x, y) != b.Pixel(x, y))
                    return true;
            }
        }
        return false;
    }
    RECT BarRect() const
    {
        CRect bar;
        m_dialog->MenuBar().GetWindowRect(&bar);
        m_dialog->ScreenToClient(&bar);
        return bar;
    }
    RECT ViewRect() const
    {
        CRect control;
        m_dialog->Control().GetWindowRect(&control);
        m_dialog->ScreenToClient(&control);
        RECT view = kHourView;
        OffsetRect(&view, control.left, control.top);
        return view;
    }

    kvtest::TempDir m_dir;
    platform::ScopedMessageBoxAnswer m_boxes;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
    std::unique_ptr<simmodule::CSimModule> m_sim;
    const std::string m_machineDatabase = (GetConfigDirectory() + "/SysConfig.db").GetString();
    std::string m_page;
    std::optional<kvtest::cockpit::ConfigStoreKeeper> m_storeKeeper;
};

TEST_F(FirstHourWindows, TheSettingsAndInformationWindowsShowNoTextId)
{
    const std::string record = m_dir / "shown.txt";
    kvtest::ScopedEnv shown("KV_SHOWN_TEXTS_FILE", record.c_str());
    Drawn(*m_dialog);

    // Every page of the settings window, each drawn once.
    PressKey(kHourProgramSettingsKey);
    PressKey(kHourGeneralSettingsKey);
    CGeneralSettingsDlg* settings = m_dialog->GeneralSettingsDialog();
    ASSERT_NE(settings, nullptr);
    std::vector<std::string> entries;
    for (int entry = 0; entry < CGeneralSettingsDlg::kEntries; ++entry) {
        SCOPED_TRACE(entry);
        ASSERT_EQ(settings->Selection(), entry);
        char text[256] = {};
        settings->SendDlgItemMessage(CGeneralSettingsDlg::kEntryList, LB_GETTEXT, static_cast<WPARAM>(entry),
                                     reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
        Drawn(*settings);
        PressKey(kHourSettingsSelectKey);
        EXPECT_TRUE(settings->GetDlgItem(CGeneralSettingsDlg::kPageFrame)->IsWindowVisible());
        Drawn(*settings);
        PressKey(kHourBackToSelectionKey);
        PressKey(kHourSettingsDownKey);
    }
    PressKey(kHourSettingsCancelKey);
    ASSERT_EQ(m_dialog->GeneralSettingsDialog(), nullptr);

    // The information window.
    PressKey(kHourInformationKey);
    CAboutDlg* about = m_dialog->InformationDialog();
    ASSERT_NE(about, nullptr);
    Drawn(*about);
    CString aboutCaption;
    about->GetWindowText(aboutCaption);
    about->SendMessage(WM_CLOSE);
    PressKey(kHourProgramBackKey);

    const std::vector<std::string> texts = ReadShownTexts(record);
    const auto wasShown = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // The record holds what the windows show: the entries of the settings list, the information
    // window's caption.
    for (const std::string& entry : entries)
        EXPECT_TRUE(wasShown(entry)) << entry;
    EXPECT_TRUE(wasShown(aboutCaption.GetString())) << aboutCaption.GetString();
    const CShownTextIds ids;
    ASSERT_TRUE(ids.Complete());
    const std::vector<std::string> idsShown = ids.IdsAmong(texts);
    EXPECT_TRUE(idsShown.empty()) << "text IDs on screen: " << ::testing::PrintToString(idsShown);
}

TEST_F(FirstHourWindows, PageKeysAndTheModulesSoftKeysChangeTheScreen)
{
    const platform::ImageData page1 = Drawn(*m_dialog);

    // Page 2 has no view.
    PressKey(kHourProgramSettingsKey);
    PressKey(kHourPageSelectKey);
    ASSERT_EQ(m_dialog->ShownCaption(2), "2");
    const platform::ImageData pageMenu = Drawn(*m_dialog);
    EXPECT_TRUE(Differ(page1, pageMenu, BarRect())) << "the bar shows the page keys";
    PressKey(2);
    const platform::ImageData page2 = Drawn(*m_dialog);
    EXPECT_TRUE(Differ(page1, page2, ViewRect())) << "page 2 shows the view of page 1";

    // The arrows name the next five pages and the first five again.
    PressKey(kHourPageSelectKey);
    const platform::ImageData group1 = Drawn(*m_dialog);
    PressKey(kHourPageRightKey);
    EXPECT_EQ(m_dialog->ShownCaption(1), "6");
    const platform::ImageData group2 = Drawn(*m_dialog);
    EXPECT_TRUE(Differ(group1, group2, BarRect())) << "the page keys still name pages 1 to 5";
    PressKey(kHourPageLeftKey);
    EXPECT_EQ(m_dialog->ShownCaption(1), "1");
    PressKey(1);
    PressKey(kHourProgramBackKey);
    const platform::ImageData back = Drawn(*m_dialog);
    EXPECT_TRUE(Differ(page2, back, ViewRect())) << "page 1 lost its view";

    // The module's keys: its menu, then its special functions.
    PressKey(kHourModuleModeKey);
    ASSERT_EQ(m_dialog->ShownCaption(kHourSpecialFunctionsKey), GetText("SPECIAL_FUNCTIONS"));
    const platform::ImageData moduleMenu = Drawn(*m_dialog);
    EXPECT_TRUE(Differ(back, moduleMenu, BarRect())) << "the bar shows the main menu still";
    PressKey(kHourSpecialFunctionsKey);
    EXPECT_EQ(m_dialog->ShownCaption(1), GetText("SPECTRUM"));
    EXPECT_TRUE(Differ(moduleMenu, Drawn(*m_dialog), BarRect())) << "the bar shows the module menu still";
}

}  // namespace
