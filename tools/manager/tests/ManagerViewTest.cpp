// The manager's window on a private installation, rendered offscreen: every page group that has
// pages shows them as tabs with their captions over the page colour, the tool bar shows the
// groups' pictures, a stored context outside the groups starts with the welcome group, the
// welcome page's links switch groups and close the window, and the window's place and group
// are kept in the settings file.
#include "ManagerTestSupport.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerFrm.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageText.h"
#include "tools/manager/ManagerTasks.h"
#include "tools/manager/ManagerVw.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRProfile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// The groups' commands and tab captions.
struct ViewGroupRow {
    UINT command;
    std::vector<std::string> captions;
    uint32_t picture;  // the tool-bar picture's colour, RGB
};

// The row's index is the context number: the tests use 0 for welcome, 2 for proxy and 4 for
// system, so the order must match the view's. The doubled ampersand is the way a caption writes a
// single visible one, and the captions are compared in that raw form.
const ViewGroupRow kViewGroups[] = {
    {ID_CONTEXT_WELCOME, {"Welcome"}, 0x3C8CDC},
    {ID_CONTEXT_COMPORTS, {"Serial Port Summary", "Serial Driver Validation"}, 0x50A050},
    {ID_CONTEXT_PROXY, {"Falcon Service"}, 0xE08C28},
    {ID_CONTEXT_VOXA, {"Support for VOXA"}, 0x8C50C8},
    {ID_CONTEXT_SYSTEM, {"Control Registration", "System Update && Validation", "System Test Facility"}, 0x808080},
};

