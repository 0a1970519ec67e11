/*
 * Turns a static text into a link that fits its own width, changes its look under the mouse and
 * reports clicks to its parent. The mouse handlers keep m_bHover, take or release the mouse
 * capture with it and repaint at once; DrawLinkText reads the flag for colour and underline. A
 * changed text reaches AdjustSize through OnTextChanged. The window has to be subclassed before
 * SetLink can make the tool tip.
 */
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"

#include <memory>

namespace {

constexpr COLORREF kHyperLinkColor = RGB(0, 0, 127);
constexpr COLORREF kHyperLinkHoverColor = RGB(0, 0, 200);
constexpr int kHyperLinkEdgeInset = 3;  // pixels between an edge and the text

}  // namespace

BEGIN_MESSAGE_MAP(CZRStcHyperLink, CZRStcBasic)
ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CZRStcHyperLink::CZRStcHyperLink() = default;

CZRStcHyperLink::~CZRStcHyperLink() = default;

void CZRStcHyperLink::PreSubclassWindow()
{
    CZRStcBasic::PreSubclassWindow();
    // Without SS_NOTIFY a static sends no STN_CLICKED. The base must run first, as it stores the
    // text and style that AdjustSize reads; it sets the text directly, without OnTextChanged,
    // hence the explicit call below.
    ModifyStyle(0, SS_NOTIFY);
    AdjustSize();
}

void CZRStcHyperLink::SetLink(LPCTSTR toolTip, BOOL bold, BOOL prefix)
{
    m_bBold = bold;
    m_bPrefix = prefix;
    // Only the first call that can make the tool tip gives it its text.
    if (m_toolTip.Create(this, TRUE))
        m_toolTip.SetToolTip(toolTip != nullptr ? toolTip : "");
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CZRStcHyperLink::AdjustSize()
{
    if (!::IsWindow(m_hWnd))
        return;
    CRect rect;
    GetWindowRect(rect);
    // GetWindowRect gives screen coordinates, while SetWindowPos places a child window in its
    // parent's client coordinates.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(rect);
    int width = rect.Width();
    if (CDC* dc = GetDC()) {
        CFont* font = GetFont();
        CFont* previous = font != nullptr ? dc->SelectObject(font) : nullptr;
        width = dc->GetTextExtent(m_strText + "ww").cx;
        if (previous != nullptr)
            dc->SelectObject(previous);
        ReleaseDC(dc);
    }
    if (m_dwStyle & SS_CENTER) {
        // A window from 100 to 200 that needs 130 grows by 15 a side, to 85 and 215; one that
        // needs 131 also gets 130.
        const int grow = (width - rect.Width()) / 2;  // the same on both sides, rounded toward zero
        rect.left -= grow;
        rect.right += grow;
    } else if (m_dwStyle & SS_RIGHT) {
        rect.left = rect.right - width;
    } else {
        rect.right = rect.left + width;
    }
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

void CZRStcHyperLink::DrawThemed(CDC* dc, CRect rect)
{
    DrawLinkText(dc, rect);
}

void CZRStcHyperLink::DrawClassic(CDC* dc, CRect rect)
{
    DrawLinkText(dc, rect);
}

void CZRStcHyperLink::OnTextChanged()
{
    AdjustSize();
}

void CZRStcHyperLink::DrawLinkText(CDC* dc, CRect rect)
{
    if (m_strText.IsEmpty())
        return;
    const COLORREF color =
        IsWindowEnabled() ? (m_bHover ? kHyperLinkHoverColor : kHyperLinkColor) : ::GetSysColor(COLOR_BTNSHADOW);
    dc->SetTextColor(color);
    dc->SetBkMode(TRANSPARENT);

    // The window's font, bold when asked and underlined while hovering; without one the context's.
    std::unique_ptr<CRVFont> font;
    if (const auto windowFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) {
        LOGFONT logFont{};
        if (::GetObject(windowFont, sizeof(logFont), &logFont) != 0) {
            if (m_bBold)
                logFont.lfWeight = FW_BOLD;
            if (m_bHover)
                logFont.lfUnderline = TRUE;
            // Held by the outer pointer so that the font still exists when DrawText runs at the
            // end; the window's own font stays unchanged.
            font = std::make_unique<CRVFont>(dc, &logFont);
        }
    }

    if (HasEdge()) {
        rect.left += kHyperLinkEdgeInset;
        rect.right -= kHyperLinkEdgeInset;
    }
    UINT format = 0;
    // DT_VCENTER works only together with DT_SINGLELINE, so a text with line breaks is wrapped
    // from the top instead.
    if (m_strText.FindOneOf("\r\n") < 0) {
        format = DT_SINGLELINE | DT_VCENTER;
        if (m_dwStyle & 0x8000u)
            format |= DT_PATH_ELLIPSIS;
        if (m_dwStyle & 0x4000u)
            format |= DT_END_ELLIPSIS;
        if ((m_dwStyle & 0xC000u) == 0xC000u)
            format |= DT_WORD_ELLIPSIS;
    } else {
        format = DT_WORDBREAK;
    }
    // The alignment comes from the style stored at subclassing, because the live window lost those
    // bits when it became owner-drawn.
    if (m_dwStyle & SS_RIGHT)
        format |= DT_RIGHT;
    else if (m_dwStyle & SS_CENTER)
        format |= DT_CENTER;
    else
        format |= DT_LEFT;
    if (!m_bPrefix)
        format |= DT_NOPREFIX;
    dc->DrawText(m_strText, rect, format);
}

void CZRStcHyperLink::OnClicked()
{
    ::ReleaseCapture();
    CZRCtrlNotify notify(this, kZRCtrlNotifyLinkClicked, 0);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
}

void CZRStcHyperLink::OnMouseMove(UINT flags, CPoint point)
{
    CZRStcBasic::OnMouseMove(flags, point);
    if (m_bHover) {
        CRect client;
        GetClientRect(client);
        // The capture also delivers moves from outside the window, and such a point ends the
        // hover. Moves inside return early, so they cause no repaint.
        if (client.PtInRect(point))
            return;
        m_bHover = 0;
        ::ReleaseCapture();
    } else {
        m_bHover = 1;
        SetCapture();
        // Needed beside the capture: after a click has released it, outside moves no longer arrive
        // here, and the leave message has to end the hover.
        TrackMouse(this, TME_LEAVE, 0, FALSE);
    }
    Invalidate();
    UpdateWindow();
}

void CZRStcHyperLink::OnMouseLeave()
{
    m_bHover = 0;
    ::ReleaseCapture();
    Invalidate();
    UpdateWindow();
}

BOOL CZRStcHyperLink::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Returning TRUE ends the cursor handling, so the hand isn't replaced by the class cursor.
    if (const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND)) {
        ::SetCursor(hand);
        return TRUE;
    }
    return CZRStcBasic::OnSetCursor(wnd, hitTest, message);
}
