/*
 * Keeps a copied byte list and draws its nonzero entries under a bold, centred heading. A new list
 * only invalidates the window; the painting reads the stored copy.
 */
#include "vqdlm/m_gaging/probesetup/LifeListWnd.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

BEGIN_MESSAGE_MAP(CLifeListWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CLifeListWnd::SetLifeList(const CByteArray& list)
{
    m_LifeList.Copy(list);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

BOOL CLifeListWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;  // OnPaint fills the whole client area
}

void CLifeListWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_BkColor);
    CFont font;
    Base::CreateBoldGuiFont(&font);
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    CString heading;
    heading.Format("%s:", GetGagingText("NOT_ASSIGNED").GetString());
    CRect line = client;
    dc.DrawText(heading, &line, DT_CENTER | DT_WORDBREAK);
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    const int step = metrics.tmHeight + 1;
    // The top advances once after the heading and again before each printed entry, so one blank
    // line follows the heading. With a text height of 16 the step is 17 and entries start at 34,
    // 51 and so on; zeros take no space.
    line.top += step;
    for (INT_PTR i = 0; i < m_LifeList.GetSize(); ++i) {
        if (m_LifeList[i] == 0)
            continue;
        line.top += step;
        CString entry;
        entry.Format("<%d>", m_LifeList[i]);
        dc.DrawText(entry, &line, DT_CENTER | DT_WORDBREAK);
    }
    dc.SelectObject(oldFont);
}
