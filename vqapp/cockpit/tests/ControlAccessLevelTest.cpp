// The access level chosen in the control's access menu of the running program: the main dialog
// offscreen with the real control (created by class id from a private registry), worked with its
// function keys. The control's dialogs and message boxes are answered by the message-box hook,
// which types into their fields; the passwords are in the installation's configuration store.
// The program follows each NewAccessLevel of the control with the keys it offers; on a bus
// with a balancer module (the simulated module over loopback TCP), the module's page on the
// screen (the control's test page plug-in, from the installation's ctrl folder) is told each new
// level.
#include "CockpitProcess.h"

#include "SimModule.h"
#include "TestPageRecord.h"

#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/odbc/DatabaseScript.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keys of the control's menus (positions) and the template ids of its dialogs.
constexpr int kManagementKey = 5;       // main menu
constexpr int kAccessLevelKey = 0;      // management menu
constexpr int kBackKey = 7;             // management menu
constexpr int kChangePasswordKey = 6;   // access menu
constexpr int kProgramSettingsKey = 6;  // the program's key on the main menu
// The control's dispatch id of UpdateCurrentMenu: publishes its soft keys again.
constexpr DISPID kControlUpdateCurrentMenu = 34;
// The message a page window gets with a new access level (WM_USER + 33).
constexpr UINT kAccessLevelChanged = WM_USER + 33;
constexpr char kAccessDialog[] = "dialog 203";
constexpr char kPasswordDialog[] = "dialog 204";
// Controls of the dialogs: the access dialog's password, the password dialog's three fields.
constexpr int kAccessPasswordEdit = 202;
constexpr int kOldPasswordEdit = 208;
constexpr int kNewPasswordEdit = 209;
constexpr int kConfirmationEdit = 212;

constexpr char kExpertPassword[] = "Ex-Prog-4";
constexpr char kAdministratorPassword[] = "Ad-Prog-5";
constexpr char kServicePassword[] = "Prog-Service-9";

bool Accepts(DWORD level, const char* password)
{
    CVQXMLConfig config;
    return config.Open() != 0 && config.CheckPassword(level, password);
}

class ControlAccessLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        Prepare();
        Open();
    }
    // The registered control, an INI file without a bus and the passwords of the tests.
    void Prepare()
    {
        kvtest::cockpit::RegisterControlIn(m_dir / "registry.reg");
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(), "[Version]\nINIFILE=1.0\n"));
        CCockpitDlg::RegisterTemplates();
        m_storeKeeper.emplace(m_dir.Path());
        CVQXMLConfig config;
        ASSERT_TRUE(config.Open());
        config.SetStartLevelText("03");  // administrator, no password at the start
        ASSERT_TRUE(config.SetPassword("expert", kExpertPassword));
        ASSERT_TRUE(config.SetPassword("administrator", kAdministratorPassword));
        ASSERT_TRUE(config.SetServicePassword(kServicePassword));
        ASSERT_TRUE(config.Save());
    }
    // Opens the main dialog (the control created and enabled with it) and waits for its start.
    void Open()
    {
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        kvtest::ui::Pump();
        if (!m_dialog->IsStarted())
            m_dialog->OnActiveXState(1);  // the control had not reported yet
        ASSERT_EQ(m_dialog->IsStarted(), 1);
        ASSERT_EQ(m_dialog->AccessLevel(), 0x03000000u);
        // Without a bus the control publishes its keys when asked (UpdateCurrentMenu).
        m_dialog->Control().InvokeHelper(kControlUpdateCurrentMenu, DISPATCH_METHOD, VT_EMPTY, nullptr,
                                         reinterpret_cast<const BYTE*>(VTS_NONE));
        ASSERT_EQ(m_dialog->ShownCaption(kManagementKey), GetText("MANAGEMENT"));
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        m_storeKeeper.reset();
        platform::SetRegistryFile("");
    }

    // A function key pressed and released on the keyboard, as the dialog offers it to the bar.
    void PressKey(int position) { kvtest::cockpit::PressFunctionKey(*m_dialog, position); }
    // From the main menu to the access menu of the control.
    void OpenAccessMenu()
    {
        PressKey(kManagementKey);
        PressKey(kAccessLevelKey);
        ASSERT_EQ(m_dialog->ShownCaption(6), GetText("CHANGE_PASSWORD"));
    }
    // Chooses a level on the access menu (keys 0 observer .. 4 service), typing `password` when
    // the control asks for one; back on the main menu afterwards. The boxes shown, dialogs first.
    std::vector<platform::MessageBoxRequest> Choose(int key, const char* password)
    {
        OpenAccessMenu();
        platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
            if (box.text == kAccessDialog)
                ::SetDlgItemText(box.owner, kAccessPasswordEdit, password);
            return IDOK;
        });
        PressKey(key);
        PressKey(kBackKey);  // the control shows its management menu: back to the main menu
        return answer.Boxes();
    }
    // Whether the program's own key for the general settings (administrator) is enabled.
    bool GeneralSettingsOffered()
    {
        PressKey(kProgramSettingsKey);
        EXPECT_EQ(m_dialog->CurrentMenu(), 1);
        const bool enabled = m_dialog->ShownEnabled(0) != 0;
        PressKey(7);  // the program's "MENU_BACK"
        EXPECT_EQ(m_dialog->CurrentMenu(), 0);
        return enabled;
    }

    kvtest::TempDir m_dir;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
    std::optional<kvtest::cockpit::ConfigStoreKeeper> m_storeKeeper;
};

