// PropTree::CEditHelper: events of the spin-edit item's edit field (see EditHelper.h).
#include "vqlib/vqgui/proptree/EditHelper.h"

#include "platform/ui/DeviceContext.h"

namespace PropTree {

// The parent sends the control's own notifications back to it, so the field handles them here and
// the parent needs no entries for them.
BEGIN_MESSAGE_MAP(CEditHelper, CEdit)
ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocusReflect)
ON_CONTROL_REFLECT(EN_CHANGE, OnChangeReflect)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
END_MESSAGE_MAP()

CEditHelper::CEditHelper(CEditHelperEvents* pOwner) : m_pOwner(pOwner)
{
    m_Brush.CreateSolidBrush(RGB(255, 255, 255));
}

CEditHelper::~CEditHelper()
{
    DeleteBrush();
    DestroyWindow();
}

void CEditHelper::OnKillFocusReflect()
{
    if (m_pOwner)
        m_pOwner->OnEditKillFocus();
}

void CEditHelper::OnChangeReflect()
{
    if (m_pOwner)
        m_pOwner->OnEditChanged();
}

HBRUSH CEditHelper::CtlColor(CDC* pDC, UINT /*nCtlColor*/)
{
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    // The control paints its background with this brush after the return, so the member must keep
    // the handle alive meanwhile.
    return static_cast<HBRUSH>(m_Brush);
}

void CEditHelper::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pOwner)
        m_pOwner->OnEditKeyDown(nChar, nRepCnt, nFlags);
    // The owner has handled the key first and may have destroyed the window in doing so, hence the
    // test before the base class gets it.
    if (::IsWindow(m_hWnd))
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CEditHelper::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pOwner)
        m_pOwner->OnEditKeyUp(nChar, nRepCnt, nFlags);
    // The same test as for key presses, since the owner's handler ran first.
    if (::IsWindow(m_hWnd))
        CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
}

}  // namespace PropTree
