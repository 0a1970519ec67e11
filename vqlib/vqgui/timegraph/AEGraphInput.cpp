// Zoom, scrolling, the pointer tools (zoom clicks, interval markers, freehand envelope edits), the
// cursors and the quick-menu switch of the time graph.
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/internal/AEGraphShared.h"

#include "vqlib/vqgui/timegraph/GraphMessages.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using aegraph::Trunc;

constexpr int kCursorMagnifier = 104;
constexpr int kCursorZoomIn = 25001;
constexpr int kCursorZoomOut = 25002;
constexpr int kCursorCross = 12004;

}  // namespace

HCURSOR CAEGraph::Cursor(int id) const
{
    if (HCURSOR own = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)))
        return own;
    // The page module may carry no image of its own: the system cursors stand in.
    return ::LoadCursor(nullptr, id == kCursorCross ? IDC_CROSS : IDC_ARROW);
}

// --- Zoom and scrolling ----------------------------------------------------------------------

void CAEGraph::ZoomOut()
{
    Plot();
    // m_zoom scales the time shown across the plot, so halving it shows half as much. The last
    // step allowed is from 0.0625 to 0.03125.
    if (m_zoom < 0.0625)
        return;
    const int p = m_scrollBar.GetSafeHwnd() != nullptr ? m_scrollBar.GetScrollPos() : 0;
    const double previous = m_zoom;
    m_zoom = previous / 2;
    SetTimeRange(m_windowLength, m_totalLength);
    const bool visible = m_scrollBar.GetSafeHwnd() != nullptr && m_scrollBar.IsWindowVisible();
    // A position stands for the time m_zoom * position / 10, so it must double when m_zoom halves:
    // 30 at zoom 1 and 60 at zoom 0.5 both start at 3.
    const int q = visible ? Trunc(previous * p / m_zoom) : 0;
    OnSetScrollPos(static_cast<WPARAM>(q), 0);
    if (m_scrollBar.GetSafeHwnd() != nullptr)
        m_scrollBar.SetScrollPos(q);
}

void CAEGraph::ZoomIn()
{
    Plot();
    if (m_zoom >= 32)
        return;
    const int p = m_scrollBar.GetSafeHwnd() != nullptr ? m_scrollBar.GetScrollPos() : 0;
    m_zoom *= 2;
    SetTimeRange(m_windowLength, m_totalLength);
    // The reverse of the step in ZoomOut: with m_zoom doubled, half the position keeps the same
    // start time.
    double candidate = p / 2.0;
    const Curve& c = m_curves[0];
    // The last sample's distance in pixels at the new zoom; with no samples, no rate or a last
    // sample at 0 there is nothing to scroll to, and the position becomes 0.
    const double pixel = c.samples.IsEmpty() || c.rate <= 0
                             ? 0
                             : c.samples.GetTail().x / (c.rate * m_zoom * m_windowLength / PlotWidth());
    if (pixel <= 0)
        candidate = pixel;
    const bool visible = m_scrollBar.GetSafeHwnd() != nullptr && m_scrollBar.IsWindowVisible();
    // Back at zoom 1 the position survives only if the total length differs from the window, the
    // graph does not follow the window and m_scrolledTo is set; otherwise the view returns to the
    // start.
    const bool keep =
        visible && (m_zoom != 1 || (m_totalLength != m_windowLength && !IsFollowWindow() && m_scrolledTo != 0));
    const int q = keep ? Trunc(candidate) : 0;
    OnSetScrollPos(static_cast<WPARAM>(q), 0);
    if (m_scrollBar.GetSafeHwnd() != nullptr)
        m_scrollBar.SetScrollPos(q);
}

