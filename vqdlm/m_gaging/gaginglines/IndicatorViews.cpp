/*
 * Small status windows that draw themselves from stored members. A setter keeps the new value and
 * invalidates the window, and OnPaint later derives the whole picture from the client size and
 * those members. The CIndicatorWnd views share an erase handler that fills with m_BkColor; a
 * changed value skips that erase, so their paint code itself refills the places an earlier value
 * may have blackened. CGraphicView and CStateLED stand outside that base and paint their full
 * area.
 */
#include "vqdlm/m_gaging/gaginglines/IndicatorViews.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_gaging/gaginglines/GagingLine.h"
#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"
#include "vqdlm/m_gaging/gaginglines/internal/LineColours.h"

#include <algorithm>
#include <cstring>

namespace {

// A font of the face and weight whose height is `height` device pixels in the context's units;
// all other attributes zero.
void MakeFont(CFont& font, CDC& dc, const char* face, int height, int weight)
{
    // lfHeight is read in logical units, so the pixel height is converted first. A positive
    // lfHeight asks for the height of the character cell, not of the characters alone.
    CPoint size(0, height);
    dc.DPtoLP(&size);
    LOGFONT description{};
    description.lfHeight = size.y;
    description.lfWeight = weight;
    // One byte less than the array is copied; the zeroed description supplies the terminator even
    // for a face name that is too long.
    std::strncpy(description.lfFaceName, face, sizeof description.lfFaceName - 1);
    font.CreateFontIndirect(&description);
}

}  // namespace

namespace Merlin {

BEGIN_MESSAGE_MAP(CIndicatorWnd, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CIndicatorWnd::~CIndicatorWnd()
{
    // The derived part is already gone here, so virtual calls made while the window is destroyed
    // resolve to this class.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CIndicatorWnd::Repaint()
{
    // A setter may run before the window is created: the value is kept and the first paint shows
    // it.
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CIndicatorWnd::SetBkColor(COLORREF color)
{
    if (color == m_BkColor)
        return;
    m_BkColor = color;
    // Erasing is needed here, unlike in Repaint: the views fill their boxes or cells but not the
    // gaps between them, which would keep the old colour.
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

BOOL CIndicatorWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BkColor);
    // TRUE tells Windows that the background is done.
    return TRUE;
}

BEGIN_MESSAGE_MAP(CToleranceView, CIndicatorWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CToleranceView::SetClass(unsigned char toleranceClass)
{
    if (toleranceClass == m_nClass)
        return;
    m_nClass = toleranceClass;
    Repaint();
}

void CToleranceView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int H = client.Height();
    // A width of 104 gives b = 20 and c = 20 - 6 = 14: boxes start at 0, 20, 40, 60 and 80 with
    // gaps of 6, and the last 4 pixels stay background.
    const int b = static_cast<int>(client.Width() / 5.0);  // box pitch
    const int c = b - b / 3;                               // box width
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    for (int i = 0; i < 5; ++i) {
        const int left = i * b;
        if (i == m_nClass) {
            dc.FillSolidRect(left, 0, c, H, kBlack);
        } else {
            // Repaint does not erase, so a box that was black before must be filled again. The
            // null brush then lets Rectangle draw the outline alone.
            dc.FillSolidRect(left, 0, c, H, m_BkColor);
            dc.Rectangle(left, 0, left + c, H);
        }
    }
    dc.SelectObject(previousBrush);
}

BEGIN_MESSAGE_MAP(CBitView, CIndicatorWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CBitView::SetBits(unsigned char bits)
{
    if (bits == m_nBits)
        return;
    m_nBits = bits;
    Repaint();
}

void CBitView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int H = client.Height();
    // A width of 80 gives a pitch of 10; each cell is drawn 9 wide, which leaves one background
    // column between neighbours.
    const int a = static_cast<int>(client.Width() * 0.125);  // cell pitch
    CFont digitFont;
    MakeFont(digitFont, dc, "Arial", H, FW_BOLD);
    CFont* previousFont = dc.SelectObject(&digitFont);
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_BkColor);
    for (int i = 0; i < 8; ++i) {
        const int left = i * a;
        // The mask moves from bit 7 at i = 0 to bit 0 at i = 7, so bits of 0x05 blacken cells 5
        // and 7.
        if ((m_nBits & (0x80 >> i)) != 0) {
            dc.FillSolidRect(left, 0, a - 1, H, kBlack);
            CRect cell(left, 0, left + a - 1, H);
            dc.DrawText("1", 1, &cell, DT_CENTER | DT_VCENTER);
        } else {
            dc.FillSolidRect(left, 0, a - 1, H, m_BkColor);
            dc.Rectangle(left, 0, left + a - 1, H);
        }
    }
    // digitFont is declared after dc and so destroyed before it. It must be deselected first, as
    // GDI does not delete a font that is still selected.
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousFont);
}

BEGIN_MESSAGE_MAP(CTouchTrigger, CIndicatorWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CTouchTrigger::SetState(int state)
{
    if (state == m_nState)
        return;
    m_nState = state;
    Repaint();
}

// Takes two thirds of the height, but no more than a third of the width: 90 by 30 gives min(20,
// 30) = 20, while 45 by 30 gives min(20, 15) = 15.
int CTouchTrigger::BlockSize(int width, int height)
{
    return std::min(height - height / 3, width / 3);
}

void CTouchTrigger::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int a = BlockSize(W, H);
    // These three fills cover the whole client area: the block, the strip below it and everything
    // to its right. That removes the arrow, line and label of the previous state without an erase.
    dc.FillSolidRect(0, 0, a, a - 1, kBlack);
    dc.FillSolidRect(0, a - 1, a + 1, H - a + 1, m_BkColor);
    dc.FillSolidRect(a, 0, W - a, H, m_BkColor);
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* previousPen = dc.SelectObject(&pen);
    int c = 0;  // offset of the arrow's tip from the line
    // State 0 has the full line, the "0" under the block and the arrow's tip on the line. Any
    // other state has a shorter line and the arrow moved right by a.
    if (m_nState == 0) {
        dc.MoveTo(a, 0);
        dc.LineTo(a, H);
        CFont labelFont;
        // The label font is sized to the strip under the block: with H = 30 and a = 20 it is 12
        // high.
        MakeFont(labelFont, dc, "Arial", H - a + 2, 0);
        CFont* previousFont = dc.SelectObject(&labelFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(kBlack);
        CRect label(0, 0, a - 1, H + 1);
        dc.DrawText("0", 1, &label, DT_BOTTOM | DT_RIGHT | DT_SINGLELINE);
        dc.SelectObject(previousFont);
    } else {
        dc.MoveTo(a, 0);
        dc.LineTo(a, a + (H - a) / 2);
        c = a;
    }
    // With a = 20 the arrow spans x = 20 to 35 in state 0 and x = 40 to 55 otherwise; its tip is
    // on the left in both.
    const int d = c + static_cast<int>(1.75 * a);
    CBrush black(kBlack);
    CBrush* previousBrush = dc.SelectObject(&black);
    const POINT arrow[] = {{a + c, H / 2}, {d, H / 3}, {d, H - H / 3}};
    dc.Polygon(arrow, 3);
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
}

BEGIN_MESSAGE_MAP(CGraphicView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGraphicView::CGraphicView(CWnd* parent)
{
    // The window is made in the constructor, so the parent must already have its own window.
    Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), parent, 0);
}

CGraphicView::~CGraphicView()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CGraphicView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBlack);
}

}  // namespace Merlin

