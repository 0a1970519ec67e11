/*
 * Builds the frame with its bars and nested splitters, exchanges the lower right page when the
 * mode changes, and runs a timer-driven progress bar. The mode commands go through SwitchMode,
 * which stores the mode in the document before UpdateFormView reads it back to choose the page.
 * The visible state of the progress control doubles as the busy flag for the tool bar and the
 * command updates, so showing or hiding it must be followed by UpdateToolBarStates. SetProgress
 * and EndProgress merely move the bar; OnTimer alone completes a run and calls the finish
 * interface.
 */
#include "deviceconfiguration/app/MainFrm.h"

#include "deviceconfiguration/app/AboutDlg.h"
#include "deviceconfiguration/app/NodesetupApp.h"
#include "deviceconfiguration/app/NodesetupDeviceView.h"
#include "deviceconfiguration/app/NodesetupDoc.h"
#include "deviceconfiguration/app/NodesetupFlashView.h"
#include "deviceconfiguration/app/NodesetupIPView.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/ToolStarters.h"

#include <algorithm>

namespace {

// Gives the width unscaled when there is no application object of the expected class.
int MainFrameScaleX(int width)
{
    const CNodesetupApp* app = GetNodesetupApp();
    return app != nullptr ? app->ScaleX(width) : width;
}

int MainFrameScaleY(int height)
{
    const CNodesetupApp* app = GetNodesetupApp();
    return app != nullptr ? app->ScaleY(height) : height;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_MESSAGE(WM_NCHITTEST, OnNcHitTestMessage)
ON_COMMAND(Nodesetup::ID_SEARCH_DEVICES, OnSearchDevices)
ON_UPDATE_COMMAND_UI(Nodesetup::ID_SEARCH_DEVICES, OnUpdateSearchDevices)
ON_COMMAND(Nodesetup::ID_IP_CONFIGURATION, OnIPConfiguration)
ON_UPDATE_COMMAND_UI(Nodesetup::ID_IP_CONFIGURATION, OnUpdateIPConfiguration)
ON_COMMAND(Nodesetup::ID_SOFTWARE_UPDATE, OnSoftwareUpdate)
ON_UPDATE_COMMAND_UI(Nodesetup::ID_SOFTWARE_UPDATE, OnUpdateSoftwareUpdate)
ON_COMMAND(Nodesetup::ID_KORVEL_COCKPIT, OnKorvelCockpit)
ON_COMMAND(Nodesetup::ID_PROXY_CONFIGURATOR, OnProxyConfigurator)
ON_COMMAND(Nodesetup::ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(Nodesetup::ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& create)
{
    // The base runs first so that the size and style set below are the ones that stand. With a
    // horizontal factor of 1.25 the width becomes 650 * 1.25 = 812, truncated.
    if (!CFrameWnd::PreCreateWindow(create))
        return FALSE;
    create.cx = MainFrameScaleX(kFrameWidth);
    create.cy = MainFrameScaleY(kFrameHeight);
    create.style &= ~static_cast<LONG>(WS_MAXIMIZEBOX | FWS_ADDTOTITLE);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT create)
{
    // The base call leads to OnCreateClient, so the panes are made before the bars. Returning -1
    // makes Windows abandon the window.
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    ModifyStyle(WS_THICKFRAME, 0);
    if (!CreateToolBar() || !CreateStatusBar())
        return -1;
    // FALSE asks for this window's own copy of the system menu, so the removals do not touch other
    // windows.
    if (HMENU system = ::GetSystemMenu(m_hWnd, FALSE)) {
        ::RemoveMenu(system, SC_SIZE, MF_BYCOMMAND);
        ::RemoveMenu(system, SC_MAXIMIZE, MF_BYCOMMAND);
    }
    // From here on the window has a sizing border again; OnNcHitTestMessage is what keeps its
    // edges from resizing the window.
    ModifyStyle(0, WS_THICKFRAME);
    // A layout run before CreateToolBar stops at the missing tool bar, so the panes are moved
    // below it here.
    RecalcLayout();
    return 0;
}

bool CMainFrame::CreateToolBar()
{
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC))
        return false;
    // The first number is the picture's index in the image lists, so it must follow the order of
    // the pictures in the bitmaps. The separator has no picture but counts among the four entries
    // added below.
    const TBBUTTON buttons[] = {
        {0, static_cast<int>(Nodesetup::ID_SEARCH_DEVICES), TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
        {-1, 0, TBSTATE_ENABLED, TBSTYLE_SEP, 0, 0},
        {1, static_cast<int>(Nodesetup::ID_IP_CONFIGURATION), TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
        {2, static_cast<int>(Nodesetup::ID_SOFTWARE_UPDATE), TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
    };
    m_wndToolBar.SetSizes(CSize(23, 22), CSize(16, 15));
    if (!m_wndToolBar.AddButtons(4, buttons))
        return false;
    // At 8 bits per pixel or fewer the tool bar gets no image lists.
    if (::GetDeviceCaps(nullptr, BITSPIXEL) > 8) {
        // The button face shows where the pictures have their silver background.
        const UINT bitmaps[3] = {Nodesetup::IDB_TOOLBAR_NORMAL, Nodesetup::IDB_TOOLBAR_HOT,
                                 Nodesetup::IDB_TOOLBAR_DISABLED};
        for (int i = 0; i < 3; ++i) {
            if (!m_ToolBarImages[i].Create(bitmaps[i], 16, 5, RGB(192, 192, 192)))
                return false;
        }
        // The control refers to these lists without owning them, which is why they are members
        // that live as long as the frame.
        m_wndToolBar.SetImageList(&m_ToolBarImages[0]);
        m_wndToolBar.SetHotImageList(&m_ToolBarImages[1]);
        m_wndToolBar.SetDisabledImageList(&m_ToolBarImages[2]);
    }
    return true;
}

bool CMainFrame::CreateStatusBar()
{
    if (!m_wndStatusBar.Create(this))
        return false;
    const UINT indicators[3] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    if (!m_wndStatusBar.SetIndicators(indicators, 3))
        return false;
    m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS | SBPS_DISABLED, 0);
    // Pane 1 holds the status text: SetStatusText writes it and GetStatusText reads it.
    m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 492);
    m_wndStatusBar.SetPaneInfo(2, ID_SEPARATOR, SBPS_STRETCH, 100);
    const CRect place(MainFrameScaleX(508), 2, MainFrameScaleX(641), 2 + MainFrameScaleX(15));
    // Created without WS_VISIBLE, because a visible bar means a run is in progress. The parent is
    // the status bar, so the rectangle is in that bar's coordinates.
    if (!m_wndProgress.Create(WS_CHILD | PBS_SMOOTH, place, &m_wndStatusBar, Nodesetup::ID_PROGRESS))
        return false;
    m_wndProgress.SetRange(0, kProgressRange);
    m_wndProgress.SetStep(1);
    return true;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT create, CCreateContext* context)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2))
        return FALSE;
    // The inner splitter carries the window ID of the outer cell (0, 1); by that ID the outer
    // splitter finds it as its right pane.
    if (!m_wndSplitter2.CreateStatic(&m_wndSplitter, 2, 1, WS_CHILD | WS_VISIBLE,
                                     static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 1))))
        return FALSE;
    // The lower right pane starts with the IP page; UpdateFormView exchanges it when the
    // document's mode asks for the other one.
    if (!m_wndSplitter.CreateView(0, 0, &AfxNew<CNodesetupListView, CView>,
                                  CSize(MainFrameScaleX(200), MainFrameScaleY(20)), context) ||
        !m_wndSplitter2.CreateView(0, 0, &AfxNew<CNodesetupDeviceView, CView>,
                                   CSize(MainFrameScaleX(200), MainFrameScaleY(200)), context) ||
        !m_wndSplitter2.CreateView(1, 0, &AfxNew<CNodesetupIPView, CView>,
                                   CSize(MainFrameScaleX(150), MainFrameScaleY(200)), context))
        return FALSE;
    // The list column gets a sixth of the creation width, so 650 gives 108; the 10 is a floor for
    // very small sizes.
    m_wndSplitter.SetColumnInfo(0, std::max(10, static_cast<int>(create->cx) / 6), 10);
    m_wndSplitter.SetRowInfo(0, std::max(10, static_cast<int>(create->cy) / 2), 10);
    if (auto* list = dynamic_cast<CView*>(m_wndSplitter.GetPane(0, 0)))
        SetActiveView(list, FALSE);
    return TRUE;
}

