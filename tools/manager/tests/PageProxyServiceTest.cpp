// The proxy service page against the fake systemctl with a stand-in service program: its six
// states (installed running or stopped, or not installed; with or without the right to change
// services) in the state line, buttons, edits and combos; installing with and without an
// account; the combos reconfiguring an installed service; uninstalling with the restart
// question answered "No" and "Yes"; the page pictured.
#include "tools/manager/PageProxyService.h"

#include "ManagerTestSupport.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Edit.h"
#include "platform/testing/TestPrivileges.h"
#include "platform/testing/Wait.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageText.h"
#include "tools/manager/ManagerResources.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

// What a user can see and use on the page at one moment. The two edits share one flag and so do
// the two combos, and each flag is set only when both of its controls are enabled.
struct ProxyPageState {
    std::string line;
    bool install;
    bool uninstall;
    bool start;
    bool stop;
    bool edits;
    bool combos;
};

ProxyPageState ProxyReadState(CPageProxyService& page)
{
    // A control that does not exist counts as disabled, so a missing button fails a test that
    // expects it enabled instead of crashing it.
    const auto enabled = [&](UINT id) {
        CWnd* control = page.GetDlgItem(static_cast<int>(id));
        return control != nullptr && control->IsWindowEnabled() != FALSE;
    };
    CString line;
    page.GetDlgItemText(static_cast<int>(IDC_SERVICE_STATE), line);
    return {line.GetString(),
            enabled(IDC_SERVICE_INSTALL),
            enabled(IDC_SERVICE_UNINSTALL),
            enabled(IDC_SERVICE_START),
            enabled(IDC_SERVICE_STOP),
            enabled(IDC_SERVICE_ACCOUNT) && enabled(IDC_SERVICE_PASSWORD),
            enabled(IDC_SERVICE_START_TYPE) && enabled(IDC_SERVICE_INTERACT)};
}

class PageProxyServiceTest : public ::testing::Test {
protected:
    PageProxyServiceTest()
    {
        // The resources have to be registered before a page is created from them.
        RegisterManagerResources();
        installation.PlaceServiceProgram();
        // The fake systemctl's state folder exists before any call of an ordinary user.
        HasServiceManagerRights();
    }
    ~PageProxyServiceTest() override
    {
        // Runs before the members are destroyed, so the page's window goes while its host still
        // exists. Tests that only use local pages leave the handle null.
        if (page.GetSafeHwnd() != nullptr)
            page.DestroyWindow();
    }

    // Installs the service without an account, through the control functions and not through the
    // page. On request it also starts it and waits until it is reported as running, so that a page
    // created afterwards does not catch it halfway.
    void Install(bool running)
    {
        ASSERT_TRUE(InstallProxyService(TRUE, TRUE, nullptr, nullptr));
        if (running) {
            ASSERT_TRUE(StartProxyService());
            ASSERT_TRUE(kvtest::WaitUntil([] { return IsProxyServiceRunning() != FALSE; }));
        }
    }
    // Lets an ordinary user read, not change, the installation's folders.
    void OpenToReaders()
    {
        // Climbs from the unit folder towards the root, because another user can reach a file only
        // with search permission on each folder above it. Mode 0755 grants reading and searching
        // but leaves writing to the owner.
        for (std::string path = installation.Units(); path.size() > 1; path = path.substr(0, path.find_last_of('/'))) {
            ::chmod(path.c_str(), 0755);
            if (path == "/tmp" || path.find('/', 1) == std::string::npos)
                break;
        }
    }

    managertest::CManagerInstallation installation;
    managertest::CTestWindow host;
    CPageProxyService page;
};

