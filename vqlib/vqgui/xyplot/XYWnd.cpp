/*
 * Keeps two point traces and draws them in two ways: a new point is joined to its predecessor
 * straight into the window, and OnPaint rebuilds the picture from the stored points. Points are
 * stored unscaled with y negated, because window rows grow downwards, so a zoom change needs only
 * a repaint. Markers are indexes into the plane-1 trace and must shift whenever its first point
 * goes. OnTimer merely sets a flag; the next plane-1 point acts on it.
 */
#include "vqlib/vqgui/xyplot/XYWnd.h"

#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CXYWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr double kMaxZoom = 16.0;
// Compared before a halving, not after it: 0.25 still passes and becomes 0.125, where FitZoom and
// ZoomOut stop.
constexpr double kMinZoomStep = 0.2;

int Scaled(LONG coordinate, double zoom)
{
    return static_cast<int>(coordinate * zoom);
}

}  // namespace

CXYWnd::CXYWnd()
{
    m_background.CreateSolidBrush(RGB(0, 0, 0));
    // Read once for each plot, at construction. If the configuration cannot be opened, auto zoom
    // stays off.
    CVQXMLConfig config;
    if (config.Open())
        m_autoZoom = config.GetInt("system_4700", "XYAutoZoom", 0) != 0 ? TRUE : FALSE;
}

CXYWnd::~CXYWnd()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CXYWnd::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(cls, "", style, rect, parent, id);
}

void CXYWnd::FitZoom(int x, int y, int width, int height)
{
    const double reach = std::max(std::abs(static_cast<double>(x)), std::abs(static_cast<double>(y)));
    const double half = std::min(width / 2, height / 2);
    // Starts at 8 and halves until the larger coordinate fits the shorter half side. In a 200 x
    // 200 window 300 gives 0.25, as 300 * 0.25 = 75 is within 100; 5000 ends at 0.125 although it
    // still lies outside.
    m_zoom = kMaxZoom / 2;
    while (m_zoom > kMinZoomStep && reach * m_zoom > half)
        m_zoom /= 2;
}

void CXYWnd::StopTraceTimer()
{
    if (m_timerRunning && GetSafeHwnd() != nullptr)
        KillTimer(kTraceTimer);
    m_timerRunning = FALSE;
}

void CXYWnd::DropOldestMarker()
{
    // The markers follow the points: each moves down by one; one that passes the new first point
    // is gone, and the trace then begins in the colour it switched to.
    for (int& marker : m_markers)
        --marker;
    // A loop, because several markers can share an index; each one removed switches the start
    // colour once. Markers are appended in ascending order, so looking at the front is enough.
    while (!m_markers.empty() && m_markers.front() < 0) {
        m_markers.erase(m_markers.begin());
        m_startColour = m_startColour == kGreen ? kRed : kGreen;
    }
}

