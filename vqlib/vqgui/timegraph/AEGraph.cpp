/*
 * Plots sample curves over time, with an envelope band and limit lines, into a memory bitmap and
 * copies the changed parts to the window. DrawSample() draws and stores a sample, scrolling or
 * compressing the time axis when the right edge is reached; AddValue() and AddEnvelope() store
 * without drawing. Methods that change what a postponed plot would show call Plot() first, so that
 * it is drawn with the old state. Curve and limit numbers start at 1, and curve rates are stored
 * multiplied by m_compression. Reset() undoes zoom and compression and empties the stored data.
 */
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/internal/AEGraphShared.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqgui/timegraph/GraphMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A sample counter or scroll offset this large resets the graph before pixel arithmetic overflows.
constexpr unsigned kResetAt = 2147482000u;
// AddEnvelope() uses the point count as the next point's int x, so the last point accepted has x
// 2147483647, the largest int.
constexpr size_t kMaxEnvelopePoints = 2147483648u;

using aegraph::kBlack;
using aegraph::kWhite;
using aegraph::Trunc;

// The constructor overrides height and weight, so mainly the face and character set come from
// here. If the stock font can't be read, the structure is cleared again before the fallback face
// is set.
LOGFONT StockGuiLogFont()
{
    LOGFONT log{};
    if (HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
        stock == nullptr || ::GetObject(stock, sizeof(log), &log) == 0) {
        log = LOGFONT{};
        std::snprintf(log.lfFaceName, sizeof(log.lfFaceName), "%s", "MS Sans Serif");
    }
    return log;
}

// Sets the display mark of the limits a variable argument list names (`count` numbers
// 1..kLimitCount; others are skipped).
template <class Limits>
void MarkLimits(Limits& limits, int limitCount, int count, va_list args, int displayed)
{
    // Each argument is fetched even if its number is out of range, since skipping the va_arg would
    // misread those after it. The arguments must be ints, and the caller may only call va_end on
    // its list afterwards.
    for (int i = 0; i < count; ++i) {
        const int limit = va_arg(args, int);
        if (limit >= 1 && limit <= limitCount)
            limits[limit - 1].displayed = displayed;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CAEGraph, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_SETSCROLLPOS, OnSetScrollPos)
ON_NOTIFY(static_cast<UINT>(-1105), 100, OnItemChangedNotify)
END_MESSAGE_MAP()

CAEGraph::CAEGraph()
{
    // Fonts and the brush need no window, so they are made here; the memory DC and its bitmap wait
    // for OnCreate().
    LOGFONT title = StockGuiLogFont();
    title.lfHeight = 16;
    title.lfWeight = 700;
    m_titleFont.CreateFontIndirect(&title);
    LOGFONT scale = StockGuiLogFont();
    std::snprintf(scale.lfFaceName, sizeof(scale.lfFaceName), "%s", "Arial");
    scale.lfHeight = 12;
    scale.lfWeight = 400;
    m_scaleFont.CreateFontIndirect(&scale);
    m_background.CreateSolidBrush(kBlack);
}

CAEGraph::~CAEGraph()
{
    // The window goes first, while the members its message handlers use are still alive.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    // A bitmap can't be deleted while it is selected into a DC, so the DC gets its original one
    // back before the members are destroyed.
    if (m_memDC.GetSafeHdc() != nullptr && m_oldBitmap != nullptr)
        m_memDC.SelectObject(m_oldBitmap);
}

// --- Geometry --------------------------------------------------------------------------------

int CAEGraph::AxisEnd() const
{
    return 20 + Trunc(10 * TickSpacing());
}

// The curve number is not checked here. With rate 100, zoom 1, a window length of 10 and a plot
// width of 500 the result is 100 * 10 / 500 = 2 samples per pixel. Doubling the rate halves the
// distance between samples, which is how the compression works.
double CAEGraph::SamplesPerPixel(int curve) const
{
    return m_curves[curve - 1].rate * m_zoom * m_windowLength / PlotWidth();
}

int CAEGraph::TimeOffsetPixels() const
{
    // The offset is measured in window lengths and scaled to the plot's pixels; the 0.5 turns the
    // truncation into rounding for values that aren't negative.
    return Trunc(m_timeOffset / m_windowLength * (m_cx - 65) + 0.5);
}

double CAEGraph::XOf(double index, double f) const
{
    return XOfAt(TimeOffsetPixels(), index, f);
}

// Value 0 lies at m_cy - 73 and larger values lie higher. With m_cy 173 and m_valueMax 99, value 0
// gives 100, 50 gives 50 and 99 gives 1, so the + 1 keeps the maximum just below the top row. The
// missing-envelope value -1 gives 101, below the zero line.
int CAEGraph::YOf(double value) const
{
    return Trunc((m_cy - 73) - value * (m_cy - 73) / (m_valueMax + 1));
}

bool CAEGraph::IsEnvelopeDrawn() const
{
    return m_envelope.m_active != 0;
}

// --- Data ------------------------------------------------------------------------------------

void CAEGraph::SetCurves(int count, ...)
{
    // The arguments are pairs of a title and an int rate, unlike SetDataRates(), which takes a
    // curve number and a double.
    Plot();  // a plot left to the paint, drawn into the bitmap before what it shows changes
    va_list args;
    va_start(args, count);
    if (count >= 1 && count <= kMaxCurves) {
        std::lock_guard lock(m_lock);
        for (int i = 0; i < count; ++i) {
            const char* title = va_arg(args, const char*);
            const int rate = va_arg(args, int);
            m_curves[i].title = title != nullptr ? title : "";
            // The stored rate includes the compression: 50 at compression 4 is kept as 200. Code
            // that needs the real rate divides by m_compression.
            m_curves[i].rate = static_cast<double>(rate) * m_compression;
            m_curves[i].counter = 0;
        }
        m_curveCount = count;
        if (GetSafeHwnd() != nullptr)
            Invalidate();
    }
    va_end(args);
    // The scroll step depends on the rates and the curve count, so it is worked out after both are
    // set.
    RecalcScale();
}

void CAEGraph::SetCurveTitles(int count, ...)
{
    // Checked against kMaxCurves and not m_curveCount, so titles may be set for curves that are
    // not in use yet.
    if (count < 1 || count > kMaxCurves)
        return;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        const char* title = va_arg(args, const char*);
        m_curves[i].title = title != nullptr ? title : "";
    }
    va_end(args);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// Takes pairs of an int curve number and a double rate. An int literal passed as the rate would be
// undefined behaviour, so write 50.0 and not 50.
bool CAEGraph::SetDataRates(int count, ...)
{
    Plot();
    if (count < 1 || count > kMaxCurves)
        return false;
    // Reset() below takes m_lock again while this guard holds it, so the lock must let the same
    // thread enter twice.
    std::lock_guard lock(m_lock);
    bool changed = false;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        const int curve = va_arg(args, int);
        const double rate = va_arg(args, double);
        if (curve < 1 || curve > kMaxCurves)
            continue;
        Curve& c = m_curves[curve - 1];
        // Compares real rates, so a compression since the last call doesn't count as a change.
        if (c.rate / m_compression != rate) {
            c.rate = m_compression * rate;
            changed = true;
        }
    }
    va_end(args);
    // A changed rate makes the stored samples' time positions meaningless, so the data is dropped.
    // Reset() divides by the compression again: 50 stored as 200 at compression 4 comes back as
    // 50.
    if (changed) {
        RecalcScale();
        Reset();
    }
    return changed;
}