// Each row prepares the service, opens a page with or without administrator rights and compares
// the whole state. Without rights every control is off. With rights an installed service offers
// uninstalling, the combos and either start or stop, and a missing one offers installing and the
// account edits.
TEST_F(PageProxyServiceTest, SixStates)
{
    const struct {
        const char* what;
        bool installed;
        bool running;
        bool administrator;
        ProxyPageState state;
    } cases[] = {
        {"installed, running",
         true,
         true,
         true,
         {"Service installed and started", false, true, false, true, false, true}},
        {"installed, stopped",
         true,
         false,
         true,
         {"Service installed and stopped", false, true, true, false, false, true}},
        {"installed, running, no rights",
         true,
         true,
         false,
         {"Admin rights needed / Service running.", false, false, false, false, false, false}},
        {"installed, stopped, no rights",
         true,
         false,
         false,
         {"Admin rights needed / Serivce stopped.", false, false, false, false, false, false}},
        {"not installed",
         false,
         false,
         true,
         {"Service not installed and disabled", true, false, false, false, true, false}},
        {"not installed, no rights",
         false,
         false,
         false,
         {"Service not installed and disabled", false, false, false, false, false, false}},
    };
    OpenToReaders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.installed)
            Install(c.running);
        {
            // Rights are dropped only for the rows that need it, and only inside this block. They
            // have to be back before the service is stopped and removed below, as that changes
            // services.
            std::optional<kvtest::ScopedUnprivileged> user;
            if (!c.administrator)
                user.emplace();
            if (!c.administrator && !user->Active()) {
                // Acting as an ordinary user needs root to start with.
            } else {
                // Created after the rights were dropped, so the page finds the rights of this row.
                CPageProxyService shown;
                ASSERT_TRUE(shown.Create(0, &host));
                EXPECT_EQ(shown.IsAdministrator(), c.administrator);
                const ProxyPageState state = ProxyReadState(shown);
                EXPECT_EQ(state.line, c.state.line);
                EXPECT_EQ(state.install, c.state.install);
                EXPECT_EQ(state.uninstall, c.state.uninstall);
                EXPECT_EQ(state.start, c.state.start);
                EXPECT_EQ(state.stop, c.state.stop);
                EXPECT_EQ(state.edits, c.state.edits);
                EXPECT_EQ(state.combos, c.state.combos);
                // The hint in the empty edits depends on the installation alone: it is there when
                // no service is installed, whatever the rights, and missing otherwise.
                for (const UINT edit : {IDC_SERVICE_ACCOUNT, IDC_SERVICE_PASSWORD}) {
                    // Starts zeroed, so an edit without a hint compares as an empty text.
                    char cue[64] = {};
                    shown.GetDlgItem(static_cast<int>(edit))
                        ->SendMessage(EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cue), sizeof cue);
                    EXPECT_STREQ(cue, c.installed ? "" : "Server Systems only") << edit;
                }
                shown.DestroyWindow();
            }
        }
        if (c.installed) {
            // The result is not looked at, since in the rows with a stopped service there is
            // nothing to stop.
            StopProxyService();
            ASSERT_TRUE(RemoveProxyService());
            // The next row may expect no service at all, so the loop goes on only when the removal
            // has taken effect.
            ASSERT_TRUE(kvtest::WaitUntil([] { return IsProxyServiceInstalled() == FALSE; }));
        }
    }
}

// A stopped service may have left a reason in its status text. The page drops the leading
// "starting - " and the line end and puts the rest in brackets behind the state. The status is
// written before the page is created, because the line is read right after that.
TEST_F(PageProxyServiceTest, TheStateLineCarriesWhatTheServiceCouldNotOpen)
{
    Install(false);
    // The status text the service sent to the service manager.
    std::ofstream(installation.Units() + "/.fake-systemctl/FalconProxyService.service.status")
        << "starting - could not open TCP port 4001: Address already in use\n";
    ASSERT_TRUE(page.Create(0, &host));
    EXPECT_EQ(ProxyReadState(page).line,
              "Service installed and stopped (could not open TCP port 4001: Address already in use)");
}

// An account typed into the edit ends up as the User line of the unit file. The combos are left as
// the page sets them, and the desktop interaction they show gives way to the account.
TEST_F(PageProxyServiceTest, InstallWithAnAccountRunsAsThatUserWithoutTheDesktop)
{
    ASSERT_TRUE(page.Create(0, &host));
    page.SetDlgItemText(static_cast<int>(IDC_SERVICE_ACCOUNT), "operator");
    // The message a button sends its parent when clicked: the control id in the low word, the
    // notification in the high word and the button's handle in the other parameter. SendMessage
    // returns after the page has handled it, so the result can be checked at once.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SERVICE_INSTALL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(static_cast<int>(IDC_SERVICE_INSTALL))->GetSafeHwnd()));
    ASSERT_TRUE(IsProxyServiceInstalled());
    const std::string unit = kvtest::ReadFile(installation.Units() + "/FalconProxyService.service");
    EXPECT_NE(unit.find("User=operator\n"), std::string::npos) << unit;
    BOOL installed = FALSE;
    // Both start with the opposite of the expected value, so a query that leaves them untouched is
    // noticed.
    BOOL interactive = TRUE;
    BOOL manual = TRUE;
    ASSERT_TRUE(QueryProxyServiceStartType(installed, interactive, manual));
    EXPECT_FALSE(interactive);  // the combo shows "Yes", an account never interacts
    EXPECT_FALSE(manual);       // "Start Service Automatic"
    EXPECT_EQ(ProxyReadState(page).line, "Service installed and stopped");
}

