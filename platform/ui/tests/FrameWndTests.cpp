// The single-document frame: a program's template makes the document, the frame (menu and
// title from its resource id) and the view; the frame lays its status bar along the lower edge
// and the view above it; menu entries and status panes take their state from update handlers
// (greyed when nobody handles the command); the message bar shows WM_SETMESSAGESTRING texts;
// pane frames are drawn unless SBPS_NOBORDERS, also through WM_PRINT with PRF_CLIENT; a click
// on a pane reaches the parent as NM_CLICK; the application's recent-file list lives in its
// registry key.
#include "FrameTestParts.h"
#include "UiTestSupport.h"

#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

namespace FrameWndTests {

using namespace uitest;

namespace {

constexpr UINT kFrameResource = 39201;  // menu and title
constexpr UINT kPaneClock = 39202;      // status pane updated by the frame
constexpr UINT kPaneKeys = 39203;       // status pane nobody updates
constexpr UINT kCmdHandled = 39211;     // a command with a handler only
constexpr UINT kCmdGreyed = 39212;      // an update handler disables and checks it
constexpr UINT kCmdOrphan = 39213;      // nobody handles it
constexpr UINT kCmdStateOnly = 39214;   // an update handler enables it, no command handler

class TestFrame : public CStatusBarTestFrame {
public:
    TestFrame() : CStatusBarTestFrame({ID_SEPARATOR, kPaneClock, kPaneKeys}) {}
    int handledCalls = 0;

protected:
    afx_msg void OnHandled() { ++handledCalls; }
    afx_msg void OnUpdateGreyed(CCmdUI* state)
    {
        state->Enable(FALSE);
        state->SetCheck(1);
    }
    afx_msg void OnUpdateStateOnly(CCmdUI* state) { state->Enable(TRUE); }
    afx_msg void OnUpdateClock(CCmdUI* state) { state->SetText("12:34"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CStatusBarTestFrame)
ON_COMMAND(kCmdHandled, OnHandled)
ON_UPDATE_COMMAND_UI(kCmdGreyed, OnUpdateGreyed)
ON_UPDATE_COMMAND_UI(kCmdStateOnly, OnUpdateStateOnly)
ON_UPDATE_COMMAND_UI(kPaneClock, OnUpdateClock)
END_MESSAGE_MAP()

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("FrameTestApp") {}
};

class FrameWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(temp / "registry.txt");
        platform::RegisterStringResources({{kFrameResource, "Frame Test\nsecond line"},
                                           {kPaneClock, "00:00:00"},
                                           {kPaneKeys, "NUM"},
                                           {kCmdHandled, "Runs the handled command\nHandled"}});
        using Item = platform::MenuTemplateItem;
        platform::RegisterMenuResource(
            kFrameResource, {Item{MF_POPUP,
                                  0,
                                  "&File",
                                  {Item{MF_STRING, kCmdHandled, "Handled", {}},
                                   Item{MF_STRING, kCmdGreyed, "Greyed", {}}, Item{MF_STRING, kCmdOrphan, "Orphan", {}},
                                   Item{MF_SEPARATOR, 0, "", {}}, Item{MF_STRING, kCmdStateOnly, "State only", {}}}}});
        app.AddDocTemplate(new CSingleDocTemplate(kFrameResource, &AfxNew<CEmptyTestDoc, CDocument>,
                                                  &AfxNew<TestFrame, CFrameWnd>, &AfxNew<CWhiteTestView, CView>));
    }
    void TearDown() override
    {
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        Pump();
        platform::ClearStringResources();
    }
    TestFrame* OpenFrame()
    {
        app.OnFileNew();
        auto* frame = dynamic_cast<TestFrame*>(app.m_pMainWnd);
        if (frame != nullptr) {
            frame->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
            Pump();
        }
        return frame;
    }

    kvtest::TempDir temp;
    TestApp app;
};

TEST_F(FrameWndTest, NewFileMakesFrameViewAndBarsLaidOut)
{
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetDefaultMenu() != nullptr, true);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetDocument(), nullptr);
    EXPECT_EQ(view->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(frame->GetMessageBar(), &frame->bar);

    CRect client, barRect, viewRect;
    frame->GetClientRect(&client);
    frame->bar.GetWindowRect(&barRect);
    frame->ScreenToClient(&barRect);
    view->GetWindowRect(&viewRect);
    frame->ScreenToClient(&viewRect);
    EXPECT_EQ(barRect.bottom, client.bottom);
    EXPECT_EQ(barRect.Width(), client.Width());
    EXPECT_GT(barRect.Height(), 10);
    EXPECT_EQ(viewRect.top, 0);
    EXPECT_EQ(viewRect.bottom, barRect.top);

    // The caption is the document's title before the frame's title (FWS_ADDTOTITLE).
    CString caption;
    frame->GetWindowText(caption);
    EXPECT_STREQ(caption, "Untitled - Frame Test");

    // A second new file keeps the one frame.
    app.OnFileNew();
    EXPECT_EQ(app.m_pMainWnd, frame);
}

