#include "vqlib/vqbas/util/gui/ZRFrameWnd.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRApp.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <string>

namespace {

constexpr int kZRFrameProgressGap = 10;  // pixels between the text and the bar
constexpr int kZRFrameMarqueeIntervalMs = 50;

// The visible part of a progress string: after its first line break, with the ellipsis that
// marks an activity ("... ") unless it is a sentence already (" ").
CString ZRFrameProgressText(const CString& resource)
{
    const int lineBreak = resource.Find('\n');
    CString text = lineBreak < 0 ? resource : resource.Mid(lineBreak + 1);
    text += text.Find('.') < 0 ? "... " : " ";
    return text;
}

}  // namespace

CZRFrameWnd::CZRFrameWnd() = default;

CZRFrameWnd::~CZRFrameWnd()
{
    // The window went through OnDestroy, which ended the worker; a frame that never had a
    // window never started one.
    EndWorker();
}

BEGIN_MESSAGE_MAP(CZRFrameWnd, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SETCURSOR()
ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSessionZR)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageStringZR)
ON_MESSAGE(WM_USER_TASKFINISHED, OnTaskFinishedMessage)
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(WM_THEMECHANGED, OnThemeChangedZR)
END_MESSAGE_MAP()

BOOL CZRFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    auto* app = dynamic_cast<CZRApp*>(AfxGetApp());
    if (app == nullptr)
        return CFrameWnd::LoadFrame(resourceId, style, parent, context);
    const CString title = app->GetAppTitle();
    const CString className = app->GetInstanceClassName();
    m_nIDHelp = resourceId;

    // The window class of the instance: a copy of the frame class with this resource's icon.
    HICON icon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(resourceId));
    LPCTSTR iconClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), icon);
    WNDCLASS existing{};
    if (!::GetClassInfo(AfxGetInstanceHandle(), className, &existing)) {
        WNDCLASS copy{};
        if (!::GetClassInfo(AfxGetInstanceHandle(), iconClass, &copy))
            return FALSE;
        copy.lpszClassName = className;
        if (::RegisterClass(&copy) == 0)
            return FALSE;
    }

    m_hMenuDefault = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(resourceId));
    // On failure the frame is gone (PostNcDestroy): nothing of it may be touched.
    if (!Create(className, title, style, rectDefault, parent, nullptr, 0, context))
        return FALSE;
    if (context == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

int CZRFrameWnd::OnCreate(LPCREATESTRUCT create)
{
    return CFrameWnd::OnCreate(create) == -1 ? -1 : 0;
}

BOOL CZRFrameWnd::PreCreateWindow(CREATESTRUCT& create)
{
    if (!CFrameWnd::PreCreateWindow(create))
        return FALSE;
    if (!ShowDocumentTitle())
        create.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    RefreshThemeColors();
    return TRUE;
}

BOOL CZRFrameWnd::PreTranslateMessage(MSG* msg)
{
    if (msg != nullptr && (msg->message == WM_SYSCOLORCHANGE || msg->message == WM_THEMECHANGED))
        RefreshThemeColors();
    return CFrameWnd::PreTranslateMessage(msg);
}

void CZRFrameWnd::OnSysColorChange()
{
    RefreshThemeColors();
    Default();
}

LRESULT CZRFrameWnd::OnThemeChangedZR(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    RefreshThemeColors();
    return Default();
}

void CZRFrameWnd::OnDestroy()
{
    // A task still running is told to stop and waited for while the whole object exists (its
    // RunTask is a virtual of the derived frame).
    if (IsTaskRunning()) {
        CancelTask();
        EndWorker();
    }
    CFrameWnd::OnDestroy();
}

void CZRFrameWnd::EndWorker()
{
    if (m_task.worker.joinable())
        m_task.worker.join();
}

void CZRFrameWnd::SetWindowSize(int width, int height)
{
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CZRFrameWnd::ShowProgress(const char* text, bool marquee)
{
    auto* bar = dynamic_cast<CStatusBar*>(GetMessageBar());
    if (m_hWnd == nullptr || bar == nullptr || bar->m_hWnd == nullptr)
        return false;
    CRect client;
    if (m_progress.m_hWnd == nullptr) {
        RecalcLayout();
        bar->GetClientRect(&client);
        if (!m_progress.Create(WS_CHILD, client, bar, kZRFrameProgressId))
            return false;
    }
    const char* shown = text != nullptr ? text : "";
    int textWidth = 0;
    {
        CClientDC screen(nullptr);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(bar->SendMessage(WM_GETFONT));
        const HGDIOBJ old = screen.SelectObject(font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        textWidth = screen.GetTextExtent(shown, static_cast<int>(std::char_traits<char>::length(shown))).cx;
        screen.SelectObject(old);
    }
    // Straight into the pane: the status-text message is held back while a progress shows, and
    // a second progress text must replace the first (the bar is placed after it).
    bar->SetPaneText(0, shown);

    bar->GetClientRect(&client);
    UINT id = 0;
    UINT style = 0;
    int paneWidth = 0;
    bar->GetPaneInfo(0, id, style, paneWidth);
    m_progress.SetWindowPos(nullptr, client.left + textWidth + kZRFrameProgressGap, client.top + 2,
                            paneWidth - textWidth - kZRFrameProgressGap, client.Height() - 3,
                            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (marquee) {
        m_progress.ModifyStyle(0, PBS_MARQUEE);
        m_progress.SetMarquee(TRUE, kZRFrameMarqueeIntervalMs);
    } else {
        m_progress.SetRange32(0, 100);
        m_progress.SetPos(0);
    }
    m_progress.ShowWindow(SW_SHOW);
    m_progress.UpdateWindow();
    return true;
}

bool CZRFrameWnd::ShowProgress(UINT stringId, bool marquee)
{
    CString resource;
    resource.LoadString(stringId);
    return ShowProgress(ZRFrameProgressText(resource), marquee);
}

void CZRFrameWnd::HideProgress()
{
    if (m_hWnd == nullptr || m_progress.m_hWnd == nullptr)
        return;
    m_progress.ShowWindow(SW_HIDE);
    m_progress.DestroyWindow();
    SetMessageText(AFX_IDS_IDLEMESSAGE);
}

bool CZRFrameWnd::IsProgressVisible()
{
    return m_hWnd != nullptr && m_progress.m_hWnd != nullptr && m_progress.IsWindowVisible();
}

bool CZRFrameWnd::SetProgressPos(int position)
{
    if (m_hWnd == nullptr || m_progress.m_hWnd == nullptr)
        return false;
    if (m_progress.GetPos() != position)
        m_progress.SetPos(position);
    return true;
}

LRESULT CZRFrameWnd::OnSetMessageStringZR(WPARAM wParam, LPARAM lParam)
{
    if (!IsProgressVisible())
        return OnSetMessageString(wParam, lParam);
    // The progress text stays; only the request is remembered.
    const UINT previous = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    return previous;
}

bool CZRFrameWnd::StartTask(void* function, void* data, const char* text, bool marquee)
{
    if (IsTaskRunning())
        return false;
    m_task.function = function;
    m_task.data = data;
    m_task.app = dynamic_cast<CZRApp*>(AfxGetApp());
    m_task.frame = this;
    m_task.view = GetActiveView();
    m_task.cancel.store(0);
    if (text != nullptr)
        ShowProgress(text, marquee);
    SetBusy();
    OnTaskStarting(m_task);
    const HWND frame = m_hWnd;
    m_task.worker = std::thread([this, frame] {
        const int64_t result = RunTask(m_task);
        // A frame that is gone no longer takes posts; its OnDestroy waits for this thread.
        ::PostMessage(frame, WM_USER_TASKFINISHED, static_cast<WPARAM>(result), static_cast<LPARAM>(result));
    });
    return true;
}

bool CZRFrameWnd::StartTask(void* function, void* data, UINT stringId, bool marquee)
{
    CString text;
    text.LoadString(stringId);
    return StartTask(function, data, static_cast<const char*>(text), marquee);
}

bool CZRFrameWnd::StartTask(void* function, void* data)
{
    return StartTask(function, data, static_cast<const char*>(nullptr), false);
}

bool CZRFrameWnd::OnTaskStarting(TaskContext& /*context*/)
{
    return !IsTaskRunning();
}

int64_t CZRFrameWnd::RunTask(TaskContext& /*context*/)
{
    return 0;
}

void CZRFrameWnd::OnTaskFinished(TaskContext& /*context*/, WPARAM /*result*/, LPARAM /*resultCopy*/)
{
    if (IsProgressVisible())
        HideProgress();
    EndWorker();  // the worker has posted its end: it is leaving
    ClearBusy();
}

LRESULT CZRFrameWnd::OnTaskFinishedMessage(WPARAM wParam, LPARAM lParam)
{
    OnTaskFinished(m_task, wParam, lParam);
    return 0;
}

BOOL CZRFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    const BOOL handled = CFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
    if (!IsBusy() || code != CN_UPDATE_COMMAND_UI || extra == nullptr)
        return handled;
    // While busy every state request counts as answered; menu entries are greyed, bar items
    // keep what their handlers gave them.
    auto* state = static_cast<CCmdUI*>(extra);
    if (state->m_pOther == nullptr)
        state->Enable(FALSE);
    return TRUE;
}

BOOL CZRFrameWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (IsTaskRunning() && hitTest == HTCLIENT) {
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        return TRUE;
    }
    return CFrameWnd::OnSetCursor(wnd, hitTest, message);
}

LRESULT CZRFrameWnd::OnQueryEndSessionZR(WPARAM wParam, LPARAM lParam)
{
    if (!OnQueryEndSession(wParam, lParam))
        return FALSE;
    if (auto* app = dynamic_cast<CZRApp*>(AfxGetApp()))
        app->SaveSettings();
    return TRUE;
}
