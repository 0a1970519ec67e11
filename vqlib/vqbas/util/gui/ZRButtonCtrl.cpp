/*
 * Adds pictures to a standard push button in two independent ways. SetImage and SetImageList build
 * a list of state pictures and hand it to the button, which draws them itself; the arrow is drawn
 * by OnPaint after the button has finished.
 */
#include "vqlib/vqbas/util/gui/ZRButtonCtrl.h"

#include "platform/ui/AfxGdi.h"
#include "vqlib/vqbas/util/gui/ZRImageList.h"

BEGIN_MESSAGE_MAP(CZRButtonCtrl, CButton)
ON_WM_PAINT()
END_MESSAGE_MAP()

CZRButtonCtrl::CZRButtonCtrl() = default;

CZRButtonCtrl::~CZRButtonCtrl() = default;

void CZRButtonCtrl::OnPaint()
{
    Default();  // the button's own look first
    const HIMAGELIST arrows = m_arrowImages.GetSafeHandle();
    if (!m_bArrow || arrows == nullptr)
        return;
    int cx = 16;
    int cy = 16;
    if (!ImageList_GetIconSize(arrows, &cx, &cy)) {
        cx = 16;
        cy = 16;
    }
    CRect client;
    GetClientRect(client);
    // In a client area 100 wide and 24 high, a 16 by 16 arrow lands at 76, 4 and leaves 8 free on
    // the right.
    const CPoint at(client.right - (3 * cx) / 2, client.top + (client.Height() - cy) / 2);
    // Default has already completed the paint cycle, so a paint context would have nothing left to
    // draw in.
    CWindowDC dc(this);
    m_arrowImages.Draw(&dc, kArrowImage, at, ILD_TRANSPARENT);
}

bool CZRButtonCtrl::SetImage(int index, BOOL imageOnly)
{
    if (index == 0) {
        SetImageList(nullptr, 0, imageOnly);
        return true;
    }
    const HIMAGELIST strip = CreateResourceImageList(kButtonImagesBitmap, kButtonImagesMask, 0, ILC_COLOR32 | ILC_MASK);
    if (strip == nullptr)
        return false;
    SetImageList(strip, index, imageOnly);
    // The pictures were copied into m_imageList, so the strip can go.
    ImageList_Destroy(strip);
    return true;
}

void CZRButtonCtrl::SetImageList(HIMAGELIST list, int index, BOOL imageOnly)
{
    int cx = 0;
    int cy = 0;
    if (list == nullptr || !ImageList_GetIconSize(list, &cx, &cy) || cx <= 0 || cy <= 0) {
        list = nullptr;
        cx = 16;
        cy = 16;
    }
    m_imageList.DeleteImageList();
    m_imageList.Create(cx, cy, ILC_COLOR32 | ILC_MASK, kStateImages, 1);
    if (list != nullptr) {
        CBitmap states;
        CClientDC screen(nullptr);
        CDC dc;
        if (states.CreateBitmap(cx * kStateImages, cy, 1, 32, nullptr) && dc.CreateCompatibleDC(&screen)) {
            CBitmap* old = dc.SelectObject(&states);
            // Whatever the picture leaves uncovered keeps this colour and becomes see-through in
            // ImageList_AddMasked.
            dc.FillSolidRect(0, 0, cx * kStateImages, cy, kButtonImagesMask);
            // The fourth picture stands for the disabled button.
            for (int state = 0; state < kStateImages; ++state)
                DrawImage(&dc, list, index, CPoint(state * cx, 0), state == 3 ? TRUE : FALSE, TRUE);
            // Deselected first, because the image list cannot take a bitmap still selected into a
            // context. It cuts the strip by width: 128 by 16 becomes eight pictures.
            dc.SelectObject(old);
            ImageList_AddMasked(m_imageList.GetSafeHandle(), static_cast<HBITMAP>(states), kButtonImagesMask);
        }
    }
    BUTTON_IMAGELIST info{m_imageList.GetSafeHandle(), {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
    if (imageOnly) {
        if (GetSafeHwnd() != nullptr)
            SetWindowText("");
    } else {
        info.margin.left = cx / 2;
        info.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    }
    // The button uses the list by handle, so m_imageList must stay alive. Without a window nothing
    // is sent; call again once it exists.
    if (GetSafeHwnd() != nullptr)
        SendMessage(BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&info));
}
