/*
 * Paints one line of text scaled to its view, from state that two messages set. The configuration
 * message stores an alignment code and the view-text message copies the caller's string; both
 * leave the drawing to the paint handler by invalidating the window. Painting goes from back to
 * front: background, sunken lines, selection frame, then text. The font is worked out afresh from
 * the client size and text length at each paint, so no font has to be kept in step with either.
 */
#include "vqdlm/m_label/label/LabelWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLabelFontMargin = 7;  // client height less this is the font height
constexpr int kLabelTextInset = 4;
constexpr COLORREF kLabelShadowColour = RGB(113, 111, 100);

// The sunken frame: the shadow line above and left, the white line right and below (the other
// pages draw them the other way round, raised).
void DrawLabelSunkenLines(CDC* dc, const CRect& client)
{
    CPen shadow;
    shadow.CreatePen(PS_SOLID, 1, kLabelShadowColour);
    CPen* const oldPen = dc->SelectObject(&shadow);
    dc->MoveTo(client.right - 4, 3);
    dc->LineTo(3, 3);
    dc->LineTo(3, client.bottom - 4);
    dc->SelectStockObject(WHITE_PEN);
    dc->MoveTo(client.right - 4, 4);
    dc->LineTo(client.right - 4, client.bottom - 4);
    // LineTo leaves out its end point, so going to 2 colours the corner pixel at column 3.
    dc->LineTo(2, client.bottom - 4);
    dc->SelectObject(oldPen);
}

UINT LabelPlacement(int alignment)
{
    const UINT line = DT_SINGLELINE | DT_VCENTER;
    switch (alignment) {
    case CLabelWindow::kAlignCentre:
        return line | DT_CENTER;
    case CLabelWindow::kAlignRight:
        return line | DT_RIGHT;
    default:
        return line | DT_LEFT;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CLabelWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_SETVIEWTEXT, OnSetViewText)
END_MESSAGE_MAP()

CLabelWindow::CFontSize CLabelWindow::FontSizeFor(int width, int height, int characters)
{
    const int fontHeight = height - kLabelFontMargin;
    // The two extra characters leave some room at the sides and keep the divisor above zero for an
    // empty text.
    return {fontHeight, std::min(fontHeight / 2, (width - kLabelFontMargin) / (characters + 2))};
}

CLabelWindow::~CLabelWindow()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

int CLabelWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    TakeFrameColors(m_InactiveColor, m_ActiveColor);
    return 0;
}

void CLabelWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_InactiveColor);
    dc.SetBkMode(TRANSPARENT);
    DrawLabelSunkenLines(&dc, client);
    // An unselected view gets its frame in the background colour, which makes it invisible.
    PageFrame::DrawSelectionFrame(&dc, client, IsSelectedView() ? m_ActiveColor : m_InactiveColor);

    const CFontSize size = FontSizeFor(client.Width(), client.Height(), m_strText.GetLength());
    LOGFONT description{};
    // A positive height asks for the height of the whole character cell, not of the letters alone.
    description.lfHeight = size.height;
    description.lfWidth = size.width;
    std::strncpy(description.lfFaceName, "Arial", sizeof description.lfFaceName - 1);
    CFont font;
    font.CreateFontIndirect(&description);
    CFont* const oldFont = dc.SelectObject(&font);
    CRect textRect = client;
    textRect.DeflateRect(kLabelTextInset, kLabelTextInset);
    dc.DrawText(m_strText, &textRect, LabelPlacement(m_nAlignment));
    // The font must be out of the device context before it is deleted.
    dc.SelectObject(oldFont);
    font.DeleteObject();
}

LRESULT CLabelWindow::OnConfigWindow(WPARAM /*wParam*/, LPARAM lParam)
{
    const int alignment = static_cast<int>(lParam);
    if (alignment != m_nAlignment) {
        m_nAlignment = alignment;
        Invalidate();
    }
    return 1;
}

LRESULT CLabelWindow::OnSetViewText(WPARAM /*wParam*/, LPARAM lParam)
{
    // A null pointer keeps the old text. The string is copied, so the sender may drop its own
    // after the call.
    if (const auto* text = reinterpret_cast<const CString*>(lParam))
        m_strText = *text;
    Invalidate(FALSE);
    return 1;
}
