#include "vqdlm/m_harrier/harrier003/DistanceGraph.h"

#include "vqdlm/m_harrier/harrier003/DataContainer.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr COLORREF kDistanceBlack = 0x000000;
constexpr COLORREF kDistanceWhite = 0xFFFFFF;
constexpr COLORREF kDistanceLightGrey = 0xC0C0C0;
constexpr COLORREF kDistanceRed = 0x0000FF;    // COLORREF: red
constexpr COLORREF kDistanceLimit = 0xFF0000;  // COLORREF: blue

LOGFONT DistanceGraphFont()
{
    LOGFONT log{};
    if (HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
        stock == nullptr || ::GetObject(stock, sizeof(log), &log) == 0)
        log = LOGFONT{};
    std::snprintf(log.lfFaceName, sizeof(log.lfFaceName), "%s", "Arial");
    log.lfHeight = 12;
    log.lfWeight = 400;
    return log;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDistanceGraph, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_NOTIFY(static_cast<UINT>(-1105), 100, OnItemChangedNotify)
END_MESSAGE_MAP()

CDistanceGraph::CDistanceGraph(CDataContainer* store, CLogComponent* log) : m_Store(store), m_Log(log)
{
    const LOGFONT font = DistanceGraphFont();
    m_Font.CreateFontIndirect(&font);
}

CDistanceGraph::~CDistanceGraph()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    if (m_MemDC.GetSafeHdc() != nullptr && m_OldBitmap != nullptr)
        m_MemDC.SelectObject(m_OldBitmap);
}

// --- Geometry ----------------------------------------------------------------------------------

bool CDistanceGraph::ColumnOf(double position, int* column) const
{
    // No visible distance (a view word without a distance) or no plot: nothing maps.
    const int W = PlotWidth();
    if (m_Distance <= 0.0 || W <= 0)
        return false;
    *column = m_DirectionSign * static_cast<int>(std::lround(W / m_Distance * (position - m_Origin)));
    return true;
}

int CDistanceGraph::RowOf(int value) const
{
    const int H = PlotHeight();
    return (H - 1) - static_cast<int>(std::lround((H - 1) * value / 200.0));
}

void CDistanceGraph::SetToleranceFromDistance()
{
    if (m_Store == nullptr)
        return;
    const int W = PlotWidth();
    m_Store->SetToggleTolerance(m_Distance > 0.0 && W > 0 ? m_Distance / W : 0.0);
}

// --- Window ------------------------------------------------------------------------------------

int CDistanceGraph::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    GetClientRect(&m_Client);
    CClientDC window(this);
    m_MemDC.CreateCompatibleDC(&window);
    CreatePlot();
    return 0;
}

void CDistanceGraph::CreatePlot()
{
    if (m_MemDC.GetSafeHdc() == nullptr)
        return;
    if (m_OldBitmap != nullptr) {
        m_MemDC.SelectObject(m_OldBitmap);
        m_OldBitmap = nullptr;
    }
    m_Bitmap.DeleteObject();
    CClientDC window(this);
    m_Bitmap.CreateCompatibleBitmap(&window, std::max(m_Client.Width(), 1), std::max(PlotHeight(), 1));
    m_OldBitmap = m_MemDC.SelectObject(&m_Bitmap);
    ClearPlot();
}

void CDistanceGraph::ClearPlot()
{
    if (m_MemDC.GetSafeHdc() == nullptr)
        return;
    m_MemDC.FillSolidRect(0, 0, std::max(m_Client.Width(), 1), std::max(PlotHeight(), 1), kDistanceBlack);
    DrawLimitLines(m_MemDC, 0, m_Client.Width());
}

void CDistanceGraph::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    m_Client = CRect(0, 0, cx, cy);
    CreatePlot();
    SetToleranceFromDistance();
}

BOOL CDistanceGraph::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDistanceGraph::OnPaint()
{
    CPaintDC dc(this);
    dc.FillSolidRect(&m_Client, kDistanceBlack);
    DrawHeader(dc);
    DrawValueAxis(dc);
    DrawPositionLabels(dc);
    DrawValueLabels(dc);
    if (m_Client.Height() > 60 && m_MemDC.GetSafeHdc() != nullptr)
        dc.BitBlt(21, 29, PlotWidth(), PlotHeight(), &m_MemDC, 0, 0, SRCCOPY);
    DrawLimitLabels(dc);
    DrawFooter(dc);
}

