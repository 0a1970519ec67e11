/*
 * Paints a segmented level meter and keeps the level and peak it shows. A new level goes through
 * SetValue, which updates both numbers and calls DrawGraph straight on a client device context. A
 * changed setting is stored and the window invalidated, so OnPaint later fills the background,
 * draws the scale and calls the same DrawGraph. DrawScale and DrawGraph derive their positions
 * from the client size separately, so an offset changed in one must be changed in the other to
 * keep ticks and segments aligned.
 */
#include "vqlib/vqgui/bargraph/LEDBarGraph.h"

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqgui/bargraph/ArialFont.h"

#include <algorithm>

namespace {

constexpr COLORREF kLedUnlit = 0xFFFFFF;
constexpr COLORREF kLedOutline = 0x808080;
constexpr COLORREF kLedBlack = 0x000000;
constexpr int kLedHoldUpdates = 50;  // updates a peak is held
constexpr int kLedScaleFontHeight = 12;
constexpr int kLedScaleRoom = 10;  // pixels the scale's ends take off the long side

// A failed layout check: logged on the graphical toolkit's component and shown; drawing goes on.
void LedLayoutCheckFailed(const char* function, int line, const char* message)
{
    Base::ReportFailedCheck(Base::g_pLogGUIToolkit, __FILE__, static_cast<DWORD>(line), function, "FALSE", nullptr,
                            false, "%s", message);
}

}  // namespace

BEGIN_MESSAGE_MAP(CLEDBarGraph, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CLEDBarGraph::CLEDBarGraph()
{
    CreateArialFontEx(&m_Font, kLedScaleFontHeight, FW_NORMAL);
}

CLEDBarGraph::~CLEDBarGraph()
{
    m_Font.DeleteObject();
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CLEDBarGraph::Redraw(BOOL erase)
{
    if (::IsWindow(m_hWnd))
        Invalidate(erase);
}

// Works before the window exists too: the numbers are kept and the first paint shows them.
// Negative levels are not raised to 0; they simply light no segment.
void CLEDBarGraph::SetValue(int level)
{
    m_nValue = std::min(level, m_nMaximum);
    ++m_nHoldCount;
    // The comparison is strict, so a level equal to the peak does not restart the hold. With a
    // peak of 20 and a steady level of 12, 49 updates leave the peak at 20 and the 50th sets it to
    // 12.
    if (m_nHoldCount >= kLedHoldUpdates || m_nPeak < m_nValue) {
        m_nPeak = m_nValue;
        m_nHoldCount = 0;
    }
    if (::IsWindow(m_hWnd)) {
        CClientDC dc(this);
        DrawGraph(&dc);
    }
}

// The current value and peak are not cut to the new maximum; it takes effect at the next SetValue.
void CLEDBarGraph::SetMaximum(int maximum)
{
    m_nMaximum = maximum;
    Redraw(FALSE);
}

void CLEDBarGraph::SetLayout(int layout)
{
    m_nLayout = layout;
    Redraw(FALSE);
}

void CLEDBarGraph::ShowScale(BOOL show)
{
    m_bShowScale = show;
    Redraw(FALSE);
}

void CLEDBarGraph::ShowPeak(BOOL show)
{
    m_bShowPeak = show;
    Redraw(FALSE);
}

void CLEDBarGraph::SetBkColor(COLORREF colour)
{
    m_BkColor = colour;
    Redraw(TRUE);
}

void CLEDBarGraph::SetColors(COLORREF low, COLORREF high)
{
    m_LowColor = low;
    m_HighColor = high;
    Redraw(TRUE);
}

void CLEDBarGraph::SetThreshold(int percent)
{
    m_nThreshold = percent;
    Redraw(FALSE);
}

void CLEDBarGraph::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Segment size depends on the client size, so the whole window is repainted, not just the
    // strip a resize uncovers.
    Invalidate(TRUE);
}

void CLEDBarGraph::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Must come first, since it covers the whole client area. It also wipes the old threshold
    // marker, which is why setters can invalidate without erasing.
    dc.FillSolidRect(&client, m_BkColor);
    // DrawScale relies on this pen: it draws the ticks and the marker's outline, and the marker's
    // flood fill stops at black.
    CGdiObject* const oldPen = dc.SelectStockObject(BLACK_PEN);
    if (m_bShowScale)
        DrawScale(&dc, client);
    if (oldPen != nullptr)
        dc.SelectObject(oldPen);
    DrawGraph(&dc);
}

