// OwnerDrawButtonHost: the BS_OWNERDRAW button. Every paint hands the parent a DRAWITEMSTRUCT with
// the paint context; the button itself only keeps the pushed state and turns the mouse and the
// space bar into BN_CLICKED, as the system's push buttons do.
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/internal/ControlHost.h"

namespace platform::ui::detail {

UINT OwnerDrawButtonHost::DialogCode() const
{
    return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
}

void OwnerDrawButtonHost::Paint()
{
    const HWND hwnd = Hwnd();
    PaintByOwner(ODT_BUTTON, (m_pushed ? ODS_SELECTED : 0u) | (GetFocus() == hwnd ? ODS_FOCUS : 0u) |
                                 (IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED));
}

void OwnerDrawButtonHost::SetPushed(bool pushed)
{
    if (m_pushed == pushed)
        return;
    m_pushed = pushed;
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void OwnerDrawButtonHost::Clicked()
{
    Busy busy(*this);  // the parent may destroy the button on its click
    NotifyCode(BN_CLICKED);
}

LRESULT OwnerDrawButtonHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = Hwnd();
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_GETDLGCODE:
        return DialogCode();
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!IsWindowEnabled(hwnd))
            return 0;  // a disabled button takes no input
        m_tracking = true;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        SetCapture(hwnd);
        SetPushed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (m_tracking) {
            RECT client;
            GetClientRect(hwnd, &client);
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetPushed(PtInRect(&client, point) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!m_tracking)
            return 0;
        m_tracking = false;
        const bool over = m_pushed;
        SetPushed(false);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (over)
            Clicked();
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (m_tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
            m_tracking = false;
            SetPushed(false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !m_tracking && IsWindowEnabled(hwnd)) {
            m_spaceDown = true;
            SetPushed(true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && m_spaceDown) {
            m_spaceDown = false;
            SetPushed(false);
            Clicked();
            return 0;
        }
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (message == WM_KILLFOCUS) {
            m_spaceDown = false;
            if (!m_tracking)
                SetPushed(false);
        }
        InvalidateRect(hwnd, nullptr, FALSE);  // the focus state is part of the drawing
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETSTATE:
        return (m_pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(wParam != 0);
        return 0;
    case BM_GETCHECK:
        return BST_UNCHECKED;
    case BM_SETIMAGE: {
        // Kept for the drawing code to ask for (BM_GETIMAGE); the button shows nothing itself.
        if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP)
            return 0;
        const HANDLE previous = wParam == IMAGE_ICON ? static_cast<HANDLE>(m_icon) : static_cast<HANDLE>(m_bitmap);
        m_icon = wParam == IMAGE_ICON ? reinterpret_cast<HICON>(lParam) : nullptr;
        m_bitmap = wParam == IMAGE_BITMAP ? reinterpret_cast<HBITMAP>(lParam) : nullptr;
        InvalidateRect(hwnd, nullptr, FALSE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case BM_GETIMAGE:
        return wParam == IMAGE_ICON     ? reinterpret_cast<LRESULT>(m_icon)
               : wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap)
                                        : 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd))
            Clicked();
        return 0;
    default:
        break;
    }
    return WindowHost::ControlProc(message, wParam, lParam);
}

}  // namespace platform::ui::detail
