// The main dialog's own windows, offscreen with the real control: the system menu's entries
// (chosen through the menu hook after Alt+Space), the information window opened and closed
// again, and the general settings window worked with the function keys, confirmed into
// cockpit.ini and cancelled.
#include "CockpitProcess.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/GeneralSettingsDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::ui::PumpUntil;

class ProgramWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        platform::SetRegistryFile("");
    }

    // A function key pressed and released on the keyboard, as the dialog offers it to the bar.
    void PressKey(int position) { kvtest::cockpit::PressFunctionKey(*m_dialog, position); }
    // Opens the system menu with Alt+Space and lets the hook pick `id`.
    void ChooseFromSystemMenu(UINT id)
    {
        platform::ScopedTrackMenuAnswer answer({id});
        kvtest::ui::KeyClick(m_dialog->GetSafeHwnd(), Qt::Key_Space, Qt::AltModifier);
        ASSERT_TRUE(PumpUntil([&] { return !answer.Requests().empty(); }));
        kvtest::ui::Pump();
    }
    CGeneralSettingsDlg& OpenSettings()
    {
        PressKey(6);  // "PROGRAM_SETTINGS"
        PressKey(0);  // "MENU_EDIT_GENERAL_SETTINGS"
        EXPECT_EQ(m_dialog->CurrentMenu(), 2);
        CGeneralSettingsDlg* settings = m_dialog->GeneralSettingsDialog();
        EXPECT_NE(settings, nullptr);
        return *settings;
    }
    CString FrameCaption(CGeneralSettingsDlg& settings)
    {
        CString caption;
        settings.GetDlgItemText(CGeneralSettingsDlg::kPageFrame, caption);
        return caption;
    }

    kvtest::TempDir m_dir;
    platform::ScopedMessageBoxAnswer m_boxes;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
};

TEST_F(ProgramWindowsTest, SystemMenuHoldsThePositionsAndTheInformationEntry)
{
    CMenu* system = CMenu::FromHandle(::GetSystemMenu(m_dialog->GetSafeHwnd(), FALSE));
    ASSERT_NE(system, nullptr);
    const int count = static_cast<int>(system->GetMenuItemCount());
    ASSERT_GE(count, 7);
    const struct {
        int fromEnd;
        UINT id;
        const char* text;
    } rows[] = {{7, 0, ""},
                {6, 17, "Position 1"},
                {5, 18, "Position 2"},
                {4, 19, "Position 3"},
                {3, 20, "Position 4"},
                {2, 0, ""},
                {1, 16, "Inf&o über Cockpit..."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const int position = count - row.fromEnd;
        EXPECT_EQ(system->GetMenuItemID(position), row.id);
        CString text;
        system->GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
        EXPECT_EQ(text, row.text);
    }

    // "Position 3" stores the window's rectangle.
    m_dialog->MoveWindow(30, 40, 500, 300);
    RECT now;
    m_dialog->GetWindowRect(&now);
    ChooseFromSystemMenu(19);
    EXPECT_EQ(m_dialog->WindowPosition(3).left, now.left);
    EXPECT_EQ(m_dialog->WindowPosition(3).bottom, now.bottom);
}

TEST_F(ProgramWindowsTest, InformationWindowOpensOnceAndIsDeletedWhenClosed)
{
    ChooseFromSystemMenu(IDM_ABOUTBOX);
    CAboutDlg* about = m_dialog->InformationDialog();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(about->IsWindowVisible());
    CString version;
    about->GetDlgItemText(CAboutDlg::kVersion, version);
    EXPECT_EQ(version, "V 3.74  (Build 0722)");
    CString caption;
    about->GetWindowText(caption);
    EXPECT_EQ(caption, GetText("APP_ABOUT"));
    // Only the part above the separator shows.
    CRect window;
    about->GetWindowRect(&window);
    CRect separator;
    about->GetDlgItem(CAboutDlg::kSeparator)->GetWindowRect(&separator);
    EXPECT_EQ(window.bottom, separator.top - 10);

    // The program menu's information key finds it open.
    PressKey(6);
    PressKey(6);  // "SHOW_APP_INFO"
    EXPECT_EQ(m_dialog->InformationDialog(), about);

    // A link click opens its address through the opener.
    CString opened;
    about->SetOpener([&opened](const CString& address) { opened = address; });
    kvtest::ui::Click(about->GetDlgItem(CAboutDlg::kWebLink)->GetSafeHwnd(), POINT{4, 4});
    EXPECT_EQ(opened, CAboutDlg::kWebAddress);

    about->SendMessage(WM_CLOSE);
    EXPECT_FALSE(about->IsWindowVisible());
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->InformationDialog() == nullptr; }));
    PressKey(6);  // "SHOW_APP_INFO" again: a new window
    ASSERT_NE(m_dialog->InformationDialog(), nullptr);
    EXPECT_TRUE(m_dialog->InformationDialog()->IsWindowVisible());
}