LRESULT CAEGraph::OnSetScrollPos(WPARAM position, LPARAM)
{
    const unsigned q = static_cast<unsigned>(position);
    const double P = PlotWidth();
    const Curve& c = m_curves[0];
    const bool haveRate = m_curveCount >= 1 && c.rate > 0 && P > 0;
    const double spp = haveRate ? c.rate * m_zoom * m_windowLength / P : 1;
    // The first sample held need not lie at x 0, so its own pixel distance is added to the scroll
    // offset below.
    const double g = haveRate && !c.samples.IsEmpty() ? Trunc(c.samples.GetHead().x / spp) : 0;
    // With scrolling off the requested position is ignored: the bar is set from the last sample's
    // time, and the call returns without redrawing.
    if (!m_scrollingEnabled) {
        if (haveRate && !c.samples.IsEmpty() && m_scrollBar.GetSafeHwnd() != nullptr) {
            const int seconds = Trunc(c.samples.GetTail().x / c.rate / m_windowLength);
            m_scrollBar.SetScrollPos(Trunc(seconds / m_zoom * 10));
        }
        return 1;
    }
    const unsigned span = IsFollowWindow() ? m_windowLength : m_totalLength;
    // A position past the end leaves offset and start time as they were but still redraws. A
    // negative one turns into a huge unsigned number and is refused the same way.
    if (q <= static_cast<unsigned>(Trunc(span / m_zoom * 10))) {
        double r = 0;
        if (q != 0) {
            // Both forms come to q * P / (10 * window), as the total cancels out and the zoom
            // plays no part: q 50, window 10 and P 600 give 300 pixels.
            if (m_totalLength == m_windowLength || IsFollowWindow())
                r = q / (m_windowLength * 10.0) * P;
            else
                r = q / (m_totalLength * 10.0) * P * m_totalLength / m_windowLength;
        }
        m_scrollOffset = static_cast<unsigned>(Trunc(g + r + 0.5));
        const double start = m_zoom * q / 10;
        // Interval markers are kept as pixel columns, and MarkerTime reads them against
        // m_startTime, so a new start would give them other times. They are dropped along with
        // their tool; modes 4 and 5 carry on.
        if (start != m_startTime && m_toolMode != 0 && m_toolMode != 4 && m_toolMode != 5) {
            m_toolMode = 0;
            ReleaseMarkers();
        }
        m_t0Shown = 1;
        m_startTime = start;
    }
    DrawEnvelopeAndLimits();
    return 1;
}

void CAEGraph::Scroll(int step)
{
    Plot();
    if (m_scrollBar.GetSafeHwnd() == nullptr || !m_scrollBar.IsWindowVisible())
        return;
    const int p = m_scrollBar.GetScrollPos();
    int q = 0;
    // Without a longer total, a step moves by step / m_zoom positions. Otherwise it moves by about
    // a hundredth of the total: total 600, zoom 1 and step 2 give (6 + 0.5) * 2 = 13.
    if (m_totalLength == m_windowLength || IsFollowWindow())
        q = p + Trunc(step / m_zoom);
    else
        q = p + Trunc((m_totalLength / m_zoom / 100 + 0.5) * step);
    const unsigned span = IsFollowWindow() ? m_windowLength : m_totalLength;
    // The upper bound is the one OnSetScrollPos accepts, so a step beyond either end stops at that
    // end instead of being refused.
    q = std::clamp(q, 0, Trunc(span / m_zoom * 10));
    m_scrollBar.SetScrollPos(q);
    OnSetScrollPos(static_cast<WPARAM>(q), 0);
}

// --- Cursors and tools -----------------------------------------------------------------------

void CAEGraph::SetInteractive(int interactive)
{
    m_interactive = interactive;
    if (!interactive)
        UpdateCursor();
    m_t0Shown = 0;
}

