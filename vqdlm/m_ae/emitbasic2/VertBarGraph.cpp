/*
 * Smooths incoming samples into a running average and draws it as a solid bar beside a fixed
 * percentage scale. New samples draw the bar directly, while a paint message redraws axis, ticks
 * and labels and ends with the same bar routine, so both paths agree on its geometry. Rows derive
 * from the client height less 10, and the setters only store their value until a window exists.
 */
#include "vqdlm/m_ae/emitbasic2/VertBarGraph.h"

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

namespace EmitBasic2 {

namespace {

constexpr int kAverageWeight = 5;  // weight of the old average against one sample
constexpr int kBarLeft = 30;
constexpr int kBarWidth = 10;
constexpr int kScaleTop = 5;
constexpr int kAxisX[] = {27, 28};
constexpr int kLongTickX = 21;
constexpr int kShortTickX = 24;
constexpr int kLabelX = 5;

}  // namespace

BEGIN_MESSAGE_MAP(CVertBarGraph, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CVertBarGraph::CVertBarGraph()
{
    Base::CreateGuiFont(&m_ScaleFont, "Arial", 12, FW_NORMAL);
}

CVertBarGraph::~CVertBarGraph()
{
    m_ScaleFont.DeleteObject();
}

void CVertBarGraph::SetBackgroundColor(COLORREF color)
{
    if (color == m_BackgroundColor)
        return;
    m_BackgroundColor = color;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CVertBarGraph::SetScaleMaximum(int maximum)
{
    if (maximum == m_nScaleMaximum)
        return;
    m_nScaleMaximum = maximum;
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

int CVertBarGraph::AddSample(int sample)
{
    // The average stays unrounded between samples, so rounding errors do not build up. Three
    // samples of 120 from 0 give 20, 36.67 and 50.56, shown as 20, 37 and 51.
    if (sample == kReset)
        m_dSmoothed = 0.0;
    else
        m_dSmoothed = (m_dSmoothed * kAverageWeight + sample) / (kAverageWeight + 1);
    const int value = static_cast<int>(m_dSmoothed + 0.5);
    if (value != m_nValue) {
        m_nValue = value;
        if (::IsWindow(m_hWnd)) {
            CClientDC dc(this);
            DrawBar(&dc);
        }
    }
    return m_nValue;
}

int CVertBarGraph::ScaleHeight() const
{
    CRect client;
    GetClientRect(&client);
    return client.bottom - 10;
}

void CVertBarGraph::DrawBar(CDC* dc)
{
    const int height = ScaleHeight();
    const int maximum = m_nScaleMaximum != 0 ? m_nScaleMaximum : 1;  // a zero maximum draws no bar
    // With height 100, maximum 200 and value 20 the bar is 10: black covers rows 94 to 104 and
    // background rows 5 to 93. Painting both parts wipes a taller old bar without an erase. Value
    // 0 still leaves one black line at row 104.
    const int bar = static_cast<int>(static_cast<double>(height) / maximum * m_nValue);
    dc->FillSolidRect(kBarLeft, height - bar + 4, kBarWidth, bar + 1, RGB(0, 0, 0));
    if (height - bar - 1 > 0)
        dc->FillSolidRect(kBarLeft, kScaleTop, kBarWidth, height - bar - 1, m_BackgroundColor);
}

void CVertBarGraph::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int height = client.bottom - 10;

    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* const oldPen = dc.SelectObject(&pen);
    for (int x : kAxisX) {
        dc.MoveTo(x, kScaleTop);
        // LineTo leaves out its end point, so the axis ends on row height + 4, level with the
        // lowest tick.
        dc.LineTo(x, client.bottom - 5);
    }
    const int longTicks[] = {kScaleTop, kScaleTop + static_cast<int>(height * 0.5), height + 4};
    const int shortTicks[] = {kScaleTop + static_cast<int>(height * 0.25), kScaleTop + static_cast<int>(height * 0.75)};
    for (int y : longTicks) {
        dc.MoveTo(kLongTickX, y);
        dc.LineTo(kAxisX[1], y);
    }
    for (int y : shortTicks) {
        dc.MoveTo(kShortTickX, y);
        dc.LineTo(kAxisX[1], y);
    }
    // The pen is destroyed before the device context, so it must be deselected first.
    dc.SelectObject(oldPen);

    CFont* const oldFont = dc.SelectObject(&m_ScaleFont);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    struct Label {
        const char* text;
        int y;
    } const labels[] = {{"100", 0},
                        {" 75", static_cast<int>(height * 0.25)},
                        {" 50", static_cast<int>(height * 0.5)},
                        {" 25", static_cast<int>(height * 0.75)},
                        {"  0", height - 1}};
    for (const Label& label : labels)
        dc.TextOut(kLabelX, label.y, label.text);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);

    DrawBar(&dc);
}

}  // namespace EmitBasic2