TEST_F(ProgramWindowsTest, EntriesAreChosenWithTheArrowKeysAndWrap)
{
    CGeneralSettingsDlg& settings = OpenSettings();
    EXPECT_EQ(settings.Selection(), CGeneralSettingsDlg::kLanguage);
    // The frame shows the highlighted entry's page from the start and follows the highlight.
    EXPECT_TRUE(settings.GetDlgItem(CGeneralSettingsDlg::kPageFrame)->IsWindowVisible());
    EXPECT_TRUE(settings.LanguagePage().IsWindowVisible());
    EXPECT_EQ(FrameCaption(settings), GetText("LANGUAGE"));
    for (int i = 0; i < 6; ++i)
        PressKey(1);  // down
    EXPECT_EQ(settings.Selection(), CGeneralSettingsDlg::kLanguage);
    PressKey(0);  // up wraps to the last entry
    EXPECT_EQ(settings.Selection(), CGeneralSettingsDlg::kOpc);
    EXPECT_EQ(settings.EditMode(), 0);
    EXPECT_TRUE(settings.OpcPage().IsWindowVisible());
    EXPECT_FALSE(settings.LanguagePage().IsWindowVisible());
    EXPECT_EQ(FrameCaption(settings), GetText("OPC_SETTINGS"));

    // A click on the second channel's entry selects it, switches the bar to the edit menu and
    // names the page in the frame.
    settings.SendDlgItemMessage(CGeneralSettingsDlg::kEntryList, LB_SETCURSEL, CGeneralSettingsDlg::kChannel2, 0);
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(CGeneralSettingsDlg::kEntryList, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(settings.GetDlgItem(CGeneralSettingsDlg::kEntryList)->GetSafeHwnd()));
    EXPECT_EQ(settings.EditMode(), 1);
    EXPECT_EQ(m_dialog->CurrentMenu(), 3);
    EXPECT_EQ(FrameCaption(settings), GetText("COMMUNICATION_SETTINGS2"));
    EXPECT_TRUE(settings.GetDlgItem(CGeneralSettingsDlg::kPageFrame)->IsWindowVisible());

    // Back to the selection, the access-rights page, then its page in edit mode.
    PressKey(4);  // "MENU_BACK_TO_SELECTION"
    EXPECT_EQ(m_dialog->CurrentMenu(), 2);
    EXPECT_EQ(settings.EditMode(), 0);
    EXPECT_TRUE(settings.ChannelPage(1).IsWindowVisible()) << "the highlighted entry's page stays";
    PressKey(1);  // down to "ACCESS_LEVEL"
    PressKey(5);  // "MENU_SELECT"
    EXPECT_EQ(m_dialog->CurrentMenu(), 3);
    EXPECT_TRUE(settings.RightsPage().IsWindowVisible());
    EXPECT_EQ(FrameCaption(settings), GetText("ACCESS_LEVEL_HEADER"));
    const int mark = settings.RightsPage().JumpMark();
    PressKey(1);  // jump forward
    EXPECT_NE(settings.RightsPage().JumpMark(), mark);

    PressKey(6);  // "MENU_CANCEL"
    EXPECT_EQ(m_dialog->CurrentMenu(), 1);
    EXPECT_EQ(m_dialog->GeneralSettingsDialog(), nullptr);
}

