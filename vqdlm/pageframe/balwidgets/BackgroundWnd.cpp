#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"

#include "platform/ui/DcFill.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

#include <cmath>

BEGIN_MESSAGE_MAP(CBackgroundWnd, CBalWidget)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// A fraction bar unit: `top` over `bottom`, the bar from x0 to x1 at y.
void StackedUnit(CDC& dc, POINT top, const char* upper, POINT bottom, const char* lower, int x0, int x1, int y)
{
    dc.TextOut(top.x, top.y, CString(upper));
    dc.TextOut(bottom.x, bottom.y, CString(lower));
    dc.MoveTo(x0, y);
    dc.LineTo(x1, y);
}

}  // namespace

CBackgroundWnd::CBackgroundWnd()
{
    Base::CreateGuiFont(&m_captionFont, "Arial", 12, FW_NORMAL);
    Base::CreateBoldGuiFont(&m_titleFont);
}

void CBackgroundWnd::SetActive(BOOL active)
{
    m_active = active;
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CBackgroundWnd::SetOffline(BOOL offline)
{
    m_online = !offline;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CBackgroundWnd::SetUnitMode(int mode)
{
    if (mode >= 0)
        m_unitMode = mode;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CBackgroundWnd::PaintContent(CDC& dc, const CRect& client)
{
    CFont* previousFont = dc.SelectObject(&m_titleFont);
    dc.TextOut(20, 20, GetText("BALANCING"));
    if (m_online) {
        dc.SelectObject(&m_captionFont);
        CGdiObject* previousBrush = dc.SelectStockObject(BLACK_BRUSH);
        // The unbalance symbol: one period of a sine, one pixel per step.
        dc.MoveTo(90, 140);
        int x = 90;
        for (double angle = 3.14159; angle < 9.424777; angle += 0.25)
            dc.LineTo(x++, 140 + static_cast<int>(8 * std::sin(angle)));
        // The speed symbol: an arrow head outlined, then flood-filled black from inside, on a circle.
        dc.MoveTo(100, 156);
        dc.LineTo(105, 161);
        dc.LineTo(100, 166);
        dc.LineTo(100, 156);
        dc.FloodFill(102, 160, RGB(0, 0, 0));
        dc.SelectStockObject(NULL_BRUSH);
        dc.Ellipse(93, 160, 113, 180);
        if (m_unitMode == 1)
            dc.TextOut(215, 139, CString("nm"));
        else
            StackedUnit(dc, {215, 131}, "µm", {220, 140}, "s", 213, 228, 142);
        StackedUnit(dc, {255, 85}, "µm", {260, 94}, "s", 253, 268, 96);
        StackedUnit(dc, {218, 161}, "1", {214, 170}, "min", 213, 228, 171);
        dc.SelectObject(previousBrush);
    } else {
        dc.TextOut(40, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE"));
    }
    dc.SelectObject(previousFont);
}

void CBackgroundWnd::PaintEtchedEdge(CDC& dc, int width, int height)
{
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, kShadow);
    CPen* previous = dc.SelectObject(&white);
    dc.MoveTo(width - 4, 3);
    dc.LineTo(3, 3);
    dc.LineTo(3, height - 4);
    dc.SelectObject(&shadow);
    dc.MoveTo(width - 4, 4);
    dc.LineTo(width - 4, height - 4);
    dc.LineTo(2, height - 4);
    dc.SelectObject(previous);
}

void CBackgroundWnd::PaintSelectionRectangles(CDC& dc, int width, int height, COLORREF colour)
{
    CPen frame(PS_SOLID, 1, colour);
    CPen* previous = dc.SelectObject(&frame);
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    for (int i = 0; i < 3; ++i)
        dc.Rectangle(i, i, width - i, height - i);
    dc.SelectObject(previousBrush);
    dc.SelectObject(previous);
}

void CBackgroundWnd::PaintFrame(CDC& dc, const CRect& client)
{
    PaintEtchedEdge(dc, client.Width(), client.Height());
    PaintSelectionRectangles(dc, client.Width(), client.Height(), m_active ? m_activeColour : m_bkColour);
}

void CBackgroundWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    PaintContent(dc, client);
    PaintFrame(dc, client);
}