void CMainFrame::PostNcDestroy()
{
    // Copied first, because the member is gone with the object after the base call.
    const bool quit = m_bQuitWhenClosed;
    CFrameWnd::PostNcDestroy();  // deletes this
    if (quit)
        ::PostQuitMessage(0);
}

LRESULT CMainFrame::OnNcHitTestMessage(WPARAM wParam, LPARAM lParam)
{
    // Edges, corners and even the client area are reported as a plain border, which Windows does
    // not let the user drag to resize. Other results, such as the caption and its buttons, pass
    // unchanged, so moving and closing still work.
    const LRESULT hit = CWnd::DefWindowProc(WM_NCHITTEST, wParam, lParam);
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
    case HTCLIENT:
    case HTNOWHERE:
        return HTBORDER;
    default:
        return hit;
    }
}

void CMainFrame::RecalcLayout(BOOL notify)
{
    // The base lays out bars and panes first; the rest corrects its result, stretching the tool
    // bar over the full width and pushing the panes down where they would lie under it.
    CFrameWnd::RecalcLayout(notify);
    if (m_wndToolBar.GetSafeHwnd() == nullptr || !m_wndToolBar.IsWindowVisible())
        return;
    CRect client;
    GetClientRect(&client);
    CRect button;
    // Height of the first button plus 4; 22 stands in when the button's rectangle cannot be had,
    // giving 26.
    const int height = (m_wndToolBar.GetItemRect(0, &button) ? button.Height() : 22) + 4;
    m_wndToolBar.MoveWindow(0, 0, client.Width(), height, TRUE);
    if (CWnd* panes = GetDlgItem(AFX_IDW_PANE_FIRST)) {
        CRect place;
        panes->GetWindowRect(&place);
        ScreenToClient(&place);
        // Moves the top edge down only, never up, and leaves the bottom where it is: with a height
        // of 26 a top of 20 becomes 26, while 30 stays.
        place.top = std::max(static_cast<int>(place.top), height);
        panes->MoveWindow(&place, TRUE);
    }
}