COLORREF ViewColour(uint32_t rgb)
{
    // COLORREF keeps red in the lowest byte, so the table's order has to be turned round: 0x3C8CDC
    // becomes RGB(0x3C, 0x8C, 0xDC), which is 0x00DC8C3C.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool ViewHasColourIn(const platform::ImageData& picture, const CRect& rect, COLORREF colour)
{
    // Right and bottom are exclusive, as usual for a CRect. A single exactly equal pixel is
    // enough; blended edge pixels do not count.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (picture.Pixel(x, y) == colour)
                return true;
    return false;
}

std::vector<std::string> ViewCaptions(const CStringList& list)
{
    std::vector<std::string> captions;
    // GetNext returns the current entry and moves pos on, becoming null after the last one, so the
    // loop has no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        captions.emplace_back(list.GetNext(pos).GetString());
    return captions;
}

// Call it after the CManagerInstallation is made and before the manager starts: the path comes
// from the current configuration directory, and the manager picks the group at its start.
void ViewStore(int context, int page)
{
    CZRProfile profile(GetManagerIniPath(GetConfigDirectory()));
    profile.WriteInt("view", "context", context);
    profile.WriteInt("view", "page", page);
}

TEST(ManagerView, EveryGroupShowsItsPagesOnThePageColour)
{
    managertest::CManagerInstallation installation;
    managertest::CRunningManager manager;
    ASSERT_TRUE(manager.Start());
    CFrm* frame = manager.Frame();
    CVw* view = manager.View();
    int groupsWithPages = 0;
    for (int context = 0; context < 5; ++context) {
        const ViewGroupRow& group = kViewGroups[context];
        SCOPED_TRACE(group.captions[0]);
        // SendMessage returns after the frame has handled the command; the Pump then lets posted
        // messages through before the state is read.
        frame->SendMessage(WM_COMMAND, group.command, 0);
        kvtest::ui::Pump();
        EXPECT_EQ(view->GetContext(), context);
        EXPECT_EQ(manager.App().m_nContext, context);
        CZRPropertyPageContainer& container = view->GetContainer(context);
        EXPECT_EQ(view->GetTabCtrl().GetItemCount(), container.GetPageCount());

        // The buttons' check marks are brought up to date by this idle step, so it has to run
        // before they are read.
        frame->OnIdleUpdate();
        // The tool bar checks the group's button only.
        for (const ViewGroupRow& other : kViewGroups) {
            ASSERT_NE(frame->GetToolBar().FindItem(other.command), nullptr);
            EXPECT_EQ(frame->GetToolBar().FindItem(other.command)->bChecked != 0, other.command == group.command);
        }
        const std::string name = "manager_group_" + std::to_string(context);
        const platform::ImageData picture = managertest::Picture(frame, name.c_str());
        ASSERT_FALSE(picture.IsEmpty());
        // The tool bar shows the group's picture.
        CZRCoolBar& bar = frame->GetToolBar();
        CRect barRect;
        bar.GetWindowRect(&barRect);
        // GetWindowRect gives screen coordinates, while the picture is searched in the frame's
        // client coordinates.
        frame->ScreenToClient(&barRect);
        EXPECT_TRUE(ViewHasColourIn(picture, barRect, ViewColour(group.picture)));

        // Without pages there is nothing more to look at; the tab count and the tool bar were
        // checked above.
        if (container.GetPageCount() == 0)
            continue;
        ++groupsWithPages;
        EXPECT_EQ(ViewCaptions(view->GetCaptions(context)), group.captions);
        EXPECT_EQ(view->GetTabCtrl().GetTabText(0), CString(group.captions[0].c_str()));
        CWnd* page = container.GetPageWindow(0);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsWindowVisible());
        for (int other = 0; other < CVw::kContextCount; ++other) {
            if (other == context)
                continue;
            CZRPropertyPageContainer& others = view->GetContainer(other);
            // A group without a page window gives null here and is passed over.
            if (CWnd* hidden = others.GetPageWindow(others.GetCurrentIndex()); hidden != nullptr) {
                EXPECT_FALSE(hidden->IsWindowVisible()) << other;
            }
        }
        // The page's lower right corner lies on the page colour.
        CRect pageRect;
        page->GetWindowRect(&pageRect);
        frame->ScreenToClient(&pageRect);
        // Four pixels in from the exclusive corner: a page ending at (400, 300) is probed at (396,
        // 296).
        const CPoint probe(pageRect.right - 4, pageRect.bottom - 4);
        EXPECT_EQ(picture.Pixel(probe.x, probe.y), ::GetSysColor(COLOR_WINDOW));
    }
    // Keeps the page checks from passing unnoticed because the loop skipped every group.
    EXPECT_GE(groupsWithPages, 2);
}

TEST(ManagerView, AStoredContextOutsideTheGroupsStartsWithTheWelcomeGroup)
{
    // The valid contexts are 0 to 4, so 9 lies above and -1 below them. Each round has its own
    // installation, so no settings carry over.
    for (const int stored : {9, -1}) {
        SCOPED_TRACE(stored);
        managertest::CManagerInstallation installation;
        ViewStore(stored, 2);
        managertest::CRunningManager manager;
        ASSERT_TRUE(manager.Start());
        EXPECT_EQ(manager.View()->GetContext(), 0);
        EXPECT_EQ(manager.App().m_nContext, 0);
        // A stored page has no effect: the group's first tab shows.
        EXPECT_EQ(manager.View()->GetTabCtrl().GetCurSel(), 0);
        CWnd* welcome = manager.View()->GetContainer(0).GetPageWindow(0);
        ASSERT_NE(welcome, nullptr);
        EXPECT_TRUE(welcome->IsWindowVisible());
    }
}

