// The general settings window with its two channel pages, offscreen with the real control: what
// confirming returns (the PC address's flag, an address out of range refused with its box), the
// start menu's entry read and written back, and a new channel confirmed through the function keys
// that the control then uses: the simulated bus module on a loopback port is heard there; a
// change of the language alone keeps the control's link to it.
#include "CockpitProcess.h"
#include "SimModule.h"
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
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace GeneralSettingsChannelTest {

namespace {

using namespace std::chrono_literals;

class GeneralSettingsChannels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Showing the first channel's page searches for adapters with broadcasts.
        if (!kvtest::cockpit::NetworkRefusal().empty())
            GTEST_SKIP() << kvtest::cockpit::NetworkRefusal();
        platform::SetRegistryFile(m_dir / "registry.reg");
        HMODULE library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
        ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
        using RegisterFn = HRESULT (*)();
        auto registerServer = reinterpret_cast<RegisterFn>(GetProcAddress(library, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
    }
    void Open(const std::string& iniLines = "")
    {
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(), "[Version]\nINIFILE=1.0\n" + iniLines));
        CCockpitDlg::RegisterTemplates();
        m_options.parse("");
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        kvtest::ui::Pump();
        PressKey(6);  // "PROGRAM_SETTINGS"
        PressKey(0);  // "MENU_EDIT_GENERAL_SETTINGS"
        m_settings = m_dialog->GeneralSettingsDialog();
        ASSERT_NE(m_settings, nullptr);
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        platform::SetRegistryFile("");
    }
    void PressKey(int position) { kvtest::cockpit::PressFunctionKey(*m_dialog, position); }
    // From the selection on "LANGUAGE" to the first channel's page in edit mode.
    CCommunicationSettingsDlg& EditFirstChannel()
    {
        PressKey(1);  // down
        PressKey(5);  // "MENU_SELECT"
        CCommunicationSettingsDlg& page = m_settings->ChannelPage(0);
        EXPECT_TRUE(page.IsWindowVisible());
        return page;
    }

    kvtest::TempDir m_dir;
    platform::ScopedMessageBoxAnswer m_boxes;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
    CGeneralSettingsDlg* m_settings = nullptr;
};

