/*
 * Manages a frame window from creation to self-deletion, together with its bars, active view,
 * caption and command routing. LoadFrame goes through Create to OnCreate, which makes the client
 * view and then registers the frame with a per-thread timer. Layout and caption changes can be
 * requested as bits in m_nIdleFlags; the timer's idle message carries them out later, so repeated
 * requests cost one pass. OnDestroy withdraws the frame from the shared pointers and the timer
 * before PostNcDestroy deletes the object, which is why a frame must be created with new.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/ui/Menu.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kFrameIdleIntervalMs = 50;  // the idle update runs this often

// The frames of the UI thread that take part in the idle update, and the thread's timer that
// runs it while any exists (timer events come only when the loop has nothing more urgent).
struct FrameIdleDriver {
    // Borrowed pointers: a frame must leave this list before it is deleted.
    std::vector<CFrameWnd*> frames;
    std::unique_ptr<QTimer> timer;
    bool running = false;

    void Run()
    {
        // An update that runs a nested event loop can let the timer fire again; that inner call
        // does nothing.
        if (running)
            return;
        running = true;
        // Updates may add or remove frames, which would invalidate iterators into the live list.
        // The loop therefore walks a copy and looks each pointer up in the live list before using
        // it.
        const std::vector<CFrameWnd*> snapshot = frames;
        for (CFrameWnd* frame : snapshot) {
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                continue;  // went during an earlier frame's update
            // A disabled frame, such as one behind a modal dialog, keeps its pending idle flags
            // until it is enabled again.
            if (frame->m_hWnd != nullptr && frame->IsWindowEnabled())
                frame->OnIdleUpdate();
        }
        running = false;
    }
};

FrameIdleDriver& FrameIdle()
{
    // One driver per thread, because a QTimer works with the event loop of the thread that created
    // it.
    thread_local FrameIdleDriver driver;
    return driver;
}

void FrameIdleAdd(CFrameWnd* frame)
{
    FrameIdleDriver& driver = FrameIdle();
    if (std::find(driver.frames.begin(), driver.frames.end(), frame) == driver.frames.end())
        driver.frames.push_back(frame);
    if (driver.timer)
        return;
    driver.timer = std::make_unique<QTimer>();
    QObject::connect(driver.timer.get(), &QTimer::timeout, [] { FrameIdle().Run(); });
    driver.timer->start(kFrameIdleIntervalMs);
}

// Runs from OnDestroy and again from the destructor; removing an absent frame changes nothing.
void FrameIdleRemove(CFrameWnd* frame)
{
    FrameIdleDriver& driver = FrameIdle();
    driver.frames.erase(std::remove(driver.frames.begin(), driver.frames.end(), frame), driver.frames.end());
    // While Run is active the timer is still emitting its timeout signal, so deleting it here
    // would destroy the sender in the middle of its own call.
    if (driver.frames.empty() && driver.timer && !driver.running)
        driver.timer.reset();
}

// The part of a resource string before its first line break.
CString FrameFirstLine(const CString& text)
{
    const int end = text.Find('\n');
    return end < 0 ? text : text.Left(end);
}

}  // namespace

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // Also covers a frame whose window never reached OnDestroy.
    FrameIdleRemove(this);
    if (m_hMenuDefault != nullptr)
        ::DestroyMenu(m_hMenuDefault);
}

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMessage)
ON_MESSAGE(WM_MENUSELECT, OnMenuSelectMessage)
ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
END_MESSAGE_MAP()

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDHelp = resourceId;
    CString title;
    // If the string is missing, m_strTitle keeps its earlier value.
    if (title.LoadString(resourceId))
        m_strTitle = FrameFirstLine(title);
    HMENU menu = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(resourceId));
    LPCTSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    // Stored before Create, which takes the window's menu from this member; the destructor then
    // releases it even when creation fails.
    m_hMenuDefault = menu;
    // On failure the frame is gone (PostNcDestroy): nothing of it may be touched.
    if (!Create(className, m_strTitle, style, rectDefault, parent, nullptr, 0, context))
        return FALSE;
    // With a context the message is left to InitialUpdateFrame, so that the views are not
    // initialised twice.
    if (context == nullptr)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCTSTR menuName, DWORD exStyle, CCreateContext* context)
{
    if (menuName != nullptr && m_hMenuDefault == nullptr)
        m_hMenuDefault = ::LoadMenu(AfxGetInstanceHandle(), menuName);
    if (windowName != nullptr)
        m_strTitle = windowName;
    // The default rectangle is (CW_USEDEFAULT, CW_USEDEFAULT, 0, 0): its size wraps round to
    // CW_USEDEFAULT as well, which is what the window layer takes as "choose a size".
    const auto extent = [](LONG from, LONG to) {
        // Unsigned subtraction wraps without undefined behaviour: 0 - 0x80000000 is 0x80000000
        // again, while 100 to 740 gives the plain extent 640.
        return static_cast<int>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
    };
    // A top-level frame shows its menu as its menu bar.
    HMENU menu = (style & WS_CHILD) ? nullptr : m_hMenuDefault;
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, extent(rect.left, rect.right),
                    extent(rect.top, rect.bottom), parent != nullptr ? parent->m_hWnd : nullptr, menu, context);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& create)
{
    return CWnd::PreCreateWindow(create);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // This is the context that Create passed on; it is null for a frame made without one.
    auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
    // Returning -1 makes window creation fail. The frame joins the timer only after this step, so
    // a frame without its client is never registered.
    if (!OnCreateClient(create, context))
        return -1;
    FrameIdleAdd(this);
    // Makes the first idle update lay out the bars and set the caption.
    m_nIdleFlags |= idleTitle | idleLayout;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*create*/, CCreateContext* context)
{
    if (context != nullptr && context->m_pNewViewClass != nullptr)
        return CreateView(context) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    CView* view = context->m_pNewViewClass();
    if (view == nullptr)
        return nullptr;
    // The empty rectangle is provisional: RecalcLayout gives the pane with id AFX_IDW_PANE_FIRST
    // its real size.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id, context))
        return nullptr;  // the view deleted itself
    // The first view becomes active; views created later do not displace it.
    if (m_pViewActive == nullptr)
        m_pViewActive = view;
    return view;
}