TEST_F(ControlAccessLevel, LoweringNeedsNoDialogAndTheProgramsKeysFollow)
{
    ASSERT_TRUE(GeneralSettingsOffered());
    const std::vector<platform::MessageBoxRequest> boxes = Choose(1, "");  // operator
    ASSERT_EQ(boxes.size(), 1u) << "no dialog, one information box";
    EXPECT_EQ(boxes[0].text, (GetText("CURRENT_LEVEL") + ": " + GetText("OPERATOR")).GetString());
    EXPECT_EQ(boxes[0].caption, "Korvel Cockpit");
    EXPECT_EQ(m_dialog->AccessLevel(), 0x01000000u);
    EXPECT_FALSE(GeneralSettingsOffered());
}

TEST_F(ControlAccessLevel, RaisingAsksForThePasswordOfTheLevel)
{
    Choose(0, "");  // observer
    ASSERT_EQ(m_dialog->AccessLevel(), 0u);
    struct Row {
        int key;
        const char* typed;
        DWORD levelAfter;
        const char* boxTextId;
    };
    const Row rows[] = {
        {3, "Ad-Falsch-1", 0u, "PASSWORD_REJECTED"},           // administrator, a wrong password
        {2, kAdministratorPassword, 0u, "PASSWORD_REJECTED"},  // expert with another level's password
        {3, kAdministratorPassword, 0x03000000u, "CURRENT_LEVEL"},
        {4, kServicePassword, 0x04000000u, "CURRENT_LEVEL"},  // service: the fixed password grants 0x04000000
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const std::vector<platform::MessageBoxRequest> boxes = Choose(row.key, row.typed);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, kAccessDialog);
        EXPECT_EQ(boxes[1].text.rfind(GetText(row.boxTextId).GetString(), 0), 0u) << boxes[1].text;
        EXPECT_EQ(m_dialog->AccessLevel(), row.levelAfter);
    }
    EXPECT_TRUE(GeneralSettingsOffered());
}

TEST_F(ControlAccessLevel, AfterLoweringThePasswordChangeAsksNoOldPassword)
{
    Choose(2, "");  // expert, lowered
    ASSERT_EQ(m_dialog->AccessLevel(), 0x02000000u);
    OpenAccessMenu();
    bool oldAsked = true;
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
        if (box.text != kPasswordDialog)
            return IDOK;
        oldAsked = ::IsWindowEnabled(::GetDlgItem(box.owner, kOldPasswordEdit)) != 0;
        ::SetDlgItemText(box.owner, kNewPasswordEdit, "Ex-Prog-Neu");
        ::SetDlgItemText(box.owner, kConfirmationEdit, "Ex-Prog-Neu");
        ::SendMessage(box.owner, WM_COMMAND, IDOK, 0);  // on to the confirmation; the answer submits
        return IDOK;
    });
    PressKey(kChangePasswordKey);
    EXPECT_FALSE(oldAsked);
    const std::vector<platform::MessageBoxRequest> boxes = answer.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, GetText("NEW_PASSWORD_ACCEPTED").GetString());
    EXPECT_TRUE(Accepts(0x02000000u, "Ex-Prog-Neu"));
    EXPECT_EQ(m_dialog->AccessLevel(), 0x02000000u);
}

