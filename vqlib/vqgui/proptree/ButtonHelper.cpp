/*
 * Passes a left-button press to the owner after the base class call returns; a null owner is
 * skipped.
 */
#include "vqlib/vqgui/proptree/ButtonHelper.h"

namespace PropTree {

BEGIN_MESSAGE_MAP(CButtonHelper, CButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CButtonHelper::OnLButtonDown(UINT nFlags, CPoint point)
{
    CButton::OnLButtonDown(nFlags, point);
    if (m_pOwner != nullptr)
        m_pOwner->OnButtonClicked();
}

}  // namespace PropTree
