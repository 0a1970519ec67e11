/*
 * Draws an owner-drawn button as a solid area with a 3D edge, from a brush that the constructor
 * and SetColor keep in step with the stored colour.
 */
#include "vqapp/tarvos/modules/addview/ColoredButton.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"

BEGIN_MESSAGE_MAP(CColoredButton, CButton)
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CColoredButton::CColoredButton() : m_color(::GetSysColor(COLOR_BTNFACE))
{
    m_brush.CreateSolidBrush(m_color);
}

CColoredButton::~CColoredButton()
{
    // The window goes while this class still draws it.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CColoredButton::CreateOnDialog(CWnd* parent, UINT id, const CRect& dialogUnits)
{
    CRect rect = dialogUnits;
    ::MapDialogRect(parent->GetSafeHwnd(), &rect);
    return Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, rect, parent, id);
}

void CColoredButton::SetColor(COLORREF color)
{
    m_color = color;
    // The old GDI brush is released first, because the wrapper holds one handle and creating over
    // it would lose the old one.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(color);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CColoredButton::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CRect rect(drawItem->rcItem);
    dc->FillRect(&rect, &m_brush);
    dc->DrawEdge(&rect, (drawItem->itemState & ODS_SELECTED) != 0 ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

UINT CColoredButton::OnGetDlgCode()
{
    // No default-push-button code is reported, so the dialog manager does not treat the swatch as
    // one.
    return DLGC_BUTTON;
}
