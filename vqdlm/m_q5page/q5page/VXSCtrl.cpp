/*
 * Hosts the HMI control in a plain window that keeps it at the size of the client area and passes
 * focus to it. Creating the window also creates the control and starts a timer whose ticks hold
 * the keep-awake lock; destroying it undoes all three. The control's notifications are posted on
 * to the parent under the message number given to Create.
 */
#include "vqdlm/m_q5page/q5page/VXSCtrl.h"

#include "platform/ui/DeviceContext.h"

namespace {

constexpr char kContainerClassName[] = "vxsCtrl_wndclass";
constexpr char kContainerTitle[] = "voxaCtrl";
constexpr char kKeepAwakeHolder[] = "cockpit";
constexpr char kKeepAwakeReason[] = "The machine group's HMI is shown";

// Registers the container's window class once per process.
void RegisterContainerClass()
{
    WNDCLASS existing{};
    if (::GetClassInfo(AfxGetInstanceHandle(), kContainerClassName, &existing))
        return;
    const UINT style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;
    // This call registers a class under a generated name; its settings are then copied and
    // registered again under the fixed name that Create uses.
    LPCTSTR base = AfxRegisterWndClass(style, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    WNDCLASS wc{};
    if (base == nullptr || !::GetClassInfo(AfxGetInstanceHandle(), base, &wc))
        throw new CResourceException();
    wc.lpszClassName = kContainerClassName;
    if (::RegisterClass(&wc) == 0)
        throw new CResourceException();
}

}  // namespace

BEGIN_MESSAGE_MAP(CVXSCtrl, CWnd)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(WM_OCXCTRLNOTIFY, OnOcxCtrlNotify)
END_MESSAGE_MAP()

CVXSCtrl::CVXSCtrl()
{
    RegisterContainerClass();
}

CVXSCtrl::~CVXSCtrl()
{
    if (GetSafeHwnd() != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CVXSCtrl::Create(DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent, UINT id, UINT notifyMessage)
{
    // The framework calls PreSubclassWindow during CreateEx; the flag makes that call return
    // early, and the explicit call below creates the control once the window is complete.
    m_bCreating = 1;
    const BOOL created =
        CWnd::CreateEx(exStyle | WS_EX_CONTROLPARENT, kContainerClassName, kContainerTitle, style, rect, parent, id);
    m_bCreating = 0;
    if (GetSafeHwnd() != nullptr)
        PreSubclassWindow();
    m_nNotifyMessage = notifyMessage;
    return created;
}

void CVXSCtrl::PreSubclassWindow()
{
    if (m_bCreating != 0)
        return;
    if (!m_ocx.IsCreated()) {
        CRect client;
        GetClientRect(&client);
        m_ocx.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP, client, this, kControlId);
    }
    SetTimer(kKeepAwakeTimer, kKeepAwakeMs);
}

BOOL CVXSCtrl::DestroyWindow()
{
    // The control goes before its container. OnDestroy repeats the call for the case where the
    // parent's end takes this window down without passing through here.
    m_ocx.DestroyWindow();
    return CWnd::DestroyWindow();
}

BOOL CVXSCtrl::EnableWindow(BOOL enable)
{
    // A missing control counts as disabled, so a request to disable then returns without touching
    // the container.
    const BOOL current = m_ocx.IsCreated() ? m_ocx.GetEnabled() : FALSE;
    if ((enable != 0) == (current != 0))
        return enable;
    if (m_ocx.IsCreated())
        m_ocx.SetEnabled(enable);
    return CWnd::EnableWindow(enable);
}

int CVXSCtrl::SetActivePage(int instance, int page, int function, int level)
{
    // A negative level, such as -1, means that the control keeps its present one.
    return m_ocx.SetActivePage(instance, page, function, level < 0 ? m_ocx.GetAccessLevel() : level);
}

void CVXSCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_ocx.IsCreated())
        m_ocx.MoveWindow(0, 0, cx, cy);
}

void CVXSCtrl::OnSetFocus(CWnd* /*oldWnd*/)
{
    if (m_ocx.IsCreated())
        m_ocx.SetFocus();
}

BOOL CVXSCtrl::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;
}

void CVXSCtrl::OnPaint()
{
    // Draws nothing, but constructing the paint context validates the area; without it Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
}

void CVXSCtrl::OnDestroy()
{
    KillTimer(kKeepAwakeTimer);
    m_keepAwake.Release();
    m_ocx.DestroyWindow();
    CWnd::OnDestroy();
}

void CVXSCtrl::OnTimer(UINT_PTR id)
{
    if (id == kKeepAwakeTimer) {
        // The hold is requested again on every tick, first about five seconds after the timer
        // starts.
        m_keepAwake.Hold(platform::MakeKeepAwakeRequest(kKeepAwakeHolder, kKeepAwakeReason));
        return;
    }
    CWnd::OnTimer(id);
}

LRESULT CVXSCtrl::OnOcxCtrlNotify(WPARAM wParam, LPARAM lParam)
{
    if (wParam != reinterpret_cast<WPARAM>(&m_ocx))
        return 0;
    const HWND parent = ::GetParent(m_hWnd);
    // The sender becomes this container instead of the wrapper, while the code in lParam passes
    // unchanged.
    if (parent != nullptr && ::IsWindow(parent))
        ::PostMessage(parent, m_nNotifyMessage, reinterpret_cast<WPARAM>(this), lParam);
    return 0;
}