void CAEGraph::UpdateCursor()
{
    // Modes 1 to 3 leave the pointer as it is.
    if (m_toolMode == 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    else if (m_toolMode == 4 || m_toolMode == 5)
        ::SetCursor(Cursor(kCursorCross));
}

// Serves as the hit test too: callers act on a click only when this returns true. PtInRect leaves
// out the right and bottom edges.
bool CAEGraph::SetPlotCursor(CPoint point, HCURSOR cursor)
{
    const CRect plot(21, 29, AxisEnd(), m_cy - 42);
    if (!plot.PtInRect(point))
        return false;
    ::SetCursor(cursor);
    return true;
}

// Limits x to 20 through m_cx - 45 and y to 31 through m_cy - 43. A freehand stroke captures the
// mouse, so its points can come from outside the plot or even the window.
void CAEGraph::ClampToPlot(CPoint& point) const
{
    if (point.x < 20)
        point.x = 20;
    if (point.x > 20 + (m_cx - 65))
        point.x = 20 + (m_cx - 65);
    if (point.y <= 30)
        point.y = 31;
    if (point.y > m_cy - 43)
        point.y = m_cy - 43;
}

void CAEGraph::CollectSamples(int left, int right, std::vector<BYTE>& values, int& firstIndex) const
{
    const Curve& c = m_curves[1];
    firstIndex = -1;
    if (m_curveCount < 2 || c.rate <= 0)
        return;
    // Samples per pixel: zoom 1, rate 100, window 10 and width 500 give 2, so sample 100 lies 50
    // pixels in before the offsets. As the position grows with k, the matches form one unbroken
    // run, which firstIndex and the values describe fully; firstIndex stays -1 if there are none.
    const double f = m_zoom * c.rate * m_windowLength / PlotWidth();
    for (size_t k = 0; k < c.samples.GetCount(); ++k) {
        const double h = TimeOffsetPixels() + (k / f - m_scrollOffset);
        if (h >= left - 20 && h <= right - 19) {
            if (firstIndex < 0)
                firstIndex = static_cast<int>(k);
            values.push_back(static_cast<BYTE>(c.samples[k].y));
        }
    }
}

void CAEGraph::EditSampleAt(CPoint point)
{
    Plot();
    Curve& c = m_curves[1];
    if (m_curveCount < 2 || c.rate <= 0)
        return;
    const double f = m_zoom * c.rate * m_windowLength / PlotWidth();
    // Turns a height back into a value, rounded to the nearest: with m_cy 273 and m_valueMax 99 a
    // step is 2 pixels high, so y 129 gives 100 / 2 = 50. The plot's clamped edges, y 31 and y
    // 230, give 99 and 0.
    const int value = Trunc((m_cy - point.y - 44) / ((m_cy - 73) / static_cast<double>(m_valueMax + 1)) + 0.5);
    for (size_t k = 0; k < c.samples.GetCount(); ++k) {
        const double h = TimeOffsetPixels() + (k / f - m_scrollOffset);
        // Every sample within this one pixel column takes the same value; where samples lie
        // further apart than a pixel, a column may hold none.
        if (h >= point.x - 20 && h <= point.x - 19)
            c.samples[k].y = value;
    }
}

void CAEGraph::EditSampleLine(CPoint from, CPoint to)
{
    Plot();
    // A vertical move has no slope, and the division below would be by zero.
    if (from.x == to.x) {
        EditSampleAt(from);
        return;
    }
    const double slope = static_cast<double>(to.y - from.y) / (to.x - from.x);
    const double intercept = from.y - slope * from.x;
    // Goes column by column, since the pointer can skip columns between two moves. From (100, 50)
    // to (104, 70) the slope is 5 and the intercept -450, so column 102 gets y 60.
    for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x)
        EditSampleAt(CPoint(x, Trunc(x * slope + intercept + 0.5)));
}

int CAEGraph::MarkerTime(int x) const
{
    // The result is in hundredths of the axis unit, rounded: x 320 in a plot 600 wide, with window
    // 10, zoom 1 and start 2, is 5 + 2 = 7 and gives 700.
    return Trunc(((x - 20) * m_windowLength * m_zoom / (m_cx - 65) + m_startTime) * 100 + 0.5);
}

void CAEGraph::ShowQuickMenu(BOOL show)
{
    if (m_quickMenu.GetSafeHwnd() == nullptr)
        return;
    if (show) {
        // A menu already on show keeps its selection, because SelectFirst runs only when it is
        // being opened.
        if (m_quickMenu.IsWindowVisible())
            return;
        m_timeTextsHidden = 1;
        m_quickMenu.SelectFirst();
        m_quickMenu.SetShown(1);
        m_quickMenu.Invalidate(FALSE);
        m_quickMenu.ShowWindow(SW_SHOW);
    } else if (m_quickMenu.IsWindowVisible()) {
        m_timeTextsHidden = 0;
        m_quickMenu.SetShown(0);
        m_quickMenu.ShowWindow(SW_HIDE);
    }
}

// --- Pointer input ---------------------------------------------------------------------------

bool CAEGraph::StartFreehand(CPoint point)
{
    Plot();
    if ((m_toolMode != 4 && m_toolMode != 5) || m_pEnvelopeHolder == nullptr)
        return false;
    // The capture brings the moves and the release here even outside the window; OnLButtonUp
    // checks for it before it ends the stroke.
    SetCapture();
    ::SetCursor(Cursor(kCursorCross));
    ClampToPlot(point);
    m_lastDrag = point;
    // EndFreehand needs the starting column to know which samples to hand over.
    m_dragStartX = point.x;
    CClientDC dc(this);
    dc.SetPixel(point, RGB(255, 0, 0));
    EditSampleAt(point);
    return true;
}

