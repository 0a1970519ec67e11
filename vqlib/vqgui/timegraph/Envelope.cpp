#include "vqlib/vqgui/timegraph/Envelope.h"

#include "vqlib/vqgui/timegraph/AEGraph.h"

#include <algorithm>

void CEnvelope::ShowLine(int index)
{
    if (index == 0 || index == 1)
        m_lineShown[index] = 1;
}

void CEnvelope::HideLine(int index)
{
    if (index == 0 || index == 1)
        m_lineShown[index] = 0;
}

int CEnvelope::GetLinePos(int index) const
{
    return index == 0 || index == 1 ? m_linePos[index] : 0;
}

void CEnvelope::Draw(CWnd* window, const CRect& plot)
{
    if (window == nullptr || window->GetSafeHwnd() == nullptr || !m_active)
        return;
    CClientDC dc(window);
    dc.SetBkMode(TRANSPARENT);
    CPen dotted(PS_DOT, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&dotted);
    for (int i = 0; i < 2; ++i) {
        if (m_lineShown[i]) {
            dc.MoveTo(m_linePos[i], plot.top);
            dc.LineTo(m_linePos[i], plot.bottom);
        }
    }
    if (m_lineShown[0] && m_lineShown[1]) {
        CBrush hatch(HS_FDIAGONAL, RGB(255, 255, 255));
        CBrush* oldBrush = dc.SelectObject(&hatch);
        dc.SelectStockObject(NULL_PEN);
        const int left = std::min(m_linePos[0] + 1, m_linePos[1]);
        const int right = std::max(m_linePos[0] + 1, m_linePos[1]);
        dc.Rectangle(left, std::min(plot.top, plot.bottom), right, std::max(plot.top, plot.bottom));
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);
}

void CEnvelope::MoveLine(CAEGraph* graph, int index, const CRect& plot, int x)
{
    if (graph == nullptr || graph->GetSafeHwnd() == nullptr || (index != 0 && index != 1))
        return;
    if (m_linePos[index] != -1) {
        graph->RestorePlot();
        if (m_active) {
            CRect client;
            graph->GetClientRect(&client);
            Draw(graph, CRect(21, 29, client.Width() - 45, client.Height() - 42));
        }
    }
    CClientDC dc(graph);
    dc.SetBkMode(TRANSPARENT);
    CPen dotted(PS_DOT, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&dotted);
    dc.MoveTo(x, plot.top);
    dc.LineTo(x, plot.bottom);
    dc.SelectObject(oldPen);
    m_linePos[index] = x;
}