// Refuses a total shorter than the window. The scale and the scroll bar are set up again even if
// nothing changed; Reset() relies on this when it passes the current values.
bool CAEGraph::SetTimeRange(unsigned window, unsigned total)
{
    Plot();
    if (total < window)
        return false;
    const bool changed = window != m_windowLength || total != m_totalLength;
    m_windowLength = window;
    m_totalLength = total;
    RecalcScale();
    if (m_scrollBar.GetSafeHwnd() != nullptr) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // SIF_DISABLENOSCROLL greys out a bar that has nothing to scroll instead of hiding it;
        // visibility is decided below.
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // The range is in tenths of the time unit, enlarged when zoomed out: a total of 600 gives
        // 6000 at zoom 1 and 12000 at zoom 0.5.
        info.nMax = Trunc((IsFollowWindow() ? window : total) / m_zoom * 10);
        info.nPage = window;
        info.nPos = 0;
        m_scrollBar.SetScrollInfo(&info, TRUE);
        const bool show = (total != window && !IsFollowWindow()) || m_zoom < 1;
        m_scrollBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    return changed;
}

void CAEGraph::GetTimeWindow(int* window) const
{
    if (window != nullptr)
        *window = static_cast<int>(m_windowLength);
}

// Works out m_scrollStep, the fraction of the plot width that DrawSample() scrolls by at least. It
// must run again after a change of rates, zoom, window length, width or mode.
void CAEGraph::RecalcScale()
{
    if (m_zoom >= 1) {
        double step = 0;
        // The fastest curve decides, by its real rate: 1000 with a window length of 10 gives 1000
        // / 10 * 0.0005 = 0.05, so 26 pixels of a 500-pixel plot after DrawSample() has added 1.
        for (int i = 0; i < m_curveCount; ++i)
            step = std::max(step, m_curves[i].rate / m_compression / m_windowLength * 0.0005);
        m_scrollStep = step;
    } else {
        m_scrollStep = 0.5;
    }
    switch (m_scrollMode) {
    case 1:
        m_scrollStep = std::max(m_scrollStep, 0.25);
        break;
    case 2:
        m_scrollStep = 0.5;
        break;
    case 3:
        // Comes to half a pixel, which DrawSample() turns into its smallest step: 500 * 0.001 + 1
        // truncates to 1. The test prevents a division by zero or a negative step in a narrow
        // window.
        m_scrollStep = m_cx > 65 ? 0.5 / (m_cx - 65) : 0.5;
        break;
    default:
        break;
    }
}