void CDistanceGraph::CopyPlot()
{
    if (GetSafeHwnd() == nullptr || m_MemDC.GetSafeHdc() == nullptr || m_Client.Height() <= 60)
        return;
    CClientDC window(this);
    window.BitBlt(21, 29, PlotWidth(), PlotHeight(), &m_MemDC, 0, 0, SRCCOPY);
}

void CDistanceGraph::OnItemChangedNotify(NMHDR* header, LRESULT* result)
{
    // The set-configuration strip the page places inside the graph speaks to the page.
    CWnd* parent = GetParent();
    const LRESULT answer = parent != nullptr ? parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(header)) : 0;
    if (result != nullptr)
        *result = answer;
}

// --- Drawing parts -----------------------------------------------------------------------------

void CDistanceGraph::DrawHeader(CDC& dc)
{
    const int w = m_Client.Width();
    dc.FillSolidRect(0, 0, w, kHeaderHeight, kGrey);
    CFont* oldFont = dc.SelectObject(&m_Font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kDistanceWhite);
    dc.TextOut(5, 2, m_SetText);
    // Colour legend: the first colour upper left, the second lower right.
    dc.FillSolidRect(80, 4, 8, 8, kDistanceBlack);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            if (i + j < 7)
                dc.SetPixel(80 + i, 4 + j, m_FirstColor);
            else if (i + j > 7)
                dc.SetPixel(80 + i, 4 + j, m_SecondColor);
        }
    }
    CPen grey(PS_SOLID, 1, kGrey);
    CPen* oldPen = dc.SelectObject(&grey);
    dc.MoveTo(80, 11);
    dc.LineTo(88, 3);
    dc.SelectObject(oldPen);
    if (!m_ChannelText.IsEmpty()) {
        if (m_Alarm != 0) {
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(kDistanceRed);
        }
        dc.TextOut(90, 2, m_ChannelText);
        dc.SetBkMode(TRANSPARENT);
    }
    CRect right(0, 0, w - 5, kHeaderHeight);
    dc.DrawText(m_SetName, &right, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    dc.SelectObject(oldFont);
}

void CDistanceGraph::DrawValueAxis(CDC& dc)
{
    const int h = m_Client.Height();
    CPen white(PS_SOLID, 1, kDistanceWhite);
    CPen lightGrey(PS_SOLID, 1, kDistanceLightGrey);
    CPen* oldPen = dc.SelectObject(&white);
    dc.MoveTo(19, 29);
    dc.LineTo(19, h - 42);
    dc.MoveTo(20, 29);
    dc.LineTo(20, h - 43);
    for (int percent = 0; percent <= 100; percent += 25) {
        const int y = 29 + static_cast<int>((h - 73) * (100 - percent) / 100.0);
        dc.MoveTo(15, y);
        dc.LineTo(20, y);
    }
    // Position axis with ten divisions of ten minor ticks.
    const int W = PlotWidth();
    dc.MoveTo(20, h - 43);
    dc.LineTo(20 + W, h - 43);
    dc.MoveTo(20, h - 42);
    dc.LineTo(20 + W, h - 42);
    const double division = W / 10.0;
    for (int d = 0; d < 10; ++d) {
        const double x0 = 21 + d * division;
        dc.SelectObject(&white);
        dc.MoveTo(static_cast<int>(x0), h - 43);
        dc.LineTo(static_cast<int>(x0), d == 0 || d == 5 ? h - 32 : h - 35);
        for (int t = 1; t < 10; ++t) {
            const int x = static_cast<int>(x0 + division * t / 10.0);
            dc.SelectObject(t == 5 ? &white : &lightGrey);
            dc.MoveTo(x, h - 41);
            dc.LineTo(x, t == 5 ? h - 38 : h - 39);
        }
    }
    dc.SelectObject(&white);
    dc.MoveTo(m_Client.Width() - 45, h - 43);
    dc.LineTo(m_Client.Width() - 45, h - 32);
    dc.SelectObject(oldPen);
}

