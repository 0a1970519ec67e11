/*
 * Turns a tab control's own notifications into records sent synchronously to its parent, and
 * passes on records arriving from child windows. User actions come in as reflected notifications,
 * while a selection made by code builds the same record itself. Separately, a window hook on the
 * control samples the painted body colour after a theme or system colour change and answers the
 * colour requests of child statics with it.
 */
#include "vqlib/vqbas/util/gui/ZRTabCtrl.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Themes.h"
#include "platform/ui/UserApi.h"

BEGIN_MESSAGE_MAP(CZRTabCtrl, CTabCtrl)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
ON_NOTIFY_REFLECT(TCN_KEYDOWN, OnKeyDown)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
END_MESSAGE_MAP()

// --- CZRTabCtrl::CCtrlColorHook ---------------------------------------------------------------

CZRTabCtrl::CCtrlColorHook::~CCtrlColorHook()
{
    // Unhooking comes first, so that no colour request can be answered with a brush that is about
    // to be deleted.
    if (IsHooked())
        UnhookWindow();
    DeleteBrush();
}

void CZRTabCtrl::CCtrlColorHook::DeleteBrush()
{
    if (m_hBrush != nullptr) {
        ::DeleteObject(m_hBrush);
        // A null handle makes a repeated call harmless and sends later colour requests on to the
        // control.
        m_hBrush = nullptr;
    }
}

// Each early return leaves the earlier colour and brush untouched; they are replaced only after a
// new sample has been taken.
void CZRTabCtrl::CCtrlColorHook::TakeBodyColor()
{
    const HWND hwnd = GetHookedWindow();
    if (!::IsThemeActive() || !::IsWindow(hwnd))
        return;
    CRect window;
    ::GetWindowRect(hwnd, &window);
    if (window.IsRectEmpty())
        return;
    CWindowDC screen(nullptr);
    CDC memory;
    CBitmap picture;
    if (!memory.CreateCompatibleDC(&screen) ||
        !picture.CreateCompatibleBitmap(&screen, window.Width(), window.Height()))
        return;
    // The former bitmap must go back into the context before the function ends: locals are
    // destroyed in reverse order, so the picture goes before the context and must not still be
    // selected in it.
    CBitmap* previous = memory.SelectObject(&picture);
    ::SendMessage(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()),
                  PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    // For a 200 x 100 window this reads the pixel at (100, 50).
    m_crColor = memory.GetPixel(window.Width() / 2, window.Height() / 2);
    memory.SelectObject(previous);
    DeleteBrush();
    m_hBrush = ::CreateSolidBrush(m_crColor);
}

LRESULT CZRTabCtrl::CCtrlColorHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED: {
        // The control handles the change first, so the sample is taken from its new look and not
        // from the old one.
        const LRESULT result = CZRWindowHook::WindowProc(message, wParam, lParam);
        TakeBodyColor();
        return result;
    }
    case WM_CTLCOLORSTATIC:
        // The background colour is set along with the brush so that the area behind the static's
        // text matches the rest of it. The brush stays owned by the hook; the static must not
        // delete it.
        if (m_hBrush != nullptr) {
            ::SetBkColor(reinterpret_cast<HDC>(wParam), m_crColor);
            return reinterpret_cast<LRESULT>(m_hBrush);
        }
        break;
    default:
        break;
    }
    return CZRWindowHook::WindowProc(message, wParam, lParam);
}

// --- CZRTabCtrl --------------------------------------------------------------------------------

CZRTabCtrl::CZRTabCtrl() : m_crBackground(::GetSysColor(COLOR_WINDOW))
{
    m_brBackground.CreateSolidBrush(m_crBackground);
}

CZRTabCtrl::~CZRTabCtrl() = default;

void CZRTabCtrl::PreSubclassWindow()
{
    CTabCtrl::PreSubclassWindow();
    if (::IsWindow(m_hWnd))
        m_ctrlColorHook.HookWindow(this);
}

int CZRTabCtrl::AppendTab(LPCTSTR text, int image, LPARAM data)
{
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPTSTR>(text != nullptr ? text : "");
    item.lParam = data;
    // Without the mask bit the control ignores the image field, so an index given before the image
    // list is set is dropped.
    if (image >= 0 && GetImageList() != nullptr) {
        item.mask |= TCIF_IMAGE;
        item.iImage = image;
    }
    return static_cast<int>(InsertItem(GetItemCount(), &item));
}

CString CZRTabCtrl::GetTabText(int index) const
{
    // One element more than the longest text, because cchTextMax counts the terminating null as
    // well.
    char text[kZRTabTextChars + 1] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kZRTabTextChars + 1;
    if (index < 0 || !GetItem(index, &item))
        return CString();
    return CString(text);
}

// SetCurSel does not raise TCN_SELCHANGE, so the parent is told explicitly. The index is read back
// from the control, so the record names the tab that is really selected even if the request was
// refused.
int CZRTabCtrl::SelectTab(int index)
{
    const int previous = SetCurSel(index);
    CZRCtrlNotify notify(this, kZRTabNotifySelected, GetCurSel(), GetTabText(GetCurSel()));
    NotifyParent(notify);
    return previous;
}

// The records live on the callers' stacks. SendMessage returns only after the parent has handled
// the record, which keeps the pointer valid; posting the message would not, and a parent must not
// keep the pointer.
LRESULT CZRTabCtrl::NotifyParent(CZRCtrlNotify& notify)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    return parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
}

void CZRTabCtrl::OnSelChange(NMHDR*, LRESULT* result)
{
    const int index = GetCurSel();
    CZRCtrlNotify notify(this, kZRTabNotifySelected, index, GetTabText(index));
    NotifyParent(notify);
    *result = 0;
}

void CZRTabCtrl::OnKeyDown(NMHDR* header, LRESULT* result)
{
    const auto* key = reinterpret_cast<const NMTCKEYDOWN*>(header);
    CZRCtrlNotify notify(this, kZRTabNotifyKey, GetCurSel(), static_cast<UINT>(key->wVKey), key->flags);
    NotifyParent(notify);
    *result = 0;
}

void CZRTabCtrl::OnRightClick(NMHDR*, LRESULT* result)
{
    // This is the selected tab, which need not be the one under the mouse pointer.
    const int index = GetCurSel();
    if (index >= 0) {
        CZRCtrlNotify notify(this, kZRTabNotifyRightClick, index);
        NotifyParent(notify);
    }
    *result = 0;
}

// The sender in wParam stays the child, so the parent can tell it from the tab control. This path
// does not run through NotifyParent, so an override of that method does not see these records.
LRESULT CZRTabCtrl::OnCtrlNotify(WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    return parent != nullptr ? parent->SendMessage(WM_USER_CTRLNOTIFY, wParam, lParam) : 0;
}
