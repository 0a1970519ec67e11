/*
 * Collects the points of a sweep and draws them as a curve on the screen or on a printer page.
 * Each drawing on the screen stores the pixel column and row of a point with it, and FindPoint
 * searches these stored columns to turn a mouse position back into a speed and an amplitude. A
 * change of range therefore takes effect for the drawn curve and for the cursor only with the next
 * paint, which the caller has to request after SetXRange or SetYRange. Every cursor change ends in
 * a call to the page, which shows the values.
 */
#include "vqdlm/m_spectrum/spectrum/SpectrumGraph.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_spectrum/spectrum/SpectrumWindow.h"

#include <algorithm>

namespace {

constexpr COLORREF kGraphBlack = 0x000000;
constexpr COLORREF kGraphCursorColour = 0x000080;  // RGB(128, 0, 0)
constexpr int kGraphLeft = 6;                      // first column of the curve: right of the 2-pixel axis at 5-6
constexpr int kGraphBottom = 7;                    // rows below the curve: the axis and the ticks
constexpr int kGraphXTicks = 10;
constexpr int kGraphYTicks = 4;
constexpr int kGraphCursorMark = 10;  // the cursor's mark on the amplitude axis, pixels

}  // namespace

BEGIN_MESSAGE_MAP(CSpectrumGraph, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CSpectrumGraph::CSpectrumGraph(CSpectrumWindow* page) : m_BkColor(::GetSysColor(COLOR_BTNFACE)), m_pPage(page) {}

CSpectrumGraph::~CSpectrumGraph()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CSpectrumGraph::SetBkColor(COLORREF colour)
{
    m_BkColor = colour;
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CSpectrumGraph::Reset()
{
    // Noted before the clear, because afterwards it can no longer be told whether a curve has to
    // be erased.
    const bool had = !m_Points.empty();
    m_Points.clear();
    SetCursorColumn(0);  // finds nothing, so the cursor goes
    if (had && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CSpectrumGraph::SetXRange(int range)
{
    // Map and Print divide by the ranges, so zero and negative values are dropped and the previous
    // range stays.
    if (range > 0)
        m_nXRange = range;
}

void CSpectrumGraph::SetYRange(int range)
{
    if (range > 0)
        m_nYRange = range;
}

// Scales x to the width right of the axis and y upwards from row H - 8, just above the axis. In an
// area of 507 x 207 with ranges 5000 and 100, fx is 0.1 and fy is 2, so the point (1000, 50) lands
// at column 106, row 99.
CPoint CSpectrumGraph::Map(int x, int y, int W, int H) const
{
    const double fx = static_cast<double>(W - kGraphBottom) / m_nXRange;
    const double fy = static_cast<double>(H - kGraphBottom) / m_nYRange;
    return CPoint(static_cast<int>(x * fx) + kGraphLeft, static_cast<int>((H - 8) - y * fy));
}

void CSpectrumGraph::AddPoint(int x, int y)
{
    CListValue point{x, y, -1, -1};
    if (::IsWindow(m_hWnd)) {
        CRect client;
        GetClientRect(&client);
        const CPoint to = Map(x, y, client.Width(), client.Height());
        point.column = to.x;
        point.row = to.y;
        // The line starts where the previous point was last drawn, not at a newly computed place,
        // so it joins the curve on the screen. The first point has no predecessor and starts at
        // itself.
        const CPoint from = m_Points.empty() ? to : CPoint(m_Points.back().column, m_Points.back().row);
        CClientDC dc(this);
        CPen curve;
        curve.CreatePen(PS_SOLID, 1, kCurveColour);
        CPen* const oldPen = dc.SelectObject(&curve);
        dc.MoveTo(from);
        dc.LineTo(to);
        dc.SelectObject(oldPen);
    }
    m_Points.push_back(point);
}

BOOL CSpectrumGraph::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BkColor);
    return CWnd::OnEraseBkgnd(dc);
}

void CSpectrumGraph::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();

    CPen black;
    black.CreatePen(PS_SOLID, 1, kGraphBlack);
    CPen* const oldPen = dc.SelectObject(&black);
    // Two passes, one pixel apart, give an axis of two pixels: columns 5 and 6, rows H - 7 and H -
    // 6.
    for (int i = 0; i < 2; ++i) {
        dc.MoveTo(5 + i, 0);
        dc.LineTo(5 + i, H - kGraphBottom + i);
        dc.LineTo(W, H - kGraphBottom + i);
    }
    for (int i = 0; i <= kGraphXTicks; ++i) {
        const int x = static_cast<int>(static_cast<double>(W - kGraphBottom) / kGraphXTicks * i + 5);
        for (int d = 0; d < 2; ++d) {
            dc.MoveTo(x + d, H - kGraphBottom);
            dc.LineTo(x + d, H);
        }
    }
    for (int i = 0; i <= kGraphYTicks; ++i) {
        const int y = static_cast<int>((H - kGraphBottom) * 0.25 * i);
        for (int d = 0; d < 2; ++d) {
            dc.MoveTo(0, y + d);
            dc.LineTo(6, y + d);
        }
    }
    CPen grid;
    grid.CreatePen(PS_DOT, 1, ::GetSysColor(COLOR_APPWORKSPACE));
    dc.SelectObject(&grid);
    for (int i = 1; i <= kGraphXTicks; ++i) {
        const int x = static_cast<int>(static_cast<double>(W - kGraphBottom) / kGraphXTicks * i + 6);
        dc.MoveTo(x, 0);
        dc.LineTo(x, H - kGraphBottom);
    }
    for (int i = 0; i < kGraphYTicks; ++i) {
        const int y = static_cast<int>((H - kGraphBottom) * 0.25 * i);
        dc.MoveTo(kGraphLeft, y);
        dc.LineTo(W, y);
    }
    CPen curve;
    curve.CreatePen(PS_SOLID, 1, kCurveColour);
    dc.SelectObject(&curve);
    dc.MoveTo(m_Points.empty() ? Map(0, 0, W, H) : Map(m_Points.front().x, m_Points.front().y, W, H));
    // Stores the new pixel positions while drawing. After a resize or a change of range the old
    // ones are stale, and FindPoint and AddPoint would work with wrong places.
    for (CListValue& point : m_Points) {
        const CPoint at = Map(point.x, point.y, W, H);
        dc.LineTo(at);
        point.column = at.x;
        point.row = at.y;
    }
    // Takes the last local pen out of the device context before that pen is destroyed. The cursor
    // follows the curve because it needs the rows just stored.
    dc.SelectObject(oldPen);
    DrawCursor(&dc, H);
}

void CSpectrumGraph::DrawCursor(CDC* dc, int H)
{
    CListValue found;
    if (m_nCursorColumn < 0 || !FindPoint(m_nCursorColumn, found))
        return;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, kGraphCursorColour);
    CPen* const oldPen = dc->SelectObject(&pen);
    dc->MoveTo(m_nCursorColumn, 0);
    dc->LineTo(m_nCursorColumn, H);
    dc->MoveTo(0, found.row);
    dc->LineTo(kGraphCursorMark, found.row);
    dc->SelectObject(oldPen);
}