TEST_F(GeneralSettingsChannels, ThePcAddressChangedGivesFlags5AndOutOfRangeIsRefused)
{
    Open("[Communication]\nPC_Address=100\n");
    CCommunicationSettingsDlg& page = EditFirstChannel();
    EXPECT_EQ(page.GetDlgItem(CCommunicationSettingsDlg::kPcAddressEdit)->IsWindowVisible(), TRUE);
    EXPECT_EQ(page.GetJumpMark(), 0);
    PressKey(2);  // increase: 101
    ProgramSettings copy = m_dialog->Settings();
    EXPECT_EQ(m_settings->SaveSettings(copy),
              CGeneralSettingsDlg::kApplyConnection | CGeneralSettingsDlg::kPcAddressChanged);
    EXPECT_EQ(copy.pcAddress, 101);
    EXPECT_EQ(m_boxes.Count(), 0u);

    // 120 typed: the box, the address stays as stored, the rest is saved.
    page.SetDlgItemText(CCommunicationSettingsDlg::kPcAddressEdit, "120");
    ProgramSettings refused = m_dialog->Settings();
    EXPECT_EQ(m_settings->SaveSettings(refused), 0) << "nothing else changed: the bus stays as it is";
    EXPECT_EQ(refused.pcAddress, 100);
    ASSERT_EQ(m_boxes.Count(), 1u);
    const platform::MessageBoxRequest box = m_boxes.Boxes()[0];
    EXPECT_EQ(box.text, GetText("INVALID_PC_ADDRESS").GetString());
    EXPECT_EQ(box.caption, "Korvel Cockpit");
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST_F(GeneralSettingsChannels, AStoredStartMenuOf1IsTheSecondEntryAndIsSavedAs2)
{
    Open("[Target_System]\nStartMenu=1\n");
    CMenuSettingsDlg& bar = m_settings->MenuBarPage();
    EXPECT_EQ(bar.SendDlgItemMessage(CMenuSettingsDlg::kStartMenu, CB_GETCURSEL, 0, 0), 1);
    ProgramSettings copy = m_dialog->Settings();
    EXPECT_EQ(copy.startMenu, 1);
    m_settings->SaveSettings(copy);
    EXPECT_EQ(copy.startMenu, 2);
}

TEST_F(GeneralSettingsChannels, AConfirmedNewChannelIsUsedByTheControl)
{
    simmodule::CSimModule sim({{5, 1}});
    ASSERT_TRUE(sim.ListenTcp(0));
    Open();  // the first channel on COM1, a line where nothing answers
    ASSERT_EQ(m_dialog->Settings().medium1, 0);
    CCommunicationSettingsDlg& page = EditFirstChannel();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page.IsListComplete() != 0; }, 15s));
    PressKey(1);  // jump forward: the list
    PressKey(3);  // decrease: before COM 1, the last row, the manual input
    ASSERT_EQ(page.GetUsedConnection().GetAddressAndPortText(), "0.0.0.0:0");
    const char* octets[] = {"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        page.SetDlgItemText(CCommunicationSettingsDlg::kFirstOctetEdit + i, octets[i]);
    page.SetDlgItemText(CCommunicationSettingsDlg::kPortEdit, std::to_string(sim.Port()).c_str());
    PressKey(7);  // "MENU_OK"
    EXPECT_EQ(m_dialog->GeneralSettingsDialog(), nullptr);
    EXPECT_EQ(m_dialog->Settings().medium1, 1);
    EXPECT_EQ(m_dialog->Settings().ipAddress, "127.0.0.1");
    EXPECT_EQ(m_dialog->Settings().tcpPort, std::to_string(sim.Port()).c_str());
    // The control connects there, hears the module and asks it for its state.
    EXPECT_TRUE(kvtest::ui::PumpUntil(
        [&] {
            return sim.CountReceived(
                       [](const simmodule::Bytes& t) { return t.size() >= 3 && t[0] == 8 && t[2] == 5; }) > 0;
        },
        15s));
    EXPECT_GE(sim.LinksAccepted(), 1);
}

// Only the language changed: the control keeps its link to the module (no second connection),
// while a changed channel sets the bus up again (above).
TEST_F(GeneralSettingsChannels, ALanguageOnlyChangeKeepsTheBusLink)
{
    simmodule::CSimModule sim({{5, 1}});
    ASSERT_TRUE(sim.ListenTcp(0));
    Open("[Communication]\nSelected=1\n[TCPIP]\nIP_Address=127.0.0.1\nTCP_Port=" + std::to_string(sim.Port()) + "\n");
    const auto heard = [&] {
        return sim.CountReceived([](const simmodule::Bytes& t) { return t.size() >= 3 && t[2] == 5; }) > 0;
    };
    ASSERT_TRUE(kvtest::ui::PumpUntil(heard, 15s));
    ASSERT_EQ(sim.LinksAccepted(), 1);

    PressKey(5);  // "MENU_SELECT" on "LANGUAGE"
    PressKey(1);  // jump to the language group
    PressKey(2);  // increase: the next language
    const CString chosen = m_settings->LanguagePage().GetSelectedLanguage();
    const CString before = GetCurrentLanguage();
    ASSERT_NE(chosen, m_dialog->Settings().language);
    ProgramSettings copy = m_dialog->Settings();
    EXPECT_EQ(m_settings->SaveSettings(copy), CGeneralSettingsDlg::kApplyLanguage);

    PressKey(7);  // "MENU_OK"
    ASSERT_EQ(m_dialog->GeneralSettingsDialog(), nullptr);
    EXPECT_EQ(m_dialog->Settings().language, chosen);
    // A query sent now goes out on the link the module was heard on: the first connection, still
    // open (a bus set up again would have opened a second one).
    sim.ClearReceived();
    ::SendData(ModuleTelegram::kModuleState, 5, nullptr, 0);
    ASSERT_TRUE(kvtest::ui::PumpUntil(heard, 15s));
    EXPECT_EQ(sim.LinksAccepted(), 1);
    EXPECT_TRUE(sim.IsLinked());
    ::SelectLanguage(before.GetString());
}

}  // namespace

}  // namespace GeneralSettingsChannelTest