TEST_F(FrameWndTest, MenuEntriesTakeTheirStateFromTheHandlers)
{
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    HMENU popup = ::GetSubMenu(frame->GetDefaultMenu(), 0);
    ASSERT_NE(popup, nullptr);
    struct Row {
        UINT id;
        bool autoEnable;
        bool greyed;
        bool checked;
    };
    const Row rows[] = {
        {kCmdHandled, true, false, false},   {kCmdGreyed, true, true, true},    {kCmdOrphan, true, true, false},
        {kCmdStateOnly, true, false, false}, {kCmdOrphan, false, false, false},
    };
    for (const Row& row : rows) {
        ::EnableMenuItem(popup, row.id, MF_BYCOMMAND | MF_ENABLED);
        ::CheckMenuItem(popup, row.id, MF_BYCOMMAND | MF_UNCHECKED);
        frame->m_bAutoMenuEnable = row.autoEnable;
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
        const UINT state = ::GetMenuState(popup, row.id, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) != 0, row.greyed) << row.id << " auto " << row.autoEnable;
        EXPECT_EQ((state & MF_CHECKED) != 0, row.checked) << row.id;
    }
    // The chosen command reaches the frame's handler through the routing.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdHandled, 0), 0);
    EXPECT_EQ(frame->handledCalls, 1);
}

TEST_F(FrameWndTest, IdleUpdateFillsPanesAndRunsDelayedLayout)
{
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    // The loop's idle update fills the pane; a frame disabled by a modal dialog gets none.
    EXPECT_TRUE(PumpUntil([&] { return frame->bar.GetPaneText(1) == "12:34"; }));
    frame->EnableWindow(FALSE);
    frame->bar.SetPaneText(1, "stale");
    kvtest::ui::PumpFor(std::chrono::milliseconds(200));
    EXPECT_STREQ(frame->bar.GetPaneText(1), "stale");
    frame->EnableWindow(TRUE);
    frame->bar.SetPaneText(1, "stale");
    frame->bar.ShowWindow(SW_HIDE);
    frame->DelayRecalcLayout();
    frame->bar.ShowWindow(SW_SHOW);
    frame->OnIdleUpdate();
    EXPECT_EQ(frame->m_nIdleFlags & CFrameWnd::idleLayout, 0u);
    EXPECT_STREQ(frame->bar.GetPaneText(1), "12:34");
    // Nobody updates the keys pane: it is disabled.
    EXPECT_NE(frame->bar.GetPaneStyle(2) & SBPS_DISABLED, 0u);
    EXPECT_EQ(frame->bar.GetPaneStyle(0) & SBPS_DISABLED, 0u);
}

TEST_F(FrameWndTest, MessageStringsGoToTheFirstPane)
{
    TestFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    struct Row {
        WPARAM id;
        const char* text;
        const char* shown;
    };
    const Row rows[] = {
        {0, "Searching", "Searching"},
        {kCmdHandled, nullptr, "Runs the handled command"},
        {kCmdOrphan, nullptr, ""},
    };
    for (const Row& row : rows) {
        frame->SendMessage(WM_SETMESSAGESTRING, row.id, reinterpret_cast<LPARAM>(row.text));
        EXPECT_STREQ(frame->bar.GetPaneText(0), row.shown) << row.id;
        EXPECT_EQ(frame->m_nIDLastMessage, row.id);
    }
}