TEST_F(ProgramWindowsTest, TheOpcEntryShowsTheOpcPageAndConfirmationWritesIt)
{
    CGeneralSettingsDlg& settings = OpenSettings();
    PressKey(0);  // up wraps to the OPC entry
    PressKey(5);  // "MENU_SELECT"
    ASSERT_EQ(settings.EditMode(), 1);
    EXPECT_TRUE(settings.OpcPage().IsWindowVisible());
    EXPECT_EQ(FrameCaption(settings), GetText("OPC_SETTINGS"));
    EXPECT_EQ(settings.OpcPage().Mark(), 1);
    PressKey(1);  // jump forward: the item list
    EXPECT_EQ(settings.OpcPage().Mark(), 2);

    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef("test");
    const CString server = opc.GetOpcServer("Default");
    settings.OpcPage().SetDlgItemText(COPCSettingsDlg::kServerName, "OPC.Confirmed.Server");
    PressKey(7);  // "MENU_OK"
    EXPECT_EQ(m_dialog->GeneralSettingsDialog(), nullptr);
    EXPECT_EQ(opc.GetOpcServer("Default"), "OPC.Confirmed.Server");
    opc.SetOpcServer("Default", server.GetString());
    opc.Release("test");
}

// A store without the start entry: the program starts without a password, the access-rights
// page shows that, and OK without a change leaves cockpit.xdb as it was, byte for byte.
TEST_F(ProgramWindowsTest, OkWithoutAChangeKeepsTheStartWithoutPasswordAndWritesNoStore)
{
    kvtest::cockpit::ConfigStoreKeeper keeper(m_dir.Path());
    ASSERT_TRUE(kvtest::cockpit::RemoveStoreEntry("System_4700\\PWD", "value"));
    const std::string before = kvtest::ReadFile(GetXmlDatabasePath().GetString());
    ASSERT_FALSE(before.empty());

    CGeneralSettingsDlg& settings = OpenSettings();
    EXPECT_EQ(settings.RightsPage().AskForPassword(), 0);
    EXPECT_EQ(settings.RightsPage().StartLevel(), 3);
    PressKey(7);  // "MENU_OK"
    ASSERT_EQ(m_dialog->GeneralSettingsDialog(), nullptr);
    EXPECT_EQ(kvtest::ReadFile(GetXmlDatabasePath().GetString()), before);
}

TEST_F(ProgramWindowsTest, ConfirmationWritesThePagesIntoTheIniFile)
{
    CGeneralSettingsDlg& settings = OpenSettings();
    // Unchanged: nothing to apply.
    ProgramSettings copy = m_dialog->Settings();
    EXPECT_EQ(settings.SaveSettings(copy), 0);
    EXPECT_EQ(copy.startMenu, 0);
    EXPECT_EQ(copy.numberOfButtons, 8);

    // The language page: the next language; the bar page: the start menu's row toggled.
    CString names;
    GetLanguageNames(names, '#');
    ASSERT_GE(names.Find('#'), 0) << "two languages at least";
    PressKey(5);  // "MENU_SELECT" on "LANGUAGE"
    ASSERT_EQ(settings.EditMode(), 1);
    EXPECT_TRUE(settings.LanguagePage().IsWindowVisible());
    EXPECT_EQ(settings.LanguagePage().JumpMark(), 1);
    PressKey(1);  // jump to the language group
    EXPECT_EQ(settings.LanguagePage().JumpMark(), 2);
    const CString before = settings.LanguagePage().GetSelectedLanguage();
    PressKey(2);  // increase: the next language
    const CString chosen = settings.LanguagePage().GetSelectedLanguage();
    EXPECT_NE(chosen, before);

    PressKey(4);  // back to the selection
    for (int i = 0; i < 4; ++i)
        PressKey(1);  // down to "MENUBAR_SETTINGS"
    PressKey(5);
    EXPECT_EQ(settings.MenuBarPage().CurrentRow(), 0);
    PressKey(0);  // jump backward: from row 0 to row 4, the start menu
    EXPECT_EQ(settings.MenuBarPage().CurrentRow(), 4);
    PressKey(3);  // toggle
    PressKey(7);  // "MENU_OK"
    EXPECT_EQ(m_dialog->GeneralSettingsDialog(), nullptr);
    EXPECT_EQ(m_dialog->CurrentMenu(), 1);
    EXPECT_EQ(m_dialog->Settings().language, chosen);
    EXPECT_EQ(m_dialog->Settings().startMenu, 2);

    ProgramSettings read;
    MenuBarIniSettings bar;
    ASSERT_TRUE(ReadProgramSettings(GetIniFilePath().GetString(), read, bar));
    EXPECT_EQ(read.language, chosen);
    EXPECT_EQ(read.startMenu, 2);
}

