/*
 * Draws and runs a push button without the system's button class. DrawFace reads the enabled state
 * and window text afresh at each paint, so the handlers only change a flag and invalidate. A press
 * sets m_pressed and takes the mouse capture. The release undoes both and posts the click to the
 * parent if the mouse is still over the button.
 */
#include "vqdlm/pageframe/commoncurveeditor/MenuButton.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

#include <algorithm>

namespace {

constexpr int kIconSize = 32;  // pixels

}  // namespace

BEGIN_MESSAGE_MAP(CMenuButton, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ENABLE()
END_MESSAGE_MAP()

BOOL CMenuButton::CreateButton(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The font is made once, on the first call, and kept for later paints.
    if (m_font.GetSafeHandle() == nullptr)
        Base::CreateGuiFont(&m_font, "Arial", 14, FW_NORMAL);
    return Create(nullptr, text, style | WS_CHILD, rect, parent, id, nullptr);
}

HICON CMenuButton::SetIcon(HICON icon)
{
    // The caller keeps ownership of both icons and must keep the new one alive while it is set.
    // Before the window exists the handle is only stored.
    const HICON previous = m_hIcon;
    m_hIcon = icon;
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
    return previous;
}

void CMenuButton::DrawFace(CDC* dc, const CRect& rect, bool pressed)
{
    const int height = rect.Height();
    if (dc->GetDeviceCaps(BITSPIXEL) > 8) {
        // For a height of 32, c is 11: rows 0 to 11 are RGB(250, 250, 248), as the step at row 11
        // is still 0, and row 31 has step -40, giving RGB(210, 210, 208). The max calls keep tall
        // buttons from going below 0.
        const int c = height / 3 + 1;
        auto rowColor = [c](int i) {
            if (i < c)
                return RGB(0xFA, 0xFA, 0xF8);
            const int step = 2 * (c - i);
            return RGB(std::max(250 + step, 0), std::max(250 + step, 0), std::max(248 + step, 0));
        };
        // Rows of one colour (the light top third, the black bottom of a tall button) in one fill.
        for (int i = 0; i < height;) {
            const COLORREF color = rowColor(i);
            int rows = 1;
            while (i + rows < height && rowColor(i + rows) == color)
                ++rows;
            dc->FillSolidRect(rect.left, rect.top + i, rect.Width(), rows, color);
            i += rows;
        }
    } else {
        dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    }
    CRect edge = rect;
    dc->DrawEdge(&edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    CRect textRect = rect;
    if (pressed)
        textRect.OffsetRect(1, 1);
    if (m_hIcon != nullptr) {
        const int x = textRect.left + (textRect.Width() - kIconSize) / 2;
        const int y = textRect.top + (textRect.Height() - kIconSize) / 2;
        const UINT state = IsWindowEnabled() ? DSS_NORMAL : DSS_DISABLED;
        ::DrawState(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(m_hIcon), 0, x, y, kIconSize,
                    kIconSize, DST_ICON | state);
        // An icon replaces the text entirely, so the window text is not read.
        return;
    }
    CString text;
    GetWindowText(text);
    CFont* oldFont = dc->SelectObject(&m_font);
    dc->SetBkMode(TRANSPARENT);
    const UINT format = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
    if (IsWindowEnabled()) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->DrawText(text, &textRect, format);
    } else {
        CRect shadow = textRect;
        shadow.OffsetRect(1, 1);
        dc->SetTextColor(RGB(255, 255, 255));
        dc->DrawText(text, &shadow, format);
        dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
        dc->DrawText(text, &textRect, format);
    }
    dc->SelectObject(oldFont);
}

void CMenuButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawFace(&dc, client, m_pressed);
}

BOOL CMenuButton::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CMenuButton::OnLButtonDown(UINT, CPoint)
{
    if (!IsWindowEnabled())
        return;
    m_pressed = true;
    // With the capture held, the release reaches this window even when the mouse has left it, so
    // m_pressed cannot stay set after a drag outside.
    SetCapture();
    Invalidate(FALSE);
}

void CMenuButton::OnLButtonUp(UINT, CPoint point)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    ReleaseCapture();
    Invalidate(FALSE);
    CRect client;
    GetClientRect(&client);
    // Posting lets this handler finish before the parent acts on the click. A release outside the
    // button cancels the click.
    if (client.PtInRect(point) && GetParent() != nullptr)
        GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CMenuButton::OnEnable(BOOL)
{
    // The greyed look depends on IsWindowEnabled at paint time, so a change of state needs a
    // repaint.
    Invalidate(FALSE);
}
