// CDistanceGraph of the Harrier distance page: plots the AE value of one channel (0..100 %) over
// the axis position from the passes of the page's CDataContainer, in two colours by pass or by
// forward-and-back cycle; scrolls when the axis leaves the visible distance, draws the limit lines
// of the active set, the set and channel (red on a sensor alarm) in a grey header and the axis
// position, zoom factor and distance in a grey footer. After a measurement the operator zooms
// about the mouse and drags the position axis. Samples are drawn into a memory bitmap (the plot,
// copied to (21, 29)) that is scrolled in place; only the uncovered strip is drawn from the store.
// Thread: the page's user-interface thread, like its store. Owner: the distance page window
// (a member), which creates it as its child (control identifier 101).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/Wnd.h"

class CDataContainer;
class CDSamplesContainer;
class CLogComponent;

class CDistanceGraph : public CWnd {
public:
    // A limit line: level in percent of full scale (0..100), label number 1..10 (the limit's ID
    // plus 1) or 11 (the crash limit, "C").
    struct CLimit {
        int m_Level = 0;
        int m_LabelNumber = 0;
    };

    static constexpr int kNoDrag = 2147483647;
    static constexpr int kHeaderHeight = 17;
    static constexpr COLORREF kGrey = 0x868686;

    // `store` is the page's sample store (not owned); `log` the page library's component.
    CDistanceGraph(CDataContainer* store, CLogComponent* log);
    ~CDistanceGraph() override;
    CDistanceGraph(const CDistanceGraph&) = delete;
    CDistanceGraph& operator=(const CDistanceGraph&) = delete;

    // Draws the samples added since the last call (the page's drawing timer).
    void Paint();
    // Clears the plot: black, the limit lines, the scroll offset 0.
    void Reset();
    // Draws the stored samples between the positions; without a device context as a full redraw
    // of the plot (copied to the screen), with one into it at the scrolled columns.
    void DrawRange(CDC* dc, double from, double to);
    // DrawRange for the positions of the plot columns x0 < x1.
    void Refresh(CDC* dc, int x0, int x1);
    void SetStartPosition(double position);
    void SetDistance(double distance);
    void SetSetText(const CString& text);
    void SetChannelText(const CString& text);
    void SetAlarmState(int alarm);
    void ZoomIn(int x);
    void ZoomOut(int x);
    // 1 and the cursor set when zoom is allowed and the point lies in the area (0 plot, 1 the
    // position-label strip), else 0.
    int TestAndShowIcon(int area, CPoint point, UINT cursor);

    double GetOrigin() const { return m_Origin; }
    double GetLeftPosition() const { return m_LeftPosition; }
    double GetDistance() const { return m_Distance; }
    int GetScrollOffset() const { return m_ScrollOffset; }
    double GetZoomFactor() const { return m_ZoomFactor; }

    // --- written by the page, which then redraws the affected part ---------------------------
    int m_DirectionSign = 1;  // 1 positions grow to the right, -1 to the left
    int m_PassesToKeep = 2;   // highest pass number drawn before the plot clears; -1 never
    COLORREF m_FirstColor = 0x00FF00;
    COLORREF m_SecondColor = 0x00FF00;
    CString m_SetName;
    double m_AxisPosition = 0.0;
    int m_ZoomAllowed = 0;
    CArray<CLimit, const CLimit&> m_Limits;

    // --- drawing parts ------------------------------------------------------------------------
    void DrawHeader(CDC& dc);
    void DrawValueAxis(CDC& dc);
    void DrawValueLabels(CDC& dc);
    void DrawPositionLabels(CDC& dc);
    void DrawFooter(CDC& dc);
    void DrawLimitLines(CDC& dc, int x0, int x1);
    void DrawLimitLabels(CDC& dc);
    // The parts drawn again at once on the window (nothing before it exists).
    void RedrawPositionLabels();
    void RedrawHeader();
    void RedrawFooter();
    void RedrawLimitLabels();

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnItemChangedNotify(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

private:
    int PlotWidth() const { return m_Client.Width() - 65; }
    int PlotHeight() const { return m_Client.Height() - 72; }
    // The bitmap column of a position before the scroll offset is subtracted; false when no
    // distance is visible or the plot has no width (nothing maps).
    bool ColumnOf(double position, int* column) const;
    int RowOf(int value) const;
    int ScrollToPoint(int column);
    void CreatePlot();
    void ClearPlot();
    void CopyPlot();
    void DrawPass(CDC& dc, const CDSamplesContainer& pass, bool subtractOffset);
    void SetToleranceFromDistance();

    CDataContainer* m_Store;
    CLogComponent* m_Log;
    double m_Origin = 0.0;
    double m_LeftPosition = 0.0;
    double m_Distance = 0.0;
    int m_Decimals = 2;
    int m_ScrollOffset = 0;
    CFont m_Font;
    CString m_SetText;
    CString m_ChannelText;
    int m_Alarm = 0;
    CDC m_MemDC;
    CBitmap m_Bitmap;
    CBitmap* m_OldBitmap = nullptr;
    CRect m_Client{0, 0, 0, 0};
    double m_ZoomFactor = 1.0;
    int m_DragStart = kNoDrag;
    int m_MinimumScrollStep = 1;
};
