/*
 * Shows one of ten pictures chosen by a 1-based index. The identifiers start at 0, so one of the
 * two bitmap setters has to run before the first painting; after that SetMode stores the state and
 * asks for a repaint only when index or inversion changed.
 */
#include "vqdlm/pageframe/balwidgets/BALMode.h"

#include "platform/ui/DeviceContext.h"

BEGIN_MESSAGE_MAP(CBALMode, CBalWidget)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CBALMode::SetDefaultBitmaps()
{
    const WORD ids[kModes] = {5001, 5003, 5008, 5007, 5011, 5009, 5010, 5020, 5013, 15026};
    for (int i = 0; i < kModes; ++i)
        m_bitmaps[i] = ids[i];
}

void CBALMode::SetBitmaps(const WORD (&ids)[kModes])
{
    for (int i = 0; i < kModes; ++i)
        m_bitmaps[i] = ids[i];
}

void CBALMode::SetMode(int index, int inverted)
{
    if (index > kModes)
        return;
    m_index = index;
    m_inverted = inverted;
    if (index != m_lastIndex || inverted != m_lastInverted) {
        if (GetSafeHwnd() != nullptr)
            Invalidate(TRUE);
        m_lastIndex = index;
        m_lastInverted = inverted;
    }
}

void CBALMode::OnPaint()
{
    CPaintDC dc(this);
    if (m_index <= 0)
        return;
    DrawPicture(dc, m_bitmaps[m_index - 1], 0, 2, m_inverted != 0);
    dc.MoveTo(0, 0);
    dc.LineTo(77, 0);
    dc.LineTo(77, 71);
    dc.LineTo(0, 71);
    dc.MoveTo(0, 1);
    dc.LineTo(76, 1);
    dc.LineTo(76, 70);
    dc.LineTo(0, 70);
    // LineTo leaves out its end point, so the last pixel of both bottom lines is set by hand.
    dc.SetPixel(0, 70, RGB(0, 0, 0));
    dc.SetPixel(0, 71, RGB(0, 0, 0));
}
