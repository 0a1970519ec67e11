// CSpectrumGraph: the curve of the spectrum page: amplitude (µm/s) over speed above the start
// speed, with its axes, ticks and dotted grid. AddPoint draws the new stretch of the curve at once;
// a paint draws the whole curve with the ranges in force. Moving the mouse over the curve puts a
// cursor on the column under it and tells the page the point found there (SetCursorValues).
// Print draws the same graph into a rectangle of a printer page.
//
// Thread: the page's user-interface thread. Owned by its page (CSpectrumWindow), which creates it as
// a child window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CSpectrumWindow;

// One point of the curve, and where it was last drawn.
struct CListValue {
    int x = -1;       // speed above the start speed, 1/min
    int y = -1;       // amplitude, µm/s
    int column = -1;  // pixel column where the point was last drawn
    int row = -1;     // pixel row where the point was last drawn
};

class CSpectrumGraph : public CWnd {
public:
    // The colour of the curve: RGB(0, 64, 128).
    static constexpr COLORREF kCurveColour = 0x804000;

    explicit CSpectrumGraph(CSpectrumWindow* page);
    ~CSpectrumGraph() override;
    CSpectrumGraph(const CSpectrumGraph&) = delete;
    CSpectrumGraph& operator=(const CSpectrumGraph&) = delete;

    // Redraws with erasing when the window exists.
    void SetBkColor(COLORREF colour);
    // Removes every point and the cursor; redraws with erasing when there were points.
    void Reset();
    // Take `range` only when it is positive; no redraw.
    void SetXRange(int range);
    void SetYRange(int range);
    int GetXRange() const { return m_nXRange; }
    int GetYRange() const { return m_nYRange; }
    // Appends a point and draws the line to it at once.
    void AddPoint(int x, int y);
    const std::vector<CListValue>& Points() const { return m_Points; }
    // The graph into the rectangle (l, t, r, b) of a printer page.
    void Print(CDC* dc, const CRect& rect);
    // The point at `column` (the merge of the points drawn on it); false when there is none.
    bool FindPoint(int column, CListValue& point) const;
    // Puts the cursor on `column` when a point is found there, else removes it; the page gets the
    // point found (x and y -1 for none).
    void SetCursorColumn(int column);
    int GetCursorColumn() const { return m_nCursorColumn; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // Where a point goes in a client area W x H.
    CPoint Map(int x, int y, int W, int H) const;
    void DrawCursor(CDC* dc, int H);

    COLORREF m_BkColor;
    std::vector<CListValue> m_Points;  // in sweep order
    int m_nXRange = 100;
    int m_nYRange = 100;
    int m_nCursorColumn = -1;          // -1: no cursor
    HCURSOR m_hSavedCursor = nullptr;  // the mouse cursor while the graph hides it
    CSpectrumWindow* m_pPage;          // not owned
};