void CMainFrame::UpdateToolBarStates()
{
    if (m_wndToolBar.GetSafeHwnd() == nullptr)
        return;
    const CNodesetupDoc* document = GetNodesetupDoc();
    // Without a document the IP mode is assumed, as in the OnUpdate handlers.
    const int mode = document != nullptr ? document->GetConfigMode() : Nodesetup::kModeIPConfiguration;
    const bool busy = IsProgressVisible();
    m_wndToolBar.EnableButton(Nodesetup::ID_SEARCH_DEVICES, !busy);
    // During a run the button of the other mode is disabled, so the page that started the run is
    // not exchanged. A run in software update mode disables search and IP configuration, while the
    // update button stays enabled and checked. The OnUpdate handlers repeat these conditions and
    // must be changed together with them.
    m_wndToolBar.EnableButton(Nodesetup::ID_IP_CONFIGURATION, !(busy && mode == Nodesetup::kModeSoftwareUpdate));
    m_wndToolBar.EnableButton(Nodesetup::ID_SOFTWARE_UPDATE, !(busy && mode == Nodesetup::kModeIPConfiguration));
    m_wndToolBar.CheckButton(Nodesetup::ID_IP_CONFIGURATION, mode == Nodesetup::kModeIPConfiguration);
    m_wndToolBar.CheckButton(Nodesetup::ID_SOFTWARE_UPDATE, mode == Nodesetup::kModeSoftwareUpdate);
}

// --- Progress display ----------------------------------------------------------------------------

void CMainFrame::StartProgress(LPCTSTR text, UINT durationMs, CProgressTimerInterface* finish)
{
    if (m_wndProgress.IsWindowVisible())
        KillTimer(Nodesetup::ID_TIMER_PROGRESS);
    // One tick per step: 5000 ms over a range of 10 gives a tick every 500 ms.
    SetTimer(Nodesetup::ID_TIMER_PROGRESS, durationMs / kProgressRange, nullptr);
    m_wndProgress.SetPos(0);
    m_wndProgress.ShowWindow(SW_SHOW);
    // Replaces the interface of a run still going on, which then gets no call. The pointer is
    // borrowed and must stay valid until the run ends.
    m_pProgressFinish = finish;
    if (text != nullptr)
        SetStatusText(text);
    UpdateToolBarStates();
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    if (id != Nodesetup::ID_TIMER_PROGRESS) {
        CFrameWnd::OnTimer(id);
        return;
    }
    int lower = 0;
    int upper = 0;
    m_wndProgress.GetRange(lower, upper);
    // The run closes on the tick after the bar is full: ten ticks take it from 0 to 10 and the
    // eleventh falls through to the end, after about 5500 ms for a run of 5000.
    if (m_wndProgress.GetPos() < upper) {
        m_wndProgress.StepIt();
        return;
    }
    SetStatusText("Ready");
    KillTimer(Nodesetup::ID_TIMER_PROGRESS);
    m_wndProgress.ShowWindow(SW_HIDE);
    UpdateToolBarStates();
    // The member is cleared before the call, and the timer and bar are already put away, so
    // OnProgressFinished can start a new run without its interface being wiped afterwards.
    CProgressTimerInterface* finish = m_pProgressFinish;
    m_pProgressFinish = nullptr;
    if (finish != nullptr)
        finish->OnProgressFinished();
}

