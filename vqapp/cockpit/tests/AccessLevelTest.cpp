// The start access level at the first connection report, in the main dialog offscreen with the
// real control: the start entry of the XML configuration decides the level and whether the
// password dialog asks for it; the typed password is checked against the stored hash. The
// dialogs are answered by the message-box hook, which types into the password dialog.
// Also the dialog's own window messages: the keyboard hook's keys, power and autodisable.
#include "CockpitProcess.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/SystemNotifications.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/PasswordDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

class AccessLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::cockpit::RegisterControlIn(m_dir / "registry.reg");
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(), "[Version]\nINIFILE=1.0\n"));
        CCockpitDlg::RegisterTemplates();
    }
    void TearDown() override
    {
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        m_dialog.reset();
        Store("03", "expert", "");
        platform::SetRegistryFile("");
    }
    static void Store(const char* entry, const char* level, const char* password)
    {
        CVQXMLConfig config;
        ASSERT_TRUE(config.Open());
        config.SetStartLevelText(entry);
        config.SetPassword(level, password);
        ASSERT_TRUE(config.Save());
    }
    // Opens the dialog and lets it see a connection report.
    void OpenAndConnect(const char* commandLine = "")
    {
        m_options.parse(commandLine);
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        kvtest::ui::Pump();
        if (!m_dialog->IsStarted() && !m_dialog->HasEnded())
            m_dialog->OnActiveXState(1);  // the control had not reported yet
    }

    kvtest::TempDir m_dir;
    CommandLineOptions m_options;
    std::unique_ptr<CCockpitDlg> m_dialog;
};

TEST_F(AccessLevelTest, StartEntryDecidesLevelAndPasswordQuestion)
{
    constexpr DWORD kControlDecides = 0xFFFFFFFF;
    struct Row {
        const char* entry;
        const char* levelWithPassword;  // whose password "secret" is stored
        const char* typed;              // nullptr: the dialog is cancelled
        bool asked;
        const char* levelText;  // the level named by the dialog; "" none
        bool started;
        DWORD level;  // kControlDecides: the NC's rights are used, the control reports the level
        bool rejectedBox;
    };
    const Row rows[] = {
        {"03", "expert", "secret", false, "", true, 0x03000000u, false},
        {"12", "expert", "secret", true, "EXPERT", true, 0x02000000u, false},
        {"12", "expert", "wrong", true, "EXPERT", false, 0x00000000u, true},
        {"12", "expert", nullptr, true, "EXPERT", false, 0x00000000u, false},
        {"10", "observer", "secret", true, "OBSERVER", true, 0x00000000u, false},
        {"1S", "administrator", "secret", true, "", true, kControlDecides, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " " + (row.typed ? row.typed : "(cancel)"));
        Store(row.entry, row.levelWithPassword, "secret");
        int asked = 0;
        int rejected = 0;
        CString levelShown;
        int startedDuringDialog = -1;
        DWORD levelDuringDialog = 0xFFFFFFFF;
        platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) -> int {
            if (::GetDlgItem(box.owner, CPasswordDlg::kPasswordEdit) != nullptr) {
                ++asked;
                char caption[128] = {};
                ::GetWindowText(box.owner, caption, sizeof caption);
                EXPECT_EQ(CString(caption), GetText("PASSWORD_HEADER"));
                char text[128] = {};
                ::GetDlgItemText(box.owner, CPasswordDlg::kLevelName, text, sizeof text);
                levelShown = text;
                // A further report while the password is asked starts nothing.
                m_dialog->OnActiveXState(1);
                startedDuringDialog = m_dialog->IsStarted();
                levelDuringDialog = m_dialog->AccessLevel();
                if (row.typed == nullptr)
                    return IDCANCEL;
                ::SetDlgItemText(box.owner, CPasswordDlg::kPasswordEdit, row.typed);
                return IDOK;
            }
            if (box.text == GetText("PASSWORD_REJECTED").GetString())
                ++rejected;
            return IDOK;
        });
        OpenAndConnect();
        EXPECT_EQ(asked, row.asked ? 1 : 0);
        if (row.asked) {
            EXPECT_EQ(levelShown, *row.levelText ? GetText(row.levelText) : CString());
            EXPECT_EQ(startedDuringDialog, 0);
            EXPECT_EQ(levelDuringDialog, 0u);
        }
        EXPECT_EQ(m_dialog->IsStarted(), row.started ? 1 : 0);
        if (row.started && row.level != kControlDecides) {
            EXPECT_EQ(m_dialog->AccessLevel(), row.level);
        }
        EXPECT_EQ(rejected, row.rejectedBox ? 1 : 0);
        // A refused start ends the program; a later report (the connection closing) asks nothing.
        EXPECT_EQ(m_dialog->HasEnded() != 0, !row.started);
        if (!row.started) {
            m_dialog->OnActiveXState(0);
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(m_dialog->IsStarted(), 0);
        }
        m_dialog->DestroyWindow();
        m_dialog.reset();
    }
}