void CFrameWnd::OnDestroy()
{
    FrameIdleRemove(this);
    // Child windows are destroyed after their parent's WM_DESTROY and views delete themselves, so
    // the pointer is dropped before it can dangle.
    m_pViewActive = nullptr;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    if (AfxGetMainWnd() == this)
        platform::SetMainWnd(nullptr);
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    delete this;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimised window has no useful client area, and a layout would squeeze the bars and the
    // view to nothing.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

// Each visible docked bar cuts a strip off the remaining rectangle. In an 800 by 600 client, a top
// bar 28 high and a bottom bar 20 high leave the view 800 by 552, starting at y = 28. Child order
// matters: an earlier top bar spans the full width, while one that follows a left bar starts to
// the right of it.
void CFrameWnd::RecalcLayout(BOOL /*notify*/)
{
    if (m_hWnd == nullptr)
        return;
    m_nIdleFlags &= ~idleLayout;
    CRect rest;
    GetClientRect(&rest);
    // Bars take their edge in child order; the view fills what is left.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(child));
        if (bar == nullptr || !::IsWindowVisible(child))
            continue;
        const DWORD align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
        // Anything not docked left or right is measured as horizontal, including a bar with no
        // alignment.
        const bool horizontal = (align & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0;
        const CSize size =
            (bar->GetBarStyle() & CBRS_SIZE_DYNAMIC)
                ? bar->CalcDynamicLayout(-1, (horizontal ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK) | LM_STRETCH)
                : bar->CalcFixedLayout(TRUE, horizontal);
        CRect place = rest;
        if (align & CBRS_ALIGN_TOP) {
            // The limit keeps the remaining rectangle from inverting: if only 15 pixels are left
            // for a bar 28 high, the bar gets 15 and the rest is empty.
            place.bottom = std::min(rest.bottom, rest.top + static_cast<int>(size.cy));
            rest.top = place.bottom;
        } else if (align & CBRS_ALIGN_BOTTOM) {
            place.top = std::max(rest.top, rest.bottom - static_cast<int>(size.cy));
            rest.bottom = place.top;
        } else if (align & CBRS_ALIGN_LEFT) {
            place.right = std::min(rest.right, rest.left + static_cast<int>(size.cx));
            rest.left = place.right;
        } else if (align & CBRS_ALIGN_RIGHT) {
            place.left = std::max(rest.left, rest.right - static_cast<int>(size.cx));
            rest.right = place.left;
        } else {
            continue;  // a floating bar places itself
        }
        bar->MoveWindow(&place, TRUE);
    }
    // Only this one pane is resized; a frame without it just has its bars placed.
    if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
        ::MoveWindow(pane, rest.left, rest.top, rest.Width(), rest.Height(), TRUE);
}

void CFrameWnd::DelayRecalcLayout(BOOL notify)
{
    m_nIdleFlags |= idleLayout | (notify ? idleNotify : 0);
}

CWnd* CFrameWnd::GetMessageBar()
{
    return m_hWnd != nullptr ? GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE) : nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

void CFrameWnd::SetMessageText(UINT id)
{
    SendMessage(WM_SETMESSAGESTRING, id, 0);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const
{
    CString text;
    message = text.LoadString(id) ? FrameFirstLine(text) : CString();
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT previous = m_nIDLastMessage;
    // The ids are recorded even when there is no message bar, so the returned previous id stays
    // correct.
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    CWnd* bar = GetMessageBar();
    if (bar == nullptr)
        return previous;
    CString message;
    if (lParam != 0) {
        // A text pointer takes precedence over an id; with neither, the message is empty and
        // clears the bar.
        message = reinterpret_cast<LPCTSTR>(lParam);
    } else if (wParam != 0) {
        GetMessageString(static_cast<UINT>(wParam), message);
    }
    if (auto* status = dynamic_cast<CStatusBar*>(bar))
        status->SetPaneText(0, message);
    else
        bar->SetWindowText(message);
    return previous;
}

void CFrameWnd::SetActiveView(CView* view, BOOL /*notify*/)
{
    m_pViewActive = view;
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* /*document*/, BOOL makeVisible)
{
    // Finds the view by its pane id when none has been made active yet.
    if (m_pViewActive == nullptr) {
        if (auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
            m_pViewActive = view;
    }
    // Sent before the frame is shown, so the views hold their data when they first appear.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (makeVisible)
        ActivateFrame();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int showCommand)
{
    // -1 leaves the choice to the frame: SW_SHOW keeps a visible window's size and state, while
    // SW_SHOWNORMAL brings up a hidden one in its normal size.
    if (showCommand == -1)
        showCommand = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    ShowWindow(showCommand);
    RecalcLayout();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    m_nIdleFlags &= ~idleTitle;
    CString caption = m_strTitle;
    CDocument* document = GetActiveDocument();
    // With the FWS_ADDTOTITLE style, document "a.txt" and frame title "Editor" give "a.txt -
    // Editor"; an untitled document leaves just "Editor".
    if (addToTitle && (GetStyle() & FWS_ADDTOTITLE) && document != nullptr && !document->GetTitle().IsEmpty())
        caption = document->GetTitle() + " - " + m_strTitle;
    CString current;
    GetWindowText(current);
    // Idle updates can come here often, so an unchanged caption is not set again, which avoids
    // needless repainting.
    if (current != caption)
        SetWindowText(caption);
}

void CFrameWnd::OnIdleUpdate()
{
    if (m_hWnd == nullptr)
        return;
    // The frame comes first, so its pending layout and caption are settled before the descendants
    // update themselves.
    SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (m_nIdleFlags & idleLayout)
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    // RecalcLayout clears only idleLayout, so the notify bit has to be removed here.
    m_nIdleFlags &= ~(idleLayout | idleNotify | idleTitle);
    return 0;
}

LRESULT CFrameWnd::OnQueryEndSession(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The frame agrees to the end of the session without asking anyone.
    return TRUE;
}

LRESULT CFrameWnd::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam)
{
    OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam) != 0);
    return 0;
}

