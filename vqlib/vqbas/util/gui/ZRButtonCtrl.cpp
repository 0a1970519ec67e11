#include "vqlib/vqbas/util/gui/ZRButtonCtrl.h"

#include "platform/ui/AfxGdi.h"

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
    const CPoint at(client.right - (3 * cx) / 2, client.top + (client.Height() - cy) / 2);
    CWindowDC dc(this);
    m_arrowImages.Draw(&dc, kArrowImage, at, ILD_TRANSPARENT);
}