TEST_F(AccessLevelTest, OnAPanelPcTheKeyboardStartsBeforeThePasswordIsAsked)
{
    // A stand-in on-screen keyboard first along PATH leaves a mark when it starts.
    kvtest::TempDir folder;
    const std::string mark = folder / "onboard.started";
    ASSERT_TRUE(kvtest::WriteFile(folder / "onboard", "#!/bin/sh\ntouch '" + mark + "'\n"));
    ::chmod((folder / "onboard").c_str(), 0755);
    const std::string path = folder.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    kvtest::ScopedEnv onboardFirst("PATH", path.c_str());
    Store("12", "expert", "secret");
    bool keyboardBeforeAnswer = false;
    platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) -> int {
        if (::GetDlgItem(box.owner, CPasswordDlg::kPasswordEdit) == nullptr)
            return IDOK;
        keyboardBeforeAnswer = kvtest::WaitUntil([&] { return std::filesystem::exists(mark); }, kvtest::kBound);
        ::SetDlgItemText(box.owner, CPasswordDlg::kPasswordEdit, "secret");
        return IDOK;
    });
    m_options.parse("");
    m_dialog = std::make_unique<CCockpitDlg>(m_options);
    m_dialog->SetPanelPC(1);
    ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
    kvtest::ui::Pump();
    if (!m_dialog->IsStarted() && !m_dialog->HasEnded())
        m_dialog->OnActiveXState(1);
    EXPECT_TRUE(keyboardBeforeAnswer);
    EXPECT_EQ(m_dialog->IsStarted(), 1);
}

TEST_F(AccessLevelTest, HookPostsEscapeAndEndPressedInAnotherWindow)
{
    platform::ScopedMessageBoxAnswer boxes;
    OpenAndConnect("/nomenu");
    ASSERT_EQ(m_dialog->IsStarted(), 1);
    // Another window of the program has the focus: Ctrl+End there reaches the dialog through
    // the hook and, without the bar, quits.
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr));
    other.SetFocus();
    QWidget* widget = kvtest::ui::WidgetOf(other.GetSafeHwnd());
    ASSERT_NE(widget, nullptr);
    QTest::keyPress(widget, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(widget, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_dialog->HasEnded() != 0; }));
    QTest::keyRelease(widget, Qt::Key_End, Qt::ControlModifier);
    QTest::keyRelease(widget, Qt::Key_Control);
    other.DestroyWindow();
}

TEST_F(AccessLevelTest, PowerAndAutodisableSwitchTheControl)
{
    platform::ScopedMessageBoxAnswer boxes;
    OpenAndConnect("/autodisable");
    ASSERT_EQ(m_dialog->IsStarted(), 1);
    CTarvos& control = m_dialog->Control();
    ASSERT_EQ(control.IsEnabled(), 1);
    struct Row {
        UINT message;
        WPARAM wParam;
        long enabled;
    };
    const Row rows[] = {
        {WM_POWERBROADCAST, PBT_APMSUSPEND, 0},
        {WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 1},
        {WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_SIZE, SIZE_RESTORED, 1},
        {WM_SHOWWINDOW, FALSE, 0},
        {WM_SHOWWINDOW, TRUE, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        m_dialog->SendMessage(row.message, row.wParam, 0);
        EXPECT_EQ(control.IsEnabled(), row.enabled);
    }
}

}  // namespace
