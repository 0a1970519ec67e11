/*
 * Draws a horizontal bar with a tick axis and two limit markers, sized from the client area at
 * each paint. OnPaint hands Draw a memory bitmap, and Draw turns grid units into pixels there. The
 * choice of scale is made inside Draw and kept between paints, so IsCompressed reports the state
 * of the last paint, not of a value just written. Writing the fields or calling SetBackground
 * shows nothing until the window is invalidated.
 */
#include "vqlib/vqgui/wren/DynamicBarGraph.h"

#include "platform/ui/DcFill.h"
#include "platform/ui/DeviceContext.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"

#include <cstdio>

namespace {

constexpr COLORREF kBarBlack = RGB(0, 0, 0);

// Truncation toward zero of a position in pixels.
int BarPixel(double value)
{
    return static_cast<int>(value);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDynamicBarGraph, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDynamicBarGraph::CDynamicBarGraph() : m_BkColor(::GetSysColor(COLOR_BTNFACE))
{
    m_BkBrush.CreateSolidBrush(m_BkColor);
    Base::CreateGuiFont(&m_labelFont, "Arial", 12, FW_NORMAL);
}

CDynamicBarGraph::~CDynamicBarGraph()
{
    // Members are destroyed after this body, so the window goes while its brush and font still
    // exist.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CDynamicBarGraph::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CWnd::Create(nullptr, "", style, rect, parent, id);
}

void CDynamicBarGraph::SetBackground(COLORREF colour)
{
    m_BkColor = colour;
    // The brush object holds one GDI handle, so the old one is deleted before a new one is created
    // in it.
    m_BkBrush.DeleteObject();
    m_BkBrush.CreateSolidBrush(colour);
}

BOOL CDynamicBarGraph::OnEraseBkgnd(CDC* /*dc*/)
{
    // TRUE tells Windows that erasing is done; Draw fills the whole client area itself, which
    // avoids flicker.
    return TRUE;
}

void CDynamicBarGraph::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    CZRMemDC memory(&paint, client);  // copied to the window when it goes
    Draw(memory, client.Width(), client.Height());
}

void CDynamicBarGraph::Draw(CDC& dc, int width, int height)
{
    const double h = width / 240.0;
    const double v = height / 55.0;
    const int axis = m_AxisPosition;
    const CRect client(0, 0, width, height);
    dc.FillRect(&client, &m_BkBrush);

    // The gap between the thresholds keeps the scale from flipping back and forth. With 190 and
    // 160, 191 compresses, 170 then stays compressed, and 159 returns to normal; a value equal to
    // a threshold changes nothing.
    if (!m_compressed && m_Value > m_ScaleUp)
        m_compressed = TRUE;
    else if (m_compressed && m_Value < m_ScaleDown)
        m_compressed = FALSE;
    int value = m_Value;
    int limits[2] = {m_L1, m_L2};
    if (m_compressed) {
        // Integer division by 5 maps 1000 to 200, the end of the axis.
        value /= 5;
        limits[0] /= 5;
        limits[1] /= 5;
    } else {
        for (int& limit : limits) {
            if (limit > 200)
                limit = 220;
        }
    }

    CPen black(PS_SOLID, 1, kBarBlack);
    CPen* previousPen = dc.SelectObject(&black);
    // At 240 x 55 pixels one unit is one pixel: axis 30 puts the line at y = 35, the bar's top at
    // 20 and the long ticks' end at 45.
    const int axisY = BarPixel((axis + 5) * v);
    for (int y : {axisY, axisY + 1}) {
        dc.MoveTo(BarPixel(5 * h), y);
        dc.LineTo(BarPixel(205 * h), y);
    }
    const int longTick = BarPixel((axis + 15) * v);
    const int shortTick = BarPixel((axis + 10) * v);
    for (int k = 0; k <= 10; ++k) {
        const int x = BarPixel((5 + 20 * k) * h);
        dc.MoveTo(x, axisY);
        dc.LineTo(x, k % 5 == 0 ? longTick : shortTick);
    }
    CFont* previousFont = dc.SelectObject(&m_labelFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBarBlack);
    if (height > 52) {
        for (int k = 0; k <= 10; k += 2) {
            const int x = BarPixel((5 + 20 * k) * h);
            char text[16];
            std::snprintf(text, sizeof text, "%d", (m_compressed ? 100 : 20) * k);
            CRect box(x - 10, longTick, x + 11, longTick + 10);
            dc.DrawText(text, -1, &box, DT_CENTER | DT_SINGLELINE);
        }
    }

    const int barTop = BarPixel((axis - 10) * v);
    const int barBottom = axisY - 1;
    // The bar starts at unit 5, so the 6 leaves a strip one unit wide even for a value of zero.
    const int barRight = BarPixel((value + 6) * h);
    dc.FillSolidRect(BarPixel(5 * h), barTop, barRight - BarPixel(5 * h), barBottom - barTop, kBarBlack);
    const CRect rest(barRight, barTop, BarPixel(206 * h), barBottom);
    if (rest.Width() > 0)
        dc.FillRect(&rest, &m_BkBrush);

    CBrush fill(kBarBlack);
    CBrush* previousBrush = dc.SelectObject(&fill);
    for (int i = 0; i < 2; ++i) {
        const int x = BarPixel((limits[i] + 2) * h);
        // The label starts 21 pixels above the bar; with the axis at 22 in a 55-pixel window that
        // would be 12 - 21 = -9, outside the window.
        if (height > 52 && axis >= 30)
            dc.TextOut(x + 1, barTop - 21, i == 0 ? CString("L1") : CString("L2"));
        if (height > 30) {
            const int t = barTop - 10;
            const POINT triangle[] = {{x + 2, t}, {x + 8, t}, {x + 5, t + 8}, {x + 2, t}};
            dc.Polyline(triangle, 4);
            // The fill spreads until it meets black, so the outline must be closed, which is why
            // its first point is repeated.
            dc.FloodFill(x + 5, t + 4, kBarBlack);
        }
    }
    // The pen and brush are locals, so they are deselected before their destructors delete them.
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousFont);
    dc.SelectObject(previousPen);
}
