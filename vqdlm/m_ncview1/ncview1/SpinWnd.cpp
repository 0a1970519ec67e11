/*
 * Draws the bitmap whose number was last set, loading it afresh at each paint, so that only the
 * number is kept between paints.
 */
#include "vqdlm/m_ncview1/ncview1/SpinWnd.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"

BEGIN_MESSAGE_MAP(CSpinWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CSpinWnd::~CSpinWnd()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CSpinWnd::SetBitmap(UINT bitmapId)
{
    if (bitmapId == m_bitmapId)
        return;
    m_bitmapId = bitmapId;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CSpinWnd::OnPaint()
{
    // Made before the early returns because it validates the window; without it WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    if (m_bitmapId == 0)
        return;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(m_bitmapId))
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* const old = memory.SelectObject(&bitmap);
    dc.BitBlt(0, 0, kSide, kSide, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}
