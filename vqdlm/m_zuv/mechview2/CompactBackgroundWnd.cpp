#include "vqdlm/m_zuv/mechview2/CompactBackgroundWnd.h"

#include "platform/ui/GdiObjects.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cmath>

namespace MechView2 {

namespace {

void StackedUnit(CDC& dc, POINT top, const char* upper, POINT bottom, const char* lower, int x0, int x1, int y)
{
    dc.TextOut(top.x, top.y, CString(upper));
    dc.TextOut(bottom.x, bottom.y, CString(lower));
    dc.MoveTo(x0, y);
    dc.LineTo(x1, y);
}

}  // namespace

void CCompactBackgroundWnd::PaintContent(CDC& dc, const CRect& client)
{
    if (!IsOnline()) {
        CFont* previous = dc.SelectObject(&m_titleFont);
        dc.TextOut(client.Width() / 2 - 60, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE2"));
        dc.SelectObject(previous);
        return;
    }
    CFont* previousFont = dc.SelectObject(&m_captionFont);
    CGdiObject* previousBrush = dc.SelectStockObject(BLACK_BRUSH);
    dc.MoveTo(20, 20);
    int x = 20;
    for (double angle = 3.14159; angle < 9.424777; angle += 0.25)
        dc.LineTo(x++, 20 + static_cast<int>(8 * std::sin(angle)));
    dc.MoveTo(30, 36);
    dc.LineTo(35, 41);
    dc.LineTo(30, 46);
    dc.LineTo(30, 36);
    dc.FloodFill(32, 40, RGB(0, 0, 0));
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(23, 40, 43, 60);
    if (GetUnitMode() == 1)
        dc.TextOut(145, 19, CString("nm"));
    else
        StackedUnit(dc, {145, 11}, "µm", {150, 20}, "s", 143, 158, 22);
    StackedUnit(dc, {148, 41}, "1", {144, 50}, "min", 143, 158, 51);
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousFont);
}

}  // namespace MechView2