TEST_F(ProgramWindowsTest, PageFieldsWrapAndToggleBack)
{
    CGeneralSettingsDlg& settings = OpenSettings();
    CLanguageSettingsDlg& language = settings.LanguagePage();
    ASSERT_GE(language.ShownLanguages(), 2);
    CString names;
    GetLanguageNames(names, '#');
    const CString first = names.Left(names.Find('#'));
    language.SetLanguage(first, 0);
    language.Jump();  // to the language group
    language.Down();  // before the first: the last
    const CString last = language.GetSelectedLanguage();
    EXPECT_NE(last, first);
    language.Up();  // after the last: the first
    EXPECT_EQ(language.GetSelectedLanguage(), first);
    // A name that differs in letter case only is not found: nothing changes.
    CString upper = last;
    upper.MakeUpper();
    language.SetLanguage(upper, 1);
    EXPECT_EQ(language.GetSelectedLanguage(), first);
    EXPECT_EQ(language.GetUseOpcLanguage(), 0);

    CMenuSettingsDlg& bar = settings.MenuBarPage();
    ASSERT_EQ(bar.CurrentRow(), 0);
    bar.MoveRow(0);
    EXPECT_EQ(bar.CurrentRow(), 4);
    bar.MoveRow(1);
    EXPECT_EQ(bar.CurrentRow(), 0);
    bar.MoveRow(1);
    bar.MoveRow(1);  // row 2: eight or ten buttons
    const int tenButtons = bar.m_tenButtons;
    bar.ToggleRow();
    EXPECT_NE(bar.m_tenButtons, tenButtons);
    bar.ToggleRowBack();
    EXPECT_EQ(bar.m_tenButtons, tenButtons);
}