// Relies on columns that do not decrease from point to point, as a rising sweep gives. A column
// between two points yields the next point to the right: with points at 106 and 116, column 110
// finds 116. Points sharing a column are merged to the highest speed, highest amplitude and
// topmost row, so (1000, 40) and (1005, 60) on one column give (1005, 60).
bool CSpectrumGraph::FindPoint(int column, CListValue& point) const
{
    if (m_Points.empty() || column < m_Points.front().column || column > m_Points.back().column)
        return false;
    auto it = std::find_if(m_Points.begin(), m_Points.end(), [&](const CListValue& p) { return p.column >= column; });
    if (it == m_Points.end())
        return false;
    point = *it;
    for (++it; it != m_Points.end() && it->column == point.column; ++it) {
        point.x = std::max(point.x, it->x);
        point.y = std::max(point.y, it->y);
        point.row = std::min(point.row, it->row);
    }
    return true;
}

void CSpectrumGraph::SetCursorColumn(int column)
{
    CListValue found;
    const bool window = ::IsWindow(m_hWnd) != FALSE;
    if (FindPoint(column, found)) {
        if (window) {
            CRect client;
            GetClientRect(&client);
            if (m_nCursorColumn >= 0) {
                // Covers the old and the new cursor line with one pixel to spare on both sides;
                // the right edge of a rectangle is exclusive, hence + 2.
                CRect strip(std::min(m_nCursorColumn, column) - 1, 0, std::max(m_nCursorColumn, column) + 2,
                            client.bottom);
                InvalidateRect(&strip, TRUE);
            }
            CRect mark(0, 0, kGraphCursorMark + 1, client.bottom);
            m_nCursorColumn = column;
            InvalidateRect(&mark, TRUE);
            // Hides the mouse pointer while the drawn cursor stands in for it. Later moves may get
            // null back here, and storing that would lose the pointer to restore.
            const HCURSOR previous = ::SetCursor(nullptr);
            if (previous != nullptr)
                m_hSavedCursor = previous;
        } else {
            m_nCursorColumn = column;
        }
    } else {
        found = CListValue{};
        if (m_nCursorColumn >= 0) {
            m_nCursorColumn = -1;
            if (window) {
                Invalidate(TRUE);
                if (m_hSavedCursor != nullptr)
                    ::SetCursor(m_hSavedCursor);
            }
        }
    }
    // The page is told on each call, also when nothing was found; the values of -1 then clear its
    // readouts.
    if (m_pPage != nullptr)
        m_pPage->SetCursorValues(found);
}