void CMainFrame::SetProgress(int percent)
{
    if (!IsProgressVisible())
        return;
    int lower = 0;
    int upper = 0;
    m_wndProgress.GetRange(lower, upper);
    // Scales percent to the range and truncates: 35 percent of 10 is 3.5, so position 3.
    const int position = static_cast<int>(static_cast<double>(upper - lower) / 100.0 * percent);
    // The bar moves forward only; a report behind the position reached by the timer is ignored.
    if (position > m_wndProgress.GetPos())
        m_wndProgress.SetPos(position);
}

void CMainFrame::EndProgress()
{
    if (!IsProgressVisible())
        return;
    int lower = 0;
    int upper = 0;
    m_wndProgress.GetRange(lower, upper);
    // Fills the bar but does not finish the run: the next tick finds it full, hides it and calls
    // the finish interface.
    m_wndProgress.SetPos(upper);
}

bool CMainFrame::IsProgressVisible() const
{
    // Tests the control's own style bit, not IsWindowVisible, which would also be false while a
    // parent window is hidden. A run therefore counts as busy even when the frame is not showing.
    return m_wndProgress.GetSafeHwnd() != nullptr && (m_wndProgress.GetStyle() & WS_VISIBLE) != 0;
}

int CMainFrame::GetProgressPos() const
{
    return m_wndProgress.GetPos();
}

void CMainFrame::SetStatusText(LPCTSTR text)
{
    m_wndStatusBar.SetPaneText(1, text != nullptr ? text : "");
}

CString CMainFrame::GetStatusText() const
{
    return m_wndStatusBar.GetPaneText(1);
}

// --- Panes ---------------------------------------------------------------------------------------

CNodesetupDoc* CMainFrame::GetNodesetupDoc()
{
    if (CNodesetupApp* app = GetNodesetupApp())
        return app->GetDocument();
    return nullptr;
}

void CMainFrame::SetFrameHeight(int height)
{
    CRect window;
    GetWindowRect(&window);
    window.bottom = window.top + MainFrameScaleY(height);
    CRect desktop;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &desktop, 0);
    // Shifts a window that reaches below the work area up by the excess: a bottom of 1100 against
    // 1040 moves it by 60.
    if (window.bottom > desktop.bottom)
        window.OffsetRect(0, desktop.bottom - window.bottom);
    // Checked last so that the top edge wins: a window taller than the work area keeps its caption
    // reachable and runs out at the bottom.
    if (window.top < desktop.top)
        window.OffsetRect(0, desktop.top - window.top);
    MoveWindow(&window, TRUE);
}