void CDistanceGraph::DrawValueLabels(CDC& dc)
{
    const int h = m_Client.Height();
    if (h <= 120)
        return;
    CFont* oldFont = dc.SelectObject(&m_Font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kDistanceWhite);
    dc.TextOut(0, 24, "100");
    dc.TextOut(-1, 35, " %");
    dc.TextOut(3, static_cast<int>((h - 73) * 0.5 + 25), "50");
    dc.TextOut(3, h - 48, " 0");
    dc.SelectObject(oldFont);
}

void CDistanceGraph::DrawPositionLabels(CDC& dc)
{
    const int w = m_Client.Width();
    const int h = m_Client.Height();
    dc.FillSolidRect(0, h - 32, w, 15, kDistanceBlack);
    CString format;
    format.Format("%%.%dlf", m_Decimals);
    CString left;
    CString middle;
    CString right;
    left.Format(format, m_LeftPosition);
    middle.Format(format, m_LeftPosition + m_DirectionSign * m_Distance / 2);
    right.Format(format, m_LeftPosition + m_DirectionSign * m_Distance);
    CFont* oldFont = dc.SelectObject(&m_Font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kDistanceWhite);
    CRect leftBox(10, h - 32, w - 20, h - 17);
    dc.DrawText(left, &leftBox, DT_LEFT | DT_SINGLELINE);
    CRect middleBox(0, h - 32, w - 20, h - 17);
    dc.DrawText(middle, &middleBox, DT_CENTER | DT_SINGLELINE);
    CRect rightBox(0, h - 32, w - 30, h - 17);
    dc.DrawText(right, &rightBox, DT_RIGHT | DT_SINGLELINE);
    dc.SelectObject(oldFont);
}

void CDistanceGraph::DrawFooter(CDC& dc)
{
    const int w = m_Client.Width();
    const int h = m_Client.Height();
    dc.FillSolidRect(0, h - 17, w, 17, kGrey);
    CFont* oldFont = dc.SelectObject(&m_Font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kDistanceWhite);
    CString format;
    format.Format("%%.%dlf", m_Decimals);
    CString axis;
    axis.Format(format, m_AxisPosition);
    dc.TextOut(5, h - 16, axis);
    if (m_ZoomFactor != 1.0) {
        CString zoom;
        zoom.Format("%s:%3.1f%%", GetText("ZOOM_FACTOR").GetString(), 100 / m_ZoomFactor);
        CRect box(0, h - 17, w, h);
        dc.DrawText(zoom, &box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    CString dx;
    dx.Format("dx=%.0lf", m_Distance);
    CRect box(0, h - 17, w - 5, h);
    dc.DrawText(dx, &box, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    dc.SelectObject(oldFont);
}

void CDistanceGraph::DrawLimitLines(CDC& dc, int x0, int x1)
{
    const int H = PlotHeight();
    const int end = std::min(x1, m_Client.Width() - 44);
    if (m_Limits.IsEmpty() || end <= x0 || H <= 0)
        return;
    CPen pen(PS_SOLID, 1, kDistanceLimit);
    CPen* oldPen = dc.SelectObject(&pen);
    for (const CLimit& limit : m_Limits) {
        const int y = static_cast<int>((H - 1) - (H - 1) * limit.m_Level / 100.0);
        dc.MoveTo(x0, y);
        dc.LineTo(end, y);
    }
    dc.SelectObject(oldPen);
}

void CDistanceGraph::DrawLimitLabels(CDC& dc)
{
    const int w = m_Client.Width();
    const int h = m_Client.Height();
    const int H = PlotHeight();
    dc.FillSolidRect(w - 44, 20, 45, h - 55, kDistanceBlack);
    CFont* oldFont = dc.SelectObject(&m_Font);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(kDistanceLimit);
    dc.SetTextColor(kDistanceWhite);
    for (const CLimit& limit : m_Limits) {
        const int x = w - 48 + 4 * limit.m_LabelNumber;
        const int y = static_cast<int>((H - 1) - (H - 1) * limit.m_Level / 100.0) + 25;
        if (limit.m_LabelNumber == 11) {
            dc.TextOut(w - 40, y, "C");
        } else if (limit.m_LabelNumber == 10) {
            dc.TextOut(x, y, "1");
            dc.TextOut(x + 4, y, "0");
        } else {
            CString number;
            number.Format("%d", limit.m_LabelNumber);
            dc.TextOut(x, y, number);
        }
    }
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(oldFont);
}

void CDistanceGraph::RedrawPositionLabels()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    DrawPositionLabels(dc);
}

void CDistanceGraph::RedrawHeader()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    DrawHeader(dc);
}

void CDistanceGraph::RedrawLimitLabels()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    DrawLimitLabels(dc);
}

