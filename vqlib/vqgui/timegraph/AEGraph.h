// CAEGraph: the live time graph of the acoustic-emission pages. Up to four curves of raw sample
// values (0..255) scroll from left to right against a 0..100 % scale with up to eleven limit lines,
// an optional envelope band that colours curve 1, a grey title band on top and a time band at the
// bottom, a scroll bar and a quick menu. Curves, limits and the envelope are drawn into a memory
// bitmap (the plot, at window (21, 29)) of which each new sample copies only the changed columns.
// Data and samples are in AEGraph.cpp, the plot drawing in AEGraphDraw.cpp, the window's paint in
// AEGraphPaint.cpp, zoom, scrolling, the pointer tools and the messages to the parent in
// AEGraphInput.cpp, printing and the text export in AEGraphPrint.cpp.
// Thread: the page's GUI thread; the graph lock serialises sample storage and drawing into the
// bitmap. Owned by its page window (a member), which creates the window as its child.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/File.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/timegraph/AEScrollBar.h"
#include "vqlib/vqgui/timegraph/Envelope.h"
#include "vqlib/vqgui/timegraph/QuickMenu.h"
#include "vqlib/vqgui/timegraph/TitleLegend.h"

#include <mutex>
#include <vector>

namespace CommonAE {
class CCommonEnvelope;
}

class CAEGraph : public CWnd {
public:
    static constexpr int kMaxCurves = 4;
    static constexpr int kLimitCount = 11;
    static constexpr unsigned kFollowWindow = 4095;  // total length that follows the window

    CAEGraph();
    ~CAEGraph() override;

    // --- Data and scale ----------------------------------------------------------------
    // count 1..4, then per curve a title (const char*) and an int data rate.
    void SetCurves(int count, ...);
    // count 1..4, then that many titles (const char*).
    void SetCurveTitles(int count, ...);
    // count 1..4, then pairs (int curve 1..4, double rate); true when a rate changed.
    bool SetDataRates(int count, ...);
    // Window and total length in seconds (total 4095 follows the window); false for total < window.
    bool SetTimeRange(unsigned window, unsigned total);
    void GetTimeWindow(int* window) const;
    void DrawCurves(int curve, int value);
    // One sample of curve 1 with the envelope that applied to it and its flag byte (the envelope
    // view): no envelope there (-1 both) for lower = upper = 0 without flag 0x20 or for lower
    // above upper; the band piece from the previous sample is filled in the envelope colour; a
    // flag 0x01, 0x02 or 0x40 sets the position marker (first such sample) and draws its white
    // line while it is within the look-back distance. Otherwise as DrawCurves.
    void DrawEnvelopeSample(int value, int lower, int upper, int flags);
    // Appends (next index, value) to the curve without drawing; for curve 1, while the envelope
    // is drawn, also (index, lower) and (index, upper) to the envelope's lists (-1 both when
    // upper < lower: no envelope there).
    void AddValue(int curve, int value, int lower, int upper);
    // Clears the plot to black and empties curves, envelope lists and segments; the start-time
    // label goes off, a freehand mode (4, 5) stays, any other mode becomes 0. Zoom, rates and
    // the time range stay.
    void ClearData();
    // Shows the start-time label "T(0)" after the next scroll (on) or hides it (off).
    void ShowStartTime(int show) { m_t0Shown = show; }
    void AddEnvelope(int lower, int upper);
    void SkipSamples(int curve, int count);
    void SetLimit(int limit, int percent);
    // count 1..11, then that many limit numbers (int).
    void ShowItems(int count, ...);
    void HideItems(int count, ...);
    bool SetSetNumber(int set);
    void SetStatusText(const CString& text);
    void SetAlarmState(int curve, int state);
    void SetColors(int count, const COLORREF* colors);
    void SetGrid(int grid);
    void Reset();
    // The plot anew: black, limit lines and bands, the envelope band with its segments and
    // markers, the curves. A shown window draws it straight in its next paint and the bitmap gets
    // it when first used; a hidden one into the bitmap at once.
    void DrawEnvelopeAndLimits();
    void DrawLimits(CDC* dc, int startX);
    void DrawScale();
    void Refresh();
    void RecalcScale();