void CSpectrumGraph::OnMouseMove(UINT flags, CPoint point)
{
    SetCursorColumn(point.x);
    CWnd::OnMouseMove(flags, point);
}

void CSpectrumGraph::Print(CDC* dc, const CRect& rect)
{
    const int l = rect.left;
    const int t = rect.top;
    const int r = rect.right;
    const int bt = rect.bottom;
    CGdiObject* const oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    CPen axes;
    axes.CreatePen(PS_SOLID, 5, kGraphBlack);
    CPen* const oldPen = dc->SelectObject(&axes);
    dc->MoveTo(l + 5, t);
    dc->LineTo(l + 5, bt - 5);
    dc->LineTo(r, bt - 5);
    const double f = (r - l - 5) / 10.0;
    const double g = (bt - t - 5) * 0.25;
    for (int i = 0; i <= kGraphXTicks; ++i) {
        dc->MoveTo(static_cast<int>(i * f + l + 5), bt - 5);
        dc->LineTo(static_cast<int>(i * f + l + 5), bt);
    }
    for (int i = 0; i <= kGraphYTicks; ++i) {
        dc->MoveTo(l, static_cast<int>(i * g + t));
        dc->LineTo(l + 5, static_cast<int>(i * g + t));
    }
    CPen dotted;
    dotted.CreatePen(PS_DOT, 1, kGraphBlack);
    dc->SelectObject(&dotted);
    for (int i = 1; i <= kGraphXTicks; ++i) {
        dc->MoveTo(static_cast<int>(i * f + l + 5), bt);
        dc->LineTo(static_cast<int>(i * f + l + 5), t);
    }
    for (int i = 0; i < kGraphYTicks; ++i) {
        dc->MoveTo(l + 5, static_cast<int>(i * g + t));
        dc->LineTo(r, static_cast<int>(i * g + t));
    }
    // A device that does not report more than two colours gets the curve in black.
    const COLORREF curveColour = dc->GetDeviceCaps(NUMCOLORS) > 2 ? kCurveColour : kGraphBlack;
    CPen curve;
    curve.CreatePen(PS_SOLID, 5, curveColour);
    dc->SelectObject(&curve);
    const double fx = static_cast<double>(r - l - 7) / m_nXRange;
    const double v = bt - t - 7;
    const double fy = v / m_nYRange;
    // The same mapping as Map, but in device pixels of the rectangle: 1007 wide with a range of
    // 5000, x = 1000 goes to l + 205. The stored screen columns stay untouched, so printing does
    // not disturb the cursor.
    auto map = [&](int x, int y) { return CPoint(l + static_cast<int>(x * fx) + 5, t + static_cast<int>(v - y * fy)); };
    if (!m_Points.empty()) {
        dc->MoveTo(map(m_Points.front().x, m_Points.front().y));
        for (const CListValue& point : m_Points)
            dc->LineTo(map(point.x, point.y));
    }
    CListValue found;
    // The search uses the screen column; the point found is then placed by its speed and
    // amplitude, not by its screen pixels.
    if (m_nCursorColumn >= 0 && FindPoint(m_nCursorColumn, found)) {
        const CPoint at = map(found.x, found.y);
        CPen thin;
        thin.CreatePen(PS_SOLID, 1, curveColour);
        dc->SelectObject(&thin);
        dc->MoveTo(at.x, bt);
        dc->LineTo(at.x, t);
        dc->MoveTo(l, at.y);
        dc->LineTo(r, at.y);
        CPen mark;
        mark.CreatePen(PS_SOLID, 10, curveColour);
        dc->SelectObject(&mark);
        dc->MoveTo(at.x, bt);
        dc->LineTo(at.x, bt - 15);
        dc->MoveTo(l, at.y);
        dc->LineTo(l + 15, at.y);
        // thin and mark are destroyed at the end of this block, so neither may still be selected
        // then.
        dc->SelectObject(oldPen);
    }
    dc->SelectObject(oldPen);
    if (oldBrush != nullptr)
        dc->SelectObject(oldBrush);
}