void CDistanceGraph::RedrawFooter()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    DrawFooter(dc);
}

// --- Setters -----------------------------------------------------------------------------------

void CDistanceGraph::SetStartPosition(double position)
{
    if (position == m_Origin)
        return;
    m_Origin = position;
    m_LeftPosition = position;
    m_Decimals = 2;
    RedrawPositionLabels();
}

void CDistanceGraph::SetDistance(double distance)
{
    if (distance == m_Distance)
        return;
    m_Distance = distance;
    RedrawPositionLabels();
    SetToleranceFromDistance();
}

void CDistanceGraph::SetSetText(const CString& text)
{
    if (text == m_SetText)
        return;
    m_SetText = text;
    RedrawHeader();
}

void CDistanceGraph::SetChannelText(const CString& text)
{
    if (text == m_ChannelText)
        return;
    m_ChannelText = text;
    RedrawHeader();
}

void CDistanceGraph::SetAlarmState(int alarm)
{
    if (alarm == m_Alarm)
        return;
    m_Alarm = alarm;
    RedrawHeader();
}

// --- Samples -----------------------------------------------------------------------------------

void CDistanceGraph::Reset()
{
    ClearPlot();
    CopyPlot();
    m_ScrollOffset = 0;
}

int CDistanceGraph::ScrollToPoint(int column)
{
    const int W = PlotWidth();
    const int d = column - m_ScrollOffset;
    int step = 0;
    if (d >= W)
        step = std::max(d + 1 - W, m_MinimumScrollStep);
    else if (d < 0)
        step = std::min(d - 1, -m_MinimumScrollStep);
    else
        return 0;
    m_ScrollOffset += step;
    const int H = PlotHeight();
    const CRect area(0, 0, W + 1, H);
    m_MemDC.ScrollDC(-step, 0, &area, &area, nullptr, nullptr);
    if (step > 0)
        m_MemDC.FillSolidRect(std::max(W + 1 - step, 0), 0, std::min(step, W + 1), H, kDistanceBlack);
    else
        m_MemDC.FillSolidRect(0, 0, std::min(-step, W + 1), H, kDistanceBlack);
    const double left = m_Distance / W * m_ScrollOffset * m_DirectionSign + m_Origin;
    if (left != m_LeftPosition) {
        m_LeftPosition = left;
        RedrawPositionLabels();
    }
    return step;
}

