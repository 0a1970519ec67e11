/*
 * Keeps one brush in step with the background colour and lends it to the edit control for
 * painting.
 */
#include "vqdlm/pageframe/infownd/InfoWnd.h"

BEGIN_MESSAGE_MAP(CInfoWnd, CEdit)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CInfoWnd::CInfoWnd()
{
    m_Brush.CreateSolidBrush(m_BkColor);
}

CInfoWnd::~CInfoWnd()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_Brush.DeleteObject();
}

void CInfoWnd::SetBkColor(COLORREF color)
{
    m_BkColor = color;
    m_Brush.DeleteObject();
    m_Brush.CreateSolidBrush(color);
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

HBRUSH CInfoWnd::CtlColor(CDC* pDC, UINT /*nCtlColor*/)
{
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(m_BkColor);
    // The brush remains this object's property; whoever receives the handle must not delete it.
    return static_cast<HBRUSH>(m_Brush);
}
