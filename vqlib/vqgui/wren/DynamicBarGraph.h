// CDynamicBarGraph: the horizontal unbalance bar of one plane of the Wren view. A black bar of the
// amplitude over an axis of 0 to 200 (µm/s) with eleven ticks, the two unbalance limits as
// triangles (and "L1"/"L2" when there is room). Above 190 the scale is compressed to 0 to 1000
// and it returns to normal below 160; in the normal scale a limit above 200 is drawn at 220.
// The whole client area is laid out on a grid of 240 x 55 units. It paints into a memory bitmap
// and never erases its background.
// Thread: the user-interface thread. Owner: the Wren view (or a page); the owner writes the
// public fields and invalidates.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CDynamicBarGraph : public CWnd {
public:
    CDynamicBarGraph();
    ~CDynamicBarGraph() override;
    CDynamicBarGraph(const CDynamicBarGraph&) = delete;
    CDynamicBarGraph& operator=(const CDynamicBarGraph&) = delete;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD);
    // The background colour and its brush.
    void SetBackground(COLORREF colour);
    BOOL IsCompressed() const { return m_compressed; }

    int m_L1 = 0;             // unbalance limit 1, µm/s
    int m_L2 = 200;           // unbalance limit 2, µm/s
    int m_Value = 0;          // amplitude, µm/s (the view caps it at 1000)
    int m_ScaleUp = 190;      // above: compressed scale
    int m_ScaleDown = 160;    // below: normal scale again
    int m_AxisPosition = 30;  // bar units from the top (30 for one plane, 22 for two)
    CBrush m_BkBrush;
    COLORREF m_BkColor;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC& dc, int width, int height);

    BOOL m_compressed = FALSE;
    CFont m_labelFont;  // Arial 12 on the default GUI font's attributes
};