void CAEGraph::OnLButtonDown(UINT flags, CPoint point)
{
    const int W = m_cx;
    // These buttons lie above the plot, which starts at y 29, so the click that selects mode 1
    // cannot also place a marker in the switch below. Mode 1 is refused while teach-in segments
    // exist.
    if (m_toolButtonsEnabled) {
        if (CRect(W - 18, 1, W - 1, 16).PtInRect(point)) {
            m_toolMode = 0;
            ReleaseMarkers();
            Invalidate();
        } else if (CRect(W - 36, 1, W - 19, 16).PtInRect(point) && m_envelope.m_segments.empty()) {
            m_toolMode = 1;
            CRect buttons(W - 36, 1, W - 1, 16);
            InvalidateRect(&buttons);
        }
    }
    if (m_interactive) {
        switch (m_toolMode) {
        case 0:
            if (SetPlotCursor(point, Cursor(kCursorZoomIn)) && m_zoom >= 1.0 / 16 &&
                m_scrollBar.GetSafeHwnd() != nullptr) {
                const int p = m_scrollBar.GetScrollPos();
                // Moving by half the click's distance centres the new view on the click: in a plot
                // 600 wide with window 10, zoom 1 and position 0, x 320 is time 5. The position
                // becomes 25, ZoomOut doubles it to 50, and the view runs from 2.5 to 7.5.
                m_scrollBar.SetScrollPos(p + Trunc((point.x - 20) * 0.5 / PlotWidth() * m_windowLength * 10 + 0.5));
                ZoomOut();
            }
            break;
        case 1:
            if (SetPlotCursor(point, Cursor(kCursorCross))) {
                m_envelope.ShowLine(0);
                m_envelope.m_linePos[0] = point.x;
                m_toolMode = 2;
            }
            break;
        case 2:
            if (SetPlotCursor(point, Cursor(kCursorCross))) {
                m_envelope.ShowLine(1);
                m_envelope.m_linePos[1] = point.x;
                m_toolMode = 3;
                Invalidate();
            }
            break;
        case 3:
            if (CRect(W - 55, 1, W - 38, 18).PtInRect(point)) {
                // Both times go out in the order of the clicks, not sorted, and are worked out
                // before the markers are released.
                const int first = MarkerTime(m_envelope.m_linePos[0]);
                const int second = MarkerTime(m_envelope.m_linePos[1]);
                if (CWnd* parent = GetParent())
                    parent->SendMessage(WM_ENVELOPECORRECT, static_cast<WPARAM>(first), static_cast<LPARAM>(second));
                m_toolMode = 0;
                ReleaseMarkers();
                Invalidate();
            } else if (CRect(W - 75, 1, W - 58, 18).PtInRect(point)) {
                m_toolMode = 1;
                ReleaseMarkers();
                Invalidate();
            }
            break;
        default:
            break;
        }
    }
    // Stands outside the m_interactive test, so freehand editing works without it; modes 4 and 5
    // fall through the switch untouched.
    StartFreehand(point);
    CWnd::OnLButtonDown(flags, point);
}

void CAEGraph::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_interactive) {
        if (m_toolMode == 0) {
            if (SetPlotCursor(point, Cursor(kCursorZoomOut)) && m_zoom < 32 && m_scrollBar.GetSafeHwnd() != nullptr) {
                const int p = m_scrollBar.GetScrollPos();
                // Here the full distance is taken off, because ZoomIn then halves the position:
                // from 100 at zoom 1, x 320 in a plot 600 wide gives 50, then 25, and the view of
                // 5 to 25 is centred on the clicked time 15.
                m_scrollBar.SetScrollPos(p - Trunc((point.x - 20) / PlotWidth() * m_windowLength * 10));
                ZoomIn();
            }
        } else if (m_toolMode == 1) {
            SetPlotCursor(point, Cursor(kCursorCross));
        }
    }
    CWnd::OnRButtonDown(flags, point);
}

void CAEGraph::OnRButtonDblClk(UINT flags, CPoint point)
{
    // Windows reports the second of two quick presses as a double click, so this makes each press
    // zoom.
    OnRButtonDown(flags, point);
}

void CAEGraph::OnLButtonDblClk(UINT flags, CPoint point)
{
    // Quick second presses count as normal ones for freehand edits and zooming. In the marker
    // modes they do not, so a double click cannot set both markers in one column.
    if ((m_toolMode == 4 || m_toolMode == 5) && m_pEnvelopeHolder != nullptr) {
        OnLButtonDown(flags, point);
        return;
    }
    if (m_interactive && m_toolMode == 0) {
        OnLButtonDown(flags, point);
        return;
    }
    if (m_interactive && m_toolMode == 1)
        SetPlotCursor(point, Cursor(kCursorCross));
    CWnd::OnLButtonDblClk(flags, point);
}