LRESULT CFrameWnd::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT flags = HIWORD(wParam);
    // This pair of values is how WM_MENUSELECT reports a closed menu.
    if (flags == 0xFFFFu && lParam == 0) {
        // The menu closed: the bar shows the idle message again.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    } else if ((flags & (MF_POPUP | MF_SEPARATOR)) || id >= 0xF000u) {
        m_nIDTracking = 0;  // a submenu or a system command has no prompt
    } else {
        m_nIDTracking = id;
    }
    SetMessageText(m_nIDTracking);
    return 0;
}

// Brings each command entry up to date just before the popup appears, by sending the update
// through the frame's command routing. Popup entries and separators are passed over, and the
// system menu is left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT /*index*/, BOOL systemMenu)
{
    if (systemMenu || popup == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (UINT i = 0; i < state.m_nIndexMax; ++i) {
        state.m_nIndex = i;
        state.m_nID = popup->GetMenuItemID(static_cast<int>(i));
        if (state.m_nID == 0)
            continue;  // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(i));
            continue;  // a popup entry keeps its state
        }
        // Clears what an earlier popup entry left in the shared state object, so that this command
        // is not taken for a submenu.
        state.m_pSubMenu = nullptr;
        state.DoUpdate(this, m_bAutoMenuEnable);
    }
}

// Offers a command to the active view, the frame, the view's document and the application, in that
// order, and stops at the first that handles it. A command handled by both frame and document
// therefore reaches the frame, unless the view takes it first.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (m_pViewActive != nullptr) {
        if (CDocument* document = m_pViewActive->GetDocument()) {
            if (document->OnCmdMsg(id, code, extra, handlerInfo))
                return TRUE;
        }
    }
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, code, extra, handlerInfo);
}