// Stand-in programs for the tools the windows start: each writes its arguments, one a line, into
// `<folder>/<name>.txt`; the folder comes first along PATH for the life of the object.
class StandInPrograms {
public:
    StandInPrograms()
        : m_path(m_folder.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")),
          m_env("PATH", m_path.c_str())
    {
    }
    std::string Add(const std::string& folder, const char* name)
    {
        const std::string output = m_folder / (std::string(name) + ".txt");
        const std::string program = folder + "/" + name;
        EXPECT_TRUE(kvtest::WriteFile(program, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + output +
                                                   ".part'\nmv '" + output + ".part' '" + output + "'\n"));
        ::chmod(program.c_str(), 0755);
        return output;
    }
    const kvtest::TempDir& Folder() const { return m_folder; }

private:
    kvtest::TempDir m_folder;
    std::string m_path;
    kvtest::ScopedEnv m_env;
};

TEST_F(ProgramWindowsTest, TheProgramMenusKeyWithoutCaptionStartsTheOnScreenKeyboard)
{
    StandInPrograms programs;
    const std::string started = programs.Add(programs.Folder().Path(), "onboard");
    PressKey(6);  // "PROGRAM_SETTINGS"
    ASSERT_EQ(m_dialog->CurrentMenu(), 1);
    // Its caption is empty, so the bar shows no button and the keyboard cannot reach it; the
    // button event (a final one: source and key state alike) runs command 4120.
    m_dialog->OnButtonEvent(1, 2, 1);
    EXPECT_TRUE(kvtest::WaitUntil([&] { return std::filesystem::exists(started); }, kvtest::kBound));
    EXPECT_EQ(kvtest::ReadFile(started), "");  // started without arguments
    EXPECT_EQ(m_dialog->CurrentMenu(), 1);     // the menu stays
}

TEST_F(ProgramWindowsTest, OnAPanelPcTheKeyboardKeyReadsOskAndStartsTheKeyboard)
{
    // The application's flag (marker file "cockpit.pc4") without the option /pc4700.
    m_dialog->DestroyWindow();
    m_dialog = std::make_unique<CCockpitDlg>(m_options);
    m_dialog->SetPanelPC(1);
    ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
    kvtest::ui::Pump();
    StandInPrograms programs;
    const std::string started = programs.Add(programs.Folder().Path(), "onboard");
    PressKey(6);  // "PROGRAM_SETTINGS"
    ASSERT_EQ(m_dialog->CurrentMenu(), 1);
    EXPECT_EQ(m_dialog->ShownCaption(2), GetText("OSK"));
    PressKey(2);
    EXPECT_TRUE(kvtest::WaitUntil([&] { return std::filesystem::exists(started); }, kvtest::kBound));
}

TEST_F(ProgramWindowsTest, ConfiguratorLinksAreEnabledForInstalledToolsAndStartThem)
{
    StandInPrograms programs;
    const std::string started = programs.Add(GetControlDirectory().GetString(), "nodesetup");
    std::filesystem::remove(std::string(GetControlDirectory().GetString()) + "/relaysetup");
    CGeneralSettingsDlg& settings = OpenSettings();
    CWnd* device = settings.GetDlgItem(CGeneralSettingsDlg::kDeviceConfiguratorLink);
    EXPECT_TRUE(device->IsWindowEnabled());
    EXPECT_FALSE(settings.GetDlgItem(CGeneralSettingsDlg::kProxyConfiguratorLink)->IsWindowEnabled());
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(CGeneralSettingsDlg::kDeviceConfiguratorLink, STN_CLICKED),
                         reinterpret_cast<LPARAM>(device->GetSafeHwnd()));
    EXPECT_TRUE(kvtest::WaitUntil([&] { return std::filesystem::exists(started); }, kvtest::kBound));
    EXPECT_EQ(kvtest::ReadFile(started), "");  // started without arguments
    std::filesystem::remove(std::string(GetControlDirectory().GetString()) + "/nodesetup");
}

TEST_F(ProgramWindowsTest, TheInformationWindowsLogLinkOpensTheLogFile)
{
    ASSERT_NE(g_pLogCockpit, nullptr);
    const CString name = g_pLogCockpit->LogGetFilename();
    ASSERT_FALSE(name.IsEmpty());
    const std::string logFile = name.Find('/') >= 0
                                    ? std::string(name.GetString())
                                    : std::string(GetLogDirectory().GetString()) + "/" + name.GetString();
    const bool made = !std::filesystem::exists(logFile);
    if (made) {
        ASSERT_TRUE(kvtest::WriteFile(logFile, "log"));
    }
    StandInPrograms programs;
    const std::string opened = programs.Add(programs.Folder().Path(), "xdg-open");
    ChooseFromSystemMenu(IDM_ABOUTBOX);
    CAboutDlg* about = m_dialog->InformationDialog();
    ASSERT_NE(about, nullptr);
    about->SendMessage(WM_COMMAND, MAKEWPARAM(CAboutDlg::kLogFileLink, STN_CLICKED),
                       reinterpret_cast<LPARAM>(about->GetDlgItem(CAboutDlg::kLogFileLink)->GetSafeHwnd()));
    EXPECT_TRUE(kvtest::WaitUntil([&] { return std::filesystem::exists(opened); }, kvtest::kBound));
    EXPECT_EQ(kvtest::ReadFile(opened), logFile + "\n");  // one argument: the full path
    if (made)
        std::filesystem::remove(logFile);
}

