/*
 * Paints one bitmap resource inside a one-pixel frame and repaints when another picture number is
 * set. SetPicture turns the number into a resource identifier at once, but the bitmap is loaded
 * anew in every paint and released at its end.
 */
#include "vqdlm/m_gaging/gaging/frame/MerlinBitmap.h"

#include "platform/ui/DeviceContext.h"

namespace Gaging {

BEGIN_MESSAGE_MAP(CMerlinBitmap, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CMerlinBitmap::~CMerlinBitmap()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

UINT CMerlinBitmap::ResourceOf(int number)
{
    // 9 lies inside the range below, so it must be tested first; otherwise it would give 14088 + 9
    // = 14097.
    if (number == 9)
        return kPictureNine;
    if (number >= 0 && number <= 22)
        return kFirstPicture + static_cast<UINT>(number);
    return kNoPicture;
}

void CMerlinBitmap::SetPicture(int number)
{
    m_nPicture = number;
    m_nResourceId = ResourceOf(number);
    if (::IsWindow(m_hWnd))
        Invalidate();
}

void CMerlinBitmap::OnPaint()
{
    CPaintDC dc(this);
    CBitmap picture;
    picture.LoadBitmap(m_nResourceId);
    // Rectangle leaves out its right and bottom edge, so the border runs from 0 to 211 and 0 to 91
    // and encloses exactly 210 x 90 pixels.
    dc.Rectangle(0, 0, kWidth + 2, kHeight + 2);
    if (picture.GetSafeHandle() == nullptr)
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* previous = memory.SelectObject(&picture);
    dc.BitBlt(1, 1, kWidth, kHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
}

}  // namespace Gaging