void CMainFrame::UpdateFormView()
{
    CNodesetupDoc* document = GetNodesetupDoc();
    if (document == nullptr) {
        NS_ASSERT_TEXT("impossible");
        return;
    }
    CWnd* pane = m_wndSplitter2.GetPane(1, 0);
    const bool hasPage = pane != nullptr;
    if (hasPage) {
        // Takes the focus to the frame, away from a control on the page that may be deleted below.
        SetFocus();
        const int mode = document->GetConfigMode();
        if (mode == Nodesetup::kModeIPConfiguration) {
            // The page's class tells which mode is on display, so a page that already fits is kept
            // along with its contents.
            if (dynamic_cast<CNodesetupIPView*>(pane) == nullptr) {
                // The frame must not keep an active view that DeleteView is about to destroy.
                if (GetActiveView() == pane)
                    SetActiveView(nullptr, FALSE);
                m_wndSplitter2.DeleteView(1, 0);
                CCreateContext context;
                context.m_pCurrentDoc = document;
                context.m_pCurrentFrame = this;
                m_wndSplitter2.CreateView(1, 0, &AfxNew<CNodesetupIPView, CView>, CSize(10, 10), &context);
                SetFrameHeight(kFrameHeight);
                m_wndSplitter2.RecalcLayout();
                if (auto* page = dynamic_cast<CView*>(m_wndSplitter2.GetPane(1, 0))) {
                    // CreateView leaves the initial update to the caller when it is given a
                    // context, so the new page gets it here before it becomes active.
                    page->OnInitialUpdate();
                    SetActiveView(page, FALSE);
                }
            }
        } else if (mode == Nodesetup::kModeSoftwareUpdate) {
            // Same exchange as above, with the flash page.
            if (dynamic_cast<CNodesetupFlashView*>(pane) == nullptr) {
                if (GetActiveView() == pane)
                    SetActiveView(nullptr, FALSE);
                m_wndSplitter2.DeleteView(1, 0);
                CCreateContext context;
                context.m_pCurrentDoc = document;
                context.m_pCurrentFrame = this;
                m_wndSplitter2.CreateView(1, 0, &AfxNew<CNodesetupFlashView, CView>, CSize(10, 10), &context);
                SetFrameHeight(kFrameHeight);
                m_wndSplitter2.RecalcLayout();
                if (auto* page = dynamic_cast<CView*>(m_wndSplitter2.GetPane(1, 0))) {
                    page->OnInitialUpdate();
                    SetActiveView(page, FALSE);
                }
            }
        } else {
            NS_ASSERT_TEXT("impossible");
        }
    }
    document->GetDeviceView();
}

// --- Commands ------------------------------------------------------------------------------------

void CMainFrame::OnSearchDevices()
{
    if (CNodesetupDoc* document = GetNodesetupDoc())
        document->FindAdapters();
    else
        NS_ASSERT_TEXT("impossible");
}

void CMainFrame::OnUpdateSearchDevices(CCmdUI* item)
{
    item->Enable(!IsProgressVisible());
}

void CMainFrame::SwitchMode(int mode)
{
    CNodesetupDoc* document = GetNodesetupDoc();
    if (document == nullptr) {
        NS_ASSERT_TEXT("impossible");
        return;
    }
    // Choosing the current mode again leaves the page untouched.
    if (document->GetConfigMode() == mode)
        return;
    // Must precede UpdateFormView and UpdateToolBarStates, as both read the mode from the
    // document.
    document->SetConfigMode(mode);
    UpdateFormView();
    UpdateToolBarStates();
    if (CNodesetupListView* list = document->GetListView())
        list->SetFocus();
}

void CMainFrame::OnIPConfiguration()
{
    SwitchMode(Nodesetup::kModeIPConfiguration);
}

void CMainFrame::OnUpdateIPConfiguration(CCmdUI* item)
{
    const CNodesetupDoc* document = GetNodesetupDoc();
    const int mode = document != nullptr ? document->GetConfigMode() : Nodesetup::kModeIPConfiguration;
    item->SetCheck(mode == Nodesetup::kModeIPConfiguration ? 1 : 0);
    item->Enable(!(IsProgressVisible() && mode == Nodesetup::kModeSoftwareUpdate));
}

void CMainFrame::OnSoftwareUpdate()
{
    SwitchMode(Nodesetup::kModeSoftwareUpdate);
}

void CMainFrame::OnUpdateSoftwareUpdate(CCmdUI* item)
{
    const CNodesetupDoc* document = GetNodesetupDoc();
    const int mode = document != nullptr ? document->GetConfigMode() : Nodesetup::kModeIPConfiguration;
    item->SetCheck(mode == Nodesetup::kModeSoftwareUpdate ? 1 : 0);
    item->Enable(!(IsProgressVisible() && mode == Nodesetup::kModeIPConfiguration));
}

void CMainFrame::OnKorvelCockpit()
{
    StartCockpit("");
}

void CMainFrame::OnProxyConfigurator()
{
    // Started as the calling user: the proxy configurator checks its own rights.
    StartRelaysetup();
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

void CMainFrame::OnAppExit()
{
    // Posted, so closing starts after this command handler has returned.
    PostMessage(WM_CLOSE, 0, 0);
}
