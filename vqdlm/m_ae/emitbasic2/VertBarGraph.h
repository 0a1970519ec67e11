// CVertBarGraph: the vertical level bar of the acoustic-emission bar graph page: a percentage
// scale (0 to 100 at the scale maximum) and a black bar that shows a running average of the
// samples it is given, drawn at once when the average moves.
//
// Thread: the page window's thread. Owned by its page window (CAEWindow), which creates its
// system window as a child.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

namespace EmitBasic2 {

class CVertBarGraph : public CWnd {
public:
    // A sample that resets the running average to 0.
    static constexpr int kReset = -1;

    CVertBarGraph();
    ~CVertBarGraph() override;

    // Each repaints the graph (without erasing) when the value changes.
    void SetBackgroundColor(COLORREF color);
    void SetScaleMaximum(int maximum);
    // Adds one sample (kReset: back to 0) to the running average: average := (average x 5 +
    // sample) / 6. The bar value is the average rounded; when it changes, the bar is drawn at
    // once. Answers the bar value.
    int AddSample(int sample);
    int GetValue() const { return m_nValue; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // The scale's height (H): the client height less 10 pixels.
    int ScaleHeight() const;
    void DrawBar(CDC* dc);

    CFont m_ScaleFont;
    int m_nValue = 0;
    double m_dSmoothed = 0.0;
    COLORREF m_BackgroundColor = 0xFFFFFF;
    int m_nScaleMaximum = 100;
};

}  // namespace EmitBasic2