void CXYWnd::DrawSegment(const std::deque<POINT>& trace, int x, int y, COLORREF colour)
{
    // The new point is not stored yet, so a size of 1 means the second point is arriving; its
    // segment appears with the next full repaint.
    if (trace.size() <= 1 || GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    // The same centred origin as in OnPaint, so that the segment lies where a repaint will put it.
    dc.SetViewportOrg(client.Width() / 2, client.Height() / 2);
    CPen pen(PS_SOLID, 1, colour);
    CPen* previous = dc.SelectObject(&pen);
    const POINT& last = trace.back();
    dc.MoveTo(Scaled(last.x, m_zoom), Scaled(last.y, m_zoom));
    // The stored point has its y negated already, the new one has not; hence the sign on y alone.
    dc.LineTo(Scaled(x, m_zoom), Scaled(-y, m_zoom));
    dc.SelectObject(previous);
}

void CXYWnd::AddPlane1Point(int x, int y)
{
    CRect client;
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    if (m_plane1.empty()) {
        FitZoom(x, y, width, height);
        if (GetSafeHwnd() != nullptr)
            Invalidate(TRUE);
    } else if (m_autoZoom && (std::abs(x) * m_zoom > width / 2 || std::abs(y) * m_zoom > height / 2)) {
        // One halving for each point, with no lower bound. In a 200 x 200 window at zoom 8, x = 20
        // lies at 160, beyond 100, and the zoom becomes 4.
        m_zoom /= 2;
        if (GetSafeHwnd() != nullptr)
            Invalidate(TRUE);
    }
    // This must come before the point is stored, as the empty trace is what identifies the first
    // point.
    if (!m_timedOut && m_plane1.empty()) {
        if (GetSafeHwnd() != nullptr && SetTimer(kTraceTimer, kTraceTimeMs) != 0)
            m_timerRunning = TRUE;
    }
    // The timer would repeat, so the first point after it fired stops it. One point leaves before
    // the new one is added, which keeps the trace at its length.
    if (m_timedOut) {
        StopTraceTimer();
        if (!m_plane1.empty()) {
            m_plane1.pop_front();
            DropOldestMarker();
        }
    }
    CSingleLock lock(&m_lock, TRUE);
    DrawSegment(m_plane1, x, y, m_traceColour);
    m_plane1.push_back(POINT{x, -y});
}

void CXYWnd::AddPlane2Point(int x, int y)
{
    // The markers index the plane-1 trace: a dropped plane-2 point leaves them as they are.
    if (m_timedOut && !m_plane2.empty())
        m_plane2.pop_front();
    CSingleLock lock(&m_lock, TRUE);
    DrawSegment(m_plane2, x, y, kYellow);
    m_plane2.push_back(POINT{x, -y});
}

void CXYWnd::SetTraceColour(int colour)
{
    if (colour == 0)
        SetTraceColor(kGreen);
    else if (colour == 1)
        SetTraceColor(kRed);
}

void CXYWnd::SetTraceColor(COLORREF colour)
{
    if (colour != kGreen && colour != kRed)
        return;
    CSingleLock lock(&m_lock, TRUE);
    // A marker means "switch" and carries no colour, so one for an unchanged colour would turn the
    // repainted trace to the wrong one.
    if (colour == m_traceColour)
        return;
    // PaintTraces switches before the marked point, so after a repaint the segment leading to the
    // last point has the new colour too. An empty trace is marked at 0 and begins in the new
    // colour.
    m_markers.push_back(m_plane1.empty() ? 0 : static_cast<int>(m_plane1.size()) - 1);
    m_traceColour = colour;
}

void CXYWnd::AddMarker()
{
    CSingleLock lock(&m_lock, TRUE);
    m_markers.push_back(m_plane1.empty() ? 0 : static_cast<int>(m_plane1.size()) - 1);
}

void CXYWnd::Clear()
{
    {
        CSingleLock lock(&m_lock, TRUE);
        m_markers.clear();
        m_plane1.clear();
        m_plane2.clear();
        m_traceColour = kGreen;
        m_startColour = kGreen;
        // Without this reset the next trace would start no timer and would lose a point with every
        // new one. The zoom is left alone, since the next first point fits it.
        m_timedOut = FALSE;
        StopTraceTimer();
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CXYWnd::ZoomIn()
{
    if (m_zoom < kMaxZoom)
        m_zoom *= 2;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CXYWnd::ZoomOut()
{
    if (m_zoom > kMinZoomStep)
        m_zoom /= 2;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

std::vector<POINT> CXYWnd::GetPlane1Points() const
{
    CSingleLock lock(&m_lock, TRUE);
    return {m_plane1.begin(), m_plane1.end()};
}

std::vector<POINT> CXYWnd::GetPlane2Points() const
{
    CSingleLock lock(&m_lock, TRUE);
    return {m_plane2.begin(), m_plane2.end()};
}

std::vector<int> CXYWnd::GetMarkers() const
{
    CSingleLock lock(&m_lock, TRUE);
    return m_markers;
}

BOOL CXYWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_background);
    // TRUE reports the background as done, so no default erasing follows.
    return TRUE;
}

void CXYWnd::OnTimer(UINT_PTR)
{
    m_timedOut = TRUE;
}

void CXYWnd::PaintTraces(CDC& dc)
{
    CSingleLock lock(&m_lock, TRUE);
    std::vector<POINT> run;
    run.reserve(m_plane1.size());
    const auto flush = [&](COLORREF colour) {
        if (run.size() > 1) {
            CPen pen(PS_SOLID, 1, colour);
            CPen* previous = dc.SelectObject(&pen);
            dc.Polyline(run.data(), static_cast<int>(run.size()));
            dc.SelectObject(previous);
        }
    };
    // Plane 1: the colour switches before the point at each marker; a run of one colour is one
    // polyline that starts at the previous run's last point.
    COLORREF colour = m_startColour;
    size_t next = 0;
    for (size_t i = 0; i < m_plane1.size(); ++i) {
        // Two markers at one index switch twice and cancel out; the second flush finds a single
        // point and draws nothing.
        while (next < m_markers.size() && static_cast<size_t>(m_markers[next]) == i) {
            flush(colour);
            // With x = 0, 2, 4, 6 at zoom 8 and a marker at 2, the green run is 0, 16 and the red
            // one 16, 32, 48: the shared point closes the gap.
            const POINT joint = run.empty() ? POINT{} : run.back();
            const bool joined = !run.empty();
            run.clear();
            if (joined)
                run.push_back(joint);
            colour = colour == kGreen ? kRed : kGreen;
            ++next;
        }
        run.push_back(POINT{Scaled(m_plane1[i].x, m_zoom), Scaled(m_plane1[i].y, m_zoom)});
    }
    flush(colour);
    run.clear();
    for (const POINT& p : m_plane2)
        run.push_back(POINT{Scaled(p.x, m_zoom), Scaled(p.y, m_zoom)});
    flush(kYellow);
}

void CXYWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();

    CPen axes(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* previous = dc.SelectObject(&axes);
    dc.MoveTo(0, height / 2);
    dc.LineTo(width, height / 2);
    dc.MoveTo(width / 2, 0);
    dc.LineTo(width / 2, height);

    CPen grid(m_zoom > 0.5 ? PS_DOT : PS_SOLID, 1, kGrid);
    dc.SelectObject(&grid);
    // The axes above use client coordinates; from here on the origin is the centre, which
    // PaintTraces relies on.
    dc.SetViewportOrg(width / 2, height / 2);
    const int step = static_cast<int>(20 * m_zoom);
    // Below zoom 0.05 the step truncates to 0 and the loops would never end. Auto zoom can get
    // that low, so the grid is then left out.
    if (step > 0) {
        for (int k = step; k < height / 2; k += step) {
            for (const int y : {k, -k}) {
                dc.MoveTo(-width / 2, y);
                dc.LineTo(width / 2, y);
            }
        }
        for (int k = step; k < width / 2; k += step) {
            for (const int x : {k, -k}) {
                dc.MoveTo(x, -height / 2);
                dc.LineTo(x, height / 2);
            }
        }
    }
    // This is the pen from before the axes; it goes back in before the two local pens are
    // destroyed.
    dc.SelectObject(previous);
    PaintTraces(dc);
}