// The new mode takes effect at the next RecalcScale(), which is not called here; other numbers are
// ignored.
void CAEGraph::SetScrollMode(int mode)
{
    if (mode >= 0 && mode <= 3)
        m_scrollMode = mode;
}

void CAEGraph::AddEnvelope(int lower, int upper)
{
    Plot();
    if (!IsEnvelopeDrawn())
        return;
    // Both queues are checked before either one grows, so a refused point can't leave them with
    // different lengths.
    if (m_envelope.m_lowerPoint.GetCount() >= kMaxEnvelopePoints) {
        Base::ReportFailedCheck(Base::g_pLogGUIToolkit, __FILE__, static_cast<DWORD>(__LINE__), "CAEGraph::AddEnvelope",
                                "FALSE", nullptr, false, "max number of lower envelope points reached!");
        return;
    }
    if (m_envelope.m_upperPoint.GetCount() >= kMaxEnvelopePoints) {
        Base::ReportFailedCheck(Base::g_pLogGUIToolkit, __FILE__, static_cast<DWORD>(__LINE__), "CAEGraph::AddEnvelope",
                                "FALSE", nullptr, false, "max number of upper envelope points reached!");
        return;
    }
    const bool valid = lower <= upper;
    // A lower bound above the upper one means there is no band at this point, stored as -1 in both
    // queues. The x is the queue's own count here, whereas AddValue() uses the sample counter.
    m_envelope.m_lowerPoint.AddTail(CPoint(static_cast<int>(m_envelope.m_lowerPoint.GetCount()), valid ? lower : -1));
    m_envelope.m_upperPoint.AddTail(CPoint(static_cast<int>(m_envelope.m_upperPoint.GetCount()), valid ? upper : -1));
}

void CAEGraph::SkipSamples(int curve, int count)
{
    Plot();
    if (curve < 1 || curve > m_curveCount)
        return;
    std::lock_guard lock(m_lock);
    // Moves the counter on without storing anything, which leaves a gap in time: at counter 100,
    // skipping 20 gives the next sample x 120.
    m_curves[curve - 1].counter += static_cast<unsigned>(count);
}

void CAEGraph::SetLimit(int limit, int percent)
{
    if (limit < 1 || limit > kLimitCount || percent < 0 || percent > 99)
        return;
    // Stored as a value on the curve's scale, not as a percentage: 35 percent of a maximum of 200
    // is 70. An unchanged value returns below without a redraw.
    const int value = Trunc(static_cast<double>(m_valueMax) * percent / 100);
    if (m_limits[limit - 1].value == value)
        return;
    m_limits[limit - 1].value = value;
    if (GetSafeHwnd() != nullptr)
        DrawEnvelopeAndLimits();
}

void CAEGraph::ShowItems(int count, ...)
{
    if (count < 1 || count > kLimitCount)
        return;
    va_list args;
    va_start(args, count);
    MarkLimits(m_limits, kLimitCount, count, args, 1);
    va_end(args);
    if (GetSafeHwnd() != nullptr) {
        DrawEnvelopeAndLimits();
        DrawScale();
    }
}

// The limits keep their values while hidden, so ShowItems() brings them back at the same height.
void CAEGraph::HideItems(int count, ...)
{
    if (count < 1 || count > kLimitCount)
        return;
    va_list args;
    va_start(args, count);
    MarkLimits(m_limits, kLimitCount, count, args, 0);
    va_end(args);
    if (GetSafeHwnd() != nullptr)
        DrawEnvelopeAndLimits();
}