void CLEDBarGraph::DrawScale(CDC* dc, const CRect& client)
{
    const int R = client.right;
    const int B = client.bottom;
    struct Tick {
        int at;
        int from;  // the tick runs from here to 28 across the bar's long side
    };
    struct Label {
        const char* text;
        int x;
        int y;
    };
    CFont* const oldFont = dc->SelectObject(&m_Font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CBrush black;
    black.CreateSolidBrush(kLedBlack);
    CBrush* const oldBrush = dc->SelectObject(&black);
    if (m_nLayout == kVertical) {
        // Integer segment height, the same as in DrawGraph: a client height of 310 gives s = 10
        // and h = 5, with ticks at 5, 80, 155, 230 and 305. The quarter marks fall in the middle
        // of a segment, hence h.
        const int s = (B - kLedScaleRoom) / kSegments;
        const int h = s / 2;
        const Tick ticks[] = {{5, 21}, {15 * s + 5, 21}, {30 * s + 5, 21}, {7 * s + h + 5, 24}, {22 * s + h + 5, 24}};
        for (const Tick& tick : ticks) {
            dc->MoveTo(tick.from, tick.at);
            // LineTo leaves out its end point, so the tick stops at pixel 27, next to the segment
            // outlines that begin at 28.
            dc->LineTo(28, tick.at);
        }
        const Label labels[] = {
            {"100", 5, 0}, {" 75", 5, 7 * s + h}, {" 50", 5, 15 * s}, {" 25", 5, 22 * s + h}, {"  0", 5, 30 * s}};
        for (const Label& label : labels)
            dc->TextOut(label.x, label.y, label.text);
        // Puts the tip on the border between the two colours. Threshold 30 gives (70 * 0.3 - 1) *
        // s + 5 = 20 * s + 5, the top edge of segment 10, which is the last one in the low colour.
        const int y = static_cast<int>(((100 - m_nThreshold) * 0.3 - 1) * s + 5);
        const POINT triangle[] = {{R - 11, y}, {R - 6, y - 4}, {R - 6, y + 4}, {R - 11, y}};
        dc->Polyline(triangle, 4);
        // The seed point lies inside the triangle just drawn; the fill uses the selected black
        // brush and spreads until it meets the black outline.
        dc->FloodFill(R - 8, y, kLedBlack);
    } else if (m_nLayout == kHorizontal) {
        const int s = (R - kLedScaleRoom) / kSegments;
        const int h = s / 2;
        const Tick ticks[] = {{5, 21}, {15 * s + 5, 21}, {30 * s + 5, 21}, {7 * s + h + 5, 24}, {22 * s + h + 5, 24}};
        for (const Tick& tick : ticks) {
            dc->MoveTo(tick.at, tick.from);
            dc->LineTo(tick.at, 28);
        }
        const Label labels[] = {
            {" 0", 0, 5}, {" 25", 7 * s + h, 5}, {" 50", 15 * s, 5}, {" 75", 22 * s + h, 5}, {"100", 30 * s - 5, 5}};
        for (const Label& label : labels)
            dc->TextOut(label.x, label.y, label.text);
        const int x = static_cast<int>(((100 - m_nThreshold) * 0.1575 - 1) * s + 5);
        const POINT triangle[] = {{x, B - 11}, {x - 4, B - 6}, {x + 4, B - 6}, {x, B - 11}};
        dc->Polyline(triangle, 4);
        dc->FloodFill(x, B - 8, kLedBlack);
    } else {
        LedLayoutCheckFailed("CLEDBarGraph::OnPaint", __LINE__, "unknown layout!");
    }
    // The local brush has to leave the device context before it is destroyed at the end of this
    // function.
    dc->SelectObject(oldBrush);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

// Segments count from 1 at the low end, so a value of 12 lights segments 1 to 12. With threshold
// 30, g is 10: segments up to 10 take the low colour, 11 and above the high one. A peak above 30
// matches no segment.
COLORREF CLEDBarGraph::SegmentColour(int c) const
{
    const double g = m_nThreshold / 100.0 * kSegments + 1;
    const bool low = c <= g;
    const COLORREF lit = low ? m_LowColor : m_HighColor;
    COLORREF colour = m_nValue > c - 1 ? lit : kLedUnlit;
    if (m_bShowPeak && c == m_nPeak && colour == kLedUnlit)
        colour = lit;
    return colour;
}

void CLEDBarGraph::DrawGraph(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    int R = client.right;
    int B = client.bottom;
    if (m_nLayout == kVertical)
        B -= kLedScaleRoom;
    else if (m_nLayout == kHorizontal)
        R -= kLedScaleRoom;
    else
        LedLayoutCheckFailed("CLEDBarGraph::DrawGraph", __LINE__, "unknown layout");
    CPen grey;
    grey.CreatePen(PS_SOLID, 1, kLedOutline);
    CPen* const oldPen = dc->SelectObject(&grey);
    // With a hollow brush, Rectangle draws the outline alone and leaves the interior to the fill
    // below.
    CGdiObject* const oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    for (int i = 0; i < kSegments; ++i) {
        CRect outline;
        CRect fill;
        int c = 0;
        if (m_nLayout == kVertical) {
            // Drawing runs from the top down while segments count from the bottom: i = 0 is
            // segment 30.
            c = kSegments - i;
            const int s = B / kSegments;
            if (m_bShowScale) {
                // Right and bottom edges are exclusive, so the extra pixel makes neighbours share
                // one outline row: with s = 10, segment i = 0 covers rows 5 to 15 and i = 1 starts
                // at row 15.
                outline.SetRect(28, i * s + 5, client.right - 11, (i + 1) * s + 6);
                fill.SetRect(29, i * s + 6, 29 + client.right - 40, i * s + 6 + s - 1);
            } else {
                outline.SetRect(0, i * s + 5, client.right, (i + 1) * s + 6);
                fill.SetRect(1, i * s + 6, 1 + client.right - 2, i * s + 6 + s - 1);
            }
        } else if (m_nLayout == kHorizontal) {
            c = i + 1;
            const int s = R / kSegments;
            if (m_bShowScale) {
                outline.SetRect(i * s + 5, 28, (i + 1) * s + 6, client.bottom - 11);
                fill.SetRect(i * s + 6, 29, i * s + 6 + s - 1, 29 + client.bottom - 40);
            } else {
                outline.SetRect(i * s + 5, 0, (i + 1) * s + 6, client.bottom);
                fill.SetRect(i * s + 6, 1, i * s + 6 + s - 1, 1 + client.bottom - 2);
            }
        } else {
            LedLayoutCheckFailed("CLEDBarGraph::DrawGraph", __LINE__, "unknown layout!");
            continue;
        }
        // The outline first: the fill covers its inner edge, so a lit segment shows its full area.
        dc->Rectangle(&outline);
        // Unlit segments are painted too, so a falling level overwrites the previously lit ones
        // without any erasing.
        dc->FillSolidRect(&fill, SegmentColour(c));
    }
    if (oldBrush != nullptr)
        dc->SelectObject(oldBrush);
    // The pen must be deselected before it is deleted, and SetValue and OnPaint get their context
    // back as they passed it.
    dc->SelectObject(oldPen);
    grey.DeleteObject();
}
