/*
 * Paints a one-line readout with a symbol on the left, right-aligned value text in the middle and
 * a unit on the right. PaintAll sets the two field borders, m_SymbolWidth and m_ValueRight, and
 * then calls the three Draw methods, which share them. A partial repaint through PaintSymbol,
 * PaintValue or PaintUnit reuses the borders of the last layout, so it must follow OnCreate or a
 * full paint. A new value text repaints its own field at once, while a new symbol or unit
 * invalidates the whole window.
 */
#include "vqlib/vqgui/wren/MeasurementLine.h"

#include "platform/ui/DcFill.h"
#include "platform/ui/DeviceContext.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"
#include "vqlib/vqgui/GuiLog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kLineRed = RGB(255, 0, 0);
constexpr COLORREF kLineBlack = RGB(0, 0, 0);

// int(x + 0.5): the rounding of the line's drawing positions.
int LineRound(double x)
{
    return static_cast<int>(x + 0.5);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMeasurementLine, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMeasurementLine::CMeasurementLine()
{
    m_Value.m_Text = "TextText";
    m_Value.m_FaceName = "Courier New";
    m_Value.m_Weight = 600;
    m_Value.m_TextColor = kLineBlack;
    m_Value.m_BkColor = m_BkColor;
    m_Value.m_Alignment = 1;
    m_Value.m_Format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
}

CMeasurementLine::~CMeasurementLine()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CMeasurementLine::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CWnd::Create(nullptr, "", style, rect, parent, id);
}

int CMeasurementLine::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // Provisional borders, so that a value painted before the first WM_PAINT has a field: 200 x 40
    // gives 40 and 150. PaintAll replaces them, here with 40 and 175 when there is a symbol.
    m_SymbolWidth = std::min(create->cx / 4, create->cy);
    m_ValueRight = 3 * (create->cx / 4);
    return 0;
}

BOOL CMeasurementLine::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;
}

void CMeasurementLine::SetValueText(const CString& text)
{
    // An unchanged text costs no repaint. A new one is stored even while the window is hidden and
    // appears with the next full paint.
    if (text == m_Value.m_Text)
        return;
    m_Value.m_Text = text;
    if (GetSafeHwnd() != nullptr && IsWindowVisible())
        PaintValue();
}

void CMeasurementLine::SetSymbol(int kind)
{
    if (kind == m_Symbol)
        return;
    m_Symbol = kind;
    // The whole window is repainted because a change to or from eNoSymbol moves the left border of
    // the value field as well.
    if (GetSafeHwnd() != nullptr && IsWindowVisible())
        Invalidate(FALSE);
}

void CMeasurementLine::SetUnit(int kind)
{
    if (kind == m_Unit)
        return;
    m_Unit = kind;
    if (GetSafeHwnd() != nullptr && IsWindowVisible())
        Invalidate(FALSE);
}

void CMeasurementLine::SetBackground(COLORREF colour)
{
    // The colour is held twice: DrawValue fills with the copy in m_Value, the other fields with
    // m_BkColor. Both must change together or the value field would stand out.
    m_BkColor = colour;
    m_Value.m_BkColor = colour;
}

int CMeasurementLine::GetFontHeight()
{
    // The height is known only after the text has been painted, so RDW_UPDATENOW forces the paint
    // before the return. Without a window, or with a hidden one, the last recorded height is
    // returned.
    if (GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return m_LastFontHeight;
}

void CMeasurementLine::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return;
    CZRMemDC memory(&paint, client);  // copied to the window when it goes
    PaintAll(memory, client.Width(), client.Height());
}

void CMeasurementLine::PaintAll(CDC& dc, int width, int height)
{
    dc.FillSolidRect(0, 0, width, height, m_BkColor);
    m_Value.m_Alignment = 1;
    m_Value.m_Format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    // Without a symbol the border is 1 and not 0, because DrawValue takes 0 to mean that no layout
    // exists and draws nothing. The borders must be set before the Draw calls below.
    m_SymbolWidth = m_Symbol == eNoSymbol ? 1 : std::min(width / 4, height);
    // The division comes first: a width of 203 gives 7 * 25 = 175, and a width below 8 gives 0,
    // for which DrawValue draws nothing.
    m_ValueRight = 7 * (width / 8);
    DrawSymbol(dc, height);
    DrawValue(dc, height);
    DrawUnit(dc, width, height);
}

