/*
 * Draws the column from a mode, four picture ids and a current cell. SetSegment turns the segment
 * into a cell by the mode in force at that moment, so SetMode has to be called before it; SetMode
 * alone redraws nothing.
 */
#include "vqdlm/pageframe/balwidgets/SBAMode.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

BEGIN_MESSAGE_MAP(CSBAMode, CBalWidget)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CSBAMode::SetMode(int mode)
{
    if (mode == 3 || mode == 4)
        m_mode = mode;
}

void CSBAMode::SetBitmaps(WORD first, WORD second, WORD third, WORD fourth)
{
    m_bitmaps[0] = first;
    m_bitmaps[1] = second;
    m_bitmaps[2] = third;
    m_bitmaps[3] = fourth;
}

void CSBAMode::SetSegment(int segment)
{
    m_segment = (m_mode == 4 || segment == 0) ? segment : segment + 1;
    if (m_segment != m_lastSegment) {
        if (GetSafeHwnd() != nullptr)
            Invalidate(TRUE);
        m_lastSegment = m_segment;
    }
}

void CSBAMode::OnPaint()
{
    CPaintDC dc(this);
    // Mode 3 leaves out the top cell, and the frame then starts at 35 instead of 0.
    const int first = m_mode == 4 ? 1 : 2;
    for (int cell = first; cell <= 4; ++cell)
        DrawPicture(dc, m_bitmaps[cell - 1], 2, 2 + 35 * (cell - 1), cell == m_segment);
    // Without the empty brush, Rectangle would paint over the pictures just drawn.
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    const int top = m_mode == 4 ? 0 : 35;
    dc.Rectangle(0, top, 42, 142);
    dc.Rectangle(1, top + 1, 41, 141);
    for (int y : {35, 36, 70, 71, 105, 106}) {
        dc.MoveTo(0, y);
        dc.LineTo(42, y);
    }
    dc.SelectObject(previousBrush);
}
