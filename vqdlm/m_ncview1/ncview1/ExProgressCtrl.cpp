/*
 * Keeps position, text and stale flag as plain state that OnPaint turns into the whole picture.
 * The setters store first and touch the window only while it exists, so what is set before
 * creation shows at the first paint. Repaints are asked for without erasing, since OnPaint covers
 * the client area itself.
 */
#include "vqdlm/m_ncview1/ncview1/ExProgressCtrl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"

#include <cmath>

BEGIN_MESSAGE_MAP(CExProgressCtrl, CProgressCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

CExProgressCtrl::CExProgressCtrl() : m_background(::GetSysColor(COLOR_BTNFACE)) {}

CExProgressCtrl::~CExProgressCtrl()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CExProgressCtrl::SetRange()
{
    m_lower = 0;
    m_upper = 100;
    m_position = 0;
    if (::IsWindow(m_hWnd))
        SetRange32(m_lower, m_upper);
}

void CExProgressCtrl::SetPosition(int position)
{
    m_position = position;
    m_text.Empty();
    if (::IsWindow(m_hWnd)) {
        SetPos(position);
        Invalidate(FALSE);
    }
}

void CExProgressCtrl::SetText(const CString& text)
{
    m_text = text;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CExProgressCtrl::SetStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

CString CExProgressCtrl::ShownText() const
{
    // An empty text means none is set, so it cannot blank out the percentage.
    if (!m_text.IsEmpty())
        return m_text;
    CString percent;
    percent.Format("%.0f%%", m_upper != 0 ? m_position * 100.0 / m_upper : 0.0);
    return percent;
}

void CExProgressCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int span = m_upper - m_lower;
    // At 130 pixels and a span of 100, position 50 gives 1.3 * 50 = 65 filled pixels. The position
    // is not clamped: 120 gives 156, which the window clips, while the text reads 120%.
    const int filled =
        span != 0 ? static_cast<int>(std::lround(static_cast<double>(client.Width()) / span * m_position)) : 0;
    CRect bar = client;
    bar.right = client.left + filled;
    CRect rest = client;
    rest.left = bar.right;
    if (bar.Width() > 0)
        dc.FillSolidRect(&bar, m_stale ? kStaleBarColour : kBarColour);
    if (rest.Width() > 0)
        dc.FillSolidRect(&rest, m_background);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CFont* const font = GetFont();
    CFont* const oldFont = font != nullptr ? dc.SelectObject(font) : nullptr;
    dc.DrawText(ShownText(), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont != nullptr)
        dc.SelectObject(oldFont);
}