bool CAEGraph::SetSetNumber(int set)
{
    if (set == m_setNumber)
        return false;
    m_setNumber = set;
    if (GetSafeHwnd() != nullptr) {
        // Only the label's corner is repainted, so the plot doesn't have to be drawn again for a
        // new number.
        CRect label(4, 0, 70, 17);
        InvalidateRect(&label, FALSE);
    }
    return true;
}

void CAEGraph::SetStatusText(const CString& text)
{
    if (text == m_statusText)
        return;
    m_statusText = text;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CAEGraph::SetAlarmState(int curve, int state)
{
    if (curve < 1 || curve > m_curveCount || m_alarm[curve - 1] == state)
        return;
    // The state is kept even without a window; with one, the title is drawn at once instead of
    // waiting for a paint.
    m_alarm[curve - 1] = state;
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    DrawTitle(dc, curve, true);
}

// Colours beyond `count` stay as they are. The second entry also colours the pen that DrawSample()
// passes for curve pieces outside the envelope, so changing it affects curve 1 too.
void CAEGraph::SetColors(int count, const COLORREF* colors)
{
    if (count >= 1 && count <= kMaxCurves && colors != nullptr) {
        for (int i = 0; i < count; ++i)
            m_colors[i] = colors[i];
    }
    if (GetSafeHwnd() != nullptr)
        DrawEnvelopeAndLimits();
}

void CAEGraph::SetGrid(int grid)
{
    if (grid == m_grid)
        return;
    m_grid = grid;
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

size_t CAEGraph::GetSampleCount(int curve) const
{
    return curve >= 1 && curve <= kMaxCurves ? m_curves[curve - 1].samples.GetCount() : 0;
}

CPoint CAEGraph::GetSample(int curve, size_t i) const
{
    // (-1, -1) marks a missing sample, so callers can ask for an index past the end.
    if (curve < 1 || curve > kMaxCurves || i >= m_curves[curve - 1].samples.GetCount())
        return CPoint(-1, -1);
    return m_curves[curve - 1].samples[i];
}

unsigned CAEGraph::GetSampleCounter(int curve) const
{
    return curve >= 1 && curve <= kMaxCurves ? m_curves[curve - 1].counter : 0;
}

// Returns the stored rate, including the compression: a real rate of 50 reads as 100 after one
// doubling.
double CAEGraph::GetRate(int curve) const
{
    return curve >= 1 && curve <= kMaxCurves ? m_curves[curve - 1].rate : 0;
}

CString CAEGraph::GetCurveTitle(int curve) const
{
    return curve >= 1 && curve <= kMaxCurves ? m_curves[curve - 1].title : CString();
}

int CAEGraph::GetLimitValue(int limit) const
{
    return limit >= 1 && limit <= kLimitCount ? m_limits[limit - 1].value : 0;
}

bool CAEGraph::IsLimitShown(int limit) const
{
    return limit >= 1 && limit <= kLimitCount && m_limits[limit - 1].displayed != 0;
}

int CAEGraph::GetAlarmState(int curve) const
{
    return curve >= 1 && curve <= kMaxCurves ? m_alarm[curve - 1] : 0;
}

// --- Lifecycle -------------------------------------------------------------------------------

void CAEGraph::ReleaseMarkers()
{
    for (int i = 0; i < 2; ++i) {
        m_envelope.HideLine(i);
        m_envelope.m_linePos[i] = -1;
    }
}

// Doesn't lock by itself; its callers here hold m_lock. The envelope queues are emptied along with
// the samples because drawing pairs them from their ends.
void CAEGraph::ClearStorage()
{
    for (int i = 0; i < m_curveCount; ++i) {
        m_curves[i].samples.RemoveAll();
        m_curves[i].counter = 0;
    }
    m_envelope.m_lowerPoint.RemoveAll();
    m_envelope.m_upperPoint.RemoveAll();
    m_envelope.m_segments.clear();
    m_envelope.m_teachInOpen = 0;
    m_envelope.m_positionMarker = -1;
    m_envelope.m_positionMarkerCompanion = 0;
}

// Empties the data but keeps rates, zoom and compression, which Reset() puts back. Tool modes 4
// and 5 survive both. The lock is released before the scale is drawn.
void CAEGraph::ClearData()
{
    {
        std::lock_guard lock(m_lock);
        if (m_memDC.GetSafeHdc() != nullptr)
            Plot().FillSolidRect(0, 0, std::max(m_cx, 1), std::max(m_cy - 59, 1), kBlack);
        ClearStorage();
        m_t0Shown = 0;
        m_startTime = 0;
        if (m_toolMode != 4 && m_toolMode != 5)
            m_toolMode = 0;
    }
    DrawScale();
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

// Stores a sample for a later drawing. The envelope belongs to curve 1, so the bounds are ignored
// for other curves; a lower bound above the upper one is stored as -1 in both queues.
void CAEGraph::AddValue(int curve, int value, int lower, int upper)
{
    Plot();
    if (curve < 1 || curve > m_curveCount)
        return;
    std::lock_guard lock(m_lock);
    Curve& c = m_curves[curve - 1];
    const int index = static_cast<int>(c.counter);
    c.samples.AddTail(CPoint(index, value));
    ++c.counter;
    if (curve == 1 && IsEnvelopeDrawn()) {
        const bool valid = lower <= upper;
        m_envelope.m_lowerPoint.AddTail(CPoint(index, valid ? lower : -1));
        m_envelope.m_upperPoint.AddTail(CPoint(index, valid ? upper : -1));
    }
}

// Replaces the bitmap by a black one of the new size, so everything drawn before is lost and the
// caller must redraw. The size is at least 1 by 1, even for a window lower than the 59 pixels left
// out.
void CAEGraph::EnsureBitmap(int cx, int cy)
{
    if (m_memDC.GetSafeHdc() == nullptr)
        return;
    if (m_oldBitmap != nullptr) {
        m_memDC.SelectObject(m_oldBitmap);
        m_oldBitmap = nullptr;
    }
    m_bitmap.DeleteObject();
    CClientDC window(this);
    // Made compatible with the window's DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    m_bitmap.CreateCompatibleBitmap(&window, std::max(cx, 1), std::max(cy - 59, 1));
    m_oldBitmap = m_memDC.SelectObject(&m_bitmap);
    m_memDC.FillSolidRect(0, 0, std::max(cx, 1), std::max(cy - 59, 1), kBlack);
}

int CAEGraph::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    m_cx = client.Width();
    m_cy = client.Height();
    CClientDC window(this);
    // The memory DC has to exist before EnsureBitmap(), which does nothing without it.
    m_memDC.CreateCompatibleDC(&window);
    EnsureBitmap(m_cx, m_cy);
    // Created without WS_VISIBLE; SetTimeRange() shows the bar once there is something to scroll.
    m_scrollBar.Create(WS_CHILD | SBS_HORZ, CRect(3, std::max(m_cy - 32, 0), 38, std::max(m_cy - 18, 14)), this, 1);
    m_quickMenu.Create(nullptr, "", WS_CHILD, CRect(0, std::max(m_cy - 17, 0), std::max(m_cx, 1), std::max(m_cy, 17)),
                       this, 101);
    // Width 1 is needed for the dots, as GDI draws wider PS_DOT pens solid.
    m_markerPen.CreatePen(PS_DOT, 1, kWhite);
    return 0;
}

void CAEGraph::OnSize(UINT type, int cx, int cy)
{
    // A postponed plot is drawn with the old size and bitmap, before both change below.
    Plot();
    CWnd::OnSize(type, cx, cy);
    std::lock_guard lock(m_lock);
    m_cx = cx;
    m_cy = cy;
    if (m_quickMenu.GetSafeHwnd() != nullptr)
        m_quickMenu.MoveWindow(0, cy - 17, cx, 17);
    EnsureBitmap(cx, cy);
    // The new bitmap is empty and the stored samples are not replayed into it, so the curves start
    // again from sample 0 and the scroll offsets return to 0.
    ClearStorage();
    if (m_toolMode != 0 && m_toolMode != 4 && m_toolMode != 5) {
        m_toolMode = 0;
        ReleaseMarkers();
        Invalidate(TRUE);
    }
    m_segmentCloseRequest = 0;
    m_scrollOffset = 0;
    m_scrolledTo = 0;
    if (m_scrollBar.GetSafeHwnd() != nullptr)
        m_scrollBar.MoveWindow(3, cy - 32, 35 + Trunc(10 * TickSpacing()), 14);
    RecalcScale();
    if (m_memDC.GetSafeHdc() != nullptr)
        DrawLimits(&Plot(), 0);
}

void CAEGraph::Reset()
{
    std::lock_guard lock(m_lock);
    if (m_memDC.GetSafeHdc() != nullptr)
        Plot().FillSolidRect(0, 0, std::max(m_cx, 1), std::max(m_cy - 59, 1), kBlack);
    // Must come before m_compression is set to 1, or the rates would stay multiplied.
    for (int i = 0; i < m_curveCount; ++i)
        m_curves[i].rate /= m_compression;
    ClearStorage();
    ReleaseMarkers();
    if (m_toolMode != 4 && m_toolMode != 5)
        m_toolMode = 0;
    m_segmentCloseRequest = 0;
    m_scrollOffset = 0;
    m_scrolledTo = 0;
    m_percentage = 0;
    m_zoom = 1.0;
    m_compression = 1;
    // Passes the current lengths to have the scale and the scroll bar rebuilt for the restored
    // zoom and rates.
    SetTimeRange(m_windowLength, m_totalLength);
    if (m_totalLength == m_windowLength && m_scrollBar.GetSafeHwnd() != nullptr)
        m_scrollBar.ShowWindow(SW_HIDE);
    if (m_memDC.GetSafeHdc() != nullptr)
        DrawLimits(&Plot(), 0);
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

// --- Adding samples --------------------------------------------------------------------------

void CAEGraph::ScrollRight(double x, double minimumStep)
{
    const double P = PlotWidth();
    // Scrolls far enough to bring x back into the plot, but at least by the minimum step: with P
    // 500 and x 502, a minimum of 1 gives a shift of 4 and a minimum of 26 gives 27. Larger steps
    // mean fewer scrolls.
    const int shift = Trunc(std::max(x - (P - 1), minimumStep) + 1);
    const CRect clip(0, 0, m_cx - 8, m_cy - 30);
    CDC& plot = Plot();
    plot.ScrollDC(-shift, 0, &clip, &clip, nullptr, nullptr);
    // Grows with the moved pixels so that later positions match the bitmap's shifted content.
    m_scrollOffset += static_cast<unsigned>(shift);
    m_scrolledTo = static_cast<unsigned>(TimeOffsetPixels()) + m_scrollOffset;
    // Only the strip uncovered on the right is blackened and gets its limit lines again; with m_cx
    // 565 and a shift of 27 it starts at 474.
    const int start = m_cx - 64 - shift;
    plot.FillSolidRect(start, 0, m_cx - start, m_cy - 59, kBlack);
    DrawLimits(&plot, start);
    // Every column has moved, so the whole plot goes to the window and not just the newest
    // columns.
    RestorePlot();
}

void CAEGraph::RestorePlot()
{
    if (GetSafeHwnd() == nullptr || m_memDC.GetSafeHdc() == nullptr)
        return;
    CClientDC window(this);
    // The bitmap's corner (0, 0) appears at (21, 29) in the window; CopyColumns() uses the same
    // displacement.
    window.BitBlt(21, 29, m_cx - 65, m_cy - 72, &Plot(), 0, 0, SRCCOPY);
}

// Copies just the columns between the previous sample and the new one. With previous 100, index
// 102, f 2 and no offsets, p is 50: three columns from bitmap x 49 go to window x 70. It divides
// by f, so DrawSample() calls it only when the rate is positive.
void CAEGraph::CopyColumns(int curve, bool hadPrevious, unsigned previous, unsigned index, double f)
{
    (void)curve;
    const double x0 = TimeOffsetPixels();
    const double offset = m_scrollOffset;
    int width = 0;
    int windowX = 0;
    int bitmapX = 0;
    if (hadPrevious) {
        const double p = previous / f;
        // e + 1 columns: the truncated span alone can miss the new sample's own column.
        width = Trunc(index / f - p) + 2;
        // Keeps the copy from painting over the axis to the left of the plot.
        windowX = std::max(Trunc(p + 20 - offset + x0), 21);
        bitmapX = Trunc(p - 1 - offset + x0);
        if (Trunc(p + 19 - offset + x0) <= 18)
            return;
    } else {
        const double n = index / f;
        width = 2;
        windowX = Trunc(n + 20 - offset + x0);
        bitmapX = Trunc(n - 1 - offset + x0);
        if (Trunc(n + 19 - offset + x0) <= 20)
            return;
    }
    CClientDC window(this);
    window.BitBlt(windowX, 29, width, m_cy - 72, &Plot(), bitmapX, 0, SRCCOPY);
}

void CAEGraph::UpdatePercentage(unsigned index)
{
    const Curve& c = m_curves[0];
    if (m_totalLength <= m_windowLength || IsFollowWindow() || c.rate <= 0)
        return;
    // The elapsed time of curve 1 as a share of the total: 3000 samples at rate 50 are 60 units,
    // or 10 percent of 600 at zoom 1. The number is redrawn only when the whole percentage
    // changes.
    const unsigned percentage = static_cast<unsigned>(Trunc(c.counter / c.rate * m_zoom / m_totalLength * 100));
    if (percentage != m_percentage && percentage <= 100 && m_titlesShown) {
        m_percentage = percentage;
        if (GetSafeHwnd() != nullptr) {
            CClientDC dc(this);
            CFont* old = dc.SelectObject(&m_scaleFont);
            dc.SetTextColor(kWhite);
            dc.SetBkColor(kBlack);
            // The opaque background covers the old number, so no erase is needed before drawing.
            dc.SetBkMode(OPAQUE);
            char text[16];
            std::snprintf(text, sizeof(text), "%3u%%", percentage);
            const int s10 = Trunc(10 * TickSpacing());
            CRect box(42 + s10, m_cy - 31, 64 + s10, m_cy - 19);
            dc.ExtTextOut(box.left, box.top, ETO_OPAQUE, &box, text, static_cast<UINT>(std::strlen(text)), nullptr);
            dc.SelectObject(old);
        }
    }
    if (m_totalLength != m_windowLength && m_scrolledTo != 0 && m_percentage < 100 &&
        m_scrollBar.GetSafeHwnd() != nullptr) {
        // Follows the newest sample in the tenths used by the bar's range: index 3000 at rate 50
        // with a window length of 10 gives 600 - 100 + 1 = 501. This starts once the plot has
        // scrolled.
        m_scrollBar.SetScrollPos(Trunc(index / c.rate * 10 - m_windowLength * 10.0 + 1));
    }
}

void CAEGraph::DrawCurves(int curve, int value)
{
    // Without bounds, an active envelope gets -1 for this sample of curve 1, which keeps its
    // queues in step with the samples.
    DrawSample(curve, value, nullptr);
}

void CAEGraph::DrawSample(int curve, int value, const EnvelopeSample* sample)
{
    CDC& plot = Plot();
    if (curve < 1 || curve > m_curveCount)
        return;
    Curve& c = m_curves[curve - 1];
    // Checked before the lock and before the counter is read, because Reset() puts the counter and
    // the offset back to 0.
    if (c.counter >= kResetAt || m_scrollOffset >= kResetAt)
        Reset();
    std::lock_guard lock(m_lock);
    const unsigned n = c.counter;
    // The size and rate tests keep the plot width and f positive for the divisions below. A sample
    // that can't be drawn is still stored at the end.
    const bool drawable =
        GetSafeHwnd() != nullptr && m_memDC.GetSafeHdc() != nullptr && m_cx > 65 && m_cy > 73 && c.rate > 0;
    bool stored = false;
    if (drawable) {
        const double P = PlotWidth();
        double f = SamplesPerPixel(curve);
        const double m = Trunc((m_cx - 65) * m_scrollStep + 1);
        const double x = XOf(n, f);
        if (x > P - 1) {
            // When following the window, the time axis is compressed instead of scrolled until the
            // factor is 8: doubling the rates moves a sample at pixel 500 to 250 when there are no
            // offsets. After that, and in the other modes, the plot scrolls.
            if (m_compression >= 8 || !IsFollowWindow()) {
                ScrollRight(x, m);
            } else {
                for (int i = 0; i < m_curveCount; ++i)
                    m_curves[i].rate *= 2;
                m_compression *= 2;
                // f has doubled with the rates, and the drawing below must use the new value.
                f = SamplesPerPixel(curve);
                DrawEnvelopeAndLimits();
            }
        }
        CPen curvePen(PS_SOLID, 1, m_colors[curve - 1]);
        CPen outsidePen(PS_SOLID, 1, m_colors[1]);
        CPen* oldPen = plot.SelectObject(&curvePen);
        // The previous sample is read before the new one is appended, since it is taken from the
        // tail of the queue.
        const bool hadPrevious = !c.samples.IsEmpty();
        const CPoint previous = hadPrevious ? c.samples.GetTail() : CPoint();
        if (curve == 1 && IsEnvelopeDrawn()) {
            // Stored before drawing because the loop below reads the new sample from the queue;
            // `stored` prevents a second copy at the end.
            c.samples.AddTail(CPoint(static_cast<int>(n), value));
            ++c.counter;
            stored = true;
            CPointQueue& lower = m_envelope.m_lowerPoint;
            CPointQueue& upper = m_envelope.m_upperPoint;
            const bool hadBand = !lower.IsEmpty() && !upper.IsEmpty();
            const CPoint previousLower = hadBand ? lower.GetTail() : CPoint(-1, -1);
            const CPoint previousUpper = hadBand ? upper.GetTail() : CPoint(-1, -1);
            lower.AddTail(CPoint(static_cast<int>(n), sample != nullptr ? sample->lower : -1));
            upper.AddTail(CPoint(static_cast<int>(n), sample != nullptr ? sample->upper : -1));
            // How many pixels back the curve is redrawn over the band: at rate 50 with a window
            // length of 10 it is max(0.3, 1) / 50 * 1000 = 20.
            const double reach = std::max(3.0 / m_windowLength, 1.0) / c.rate * 1000;
            if (sample != nullptr) {
                if (m_envelope.m_displayMode == 1)
                    DrawTeachInSample(n, hadPrevious ? static_cast<unsigned>(previous.x) : n, sample->flags, f, reach);
                if (c.samples.GetCount() >= 2 && hadBand)
                    FillEnvelopePiece(previousLower, previousUpper, lower.GetTail(), upper.GetTail(), f);
                // Drawn after the band is filled, so the fill can't cover the marker.
                if (m_envelope.m_displayMode != 1)
                    DrawPositionMarker(n, value, sample->flags, f, reach);
                plot.SelectObject(&curvePen);
            }
            if (c.samples.GetCount() >= 2 && !lower.IsEmpty() && !upper.IsEmpty()) {
                // A requested close is carried out with the next sample, whose number becomes the
                // segment's end; the request is then used up.
                if (m_envelope.m_segmentRecording == 1 && m_segmentCloseRequest && !m_envelope.m_segments.empty()) {
                    m_segmentCloseRequest = 0;
                    m_envelope.m_segments.back().m_end = static_cast<int>(n);
                }
                const size_t count = c.samples.GetCount();
                // The queues may differ in length, for example if the envelope was switched on
                // later, so they are matched from their newest ends.
                const size_t pairs = std::min({count, lower.GetCount(), upper.GetCount()});
                const double newestX = XOf(n, f);
                PenRun pending;
                // Goes from the newest piece to older ones. The distance is tested after drawing,
                // so the piece that crosses the reach is still drawn whole.
                for (size_t back = 1; back < pairs; ++back) {
                    const CPoint& b = c.samples[count - back];
                    const CPoint& a = c.samples[count - back - 1];
                    const POINT pixelA{Trunc(XOf(a.x, f)), YOf(a.y)};
                    const POINT pixelB{Trunc(XOf(b.x, f)), YOf(b.y)};
                    DrawEnvelopeSegment(plot, a, b, pixelA, pixelB, lower[lower.GetCount() - back - 1],
                                        upper[upper.GetCount() - back - 1], lower[lower.GetCount() - back],
                                        upper[upper.GetCount() - back], f, curvePen, outsidePen, pending);
                    if (newestX - XOf(a.x, f) >= reach)
                        break;
                }
                // Draws what the loop has left collected in the run; without this the last stretch
                // would be missing.
                DrawPenRun(plot, pending);
            }
        } else {
            const int px = Trunc(XOf(n, f));
            const int py = YOf(value);
            if (hadPrevious) {
                plot.MoveTo(Trunc(XOf(previous.x, f)), YOf(previous.y));
                plot.LineTo(px, py);
            }
            // LineTo() leaves out its end point, so the sample's own pixel is set here. It is also
            // all that a first sample shows.
            plot.SetPixel(px, py, m_colors[curve - 1]);
        }
        // The pens are local and must not be selected in the DC when they are destroyed.
        plot.SelectObject(oldPen);
        CopyColumns(curve, hadPrevious, static_cast<unsigned>(previous.x), n, f);
    }
    // The number of samples the shown time span can hold: a window length of 10 at rate 50 and
    // zoom 1 gives 500. Beyond it the oldest sample is dropped for each new one.
    const double limit = (IsFollowWindow() ? m_windowLength : m_totalLength) * c.rate * m_zoom;
    if (c.counter > limit && !c.samples.IsEmpty()) {
        c.samples.RemoveHead();
        // The envelope loses its oldest points together with curve 1, so that the remaining ones
        // still belong to the same samples.
        if (curve == 1 && IsEnvelopeDrawn()) {
            m_envelope.m_lowerPoint.RemoveHead();
            m_envelope.m_upperPoint.RemoveHead();
        }
    }
    if (!stored) {
        c.samples.AddTail(CPoint(static_cast<int>(n), value));
        ++c.counter;
        if (sample != nullptr && IsEnvelopeDrawn()) {
            m_envelope.m_lowerPoint.AddTail(CPoint(static_cast<int>(n), sample->lower));
            m_envelope.m_upperPoint.AddTail(CPoint(static_cast<int>(n), sample->upper));
        }
    }
    // Curve 1 alone drives the percentage and the scroll bar, so samples of the other curves don't
    // move them.
    if (curve == 1)
        UpdatePercentage(n);
}