TEST_F(ProgramWindowsTest, AClickOnTheHighlightedEntryEditsItsPage)
{
    CGeneralSettingsDlg& settings = OpenSettings();
    ASSERT_EQ(settings.Selection(), CGeneralSettingsDlg::kLanguage);
    ASSERT_EQ(settings.EditMode(), 0);
    // The links speak the selected language as the rest of the window.
    CString device;
    settings.GetDlgItemText(CGeneralSettingsDlg::kDeviceConfiguratorLink, device);
    EXPECT_EQ(device, GetText("LINK_NODESETUP"));
    EXPECT_NE(device, "LINK_NODESETUP");
    if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
        EXPECT_TRUE(
            platform::RenderWindowToPng(&settings, (std::filesystem::path(folder) / "settings_166.png").string()));
    }
    const HWND list = settings.GetDlgItem(CGeneralSettingsDlg::kEntryList)->GetSafeHwnd();
    RECT item{};
    ASSERT_NE(::SendMessage(list, LB_GETITEMRECT, CGeneralSettingsDlg::kLanguage, reinterpret_cast<LPARAM>(&item)),
              LB_ERR);
    const POINT centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    kvtest::ui::PressInner(list, centre);
    kvtest::ui::ReleaseInner(list, centre);
    kvtest::ui::Pump();
    EXPECT_EQ(settings.Selection(), CGeneralSettingsDlg::kLanguage);
    EXPECT_EQ(settings.EditMode(), 1) << "as a click on another entry does";
    EXPECT_EQ(m_dialog->CurrentMenu(), 3);
    EXPECT_TRUE(settings.LanguagePage().IsWindowVisible());
    EXPECT_EQ(FrameCaption(settings), GetText("LANGUAGE"));
    PressKey(6);  // "MENU_CANCEL"
}

// Saves the operator asked for that fail for want of room on the disk (a file-size limit of 16
// bytes, which stops a file growing as a full disk does) are logged with the reason and told in one box in
// the program's style; the files stay as they were.
TEST_F(ProgramWindowsTest, SavesThatFindNoRoomOnTheDiskAreLoggedAndTold)
{
    kvtest::cockpit::ConfigStoreKeeper keeper(m_dir.Path());
    const std::string store = GetXmlDatabasePath().GetString();
    const std::string ini = GetIniFilePath().GetString();
    struct Case {
        const char* action;
        std::function<void()> run;
        std::string logged;  // the log line's start; the reason follows
        std::string file;
    };
    const Case cases[] = {
        {"Position 2 from the system menu", [&] { ChooseFromSystemMenu(IDM_POSITION1 + 1); },
         "the window position 2 could not be saved: Cannot write the file '" + store + "': ", store},
        {"OK of the general settings",
         [&] {
             OpenSettings();
             PressKey(7);  // "MENU_OK"
         },
         "the program settings could not be saved: Cannot write the file '" + ini + "': ", ini},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string before = kvtest::ReadFile(c.file);
        const size_t boxesBefore = m_boxes.Count();
        platform::DebugOutputCapture log;
        {
            kvtest::ScopedFileSizeLimit full(16);
            ASSERT_TRUE(full.Active());
            c.run();
        }
        EXPECT_TRUE(log.Contains(c.logged + "There is not enough space on the disk.")) << c.logged;
        const std::vector<platform::MessageBoxRequest> boxes = m_boxes.Boxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        const platform::MessageBoxRequest& box = boxes.back();
        EXPECT_EQ(box.caption, kCockpitTitle);
        EXPECT_TRUE(box.type & MB_ICONHAND);
        EXPECT_EQ(box.text, "Die Einstellungen konnten nicht gespeichert werden.\n\n" +
                                c.logged.substr(c.logged.find("Cannot write")) +
                                "There is not enough space on the disk.");
        EXPECT_EQ(kvtest::ReadFile(c.file), before);
    }
}

}  // namespace