void CMeasurementLine::PaintSymbol(CDC* dc)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (dc != nullptr) {
        DrawSymbol(*dc, client.Height());
        return;
    }
    CClientDC own(this);
    DrawSymbol(own, client.Height());
}

void CMeasurementLine::PaintUnit(CDC* dc)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (dc != nullptr) {
        DrawUnit(*dc, client.Width(), client.Height());
        return;
    }
    CClientDC own(this);
    DrawUnit(own, client.Width(), client.Height());
}

void CMeasurementLine::PaintValue(CDC* dc)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (dc != nullptr) {
        DrawValue(*dc, client.Height());
        return;
    }
    // Without a DC from the caller, the field is drawn straight into the window, not through the
    // memory bitmap.
    CClientDC own(this);
    DrawValue(own, client.Height());
}

void CMeasurementLine::DrawValue(CDC& dc, int height)
{
    if (m_SymbolWidth == 0 || m_ValueRight == 0)
        return;
    // The whole field first, so a shorter text leaves nothing of the longer one behind.
    const CRect field(m_SymbolWidth, 0, m_ValueRight, height);
    dc.FillSolidRect(&field, m_Value.m_BkColor);
    m_LastFontHeight = m_Value.Paint(&dc, field, m_FontHeightLimit);
}

void CMeasurementLine::DrawSymbol(CDC& dc, int height)
{
    const int saved = dc.SaveDC();
    const int w = m_SymbolWidth;
    const int H = height;
    switch (m_Symbol) {
    case eNoSymbol:
        break;
    case eVibration:
    case eSensorFailure:
    case eOverdriven: {
        const bool overdriven = m_Symbol == eOverdriven;
        dc.FillSolidRect(0, 0, w, H, m_Symbol == eVibration ? m_BkColor : kLineRed);
        CPen pen(PS_SOLID, overdriven ? 2 : 1, kLineBlack);
        dc.SelectObject(&pen);
        const int x0 = LineRound(w / 5.0);
        const double step = overdriven ? w / 60.0 : w / 40.0;
        const int top = H / 3 + 1;
        const int bottom = 2 * (H / 3) - 1;
        double x = x0;
        int lastX = x0;
        dc.MoveTo(x0, H / 2);
        // The angle runs from pi to 3 pi, one full wave in 26 points, and swings upward first
        // because y grows downward. At w = 40 it spans columns 8 to 33; the overdriven step is
        // shorter and ends at 25.
        for (double angle = 3.14159; angle < 9.424777; angle += 0.25) {
            int y = static_cast<int>(std::sin(angle) * H * 0.25 + H / 2);
            // Cutting the peaks gives the overdriven wave its flat tops: at H = 40 y stays within
            // 14 to 25. The inner max is needed because std::clamp requires ordered bounds, and at
            // H = 4 they would be 2 and 1.
            if (overdriven)
                y = std::clamp(y, top, std::max(top, bottom));
            lastX = LineRound(x);
            dc.LineTo(lastX, y);
            x += step;
        }
        if (overdriven) {
            // The red bands go over the outer thirds after the wave, and the dotted lines after
            // the bands, which would otherwise cover them. At H = 40 the lines lie at rows 11 and
            // 27.
            dc.FillSolidRect(0, 0, w, H / 3, kLineRed);
            dc.FillSolidRect(0, 2 * (H / 3), w, H - 2 * (H / 3), kLineRed);
            CPen dotted(PS_DOT, 1, kLineBlack);
            dc.SelectObject(&dotted);
            for (int y : {H / 3 - 2, 2 * (H / 3) + 1}) {
                dc.MoveTo(x0, y);
                dc.LineTo(lastX + 3, y);
            }
        }
        break;
    }
    case eRotation:
    case eRotationCam:
    case eTooSlowCam:
    case eTooSlow: {
        // The comparison relies on the order of the enumeration: a kind of this group valued above
        // eRotationCam gets the red background.
        dc.FillSolidRect(0, 0, w, H, m_Symbol <= eRotationCam ? m_BkColor : kLineRed);
        // u is a thirtieth of the shorter side, so the figure keeps its proportions. For w = H =
        // 40, u is 1.33, m is 5 and t is 16: the triangle has its tip at (24, 10), and the
        // circle's box runs from (6, 9) to (34, 36).
        const double u = std::min(w, H) / 30.0;
        const double m = LineRound(0.125 * w);
        const double t = LineRound(H / 2.5);
        CPen pen(PS_SOLID, 1, kLineBlack);
        CBrush black(kLineBlack);
        dc.SelectObject(&pen);
        dc.SelectObject(&black);
        const POINT triangle[] = {{LineRound(m + 9 * u), LineRound(t - 8.5 * u)},
                                  {LineRound(m + 14 * u), LineRound(t - 4.5 * u)},
                                  {LineRound(m + 9 * u), static_cast<int>(t - 0.2 * u)},
                                  {LineRound(m + 9 * u), LineRound(t - 8.5 * u)}};
        dc.Polyline(triangle, 4);
        dc.FloodFill(LineRound(m + 11 * u), LineRound(t - 5 * u), kLineBlack);
        // The empty brush makes the ellipse a mere outline; with the black one still selected it
        // would be filled.
        dc.SelectStockObject(NULL_BRUSH);
        dc.Ellipse(LineRound(m + u), LineRound(t - 5 * u), LineRound(m + 22 * u), LineRound(t + 15 * u));
        if (m_Symbol == eRotationCam || m_Symbol == eTooSlowCam)
            dc.FillSolidRect(LineRound(m + 10.2 * u), LineRound(t + 8.8 * u), static_cast<int>(3 * u),
                             static_cast<int>(5.6 * u), kLineBlack);
        break;
    }
    default:
        GUI_CHECK_IN("CMeasurementLine::PaintSymbol", FALSE, "impossible");
        break;
    }
    dc.RestoreDC(saved);
}