// The program on a bus with a balancer module whose view of screen 1 is the test page.
class ControlAccessLevelOnTheBus : public ControlAccessLevel {
protected:
    static constexpr BYTE kModule = 5;
    void SetUp() override
    {
        Prepare();
        m_sim = std::make_unique<simmodule::CSimModule>(std::vector<simmodule::ModuleConfig>{{kModule, 1}});
        ASSERT_TRUE(m_sim->ListenTcp(0));
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(),
                                      "[Version]\nINIFILE=1.0\n[Communication]\nSelected=1\nPC_Address=100\n"
                                      "[TCPIP]\nIP_Address=127.0.0.1\nTCP_Port=" +
                                          std::to_string(m_sim->Port()) + "\n"));
        // The page library where the control looks for page libraries, and its view on screen 1.
        m_page = (GetControlDirectory() + "/testpage_full.so").GetString();
        std::filesystem::copy_file(kvtest::BuildPath(KV_TESTPAGE_LIBRARY), m_page,
                                   std::filesystem::copy_options::overwrite_existing);
        std::string error;
        ASSERT_TRUE(
            platform::RunSqlScript(m_machineDatabase,
                                   "INSERT INTO Pages (PageID, ModuleID, ModuleType, DLLName, PosX, PosY, SizeX, "
                                   "SizeY, Config1, Config2, Config3, Config4, Color1, Color2, Color3, Color4, "
                                   "Color5, Color6, Label1, Label2, Label3, Label4) VALUES(1, 5, '" +
                                       std::string(GetModuleTypeName(ModuleType_ZUV).GetString()) +
                                       "', 'testpage_full.dll', 10, 30, 200, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                       "0, 'page', '', '', '');\n",
                                   &error))
            << error;
        Open();
    }
    void TearDown() override
    {
        ControlAccessLevel::TearDown();  // the program ends: its pages go with their library
        m_sim.reset();
        std::string error;
        EXPECT_TRUE(platform::RunSqlScript(m_machineDatabase, "DELETE FROM Pages WHERE ModuleID=5;\n", &error))
            << error;
        std::filesystem::remove(m_page);
    }

    const std::string m_machineDatabase = (GetConfigDirectory() + "/SysConfig.db").GetString();
    std::string m_page;
    TestPageSink m_pageRecord;  // outlives the page library
    std::unique_ptr<simmodule::CSimModule> m_sim;
};

TEST_F(ControlAccessLevelOnTheBus, ThePageOfTheScreenHearsOfEveryNewLevel)
{
    // The module is found and shows its view of screen 1.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return ::GetModuleHandleA(m_page.c_str()) != nullptr; }));
    auto attach = reinterpret_cast<TestPageAttachSinkProc>(
        ::GetProcAddress(::GetModuleHandleA(m_page.c_str()), kTestPageAttachSink));
    ASSERT_NE(attach, nullptr);
    attach(&m_pageRecord);
    const auto levels = [&] {
        std::vector<WPARAM> told;
        for (const TestPageEvent& event : m_pageRecord) {
            if (event.kind == TestPageEvent::kMessage && event.message == kAccessLevelChanged)
                told.push_back(event.wParam);
        }
        return told;
    };
    const std::vector<WPARAM> before = levels();

    Choose(1, "");  // operator, lowered
    Choose(3, kAdministratorPassword);
    Choose(3, "Ad-Falsch-1");  // refused: nothing to tell
    Choose(0, "");             // observer
    std::vector<WPARAM> expected = before;
    for (WPARAM level : {0x01000000u, 0x03000000u, 0x00000000u})
        expected.push_back(level);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return levels().size() >= expected.size(); }));
    EXPECT_EQ(levels(), expected);
}

}  // namespace