// First installs with the start type switched to manual, then opens a second page on the installed
// service and changes one combo there. The service's own configuration is queried after each step,
// so the test does not rely on what the page displays.
TEST_F(PageProxyServiceTest, InstallWithoutAccountFollowsTheCombosAndTheyReconfigure)
{
    ASSERT_TRUE(page.Create(0, &host));
    CWnd* startType = page.GetDlgItem(static_cast<int>(IDC_SERVICE_START_TYPE));
    ASSERT_NE(startType, nullptr);
    // Setting the selection by message sends no change notification. Before the installation that
    // is enough, because the page reads the combo when the button is pressed.
    startType->SendMessage(CB_SETCURSEL, 1, 0);  // "Start Service Manual"
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SERVICE_INSTALL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(static_cast<int>(IDC_SERVICE_INSTALL))->GetSafeHwnd()));
    BOOL installed = FALSE;
    BOOL interactive = FALSE;
    BOOL manual = FALSE;
    ASSERT_TRUE(QueryProxyServiceStartType(installed, interactive, manual));
    EXPECT_TRUE(interactive);
    EXPECT_TRUE(manual);
    const std::string unit = kvtest::ReadFile(installation.Units() + "/FalconProxyService.service");
    EXPECT_EQ(unit.find("User="), std::string::npos) << unit;

    // A new page of the installed service shows its configuration; a change reconfigures it.
    page.DestroyWindow();
    CPageProxyService again;
    ASSERT_TRUE(again.Create(0, &host));
    EXPECT_TRUE(ProxyReadState(again).combos);
    CWnd* interact = again.GetDlgItem(static_cast<int>(IDC_SERVICE_INTERACT));
    // Index 1 stands for "Yes" here and for the manual start in the other combo, so both show what
    // was installed.
    EXPECT_EQ(interact->SendMessage(CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(again.GetDlgItem(static_cast<int>(IDC_SERVICE_START_TYPE))->SendMessage(CB_GETCURSEL, 0, 0), 1);
    interact->SendMessage(CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL alone would not tell the page, so the notification a user's choice would cause
    // is sent by hand.
    again.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SERVICE_INTERACT, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(interact->GetSafeHwnd()));
    ASSERT_TRUE(QueryProxyServiceStartType(installed, interactive, manual));
    EXPECT_FALSE(interactive);
    // Changing the interaction must not reset the start type chosen at installation.
    EXPECT_TRUE(manual);
}

// Both answers remove the service and refresh the page; they differ only in the restart request.
// One application object serves both rounds, so "No" has to come first: after "Yes" m_nRestart is
// 1, and the check for 0 could not hold.
TEST_F(PageProxyServiceTest, UninstallAsksForTheRestart)
{
    CApp app;
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        Install(true);
        CPageProxyService shown;
        ASSERT_TRUE(shown.Create(0, &host));
        // Has to be in place before the click, because the question is asked while the click is
        // being handled.
        platform::ScopedMessageBoxAnswer boxes(answer);
        shown.SendMessage(
            WM_COMMAND, MAKEWPARAM(IDC_SERVICE_UNINSTALL, BN_CLICKED),
            reinterpret_cast<LPARAM>(shown.GetDlgItem(static_cast<int>(IDC_SERVICE_UNINSTALL))->GetSafeHwnd()));
        ASSERT_EQ(boxes.Count(), 1U);
        EXPECT_EQ(boxes.Boxes()[0].text,
                  "The service has been marked for uninstall. For system transaction the configurator has to be "
                  "restarted. Restart now?");
        EXPECT_EQ(IsProxyServiceInstalled(), FALSE);
        EXPECT_EQ(app.m_nRestart, answer == IDYES ? 1 : 0);
        EXPECT_EQ(ProxyReadState(shown).line, "Service not installed and disabled");
        EXPECT_TRUE(ProxyReadState(shown).install);
        shown.DestroyWindow();
    }
}

// Pictures the page of a running service and looks at single pixels, for what the enabled flags
// cannot show: that the state line is painted and that the button pictures follow the button
// states.
TEST_F(PageProxyServiceTest, PagePictured)
{
    Install(true);
    ASSERT_TRUE(page.Create(0, &host));
    page.MoveWindow(0, 0, 560, 360);
    page.ShowWindow(SW_SHOW);
    const platform::ImageData picture = managertest::Picture(&page, "manager_proxy_service");
    ASSERT_FALSE(picture.IsEmpty());
    CRect line;
    page.GetDlgItem(static_cast<int>(IDC_SERVICE_STATE))->GetWindowRect(&line);
    // GetWindowRect gives screen coordinates, while the picture starts at the page's own corner.
    page.ScreenToClient(&line);
    // The state line is written on the page colour.
    bool text = false;
    for (int x = line.left; x < line.right && !text; ++x)
        for (int y = line.top; y < line.bottom && !text; ++y)
            text = picture.Pixel(x, y) != ::GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(text);
    // A pixel in the corner of the line, away from the text, shows that the control's background
    // is the page colour too.
    EXPECT_EQ(picture.Pixel(line.right - 2, line.top + 1), ::GetSysColor(COLOR_WINDOW));
    // "Uninstall Service" shows its red picture; the disabled "Start Service" none in colour.
    const auto holds = [&](UINT id, COLORREF colour) {
        CRect rect;
        page.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
        page.ScreenToClient(&rect);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (picture.Pixel(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(holds(IDC_SERVICE_UNINSTALL, RGB(0xD0, 0x30, 0x30)));
    // The service is running, so its start button is disabled.
    EXPECT_FALSE(holds(IDC_SERVICE_START, RGB(0x30, 0xA0, 0x30)));
}

}  // namespace
