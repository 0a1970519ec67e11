/*
 * Leaves the choice of scale to the painting. The setters store the number and invalidate only the
 * band it affects; OnPaint then switches m_coarse if the value calls for it and places ticks, bar
 * and marks through DrawnLength and DrawnLimit. Of several values set between two paintings, only
 * the last one counts.
 */
#include "vqdlm/pageframe/balwidgets/BarGraph.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

BEGIN_MESSAGE_MAP(CBarGraph, CBalWidget)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

const CRect kMarkBand(0, 0, 230, 19);
const CRect kScaleBand(0, 0, 230, 55);
const CRect kBarBand(5, 20, 220, 34);
constexpr int kFineEnd = 200;
constexpr int kPastTheEnd = 220;

}  // namespace

CBarGraph::CBarGraph()
{
    Base::CreateGuiFont(&m_font, "Arial", 12, FW_NORMAL);
}

void CBarGraph::SetLimit(int& stored, int limit)
{
    if (limit == stored)
        return;
    stored = limit;
    if (GetSafeHwnd() != nullptr)
        InvalidateRect(&kMarkBand, TRUE);
}

void CBarGraph::SetLimit1(int limit)
{
    SetLimit(m_limit1, limit);
}

void CBarGraph::SetLimit2(int limit)
{
    SetLimit(m_limit2, limit);
}

void CBarGraph::SetValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    if (GetSafeHwnd() == nullptr)
        return;
    // OnPaint makes the switch later, so this foretells it: in the fine scale 191 redraws the
    // whole scale, in the coarse one 160 redraws only the bar and 159 the scale. The bar band
    // needs no erasing, as OnPaint fills both its black and its empty part.
    const bool switches = m_coarse ? value < kLowerSwitch : value > kUpperSwitch;
    if (switches)
        InvalidateRect(&kScaleBand, TRUE);
    else
        InvalidateRect(&kBarBand, FALSE);
}

int CBarGraph::DrawnLength(int value) const
{
    return m_coarse ? value / 5 : value;
}

int CBarGraph::DrawnLimit(int limit) const
{
    if (m_coarse)
        return limit / 5;
    // A fine limit of 800 goes to 220, beyond the scale's end at 200; the coarse scale puts it at
    // 160.
    return limit > kFineEnd ? kPastTheEnd : limit;
}

void CBarGraph::DrawMark(CDC& dc, const char* caption, int position)
{
    dc.TextOut(position + 1, -1, CString(caption));
    // The triangle outlined, then flood-filled with the black brush from inside.
    dc.MoveTo(position + 2, 10);
    dc.LineTo(position + 8, 10);
    dc.LineTo(position + 5, 18);
    dc.LineTo(position + 2, 10);
    dc.FloodFill(position + 5, 12, RGB(0, 0, 0));
}

void CBarGraph::OnPaint()
{
    CPaintDC dc(this);
    if (m_value > kUpperSwitch && !m_coarse)
        m_coarse = TRUE;
    else if (m_value < kLowerSwitch && m_coarse)
        m_coarse = FALSE;

    dc.SetBkMode(TRANSPARENT);
    CFont* previousFont = dc.SelectObject(&m_font);
    CGdiObject* previousBrush = dc.SelectStockObject(BLACK_BRUSH);
    for (int y : {35, 36}) {
        dc.MoveTo(5, y);
        dc.LineTo(205, y);
    }
    const int step = m_coarse ? 200 : 40;
    for (int tick = 0; tick <= 10; ++tick) {
        const int x = 5 + 20 * tick;
        dc.MoveTo(x, 35);
        dc.LineTo(x, tick % 5 == 0 ? 45 : 40);
        if (tick % 2 == 0) {
            const int number = tick / 2 * step;
            // Shifts the caption left by its number of digits to sit under the tick: 0 by 1 pixel,
            // 80 by 5, 200 by 8.
            const int left = number < 10 ? x - 1 : number < 100 ? x - 5 : x - 8;
            CString caption;
            caption.Format("%d", number);
            dc.TextOut(left, 45, caption);
        }
    }
    const int bar = DrawnLength(m_value);
    // The right edge is exclusive: a length of 38 blackens columns 5 to 43, and a value of 0 still
    // blackens column 5.
    CRect filled(5, 20, bar + 6, 34);
    dc.FillSolidRect(&filled, RGB(0, 0, 0));
    CRect rest(bar + 6, 20, 206, 34);
    dc.FillRect(&rest, &m_brush);
    DrawMark(dc, "L1", DrawnLimit(m_limit1));
    DrawMark(dc, "L2", DrawnLimit(m_limit2));
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousFont);
}