void CAEGraph::EndFreehand(CPoint point)
{
    Plot();
    ::ReleaseCapture();
    // An x of -1 means no stroke is under way; OnMouseMove tests it before it draws.
    m_lastDrag = CPoint(-1, -1);
    ::SetCursor(Cursor(kCursorCross));
    ClampToPlot(point);
    std::vector<BYTE> values;
    int firstIndex = -1;
    // A stroke may run leftwards, so the columns are put in order first. The values are read back
    // from the curve, where the edits already stand.
    CollectSamples(std::min(point.x, m_dragStartX), std::max(point.x, m_dragStartX), values, firstIndex);
    if (!values.empty() && m_pEnvelopeHolder != nullptr) {
        m_pEnvelopeHolder->ChangeEnvelope(m_toolMode == 5 ? 1 : 0, static_cast<WORD>(firstIndex), values.data(),
                                          static_cast<WORD>(values.size()));
    }
    // Posted rather than sent, so the parent handles it after this handler has returned.
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_ENVELOPEEDITED, 0, 0);
}

void CAEGraph::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_interactive) {
        if (m_toolMode == 0)
            SetPlotCursor(point, Cursor(kCursorMagnifier));
        else if (m_toolMode == 1)
            SetPlotCursor(point, Cursor(kCursorCross));
    }
    if ((m_toolMode == 4 || m_toolMode == 5) && m_pEnvelopeHolder != nullptr && ::GetCapture() == GetSafeHwnd())
        EndFreehand(point);
    CWnd::OnLButtonUp(flags, point);
}

void CAEGraph::OnRButtonUp(UINT flags, CPoint point)
{
    if (m_interactive) {
        if (m_toolMode == 0)
            SetPlotCursor(point, Cursor(kCursorMagnifier));
        else if (m_toolMode == 1)
            SetPlotCursor(point, Cursor(kCursorCross));
    }
    CWnd::OnRButtonUp(flags, point);
}

void CAEGraph::OnMouseMove(UINT flags, CPoint point)
{
    if (m_interactive && m_toolMode == 0) {
        const int id =
            (flags & MK_LBUTTON) ? kCursorZoomIn : ((flags & MK_RBUTTON) ? kCursorZoomOut : kCursorMagnifier);
        SetPlotCursor(point, Cursor(id));
    } else if (m_interactive && (m_toolMode == 1 || m_toolMode == 2)) {
        const CRect plot(21, 29, AxisEnd(), m_cy - 42);
        if (SetPlotCursor(point, Cursor(kCursorCross)))
            m_envelope.MoveLine(this, m_toolMode == 1 ? 0 : 1, plot, point.x);
    } else if (m_toolMode == 4 || m_toolMode == 5) {
        SetPlotCursor(point, Cursor(kCursorCross));
    }
    if (m_lastDrag.x != -1 && m_pEnvelopeHolder != nullptr && (m_toolMode == 4 || m_toolMode == 5)) {
        // The button came up without a release being handled here: the stroke is closed, so that
        // later moves draw nothing, and the parent is told.
        if ((flags & MK_LBUTTON) == 0) {
            m_lastDrag = CPoint(-1, -1);
            if (CWnd* parent = GetParent())
                parent->PostMessage(WM_ENVELOPEEDITED, 0, 0);
        } else {
            CPoint to = point;
            ClampToPlot(to);
            CClientDC dc(this);
            CPen red(PS_SOLID, 1, RGB(255, 0, 0));
            CPen* old = dc.SelectObject(&red);
            dc.MoveTo(m_lastDrag);
            dc.LineTo(to);
            dc.SelectObject(old);
            EditSampleLine(m_lastDrag, to);
            // The next piece starts where this one ended, which keeps the stroke unbroken.
            m_lastDrag = to;
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void CAEGraph::OnItemChangedNotify(NMHDR* header, LRESULT* result)
{
    CWnd* parent = GetParent();
    // The parent's answer goes back to the sender through result, or 0 if there is no parent. The
    // control id is passed as 0, so the parent has to tell the sender from the header.
    const LRESULT answer = parent != nullptr ? parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(header)) : 0;
    if (result != nullptr)
        *result = answer;
}
