// CMeasureGraph: the horizontal bar graph of one gauging value: a scale of 25 ticks with a "0"
// label at the zero tick, a black bar above the axis and an arrow at the end the value passes.
// Value changes repaint without erasing (the bar's rest and the arrow areas are filled
// explicitly); colour, zero position and range repaint with erase.
// Thread: the page's user-interface thread. Owned by its display line or page, which creates the
// window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CMeasureGraph : public CWnd {
public:
    static constexpr COLORREF kDefaultBackground = RGB(236, 233, 216);
    // Zero positions: the third tick, the middle tick, the third tick from the right.
    enum ZeroPosition { ZeroLeft = 0, ZeroMiddle = 1, ZeroRight = 2 };

    CMeasureGraph() = default;
    ~CMeasureGraph() override;

    void SetBkColor(COLORREF color);
    // 0, 1 or 2; any other index is ignored.
    void SetZeroPosition(int index);
    // Counts (0.025 µm) per tick interval; negative reverses the direction; 0 is ignored.
    void SetRange(int countsPerTick);
    void SetValue(int counts);

    int GetZeroPosition() const { return m_nZeroPosition; }
    int GetRange() const { return m_nRange; }
    int GetValue() const { return m_nValue; }

    // The tick step a for a client width (pixels).
    static int TickStep(int width);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void Repaint(BOOL erase);

    COLORREF m_BkColor = kDefaultBackground;
    int m_nZeroPosition = ZeroMiddle;
    int m_nRange = 1;  // never 0
    int m_nValue = 0;  // counts
};
