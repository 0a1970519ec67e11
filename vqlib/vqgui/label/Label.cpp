/*
 * Paints a static control in its own colours and reports text changes to its parent. The setters
 * store a colour and request a repaint. Painting then goes one of two ways: the static's own
 * drawing, which gets text colour and brush through CtlColor, or DrawShadedRect when the shaded
 * flag is set.
 */
#include "vqlib/vqgui/label/Label.h"

BEGIN_MESSAGE_MAP(CLabel, CStatic)
ON_WM_DESTROY()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_PAINT()
END_MESSAGE_MAP()

CLabel::CLabel() : m_backColour(::GetSysColor(COLOR_BTNFACE))
{
    m_brush.CreateSolidBrush(m_backColour);
}

CLabel::~CLabel()
{
    m_brush.DeleteObject();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CLabel::SetBkColor(COLORREF colour)
{
    m_shaded = 0;
    m_backColour = colour;
    // The old brush goes first because a CBrush holds one handle at a time; a handle taken earlier
    // from GetBkBrush ends here.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(colour);
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CLabel::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CLabel::SetNotification(UINT message, WPARAM wParam)
{
    m_notify = TRUE;
    m_notifyMessage = message;
    m_notifyWParam = wParam;
}

LRESULT CLabel::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_notify && message == WM_SETTEXT) {
        CWnd* parent = GetParent();
        // Posted rather than sent, so a parent on the same thread handles it after the static has
        // taken the text.
        if (parent != nullptr)
            parent->PostMessage(m_notifyMessage, m_notifyWParam, lParam);
    }
    return CStatic::DefWindowProc(message, wParam, lParam);
}

void CLabel::OnDestroy()
{
    CStatic::OnDestroy();
    m_brush.DeleteObject();
}

void CLabel::OnPaint()
{
    if (!m_shaded) {
        // No CPaintDC may be made on this path: it would validate the update region before the
        // static control paints.
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawShadedRect(&dc, client, m_backColour);
}

HBRUSH CLabel::CtlColor(CDC* dc, UINT)
{
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_textColour);
    return static_cast<HBRUSH>(m_brush);
}

void DrawShadedRect(CDC* dc, const RECT& rect, COLORREF colour)
{
    const int height = rect.bottom - rect.top;
    if (height < 1)
        return;
    const int third = static_cast<int>(height / 3.0 + 1.0);
    for (int i = 0; i < height; ++i) {
        COLORREF line = colour;
        if (i >= third) {
            const int change = 3 * (third - i);
            const auto channel = [change](int value) { return static_cast<BYTE>((value + change) & 0xFF); };
            line = RGB(channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)));
        }
        CPen pen(PS_SOLID, 1, line);
        CPen* previous = dc->SelectObject(&pen);
        dc->MoveTo(rect.left, rect.top + i);
        dc->LineTo(rect.right, rect.top + i);
        dc->SelectObject(previous);
    }
}