void CDistanceGraph::Paint()
{
    if (m_Store == nullptr || m_MemDC.GetSafeHdc() == nullptr)
        return;
    CDSamplesContainerArray passes;
    m_Store->GetNewSamples(passes);
    if (passes.IsEmpty())
        return;
    if (passes[0].GetConstSamples().IsEmpty()) {
        LOG_MSG(m_Log, LOGLEVEL_ERROR, "Buffer handling???");
        return;
    }
    CPen firstPen(PS_SOLID, 1, m_FirstColor);
    CPen secondPen(PS_SOLID, 1, m_SecondColor);
    CPen* oldPen = m_MemDC.SelectObject(&firstPen);
    bool clear = false;
    bool havePrevious = false;
    CPoint previous(0, 0);
    for (const CDSamplesContainer& pass : passes) {
        m_MemDC.SelectObject(pass.GetColorFlag() == 1 ? &firstPen : &secondPen);
        if (static_cast<unsigned>(pass.GetPassNumber()) > static_cast<unsigned>(m_PassesToKeep)) {
            clear = true;
            break;
        }
        const CDSampleArray& samples = pass.GetConstSamples();
        for (INT_PTR k = 0; k < samples.GetSize(); ++k) {
            int column = 0;
            if (!ColumnOf(samples[k].m_Position, &column))
                continue;
            const int step = ScrollToPoint(column);
            if (step != 0) {
                previous.x -= step;
                const int p = previous.x;
                if (k == 0 || !havePrevious) {
                    DrawLimitLines(m_MemDC, 0, m_Client.Width());
                } else if (step < 0) {
                    DrawLimitLines(m_MemDC, 0, p);
                    if (p + 1 > 0)
                        Refresh(&m_MemDC, 0, p + 1);
                } else {
                    DrawLimitLines(m_MemDC, p + 1, m_Client.Width());
                    if (m_DirectionSign == 1)
                        Refresh(&m_MemDC, p - 1, m_Client.Width() + step - 64);
                    else
                        Refresh(&m_MemDC, p, m_Client.Width() + step - 66);
                }
                m_MemDC.SelectObject(pass.GetColorFlag() == 1 ? &firstPen : &secondPen);
                m_MemDC.MoveTo(previous);  // the strip's redraw moved the pen
            }
            const CPoint point(column - m_ScrollOffset, RowOf(samples[k].m_Value));
            if (k == 0 || !havePrevious)
                m_MemDC.MoveTo(point);
            else
                m_MemDC.LineTo(point);
            previous = point;
            havePrevious = true;
        }
    }
    m_MemDC.SelectObject(oldPen);
    CopyPlot();
    if (clear) {
        Reset();
        m_Store->ShrinkToLastDirection();
        Paint();
    }
}

void CDistanceGraph::DrawPass(CDC& dc, const CDSamplesContainer& pass, bool subtractOffset)
{
    const CDSampleArray& samples = pass.GetConstSamples();
    bool first = true;
    for (const CDSample& sample : samples) {
        int column = 0;
        if (!ColumnOf(sample.m_Position, &column))
            return;
        const CPoint point(subtractOffset ? column - m_ScrollOffset : column, RowOf(sample.m_Value));
        if (first)
            dc.MoveTo(point);
        else
            dc.LineTo(point);
        first = false;
    }
}

void CDistanceGraph::DrawRange(CDC* dc, double from, double to)
{
    if (m_Store == nullptr || m_MemDC.GetSafeHdc() == nullptr)
        return;
    CDC& target = dc != nullptr ? *dc : m_MemDC;
    if (dc == nullptr)
        ClearPlot();
    CDSamplesContainerArray passes;
    m_Store->Get(from, to, passes);
    CPen firstPen(PS_SOLID, 1, m_FirstColor);
    CPen secondPen(PS_SOLID, 1, m_SecondColor);
    CPen* oldPen = target.SelectObject(&firstPen);
    for (const CDSamplesContainer& pass : passes) {
        target.SelectObject(pass.GetColorFlag() == 1 ? &firstPen : &secondPen);
        DrawPass(target, pass, dc != nullptr);
    }
    target.SelectObject(oldPen);
    if (dc == nullptr)
        CopyPlot();
}

void CDistanceGraph::Refresh(CDC* dc, int x0, int x1)
{
    LOG_ASSERT(m_Log, x0 < x1, "impossible");
    const int W = PlotWidth();
    if (x0 >= x1 || W <= 0)
        return;
    const double a = m_DirectionSign * static_cast<double>(x0) / W * m_Distance + m_LeftPosition;
    const double b = m_DirectionSign * static_cast<double>(x1) / W * m_Distance + m_LeftPosition;
    DrawRange(dc, a, b);
}

// --- Zoom and drag -----------------------------------------------------------------------------

void CDistanceGraph::ZoomIn(int x)
{
    const int W = PlotWidth();
    if (m_ZoomFactor >= 32 || m_ZoomAllowed == 0 || W <= 0)
        return;
    m_ZoomFactor *= 2;
    const double r = static_cast<double>(x - 20) / W;
    const double left = m_LeftPosition + m_DirectionSign * r * m_Distance * 0.5;
    SetStartPosition(left);
    SetDistance(m_Distance * 0.5);
    DrawRange(nullptr, left, left + m_DirectionSign * m_Distance);
    RedrawPositionLabels();
    RedrawFooter();
}