void CMeasurementLine::DrawUnit(CDC& dc, int width, int height)
{
    const int H = height;
    const int left = m_ValueRight;
    const int right = width - 4;
    // At H = 40 the upper field covers rows 4 to 21 and the lower one 19 to 38, so they overlap
    // slightly around the middle.
    CRect upper(left, H / 8 - 1, right, H / 2 + 1);
    CRect lower(left, H / 2 - 1, right, 2 * (H / 2 + 1) - (H / 8 - 1));
    CTextRect unit;
    unit.m_FaceName = "Arial";
    unit.m_Weight = FW_NORMAL;
    unit.m_TextColor = kLineBlack;
    unit.m_BkColor = m_BkColor;
    unit.m_Alignment = 2;
    unit.m_Format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    unit.m_SizingText = "min";
    // The test comes before the pen is selected, so nothing needs restoring. A width of 32 gives
    // left = right = 28 and no unit is drawn.
    if (right <= left)
        return;
    dc.FillSolidRect(left, 0, right - left, H, m_BkColor);
    CPen pen(PS_SOLID, 1, kLineBlack);
    CPen* previous = dc.SelectObject(&pen);
    switch (m_Unit) {
    case eNoUnit:
        break;
    case eRPM:
    case eVelocity: {
        // Both texts and the fraction bar move up by the same amount, so the bar stays between
        // them: at H = 40 the shift is 3 and the bar lies at y = 17.
        const int shift = m_Unit == eRPM ? H / 13 : H / 11;
        upper.OffsetRect(0, -shift);
        lower.OffsetRect(0, -shift);
        unit.m_Text = m_Unit == eRPM ? "1" : "µm";
        unit.Paint(&dc, upper);
        unit.m_Text = m_Unit == eRPM ? "min" : "s";
        unit.Paint(&dc, lower);
        const int y = H / 2 - shift;
        const int span = upper.Width();
        // The bar is centred and covers about half of the field for "min" and a third for the
        // shorter "s".
        const int from = m_Unit == eRPM ? upper.left + span / 4 : upper.left + span / 3;
        const int to = m_Unit == eRPM ? upper.right - span / 4 : upper.right - span / 3;
        dc.MoveTo(from, y);
        dc.LineTo(to, y);
        break;
    }
    case eDisplacement:
        lower.OffsetRect(0, -static_cast<int>(H / 10.0 + 0.5));
        unit.m_Text = "nm";
        unit.Paint(&dc, lower);
        break;
    // The sign goes into the upper field, left-aligned, so it stands raised right after the value.
    case eDegree:
        unit.m_Text = " °";
        unit.m_SizingText.Empty();
        unit.m_Alignment = 0;
        unit.m_Format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        unit.Paint(&dc, upper);
        break;
    default:
        GUI_CHECK_IN("CMeasurementLine::PaintUnit", FALSE, "impossible");
        break;
    }
    dc.SelectObject(previous);
}