// A bar of 400 pixels: panes of 50 and 60 text pixels after the stretching separator; each
// pane's frame is 6 pixels wider than its text, 2 pixels between panes, so the panes lie at
// x 0..273, 276..331 and 334..399, from y 3 (the border line at y 0, two pixels of top
// border) to the bottom.
TEST(StatusBarPictures, PaneFramesUnlessNoBorders)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("bar parent", CRect(0, 0, 400, 60), WS_POPUP | WS_VISIBLE));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&parent));
    static const UINT indicators[] = {ID_SEPARATOR, 1, 2};
    ASSERT_TRUE(bar.SetIndicators(indicators, 3));
    bar.SetPaneInfo(1, 1, SBPS_NORMAL, 50);
    bar.SetPaneInfo(2, 2, SBPS_NOBORDERS, 60);
    bar.MoveWindow(0, 0, 400, 24);
    Pump();
    CRect pane;
    bar.GetItemRect(1, &pane);
    EXPECT_EQ(pane, CRect(276, 3, 332, 24));
    bar.GetItemRect(2, &pane);
    EXPECT_EQ(pane, CRect(334, 3, 400, 24));

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const platform::ImageData picture = Picture(bar.m_hWnd);
    EXPECT_EQ(picture.Pixel(276, 3), shadow);  // sunken frame of pane 1
    EXPECT_EQ(picture.Pixel(331, 23), light);
    EXPECT_EQ(picture.Pixel(300, 0), shadow);  // the bar's upper border line (CBRS_BORDER_TOP)
    EXPECT_EQ(picture.Pixel(300, 2), face);
    EXPECT_EQ(picture.Pixel(334, 3), face);  // no frame around pane 2
    EXPECT_EQ(picture.Pixel(399, 23), face);
    EXPECT_EQ(picture.Pixel(0, 3), shadow);  // the separator pane has its frame too

    // WM_PRINT with PRF_CLIENT draws the panes over what the context holds.
    CDC memory;
    CClientDC screen(&bar);
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 400, 24));
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 400, 24, kGreen);
    bar.SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), PRF_CLIENT);
    EXPECT_EQ(memory.GetPixel(276, 3), shadow);
    EXPECT_EQ(memory.GetPixel(300, 10), kGreen);  // the background stays the caller's
    EXPECT_EQ(memory.GetPixel(334, 3), kGreen);
    bar.SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), PRF_NONCLIENT);
    memory.SelectObject(old);
}

TEST(StatusBarClicks, ClickOnPaneNotifiesParent)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("bar parent", CRect(0, 0, 400, 60), WS_POPUP | WS_VISIBLE));
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(&parent, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 4711));
    static const UINT indicators[] = {ID_SEPARATOR, 1, 2};
    ASSERT_TRUE(bar.SetIndicators(indicators, 3));
    bar.SetPaneInfo(1, 1, SBPS_NORMAL, 50);
    bar.SetPaneInfo(2, 2, SBPS_NORMAL, 60);
    bar.MoveWindow(0, 0, 400, 24);
    Pump();
    struct Row {
        int x;
        DWORD_PTR pane;
    };
    for (const Row row : {Row{10, 0}, Row{300, 1}, Row{350, 2}, Row{333, static_cast<DWORD_PTR>(-1)}}) {
        NMMOUSE seen{};
        bool notified = false;
        parent.onMessage = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == WM_NOTIFY) {
                seen = *reinterpret_cast<NMMOUSE*>(lParam);
                notified = true;
            }
            return false;
        };
        Click(bar.m_hWnd, POINT{row.x, 12});
        ASSERT_TRUE(notified) << row.x;
        EXPECT_EQ(seen.hdr.code, static_cast<UINT>(NM_CLICK));
        EXPECT_EQ(seen.hdr.idFrom, 4711u);
        EXPECT_EQ(seen.dwItemSpec, row.pane) << row.x;
        EXPECT_EQ(seen.pt.x, row.x);
    }
}

TEST(WinAppProfile, RecentFilesAndShellCommands)
{
    kvtest::TempDir temp;
    platform::SetRegistryFile(temp / "registry.txt");
    {
        CWinApp app("RecentTest");
        EXPECT_FALSE(app.WriteProfileString("S", "E", "v"));  // no key yet
        app.SetRegistryKey("KorvelTest");
        app.LoadStdProfileSettings(2);
        ASSERT_NE(app.GetRecentFileList(), nullptr);
        for (const char* path : {"/a/one.prx", "/a/two.prx", "/a/one.prx", "/a/three.prx"})
            app.AddToRecentFileList(path);
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_STREQ(app.GetProfileString("Recent File List", "File1"), "/a/three.prx");
    }
    CWinApp again("RecentTest");
    again.SetRegistryKey("KorvelTest");
    again.LoadStdProfileSettings(4);
    CRecentFileList& list = *again.GetRecentFileList();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list[0], "/a/three.prx");
    EXPECT_STREQ(list[1], "/a/one.prx");
    EXPECT_TRUE(again.WriteProfileInt("Settings", "Count", 7));
    EXPECT_EQ(again.GetProfileInt("Settings", "Count", 0), 7u);

    // Without templates nothing can be made: the new-file command leaves no main window.
    CCommandLineInfo info;
    again.SetArguments({"-nologo", temp / "missing.prx"});
    again.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_FALSE(info.m_bShowSplash);
    EXPECT_FALSE(again.ProcessShellCommand(info));
    info.m_nShellCommand = CCommandLineInfo::FileNothing;
    EXPECT_TRUE(again.ProcessShellCommand(info));
}

}  // namespace

}  // namespace FrameWndTests