    // --- Band levels (AEGraphBands.cpp) ------------------------------------------------
    // The spectral activity level of curve 1 (TimeGraph::BandLevel); 0 for 25 samples or fewer.
    double GetBandLevel() const;
    // Percent limits of the band that keeps the plot background, each clamped to 0..100; the
    // plot is redrawn when they change while the out-of-range bands are shown.
    void SetBandLimits(double lower, double upper);
    // Greys the plot above the upper and below the lower band limit from now on.
    void ShowOutOfRangeBands();
    // Smallest value of curve 1 from 255 (255 without a curve); largest from 0 (0 without).
    int GetLowestSample() const;
    int GetHighestSample() const;
    // True when no curve holds a sample (also with no curve).
    bool HasNoSamples() const;

    // --- Zoom, scrolling, pointer tools ------------------------------------------------
    void ZoomOut();
    void ZoomIn();
    void Scroll(int step);
    void EnableScrolling(int enable) { m_scrollingEnabled = enable; }
    void SetScrollMode(int mode);
    void SetInteractive(int interactive);
    void UpdateCursor();
    bool SetPlotCursor(CPoint point, HCURSOR cursor);
    void ClampToPlot(CPoint& point) const;
    void EditSampleAt(CPoint point);
    void EditSampleLine(CPoint from, CPoint to);
    void ShowQuickMenu(BOOL show);

    // --- Printing and export -----------------------------------------------------------
    void Print(CDC* dc);
    // flags: bits 0..7 a rate code, bits 8..11 curves 1..4.
    void ExportData(CFile* file, WPARAM flags);
    // The recorded curves only: the title line, then the sample lines (flags as ExportData).
    void ExportCurves(CFile* file, WPARAM flags);
    static double DataRateOfCode(int code);

    // --- Members the owner sets --------------------------------------------------------
    CQuickMenu& GetQuickMenu() { return m_quickMenu; }
    CAEScrollBar& GetScrollBar() { return m_scrollBar; }
    CEnvelope m_envelope;
    CommonAE::CCommonEnvelope* m_pEnvelopeHolder = nullptr;  // receives freehand edits; not owned
    int m_toolButtonsEnabled = 1;
    int m_titlesShown = 1;
    int m_interactive = 0;
    int m_toolMode = 0;       // 0 zoom, 1..3 interval markers, 4 and 5 freehand envelope edit
    double m_timeOffset = 0;  // seconds from the left edge of the plot to the first sample
    int m_valueMax = 200;     // raw value at the top of the scale is m_valueMax + 1
    int m_numberedLimitLabels = 0;
    int m_segmentCloseRequest = 0;
    CString m_bottomText;
    double m_lowerBand = 0.0;    // percent
    double m_upperBand = 100.0;  // percent
    int m_bandsShown = 0;

    // --- State read by the pages and tests ---------------------------------------------
    int GetCurveCount() const { return m_curveCount; }
    size_t GetSampleCount(int curve) const;
    // The stored sample `i` (oldest first) of a curve: x = index, y = value.
    CPoint GetSample(int curve, size_t i) const;
    unsigned GetSampleCounter(int curve) const;
    double GetRate(int curve) const;
    CString GetCurveTitle(int curve) const;
    int GetLimitValue(int limit) const;
    bool IsLimitShown(int limit) const;
    double GetZoomFactor() const { return m_zoom; }
    int GetCompression() const { return m_compression; }
    unsigned GetWindowLength() const { return m_windowLength; }
    unsigned GetTotalLength() const { return m_totalLength; }
    double GetScrollStep() const { return m_scrollStep; }
    unsigned GetScrollOffset() const { return m_scrollOffset; }
    int GetAlarmState(int curve) const;
    int GetSetNumber() const { return m_setNumber; }
    const CString& GetStatusText() const { return m_statusText; }
    int GetGrid() const { return m_grid; }
    unsigned GetPercentage() const { return m_percentage; }
    // The time text of the bottom band ("T=10s").
    CString TimeText() const;
    double GetStartTime() const { return m_startTime; }
    // The plot bitmap's context (read by the envelope's marker lines), the plot drawn into it.
    CDC& GetMemoryDC() { return Plot(); }
    // Copies the whole plot from the memory bitmap to the window.
    void RestorePlot();