TEST(ManagerView, TheStoredGroupIsShownAgainAndTheWindowPlaceKept)
{
    managertest::CManagerInstallation installation;
    // The test starts with group 2 and leaves with group 0, so the 0 read at the end must have
    // been written by the manager and not by this call.
    ViewStore(2, 0);
    {
        managertest::CRunningManager manager;
        ASSERT_TRUE(manager.Start());
        EXPECT_EQ(manager.View()->GetContext(), 2);
        manager.Frame()->SendMessage(WM_COMMAND, ID_CONTEXT_WELCOME, 0);
        // SWP_NOSIZE makes the two zeros for the size count for nothing; only the place changes.
        manager.Frame()->SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_EQ(manager.Close(), 0);
    }
    CZRProfile profile(GetManagerIniPath(GetConfigDirectory()));
    // The default of -5 is no valid group or page, so a missing entry cannot pass for a stored 0.
    EXPECT_EQ(profile.GetInt("view", "context", -5), 0);
    EXPECT_EQ(profile.GetInt("view", "page", -5), 0);
    const CZRWndPosition position = profile.ReadWindowPosition(CZRWndPosition());
    EXPECT_EQ(position.m_nX, 30);
    EXPECT_EQ(position.m_nY, 40);
    EXPECT_GT(position.m_nWidth, 320);
}

TEST(ManagerView, WelcomeLinksSwitchGroupsAndCloseTheWindow)
{
    managertest::CManagerInstallation installation;
    managertest::CRunningManager manager;
    ASSERT_TRUE(manager.Start());
    CManagerPage* welcome = manager.View()->GetPage(0, 0);
    ASSERT_NE(welcome, nullptr);
    CZRHtmlEditCtrl& edit = welcome->GetHtmlCtrl().GetEditCtrl();

    EXPECT_EQ(edit.NotifyParent(kZRHtmlNotifyBeforeNavigate, "about:ID_CONTEXT_PROXY"), kZRHtmlCancel);
    // The cancel answer stops the control's own navigation; the group may change only once
    // messages are handled, hence the wait.
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return manager.View()->GetContext() == 2; }));
    // Two keywords in one target act in the table's order: the last group stays.
    EXPECT_EQ(edit.NotifyParent(kZRHtmlNotifyBeforeNavigate, "ID_CONTEXT_COMPORTS/ID_CONTEXT_SYSTEM"), kZRHtmlCancel);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return manager.View()->GetContext() == 4; }));

    // Set up before the exit link so that a question box would be counted; the count of 0 below
    // shows that closing asks nothing.
    platform::ScopedMessageBoxAnswer boxes;
    EXPECT_EQ(edit.NotifyParent(kZRHtmlNotifyBeforeNavigate, "WELCOME_EXIT"), kZRHtmlCancel);
    // The frame is gone after this, so the Close called by the manager's destructor finds no
    // window and only ends the application.
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return manager.App().m_pMainWnd == nullptr; }));
    EXPECT_EQ(boxes.Count(), 0U);
}

}  // namespace

namespace {

TEST(ManagerView, TheFrameIsOfFixedSizeWithDateAndTimePanes)
{
    managertest::CManagerInstallation installation;
    managertest::CRunningManager manager;
    ASSERT_TRUE(manager.Start());
    CFrm* frame = manager.Frame();
    const DWORD style = frame->GetStyle();
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZE), 0U);
    EXPECT_EQ(frame->GetExStyle() & WS_EX_CLIENTEDGE, 0U);

    CZRStatusBar& bar = frame->GetStatusBar();
    ASSERT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_DATE), 1);
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_TIME), 2);
    // Yields an empty string if the local time cannot be had. The emptiness test in the wait below
    // then keeps an empty pane from matching it.
    const auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        char date[128] = {};
        if (::localtime_r(&now, &local) != nullptr)
            std::strftime(date, sizeof date, "%x", &local);
        return CString(date);
    };
    // The date pane shows today's date (read again each time, should the run pass midnight).
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        // The idle step fills the pane, so it is repeated in each round of the wait before the
        // text is compared.
        frame->OnIdleUpdate();
        return !today().IsEmpty() && bar.GetPaneText(1) == today();
    }));
    // The time moves on between two readings, so the pane is only required to hold some text.
    EXPECT_FALSE(bar.GetPaneText(2).IsEmpty());
}

}  // namespace
