// Drawing into the time graph's plot bitmap: the full redraw, curves coloured against the
// envelope, limit lines and bands, and the limit labels beside the plot.
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/internal/AEGraphShared.h"

#include "vqlib/vqgui/timegraph/SegmentGeometry.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

using aegraph::kBandGrey;
using aegraph::kBlack;
using aegraph::kWhite;
using aegraph::Trunc;

// A pixel column of a segment's sample numbers: segments may come from an archive, so a number
// far outside the plot must not overflow the conversion.
int Column(double value)
{
    constexpr double kLimit = 1e8;
    return value != value ? 0 : static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

// --- Full redraw -----------------------------------------------------------------------------

CRect CAEGraph::SurelyInside(const POINT* upperRun, const std::vector<POINT>& lowerRun)
{
    // The band's polygon is the upper run forward and the lower run back over the same columns.
    // While the columns only grow and every upper point lies above every lower one, it is simple
    // and holds the rectangle between its sides and between the lowest upper and the highest
    // lower point; a pixel's margin on every side keeps any pixel whose centre is near an edge out.
    const size_t n = lowerRun.size();
    if (n < 2)
        return CRect();
    int lowestUpper = upperRun[0].y;
    int highestLower = lowerRun[0].y;
    for (size_t i = 1; i < n; ++i) {
        if (upperRun[i].x < upperRun[i - 1].x || upperRun[i].x != lowerRun[i].x)
            return CRect();
        lowestUpper = std::max<int>(lowestUpper, upperRun[i].y);
        highestLower = std::min<int>(highestLower, lowerRun[i].y);
    }
    if (upperRun[0].x != lowerRun[0].x)
        return CRect();
    CRect inside(upperRun[0].x + 1, lowestUpper + 1, upperRun[n - 1].x - 1, highestLower - 1);
    return inside.IsRectEmpty() ? CRect() : inside;
}

void CAEGraph::DrawPenRun(CDC& dc, PenRun& run)
{
    if (run.pen && run.points.size() >= 2) {
        dc.SelectObject(run.pen);
        dc.Polyline(run.points.data(), static_cast<int>(run.points.size()));
    }
    run.pen = nullptr;
    run.points.clear();
}

CAEGraph::Tone CAEGraph::DrawEnvelopeSegment(CDC& dc, const CPoint& a, const CPoint& b, const POINT& pixelA,
                                             const POINT& pixelB, const CPoint& lowerA, const CPoint& upperA,
                                             const CPoint& lowerB, const CPoint& upperB, double f, CPen& curvePen,
                                             CPen& outsidePen, PenRun& pending)
{
    auto pixel = [&](double index, double value) { return CPoint(Trunc(XOf(index, f)), YOf(value)); };
    auto linePixels = [&](CPen& pen, const POINT& from, const POINT& to) {
        const bool joins = pending.pen == &pen && !pending.points.empty() && pending.points.back().x == from.x &&
                           pending.points.back().y == from.y;
        if (!joins) {
            DrawPenRun(dc, pending);
            pending.pen = &pen;
            pending.points.push_back(POINT{from.x, from.y});
        }
        pending.points.push_back(POINT{to.x, to.y});
    };
    auto line = [&](CPen& pen, double xa, double ya, double xb, double yb) {
        linePixels(pen, pixel(xa, ya), pixel(xb, yb));
    };
    // The whole segment: its ends' pixels as the caller has them.
    auto whole = [&](CPen& pen) { linePixels(pen, pixelA, pixelB); };
    if (lowerB.y == -1 || upperB.y == -1 || lowerA.y == -1 || upperA.y == -1) {
        whole(curvePen);
        return Tone::kCurve;
    }
    auto side = [](int value, int lower, int upper) { return value > upper ? 1 : (value < lower ? -1 : 0); };
    const int sideA = side(a.y, lowerA.y, upperA.y);
    const int sideB = side(b.y, lowerB.y, upperB.y);
    if (sideA == 0 && sideB == 0) {
        whole(curvePen);
        return Tone::kCurve;
    }
    if (sideA == sideB) {
        whole(outsidePen);
        return Tone::kOutside;
    }
    // Cut where the segment crosses the envelope lines (data coordinates).
    const Segment3 curve{Vector3(static_cast<float>(a.x), static_cast<float>(a.y), 0.0f),
                         Vector3(static_cast<float>(b.x), static_cast<float>(b.y), 1.0f)};
    const Segment3 bounds[2] = {{Vector3(static_cast<float>(a.x), static_cast<float>(lowerA.y), 0.0f),
                                 Vector3(static_cast<float>(b.x), static_cast<float>(lowerB.y), 1.0f)},
                                {Vector3(static_cast<float>(a.x), static_cast<float>(upperA.y), 0.0f),
                                 Vector3(static_cast<float>(b.x), static_cast<float>(upperB.y), 1.0f)}};
    std::vector<Vector3> cuts;
    for (const Segment3& bound : bounds) {
        Vector3 first;
        Vector3 second;
        if (IntersectSegments(curve, bound, first, second) == 1 && first.z > 0.0f && first.z < 1.0f)
            cuts.push_back(first);
    }
    if (cuts.empty()) {
        whole(sideB == 0 ? curvePen : outsidePen);
        return sideB == 0 ? Tone::kCurve : Tone::kOutside;
    }
    std::sort(cuts.begin(), cuts.end(), [](const Vector3& l, const Vector3& r) { return l.z < r.z; });
    double fromX = a.x;
    double fromY = a.y;
    Tone last = Tone::kCurve;
    auto piece = [&](double toX, double toY) {
        const double t = (b.x != a.x) ? ((fromX + toX) / 2 - a.x) / (b.x - a.x) : 0.5;
        const double lower = lowerA.y + (lowerB.y - lowerA.y) * t;
        const double upper = upperA.y + (upperB.y - upperA.y) * t;
        const double mid = (fromY + toY) / 2;
        const bool inside = mid >= lower && mid <= upper;
        line(inside ? curvePen : outsidePen, fromX, fromY, toX, toY);
        last = inside ? Tone::kCrossing : Tone::kOutside;
        fromX = toX;
        fromY = toY;
    };
    for (const Vector3& cut : cuts)
        piece(cut.x, cut.y);
    piece(b.x, b.y);
    DrawPenRun(dc, pending);
    for (const Vector3& cut : cuts)
        dc.SetPixel(pixel(cut.x, cut.y), m_colors[0]);
    return last;
}

void CAEGraph::DrawCurveInto(CDC& dc, int curve)
{
    const Curve& c = m_curves[curve - 1];
    if (c.samples.IsEmpty() || c.rate <= 0)
        return;
    const double f = SamplesPerPixel(curve);
    const double P = PlotWidth();
    CPen curvePen(PS_SOLID, 1, m_colors[curve - 1]);
    CPen outsidePen(PS_SOLID, 1, m_colors[1]);
    CPen* oldPen = dc.SelectObject(&curvePen);
    const CPointQueue& lower = m_envelope.m_lowerPoint;
    const CPointQueue& upper = m_envelope.m_upperPoint;
    const bool coloured = IsEnvelopeDrawn() && !lower.IsEmpty() && !upper.IsEmpty();
    const CPoint& first = c.samples[0];
    if (TimeOffsetPixels() > 0) {
        dc.MoveTo(0, YOf(first.y));
        dc.LineTo(Trunc(XOf(first.x, f)), YOf(first.y));
    }
    Tone tone = Tone::kCurve;
    size_t lastIndex = 0;
    const int offset = TimeOffsetPixels();
    // The previous sample's pixel (each sample's is worked out once).
    POINT previous{Trunc(XOf(first.x, f)), YOf(first.y)};
    // Plain parts are collected and drawn as one polyline each (one call instead of one per sample).
    std::vector<POINT> run{previous};
    PenRun pending;  // envelope pieces
    auto flush = [&] {
        if (run.size() >= 2) {
            DrawPenRun(dc, pending);  // drawn before, so first
            dc.SelectObject(&curvePen);
            dc.Polyline(run.data(), static_cast<int>(run.size()));
        }
        run.clear();
    };
    for (size_t i = 1; i < c.samples.GetCount(); ++i) {
        const CPoint& a = c.samples[i - 1];
        const CPoint& b = c.samples[i];
        const double x = XOfAt(offset, b.x, f);
        lastIndex = i;
        const POINT to{Trunc(x), YOf(b.y)};
        const POINT from = previous;
        previous = to;
        if (x < 1) {
            flush();
            run.push_back(to);  // only moves the pen
            continue;
        }
        if (coloured && i < lower.GetCount() && i < upper.GetCount()) {
            flush();
            tone = DrawEnvelopeSegment(dc, a, b, from, to, lower[i - 1], upper[i - 1], lower[i], upper[i], f, curvePen,
                                       outsidePen, pending);
            run.push_back(to);
        } else {
            if (run.empty())
                run.push_back(from);
            run.push_back(to);
            tone = Tone::kCurve;
        }
        if (x > P)
            break;
    }
    flush();
    DrawPenRun(dc, pending);
    const CPoint& end = c.samples[lastIndex];
    const double endX = XOf(end.x, f);
    if (endX > 0) {
        const COLORREF color =
            tone == Tone::kOutside ? m_colors[1] : (tone == Tone::kCrossing ? m_colors[0] : m_colors[curve - 1]);
        dc.SetPixel(Trunc(endX), YOf(end.y), color);
    }
    dc.SelectObject(oldPen);
}

void CAEGraph::DrawEnvelopeAndLimits()
{
    std::lock_guard lock(m_lock);
    if (m_memDC.GetSafeHdc() == nullptr || m_cx <= 65 || m_cy <= 73)
        return;
    if (GetSafeHwnd() != nullptr && IsWindowVisible()) {
        // The paint that follows draws the plot where the bitmap's copy would go; the bitmap
        // gets it only if something uses the bitmap first.
        m_plotPending = true;
        m_plotPaintedOnce = false;
        Invalidate(FALSE);
        return;
    }
    m_plotPending = false;
    DrawPlot(m_memDC);
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

CDC& CAEGraph::Plot()
{
    std::lock_guard lock(m_lock);
    if (m_plotPending) {
        m_plotPending = false;
        DrawPlot(m_memDC);
    }
    return m_memDC;
}

void CAEGraph::PaintPlot(CDC& dc)
{
    std::lock_guard lock(m_lock);
    if (!m_plotPending || m_plotPaintedOnce) {
        // A plot shown once already is drawn into the bitmap for the paints that follow: a
        // copy costs less than drawing it again each time.
        dc.BitBlt(21, 29, m_cx - 65, m_cy - 63, &Plot(), 0, 0, SRCCOPY);
        return;
    }
    m_plotPaintedOnce = true;
    // The bitmap's part that the copy would show, drawn in its place (DrawPlot lays all of it)
    // with the settings of the bitmap's context that its drawing takes up (the dotted marker
    // lines' gaps, the band's fill).
    const int saved = dc.SaveDC();
    dc.SetViewportOrg(21, 29);
    dc.IntersectClipRect(0, 0, m_cx - 65, m_cy - 63);
    dc.SetBkMode(m_memDC.GetBkMode());
    dc.SetBkColor(m_memDC.GetBkColor());
    dc.SetROP2(m_memDC.GetROP2());
    dc.SetPolyFillMode(m_memDC.GetPolyFillMode());
    DrawPlot(dc);
    dc.RestoreDC(saved);
}

void CAEGraph::DrawPlot(CDC& dc)
{
    const CPointQueue& lower = m_envelope.m_lowerPoint;
    const CPointQueue& upper = m_envelope.m_upperPoint;
    const double f1 = m_curveCount >= 1 && m_curves[0].rate > 0 ? SamplesPerPixel(1) : 0;
    const bool band = IsEnvelopeDrawn() && !lower.IsEmpty() && !upper.IsEmpty() && f1 > 0;
    // Each run of neighbouring known points is one polygon (the upper points forward, the lower
    // ones back): the union of the quads between neighbours, in one call.
    std::vector<POINT> polygons;  // one after the other
    std::vector<int> counts;
    CRect covered;  // pixels the largest polygon surely paints over
    if (band) {
        const size_t count = std::min(lower.GetCount(), upper.GetCount());
        const int offset = TimeOffsetPixels();
        std::vector<POINT> lowerRun;
        size_t first = 0;
        auto flush = [&] {
            if (!lowerRun.empty()) {
                const CRect inside = SurelyInside(&polygons[first], lowerRun);
                if (inside.Width() * inside.Height() > covered.Width() * covered.Height())
                    covered = inside;
                polygons.insert(polygons.end(), lowerRun.rbegin(), lowerRun.rend());
                counts.push_back(static_cast<int>(polygons.size() - first));
            }
            first = polygons.size();
            lowerRun.clear();
        };
        for (size_t i = 1; i < count; ++i) {
            const double x = XOfAt(offset, lower[i].x, f1);
            if (x > PlotWidth())
                break;
            if (lower[i - 1].y < 0 || upper[i - 1].y < 0 || lower[i].y == -1 || upper[i].y == -1 || x <= 0) {
                flush();
                continue;
            }
            if (lowerRun.empty()) {
                const int px = Trunc(XOfAt(offset, lower[i - 1].x, f1));
                polygons.push_back(POINT{px, YOf(upper[i - 1].y)});
                lowerRun.push_back(POINT{px, YOf(lower[i - 1].y)});
            }
            polygons.push_back(POINT{Trunc(x), YOf(upper[i].y)});
            lowerRun.push_back(POINT{Trunc(x), YOf(lower[i].y)});
        }
        flush();
    }
    // The plot's black: not under the band's polygon, which covers it anyway (with the context's
    // plain copy mode only).
    const CRect plot(0, 0, m_cx, m_cy - 59);
    covered.IntersectRect(&covered, &plot);
    if (covered.IsRectEmpty() || dc.GetROP2() != R2_COPYPEN) {
        dc.FillSolidRect(&plot, kBlack);
    } else {
        dc.FillSolidRect(plot.left, plot.top, plot.Width(), covered.top - plot.top, kBlack);
        dc.FillSolidRect(plot.left, covered.top, covered.left - plot.left, covered.Height(), kBlack);
        dc.FillSolidRect(covered.right, covered.top, plot.right - covered.right, covered.Height(), kBlack);
        dc.FillSolidRect(plot.left, covered.bottom, plot.Width(), plot.bottom - covered.bottom, kBlack);
    }
    DrawLimits(&dc, 0);
    if (band) {
        CPen pen(PS_SOLID, 1, m_envelope.m_color);
        CBrush brush(m_envelope.m_color);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.SetBkMode(TRANSPARENT);
        for (const CEnvelopeSegment& segment : m_envelope.m_segments) {
            if (segment.m_start != 0 && segment.m_end != 0 && segment.m_end >= segment.m_start) {
                const int left = Column(XOf(segment.m_start, f1)) + 1;
                const int right = Column(XOf(segment.m_end, f1));
                dc.FillSolidRect(left, 0, right - left + 1, m_cy - 72, RGB(64, 64, 64));
            }
        }
        size_t offset = 0;
        for (const int n : counts) {
            dc.Polygon(&polygons[offset], n);
            offset += static_cast<size_t>(n);
        }
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
    }
    if (IsEnvelopeDrawn() && f1 > 0) {
        if (m_envelope.m_positionMarker > 0) {
            CPen white(PS_SOLID, 1, kWhite);
            CPen* old = dc.SelectObject(&white);
            const int x = Trunc(XOf(m_envelope.m_positionMarker, f1));
            dc.MoveTo(x, 0);
            dc.LineTo(x, m_cy - 72);
            dc.SelectObject(old);
        }
        CPen* old = dc.SelectObject(&m_markerPen);
        for (const CEnvelopeSegment& segment : m_envelope.m_segments) {
            if (segment.m_markerIndex != -1) {
                const int x = Column(XOf(segment.m_markerIndex, f1));
                dc.MoveTo(x, 0);
                dc.LineTo(x, m_cy - 72);
            }
        }
        dc.SelectObject(old);
    }
    for (int curve = m_curveCount; curve >= 1; --curve)
        DrawCurveInto(dc, curve);
}

void CAEGraph::DrawLimits(CDC* dc, int startX)
{
    if (dc == nullptr || m_cy <= 73)
        return;
    const int plotHeight = m_cy - 73;
    for (int i = 0; i < kLimitCount; ++i) {
        if (!m_limits[i].displayed)
            continue;
        const int y = Trunc(plotHeight - static_cast<double>(plotHeight) / (m_valueMax + 1) * m_limits[i].value);
        CPen pen(PS_SOLID, 1, i == kLimitCount - 1 ? kBandGrey : kBlue);
        CPen* old = dc->SelectObject(&pen);
        if (i == kLimitCount - 1)
            dc->SetBkMode(TRANSPARENT);
        dc->MoveTo(startX, y);
        dc->LineTo(m_cx - 44, y);
        dc->SelectObject(old);
    }
    if (m_bandsShown) {
        const int width = m_cx - startX - 44;
        dc->FillSolidRect(startX, 0, width, Trunc((1 - m_upperBand / 100) * plotHeight + 1.5), kBandGrey);
        dc->FillSolidRect(startX, Trunc((1 - m_lowerBand / 100) * plotHeight + 1.5), width,
                          Trunc(m_lowerBand / 100 * plotHeight + 1.5), kBandGrey);
    }
}

void CAEGraph::DrawScale()
{
    if (GetSafeHwnd() == nullptr || m_cy <= 73)
        return;
    CClientDC dc(this);
    CFont* oldFont = dc.SelectObject(&m_scaleFont);
    dc.SetTextColor(kWhite);
    dc.SetBkMode(OPAQUE);
    const int plotHeight = m_cy - 73;
    if (m_numberedLimitLabels)
        dc.FillSolidRect(CRect(m_cx - 44, 20, m_cx, m_cy - 36), kBlack);
    for (int i = 1; i <= 10; ++i) {
        if (!m_limits[i - 1].displayed)
            continue;
        const double y = plotHeight - static_cast<double>(plotHeight) / (m_valueMax + 1) * m_limits[i - 1].value;
        // A label is white on blue, the colour of its line; the black strip's fill leaves black as
        // the context's background colour, so blue is set again for each label.
        if (m_numberedLimitLabels) {
            const int x = m_cx - 44 + 4 * (i - 1);
            dc.FillSolidRect(CRect(x, 20, x + 9, m_cy - 33), kBlack);
            dc.SetBkColor(kBlue);
            if (i == 10) {
                dc.TextOut(x, Trunc(y) + 25, "1", 1);
                dc.TextOut(x + 4, Trunc(y) + 25, "0", 1);
            } else {
                char text[4];
                std::snprintf(text, sizeof(text), "%d", i);
                dc.TextOut(x, Trunc(y) + 25, text, 1);
            }
        } else {
            const int x = m_cx - 42 + 7 * (i - 1);
            dc.FillSolidRect(CRect(x, 20, x + 7, m_cy - 33), kBlack);
            dc.SetBkColor(kBlue);
            static const char* const kLabels[] = {"1", "2", "3", "4", "U", "C"};
            if (i <= 6)
                dc.TextOut(x + 1, Trunc(y) + 25, kLabels[i - 1], 1);
        }
    }
    dc.SelectObject(oldFont);
}

void CAEGraph::Refresh()
{
    RestorePlot();
    CRect plot(21, 29, m_cx - 45, m_cy - 42);
    m_envelope.Draw(this, plot);
}