void CDistanceGraph::ZoomOut(int x)
{
    const int W = PlotWidth();
    if (m_ZoomFactor < 0.0625 || m_ZoomAllowed == 0 || W <= 0)
        return;
    m_ZoomFactor *= 0.5;
    const double r = static_cast<double>(x - 20) / W;
    const double left = m_LeftPosition - m_DirectionSign * r * m_Distance;
    SetStartPosition(left);
    SetDistance(2 * m_Distance);
    DrawRange(nullptr, left, left + m_DirectionSign * m_Distance);
    RedrawPositionLabels();
    RedrawFooter();
}

int CDistanceGraph::TestAndShowIcon(int area, CPoint point, UINT cursor)
{
    const int W = PlotWidth();
    const int h = m_Client.Height();
    CRect box;
    if (area == 0) {
        box = CRect(21, 29, 20 + W, h - 42);
    } else if (area == 1) {
        box = CRect(21, h - 38, 21 + W, h - 20);
    } else {
        LOG_MSG(m_Log, LOGLEVEL_ERROR, "impossible");
        return 0;
    }
    if (m_ZoomAllowed == 0 || !box.PtInRect(point))
        return 0;
    if (HCURSOR shown = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(cursor)))
        ::SetCursor(shown);
    return 1;
}

void CDistanceGraph::OnMouseMove(UINT flags, CPoint point)
{
    if ((flags & MK_LBUTTON) != 0) {
        if (m_DragStart == kNoDrag) {
            TestAndShowIcon(0, point, 25001);
        } else if (m_ZoomAllowed != 0) {
            TestAndShowIcon(0, point, 25003);
            const int W = PlotWidth();
            if (W > 0) {
                const double left = (m_DragStart - point.x) * m_Distance / W * m_DirectionSign + m_LeftPosition;
                SetStartPosition(left);
                DrawRange(nullptr, left, left + m_DirectionSign * m_Distance);
                RedrawPositionLabels();
            }
            m_DragStart = point.x;
        }
    } else if ((flags & MK_RBUTTON) != 0) {
        TestAndShowIcon(0, point, 25002);
    } else if (TestAndShowIcon(0, point, 104) == 0) {
        TestAndShowIcon(1, point, 25003);
    }
    CWnd::OnMouseMove(flags, point);
}

void CDistanceGraph::OnLButtonDown(UINT flags, CPoint point)
{
    if (TestAndShowIcon(0, point, 25001) != 0) {
        ZoomIn(point.x);
    } else if (TestAndShowIcon(1, point, 25003) != 0) {
        m_DragStart = point.x;
        SetCapture();
    } else {
        m_DragStart = kNoDrag;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CDistanceGraph::OnLButtonUp(UINT flags, CPoint point)
{
    if (TestAndShowIcon(0, point, 104) == 0)
        TestAndShowIcon(1, point, 25003);
    m_DragStart = kNoDrag;
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    CWnd::OnLButtonUp(flags, point);
}

void CDistanceGraph::OnLButtonDblClk(UINT flags, CPoint point)
{
    if (TestAndShowIcon(0, point, 25001) != 0)
        ZoomIn(point.x);
    CWnd::OnLButtonDblClk(flags, point);
}

void CDistanceGraph::OnRButtonDown(UINT flags, CPoint point)
{
    if (TestAndShowIcon(0, point, 25002) != 0)
        ZoomOut(point.x);
    CWnd::OnRButtonDown(flags, point);
}

void CDistanceGraph::OnRButtonUp(UINT flags, CPoint point)
{
    TestAndShowIcon(0, point, 104);
    CWnd::OnRButtonUp(flags, point);
}

void CDistanceGraph::OnRButtonDblClk(UINT flags, CPoint point)
{
    if (TestAndShowIcon(0, point, 25002) != 0)
        ZoomOut(point.x);
    CWnd::OnRButtonDblClk(flags, point);
}
