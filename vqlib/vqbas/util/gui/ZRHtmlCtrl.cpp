/*
 * Wraps one HTML edit control in a window of its own and mediates between that child and the
 * parent. The window comes about in one of two ways: Create leads to WM_CREATE, while taking over
 * an existing window leads to PreSubclassWindow. Both run ReloadTheme, CreateEditCtrl and
 * PlaceEditCtrl in that order. From then on WindowProc refits the child on every WM_SIZE and
 * passes on focus and notifications.
 */
#include "vqlib/vqbas/util/gui/ZRHtmlCtrl.h"

#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

namespace {

// Pixels the edit control reaches beyond each side of a taken-over window's client area.
constexpr int kZRHtmlBorderOverlap = 2;
constexpr int kZRHtmlInitialSize = 250;

void RegisterZRHtmlClass()
{
    // Constructors after the first find the class here and leave early.
    WNDCLASS existing{};
    if (::GetClassInfo(AfxGetInstanceHandle(), kZRHtmlCtrlClassName, &existing))
        return;
    // A copy of the layer's class of that style under the control's own name.
    const UINT style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    LPCTSTR base = AfxRegisterWndClass(style, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    WNDCLASS wc{};
    if (base == nullptr || !::GetClassInfo(AfxGetInstanceHandle(), base, &wc))
        throw new CResourceException();
    wc.lpszClassName = kZRHtmlCtrlClassName;
    if (::RegisterClass(&wc) == 0)
        throw new CResourceException();
}

}  // namespace

CZRHtmlCtrl::CZRHtmlCtrl()
{
    RegisterZRHtmlClass();
}

CZRHtmlCtrl::~CZRHtmlCtrl()
{
    // Done in the body because the members, among them the edit control and the theme, are
    // destroyed only after it.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CZRHtmlCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The framework calls PreSubclassWindow during window creation, before WM_CREATE is handled.
    // The flag keeps that call from creating the child too early and from marking the window as
    // taken over.
    m_bCreating = true;
    const BOOL created = CWnd::Create(kZRHtmlCtrlClassName, nullptr, style, rect, parent, id);
    m_bCreating = false;
    return created;
}

void CZRHtmlCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // Created by a dialog: the window exists already and WM_CREATE has passed.
    if (!m_bCreating && m_edit.GetSafeHwnd() == nullptr && GetSafeHwnd() != nullptr && ::IsWindow(GetSafeHwnd())) {
        m_bSubclassed = true;
        ReloadTheme();
        CreateEditCtrl();
        PlaceEditCtrl();
    }
}

void CZRHtmlCtrl::CreateEditCtrl()
{
    if (m_edit.GetSafeHwnd() != nullptr)
        return;
    const CRect rect(0, 0, kZRHtmlInitialSize, kZRHtmlInitialSize);
    m_edit.Create("", WS_CHILD | WS_VISIBLE, rect, this, kEditCtrlId);
}

void CZRHtmlCtrl::PlaceEditCtrl()
{
    if (m_edit.GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // A client area of 200 x 100 gives a child from -2, -2 to 202, 102, thus 204 x 104 pixels.
    if (m_bSubclassed)
        client.InflateRect(kZRHtmlBorderOverlap, kZRHtmlBorderOverlap);
    m_edit.MoveWindow(&client);
}

void CZRHtmlCtrl::ReloadTheme()
{
    m_theme.Close();
    m_theme.Open(this, "EDIT");
}

LRESULT CZRHtmlCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // With -1 the window creation fails, so no child is made.
        if (result != -1) {
            ReloadTheme();
            CreateEditCtrl();
            PlaceEditCtrl();
        }
        return result;
    }
    case WM_SIZE:
        CWnd::WindowProc(message, wParam, lParam);
        PlaceEditCtrl();
        return 0;
    case WM_SETFOCUS:
        if (m_edit.GetSafeHwnd() != nullptr) {
            m_edit.SetFocus();
            return 0;
        }
        break;
    case WM_NCPAINT: {
        // The base draws the non-client area first; the themed border then goes over it.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        if ((GetExStyle() & WS_EX_CLIENTEDGE) != 0 && m_theme.IsThemed())
            DrawThemedEditBorder(nullptr, this, CRect(), &m_theme);
        return result;
    }
    case WM_THEMECHANGED:
        ReloadTheme();
        break;
    case WM_USER_CTRLNOTIFY:
        // Only the own child's notifications are forwarded; others take the default path.
        if (reinterpret_cast<CWnd*>(wParam) == &m_edit && GetParent() != nullptr)
            return GetParent()->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), lParam);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
