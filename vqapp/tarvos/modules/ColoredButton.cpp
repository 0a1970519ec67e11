/*
 * Paints a colour swatch from a brush and turns a mouse press and release into a button click for
 * the parent. The press flag drives both the drawn edge and the click, and mouse capture ties the
 * two mouse messages together.
 */
#include "vqapp/tarvos/modules/ColoredButton.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"

BEGIN_MESSAGE_MAP(CColoredButton, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CColoredButton::CColoredButton() : m_color(::GetSysColor(COLOR_BTNFACE))
{
    m_brush.CreateSolidBrush(m_color);
}

CColoredButton::~CColoredButton()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CColoredButton::CreateOnDialog(CWnd* parent, UINT id, const CRect& dialogUnits)
{
    CRect rect = dialogUnits;
    ::MapDialogRect(parent->GetSafeHwnd(), &rect);
    return Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id, nullptr);
}

void CColoredButton::SetColor(COLORREF color)
{
    m_color = color;
    // The old brush must be released before the CBrush object can take a new one.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(color);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CColoredButton::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillRect(&rect, &m_brush);
    dc.DrawEdge(&rect, m_bPressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

BOOL CColoredButton::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;  // the paint fills every pixel
}

void CColoredButton::OnLButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    m_bPressed = true;
    // Capture brings the release here even when the mouse has left the swatch; otherwise it would
    // stay drawn as pressed.
    SetCapture();
    Invalidate(FALSE);
}

void CColoredButton::OnLButtonUp(UINT /*flags*/, CPoint point)
{
    if (!m_bPressed)
        return;
    m_bPressed = false;
    if (GetCapture() == this)
        ::ReleaseCapture();
    Invalidate(FALSE);
    CRect rect;
    GetClientRect(&rect);
    // Releasing outside the swatch cancels the click.
    if (rect.PtInRect(point) && GetParent() != nullptr)
        GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
}

UINT CColoredButton::OnGetDlgCode()
{
    return DLGC_BUTTON;
}