    // --- Message handlers --------------------------------------------------------------
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg LRESULT OnSetScrollPos(WPARAM position, LPARAM);
    afx_msg void OnItemChangedNotify(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Export pieces: the selected curves (1..4) of the flags, the title line, the sample lines.
    std::vector<int> ExportSelection(WPARAM flags) const;
    void ExportTitles(CFile* file, const std::vector<int>& selected, int code) const;
    void ExportSamples(CFile* file, const std::vector<int>& selected, int code) const;
    struct Curve {
        CPointQueue samples;  // x = sample index, y = value
        CString title;
        double rate = 0;       // the owner's rate times the compression factor
        unsigned counter = 0;  // index of the next sample
    };
    struct Limit {
        int value = 0;  // raw units
        int displayed = 0;
    };
    enum class Tone { kCurve, kOutside, kCrossing };

    // Geometry of the client area W x H.
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    double PlotWidth() const { return m_cx - 65.0; }
    double TickSpacing() const { return (m_cx - 65) / 10.0; }
    int AxisEnd() const;  // 20 + trunc(10 s)
    double SamplesPerPixel(int curve) const;
    int TimeOffsetPixels() const;
    double XOf(double index, double f) const;
    // XOf with the time offset's pixels already worked out (TimeOffsetPixels): loops over many
    // samples take it once.
    double XOfAt(int timeOffsetPixels, double index, double f) const
    {
        return timeOffsetPixels + index / f - 1 - m_scrollOffset;
    }
    int YOf(double value) const;
    bool IsFollowWindow() const { return m_totalLength == kFollowWindow; }
    bool IsEnvelopeDrawn() const;

    // Empties the curves, the envelope's point lists and its segments.
    void ClearStorage();
    void ReleaseMarkers();
    void EnsureBitmap(int cx, int cy);
    // The plot of DrawEnvelopeAndLimits into `dc` at its origin: every pixel of the bitmap's
    // extent is laid, so nothing of what was there before shows.
    void DrawPlot(CDC& dc);
    // The bitmap's context, with the plot that DrawEnvelopeAndLimits left to the window's paint
    // drawn into it first: every use of the bitmap and every change to what the plot shows goes
    // through here, so the bitmap holds what drawing it at once would have given.
    CDC& Plot();
    // The plot into the window's paint at (21, 29): straight from DrawPlot the first time after
    // DrawEnvelopeAndLimits (no copy of the bitmap), else copied from the bitmap.
    void PaintPlot(CDC& dc);
    void ScrollRight(double x, double minimumStep);
    void CopyColumns(int curve, bool hadPrevious, unsigned previous, unsigned index, double f);
    void UpdatePercentage(unsigned index);
    // Joined envelope pieces of one pen not yet drawn: a piece that starts where the run ends
    // and has its pen extends it, so a stretch of one tone costs one Polyline (the same pixels
    // as its pieces' LineTo calls); anything else draws the run first, keeping the order.
    struct PenRun {
        CPen* pen = nullptr;
        std::vector<POINT> points;
    };
    static void DrawPenRun(CDC& dc, PenRun& run);
    // Pixels that the band's polygon of `upperRun` (as many points as `lowerRun`) and `lowerRun`
    // paints over whatever lies beneath, whatever its edges; empty when none is sure.
    static CRect SurelyInside(const POINT* upperRun, const std::vector<POINT>& lowerRun);
    // Draws curve 1 from a to b against the envelope (data coordinates; `pixelA` and `pixelB` their
    // pixels) into `pending` and `dc`; returns the tone of the last part drawn.
    Tone DrawEnvelopeSegment(CDC& dc, const CPoint& a, const CPoint& b, const POINT& pixelA, const POINT& pixelB,
                             const CPoint& lowerA, const CPoint& upperA, const CPoint& lowerB, const CPoint& upperB,
                             double f, CPen& curvePen, CPen& outsidePen, PenRun& pending);
    void DrawCurveInto(CDC& dc, int curve);
    struct EnvelopeSample {
        int lower;
        int upper;
        int flags;
    };
    void DrawSample(int curve, int value, const EnvelopeSample* sample);
    // The band piece between two envelope samples and the position marker's line (plot bitmap).
    void FillEnvelopePiece(const CPoint& lowerA, const CPoint& upperA, const CPoint& lowerB, const CPoint& upperB,
                           double f);
    void DrawPositionMarker(unsigned n, int value, int flags, double f, double reach);
    // Display mode 1: the teach-in segment of sample n (previous sample `previous`) and the
    // segment's marker line.
    void DrawTeachInSample(unsigned n, unsigned previous, int flags, double f, double reach);
    void DrawTitle(CDC& dc, int curve, bool opaque);
    // The legend of the curves in use for the band as it is now (see TitleLegend.h),
    // measured with `dc`; kept until the titles, the set label or the band's width change.
    const aegraph::TitleLegend& Legend(CDC& dc);
    // The x up to which the titles may reach: the band's end, or the tool buttons.
    int TitlesRight() const;
    // The bold title font in `height` (the graph's own title font at its full height).
    CFont* TitleFont(int height);

    void SetPlotCursorFor(CPoint point);
    int MarkerTime(int x) const;
    bool StartFreehand(CPoint point);
    void EndFreehand(CPoint point);
    void CollectSamples(int left, int right, std::vector<BYTE>& values, int& firstIndex) const;
    HCURSOR Cursor(int id) const;

    std::recursive_mutex m_lock;
    CFont m_titleFont;
    CFont m_fittedTitleFont;  // the title font shrunk to m_fittedTitleHeight
    int m_fittedTitleHeight = 0;
    aegraph::TitleLegend m_legend;
    CString m_legendKey;
    int m_setNumber = -1;
    int m_grid = 0;
    int m_scrollingEnabled = 1;
    int m_t0Shown = 0;
    CString m_statusText;
    int m_compression = 1;
    unsigned m_scrollOffset = 0;  // pixels
    unsigned m_scrolledTo = 0;
    int m_curveCount = 0;
    double m_startTime = 0;  // seconds at the left edge of the view
    CPoint m_lastDrag{-1, -1};
    Curve m_curves[kMaxCurves];
    CAEScrollBar m_scrollBar;
    Limit m_limits[kLimitCount];
    int m_dragStartX = -1;
    CDC m_memDC;
    bool m_plotPending = false;      // DrawEnvelopeAndLimits's plot not yet drawn into the bitmap
    bool m_plotPaintedOnce = false;  // the pending plot was painted straight into the window
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CFont m_scaleFont;
    CBrush m_background;
    CPen m_markerPen;
    unsigned m_windowLength = 10;  // seconds
    unsigned m_totalLength = 10;   // seconds, 4095 follows the window
    unsigned m_percentage = 0;
    int m_alarm[kMaxCurves] = {0, 0, 0, 0};
    int m_scrollMode = 0;
    double m_scrollStep = 0.3;  // share of the plot width
    double m_zoom = 1.0;
    CQuickMenu m_quickMenu;
    int m_timeTextsHidden = 0;
    COLORREF m_colors[kMaxCurves] = {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 255, 255)};
    int m_cx = 0;
    int m_cy = 0;
};
