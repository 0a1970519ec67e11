/*
 * Draws a single line of text, optionally with an inverted stretch and a second text at the right
 * edge. The setters store their argument and invalidate without erasing; OnPaint fills the
 * background and then draws first text, highlight and second text in that order. Fonts are
 * borrowed by pointer and not deleted here, so whoever sets one must keep it alive or clear the
 * pointer first. A left click is also reported to the parent window.
 */
#include "vqdlm/m_gaging/gaginglines/SmartLabel.h"

#include "platform/ui/DeviceContext.h"

BEGIN_MESSAGE_MAP(CSmartLabel, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSmartLabel::~CSmartLabel()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CSmartLabel::Repaint()
{
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CSmartLabel::SetBkColor(COLORREF color)
{
    if (color == m_BkColor)
        return;
    m_BkColor = color;
    Repaint();
}

void CSmartLabel::SetTextColor(COLORREF color)
{
    // Sets both colours, so a different second colour has to be set after this call.
    m_TextColor = color;
    m_SecondTextColor = color;
    Repaint();
}

void CSmartLabel::SetSecondTextColor(COLORREF color)
{
    m_SecondTextColor = color;
    Repaint();
}

void CSmartLabel::SetText(const CString& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    Repaint();
}

void CSmartLabel::SetSecondText(const CString& text)
{
    if (text == m_SecondText)
        return;
    m_SecondText = text;
    Repaint();
}

void CSmartLabel::SetFont(CFont* font)
{
    // There is no test for an unchanged pointer, since the same CFont object may hold a newly made
    // font.
    m_pFont = font;
    Repaint();
}

void CSmartLabel::SetSecondFont(CFont* font)
{
    m_pSecondFont = font;
    Repaint();
}

void CSmartLabel::SetAlignLeft()
{
    m_nAlignment = AlignLeft;
    Repaint();
}

void CSmartLabel::SetAlignCenter()
{
    m_nAlignment = AlignCenter;
    Repaint();
}

void CSmartLabel::SetAlignRight()
{
    m_nAlignment = AlignRight;
    Repaint();
}

void CSmartLabel::SetHighlight(int first, int end)
{
    // The range includes first and excludes end; an empty one turns the highlight off. OnPaint
    // checks it against the text, which may change later.
    m_nHighlightFirst = first;
    m_nHighlightEnd = end;
    Repaint();
}

UINT CSmartLabel::AlignmentFormat() const
{
    switch (m_nAlignment) {
    case AlignCenter:
        return DT_CENTER;
    case AlignRight:
        return DT_RIGHT;
    default:
        return DT_LEFT;
    }
}

BOOL CSmartLabel::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;  // the paint fills the whole client area
}

void CSmartLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_BkColor);
    dc.SetTextColor(m_TextColor);
    dc.SetBkMode(TRANSPARENT);
    // Without a usable font the alignment is ignored, and neither highlight nor second text is
    // drawn.
    if (m_pFont == nullptr || m_pFont->GetSafeHandle() == nullptr) {
        CRect rect = client;
        dc.DrawText(m_Text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    CFont* previous = dc.SelectObject(m_pFont);
    const UINT format = AlignmentFormat() | DT_VCENTER | DT_SINGLELINE;
    CRect rect = client;
    dc.DrawText(m_Text, &rect, format);
    // Only the start must lie within the text, as Mid cuts off an end beyond it. A range of 2 to 5
    // takes the characters 2, 3 and 4.
    if (m_nHighlightFirst < m_nHighlightEnd && m_nHighlightFirst >= 0 && m_nHighlightFirst < m_Text.GetLength()) {
        const CString inverted = m_Text.Mid(m_nHighlightFirst, m_nHighlightEnd - m_nHighlightFirst);
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        // Opaque mode fills the character cells with the text colour, so the inverted text covers
        // the normal one already drawn.
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(m_TextColor);
        dc.SetTextColor(m_BkColor);
        CRect invertedRect = client;
        invertedRect.left += metrics.tmAveCharWidth * m_nHighlightFirst;
        dc.DrawText(inverted, &invertedRect, format);
        dc.SetBkMode(TRANSPARENT);
    }
    dc.SetTextColor(m_SecondTextColor);
    dc.SetBkColor(m_BkColor);
    // If no second font is usable, the first stays selected and serves the second text too.
    if (m_pSecondFont != nullptr && m_pSecondFont->GetSafeHandle() != nullptr)
        dc.SelectObject(m_pSecondFont);
    CRect secondRect = client;
    dc.DrawText(m_SecondText, &secondRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(previous);
}

void CSmartLabel::OnLButtonDown(UINT flags, CPoint point)
{
    CWnd* parent = GetParent();
    // Posted, not sent, so the parent acts on it after this handler has returned. Flags and
    // position go out as 0, so the parent cannot tell where the click fell.
    if (parent != nullptr)
        parent->PostMessage(WM_LBUTTONDOWN, 0, 0);
    CWnd::OnLButtonDown(flags, point);
}