BEGIN_MESSAGE_MAP(CStateLED, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CStateLED::~CStateLED()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CStateLED::SetBkColor(COLORREF color)
{
    if (color == m_BkColor)
        return;
    m_BkColor = color;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CStateLED::SetState(COLORREF lampColor, unsigned char symbol)
{
    if (lampColor == m_LampColor && symbol == m_cSymbol)
        return;
    m_LampColor = lampColor;
    m_cSymbol = symbol;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

BOOL CStateLED::OnEraseBkgnd(CDC* /*dc*/)
{
    // Skipping the erase avoids a flash of background before each repaint.
    return TRUE;  // the paint covers the client area
}

void CStateLED::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPoint height(0, client.Height());
    dc.DPtoLP(&height);
    CFont font;
    // The font is made anew for each paint, so it follows the present client height, one unit
    // below it. The result is not needed: without the font file the symbol appears in a substitute
    // face.
    Merlin::LoadMerlin8Font(&font, height.y - 1, FW_NORMAL);
    dc.Draw3dRect(&client, RGB(128, 128, 128), RGB(255, 255, 255));
    // The fill stays one pixel inside the client area so that the frame, grey at the top and left
    // and white at the bottom and right, remains visible.
    dc.FillSolidRect(1, 1, client.Width() - 2, client.Height() - 2, m_LampColor);
    if (m_cSymbol != 0) {
        CFont* previous = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        const CString symbol = Merlin::SymbolText(m_cSymbol);
        CRect rect = client;
        dc.DrawText(symbol, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SelectObject(previous);
    }
    font.DeleteObject();
}
