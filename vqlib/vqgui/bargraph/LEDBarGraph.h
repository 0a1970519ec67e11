// CLEDBarGraph: a level shown as a column (or row) of 30 LED-like segments with a 0 to 100 scale,
// a threshold marker and an optional peak segment. Segments up to the threshold light in the low
// colour, those above it in the high colour; unlit segments are white whatever the background.
// SetValue draws the segments at once on a client device context, so a stream of levels neither
// repaints the scale nor erases the window.
//
// Thread: the user-interface thread of its owner. Owned by the page that creates it as a child
// window, positions it and feeds it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CLEDBarGraph : public CWnd {
public:
    // Layouts: segment 1 at the left, or at the bottom.
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    static constexpr int kSegments = 30;

    CLEDBarGraph();
    ~CLEDBarGraph() override;
    CLEDBarGraph(const CLEDBarGraph&) = delete;
    CLEDBarGraph& operator=(const CLEDBarGraph&) = delete;

    // The new value is the smaller of `level` and the maximum; the peak follows every rise at
    // once and falls to the value on the 50th update after it was taken. Draws the segments at
    // once when the window exists.
    void SetValue(int level);
    int GetValue() const { return m_nValue; }
    int GetPeak() const { return m_nPeak; }

    // Each of these redraws without erasing.
    void SetMaximum(int maximum);
    void SetLayout(int layout);
    void ShowScale(BOOL show);
    void ShowPeak(BOOL show);
    // Each of these redraws with erasing.
    void SetBkColor(COLORREF colour);
    void SetColors(COLORREF low, COLORREF high);
    // The threshold in percent of the scale; redraws without erasing.
    void SetThreshold(int percent);

    // The 30 segments on `dc` (the client area's device context).
    void DrawGraph(CDC* dc);

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Redraw(BOOL erase);
    // The scale: ticks, labels and the threshold marker of the layout.
    void DrawScale(CDC* dc, const CRect& client);
    COLORREF SegmentColour(int segment) const;

    CFont m_Font;                     // scale labels, Arial 12
    int m_nValue = 0;                 // lit segments, 0 to 30 in use
    int m_nPeak = 0;                  // segment held as the peak
    int m_nHoldCount = 0;             // updates since the peak was taken
    COLORREF m_BkColor = 0xFFFFFF;    // whole client area
    COLORREF m_LowColor = 0x00FF00;   // lit segments up to the threshold
    COLORREF m_HighColor = 0x0000FF;  // lit segments above it
    int m_nThreshold = 30;            // percent of the scale
    int m_nMaximum = 200;             // upper limit of a new value
    BOOL m_bShowScale = TRUE;
    BOOL m_bShowPeak = FALSE;
    int m_nLayout = kVertical;
};
