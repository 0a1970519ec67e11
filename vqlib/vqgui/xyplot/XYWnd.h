// The XY plot of unbalance vectors: a child window with a black background, white axes through
// its centre, a grey grid every 20 units times the zoom, the plane-1 trace (green, switching
// between green and red at each colour marker) and the plane-2 trace (yellow). A new point joins
// the previous one at once; a full repaint draws everything again. The first plane-1 point of a
// trace fits the zoom; with auto zoom ("system_4700"/"XYAutoZoom") a point outside halves it.
// Ten minutes after a trace began, every new point drops the oldest one of its trace.
// Threads: the user-interface thread; the point lists are guarded by a lock of their own.
// Ownership: the page owns the plot.
#pragma once

#include "platform/core/Sync.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

#include <deque>
#include <vector>

class CXYWnd : public CWnd {
public:
    static constexpr COLORREF kGreen = RGB(0, 255, 0);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr COLORREF kYellow = RGB(255, 255, 0);
    static constexpr COLORREF kGrid = RGB(128, 128, 128);
    static constexpr UINT_PTR kTraceTimer = 1;
    static constexpr UINT kTraceTimeMs = 600000;

    CXYWnd();
    ~CXYWnd() override;
    CXYWnd(const CXYWnd&) = delete;
    CXYWnd& operator=(const CXYWnd&) = delete;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

    void AddPlane1Point(int x, int y);
    void AddPlane2Point(int x, int y);
    // The one-trace form the balancer pages use: a plane-1 point.
    void AddPoint(int x, int y) { AddPlane1Point(x, y); }
    // 0 green, 1 red; other values are ignored. A change adds a marker at the last point.
    void SetTraceColour(int colour);
    // The same by colour (green or red); another colour is ignored.
    void SetTraceColor(COLORREF colour);
    void AddMarker();
    void Clear();
    void ZoomIn();
    void ZoomOut();

    double GetZoom() const { return m_zoom; }
    BOOL GetAutoZoom() const { return m_autoZoom; }
    COLORREF GetTraceColor() const { return m_traceColour; }
    // Copies taken under the lock: the stored points (x, -y) and the marker indexes.
    std::vector<POINT> GetPlane1Points() const;
    std::vector<POINT> GetPlane2Points() const;
    std::vector<int> GetMarkers() const;
    BOOL HasTimedOut() const { return m_timedOut; }
    BOOL IsTraceTimerRunning() const { return m_timerRunning; }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void FitZoom(int x, int y, int width, int height);
    void StopTraceTimer();
    void DropOldestMarker();
    void DrawSegment(const std::deque<POINT>& trace, int x, int y, COLORREF colour);
    void PaintTraces(CDC& dc);

    double m_zoom = 1.0;
    mutable CCriticalSection m_lock;
    CBrush m_background;
    std::deque<POINT> m_plane1;
    std::deque<POINT> m_plane2;
    std::vector<int> m_markers;
    COLORREF m_traceColour = kGreen;
    COLORREF m_startColour = kGreen;  // colour of the plane-1 trace before its first marker
    BOOL m_timedOut = FALSE;
    BOOL m_timerRunning = FALSE;
    BOOL m_autoZoom = FALSE;
};
