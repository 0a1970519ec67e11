/*
 * Shows amplitude, speed and an optional angle for up to two planes as six child lines on a grid.
 * A set picks the balancing mode, and the mode decides which lines are visible, which of them a
 * module state may touch and where Layout puts them. Going offline hides the lines, and coming
 * back clears the mode so that the next set builds the page again. Border and separator are drawn
 * on the page itself, both on paint and directly after a layout or selection change.
 */
#include "vqdlm/m_zaz/planebal2/PBAWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqprt/wren/SetParams.h"

namespace Planebal2 {

namespace {

constexpr double kPlanebal2Pi = 3.141592653589793;

// A mode outside these four shows neither plane: Layout and ShowModuleState then skip both, and
// SetVisibility logs it.
bool Planebal2ShowsPlane(int mode, int plane)
{
    switch (mode) {
    case Wren::CSetParams::ePlane1:
        return plane == 0;
    case Wren::CSetParams::ePlane2:
        return plane == 1;
    case Wren::CSetParams::eBothIndependent:
    case Wren::CSetParams::eTwoPlane:
        return true;
    default:
        return false;
    }
}

bool Planebal2TwoPlanes(int mode)
{
    return mode == Wren::CSetParams::eBothIndependent || mode == Wren::CSetParams::eTwoPlane;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPBAWindow, CWrenDataPageWindow)
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CPBAWindow::CPBAWindow() : CWrenDataPageWindow("planebal2")
{
    Base::CreateBoldGuiFont(&m_offlineFont);
}

CPBAWindow::~CPBAWindow()
{
    // The six lines and this class's overrides are still alive here, which they no longer are once
    // the base destructor runs.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CPBAWindow::CreateViews()
{
    // The colours must be taken before the loop, which hands m_background to each line.
    TakeFrameColors(m_background, m_activeFrame);
    static const int kSymbols[3] = {CMeasurementLine::eVibration, CMeasurementLine::eRotation,
                                    CMeasurementLine::eNoSymbol};
    static const int kUnits[3] = {CMeasurementLine::eVelocity, CMeasurementLine::eRPM, CMeasurementLine::eDegree};
    // A placeholder; Layout gives the lines their real rectangles.
    const CRect none(0, 0, 10, 10);
    for (int plane = 0; plane < 2; ++plane) {
        for (int line = 0; line < 3; ++line) {
            CMeasurementLine& l = m_lines[plane][line];
            l.SetBackground(m_background);
            l.m_Value.m_TextColor = RGB(0, 0, 0);
            l.m_Symbol = kSymbols[line];
            l.m_Unit = kUnits[line];
            l.m_Value.m_Text.Empty();
            l.m_Value.m_SizingText = line == eAngle ? "360" : "300000";
            l.Create(none, this, kLineId + static_cast<UINT>(3 * plane + line));
        }
    }
}

void CPBAWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Layout();
}

LRESULT CPBAWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_active = wParam != 0 ? TRUE : FALSE;
    // Drawn at once and without invalidating, so a selection change redraws the border but not the
    // whole page.
    DrawFrameNow();
    return 1;
}

LRESULT CPBAWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    // The offline text is looked up at each paint, so no translated string is stored here that
    // would need replacing.
    return 1;
}

void CPBAWindow::ConfigureView(BOOL showAngle, BOOL displacement)
{
    m_showAngle = showAngle;
    m_displacement = displacement;
    if (m_displacement) {
        for (int plane = 0; plane < 2; ++plane) {
            m_lines[plane][eAmplitude].m_Value.m_SizingText = "300000";
            m_lines[plane][eSpeed].m_Value.m_SizingText = "300000";
        }
    }
    // Layout sets the amplitude unit and makes room for the angle, but it shows no line: a hidden
    // angle appears with the next module state or change of mode.
    if (m_showAngle || m_displacement)
        Layout();
}

void CPBAWindow::ShowLine(int plane, int line, BOOL show)
{
    if (m_lines[plane][line].GetSafeHwnd() != nullptr)
        m_lines[plane][line].ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPBAWindow::SetVisibility()
{
    if (!Planebal2ShowsPlane(m_mode, 0) && !Planebal2ShowsPlane(m_mode, 1)) {
        LOG_ASSERT(Log(), FALSE, "impossible");
        return;
    }
    for (int plane = 0; plane < 2; ++plane) {
        const BOOL shown = Planebal2ShowsPlane(m_mode, plane) ? TRUE : FALSE;
        ShowLine(plane, eAmplitude, shown);
        ShowLine(plane, eSpeed, shown);
        // The remembered too-slow state counts here, so a change of mode does not bring back an
        // angle that the module state has hidden.
        ShowLine(plane, eAngle, shown && m_showAngle && !m_tooSlow[plane]);
    }
}

void CPBAWindow::ShowSet(const Wren::CSet& set)
{
    const Wren::CSetParams* params = set.FindSetParams();
    if (params == nullptr) {
        LOG_ASSERT(Log(), FALSE, "impossible");
        return;
    }
    // A repeated set with an unchanged mode needs no new layout. After an offline spell ShowOnline
    // has cleared m_mode, so even the same set gets past this test and the hidden lines come back.
    if (params->GetMode() == m_mode)
        return;
    m_mode = params->GetMode();
    SetVisibility();
    Layout();
    Invalidate(TRUE);
}

void CPBAWindow::WriteAmplitude(int plane)
{
    int value = m_amplitude[plane];
    // Displacement is velocity divided by the angular frequency 2 * pi * rpm / 60; with a factor
    // of 1000 for the finer unit this gives 30000 / (rpm * pi). Amplitude 120 at 1500 rpm gives
    // 763.9, and the added 0.5 rounds it to 764. A standstill would divide by zero, so it shows 0.
    if (m_displacement)
        value = m_speed == 0 ? 0 : static_cast<int>(m_amplitude[plane] * 30000.0 / (m_speed * kPlanebal2Pi) + 0.5);
    CString text;
    text.Format("%d", value);
    m_lines[plane][eAmplitude].SetValueText(text);
}

void CPBAWindow::ShowRPM(UINT plane, WORD rpm)
{
    m_speed = rpm;
    if (plane > 1) {
        LOG_ASSERT(Log(), FALSE, "impossible");
        return;
    }
    CString text;
    text.Format("%d", static_cast<int>(rpm));
    m_lines[plane][eSpeed].SetValueText(text);
    // The displacement depends on the speed, so the stored amplitude is converted again with the
    // new one.
    if (m_displacement)
        WriteAmplitude(static_cast<int>(plane));
}

void CPBAWindow::ShowAmplitude(UINT plane, WORD amplitude)
{
    if (plane > 1) {
        LOG_ASSERT(Log(), FALSE, "impossible");
        return;
    }
    // Kept as received, not converted, because a later speed needs it for a fresh conversion.
    m_amplitude[plane] = amplitude;
    WriteAmplitude(static_cast<int>(plane));
}

void CPBAWindow::ShowModuleState(const Wren::CModuleStateResponse& state)
{
    const BOOL sensorFailure[2] = {state.GetPlane1SensorFailure(), state.GetPlane2SensorFailure()};
    const BOOL overamplify[2] = {state.GetPlane1Overamplify(), state.GetPlane2Overamplify()};
    const BOOL tooSlow[2] = {state.GetPlane1RotationToSlow(), state.GetPlane2RotationToSlow()};
    const BOOL cam[2] = {state.GetPlane1DSGNocke(), state.GetPlane2DSGNocke()};
    const BOOL outOfLock[2] = {state.GetPlane1OutOfLock(), state.GetPlane2OutOfLock()};
    for (int plane = 0; plane < 2; ++plane) {
        // Without this test the ShowLine calls below could make the angle of a hidden plane
        // visible.
        if (!Planebal2ShowsPlane(m_mode, plane))
            continue;
        // A failed sensor is told before an overdriven one here.
        m_lines[plane][eAmplitude].SetSymbol(sensorFailure[plane] ? CMeasurementLine::eSensorFailure
                                             : overamplify[plane] ? CMeasurementLine::eOverdriven
                                                                  : CMeasurementLine::eVibration);
        m_tooSlow[plane] = tooSlow[plane];
        if (tooSlow[plane]) {
            m_lines[plane][eSpeed].SetSymbol(cam[plane] ? CMeasurementLine::eTooSlowCam : CMeasurementLine::eTooSlow);
            // Too slow settles the angle: it is hidden whatever the lock state says, hence the
            // continue.
            ShowLine(plane, eAngle, FALSE);
            continue;
        }
        m_lines[plane][eSpeed].SetSymbol(cam[plane] ? CMeasurementLine::eRotationCam : CMeasurementLine::eRotation);
        if (outOfLock[plane])
            ShowLine(plane, eAngle, FALSE);
        else if (m_showAngle)
            ShowLine(plane, eAngle, TRUE);
    }
}

void CPBAWindow::ShowAngle(int plane, const CString& text)
{
    // The plane indexes the array directly and must be 0 or 1.
    m_lines[plane][eAngle].SetValueText(text);
}

void CPBAWindow::ShowOffline()
{
    // The lines are child windows and would cover the offline text that OnPaint draws on the page.
    for (int plane = 0; plane < 2; ++plane) {
        for (int line = 0; line < 3; ++line)
            ShowLine(plane, line, FALSE);
    }
    Invalidate(TRUE);
}

void CPBAWindow::ShowOnline()
{
    // The next set decides visibility and layout again.
    m_mode = 0;
    Invalidate(TRUE);
}

// Layout has to place a plane's amplitude before its angle, because the angle's font limit is read
// from the amplitude line at this moment.
void CPBAWindow::Place(int plane, int line, int x, int y, int width, int height)
{
    if (line == eAngle) {
        // The angle is never drawn larger than the amplitude beside it.
        m_lines[plane][eAngle].m_FontHeightLimit = m_lines[plane][eAmplitude].GetFontHeight();
    }
    m_lines[plane][line].MoveWindow(x, y, width, height);
}

void CPBAWindow::Layout()
{
    // The angle of the second plane is created last, so its handle proves that all six lines
    // exist. Earlier size messages are dropped here.
    if (GetSafeHwnd() == nullptr || m_lines[1][eAngle].GetSafeHwnd() == nullptr)
        return;
    for (int plane = 0; plane < 2; ++plane)
        m_lines[plane][eAmplitude].SetUnit(m_displacement ? CMeasurementLine::eDisplacement
                                                          : CMeasurementLine::eVelocity);
    CRect client;
    GetClientRect(&client);
    const int L = 4;
    const int T = 4;
    const int w = client.Width() - 4 - L;
    const int h = client.Height() - 4 - T;
    const bool two = Planebal2TwoPlanes(m_mode);
    // A page more than three times as wide as high puts each plane's lines side by side; otherwise
    // they are stacked. A page of 270 x 268 gives w = 262 and h = 260 and is stacked.
    if (w > 3 * h) {
        // With angles the width is shared 2 : 1 : 2 between amplitude, angle and speed. For a
        // client of 408 x 108, f is 80, p is 202 and q is 52: two planes start at y 4 and 55, each
        // 48 high, which leaves the separator at 52 and 53 free.
        const int f = (w + 4) / 5;
        const int p = (w + 4) / 2;
        const int q = (h + 4) / 2;
        for (int plane = 0; plane < 2; ++plane) {
            if (!Planebal2ShowsPlane(m_mode, plane))
                continue;
            const int y = two && plane == 1 ? q + 3 : T;
            const int height = two ? q - 4 : h;
            if (m_showAngle) {
                Place(plane, eAmplitude, L, y, 2 * f, height);
                Place(plane, eAngle, 2 * f, y, f, height);
                Place(plane, eSpeed, 3 * f, y, 2 * f, height);
            } else {
                Place(plane, eAmplitude, L, y, p, height);
                Place(plane, eSpeed, p, y, p, height);
            }
        }
    } else {
        // The row pitch stays a double, so the fraction is cut off once per row and does not add
        // up. At 270 x 268 without angles it is 66, and the second plane starts at 2 * 66 + 2 =
        // 134, just below the separator.
        const double o = m_showAngle ? (h + 4) / 6.0 : (h + 4) / 4.0;
        if (two) {
            const int rowHeight = static_cast<int>(o) - 1;
            Place(0, eAmplitude, L, T, w, rowHeight);
            if (m_showAngle) {
                Place(0, eAngle, L, static_cast<int>(o) + 2, w, rowHeight);
                Place(0, eSpeed, L, static_cast<int>(2 * o), w, rowHeight);
                Place(1, eAmplitude, L, static_cast<int>(3 * o + 2), w, rowHeight);
                Place(1, eAngle, L, static_cast<int>(4 * o + 1), w, rowHeight);
                Place(1, eSpeed, L, static_cast<int>(5 * o), w, rowHeight);
            } else {
                Place(0, eSpeed, L, static_cast<int>(o), w, rowHeight);
                Place(1, eAmplitude, L, static_cast<int>(2 * o + 2), w, rowHeight);
                Place(1, eSpeed, L, static_cast<int>(3 * o), w, rowHeight);
            }
        } else if (Planebal2ShowsPlane(m_mode, 0) || Planebal2ShowsPlane(m_mode, 1)) {
            const int plane = Planebal2ShowsPlane(m_mode, 0) ? 0 : 1;
            // A single plane has half as many rows, so each takes two pitches: 132 pixels at a
            // pitch of 66.
            const int rowHeight = static_cast<int>(2 * o);
            Place(plane, eAmplitude, L, T, w, rowHeight);
            if (m_showAngle) {
                Place(plane, eAngle, L, static_cast<int>(2 * o + 2), w, rowHeight);
                Place(plane, eSpeed, L, static_cast<int>(4 * o), w, rowHeight);
            } else {
                Place(plane, eSpeed, L, static_cast<int>(2 * o), w, rowHeight);
            }
        }
    }
    // The separator depends on the mode and the border on the size, so both are drawn again after
    // the lines have moved.
    DrawFrameNow();
}

void CPBAWindow::DrawFrame(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    // An inactive page gets its border in the background colour, which wipes out the ring of an
    // earlier selection.
    PageFrame::DrawRaisedBorder(&dc, client, m_active ? m_activeFrame : m_background);
    if (Planebal2TwoPlanes(m_mode) && IsOnline()) {
        // The same height as q in Layout, since h + 4 equals the client height less 4; changing
        // one means changing the other.
        const int y = (client.Height() - 4) / 2;
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CPen shadow(PS_SOLID, 1, kShadowColor);
        CPen* previous = dc.SelectObject(&white);
        dc.MoveTo(4, y);
        dc.LineTo(client.Width() - 4, y);
        dc.SelectObject(&shadow);
        dc.MoveTo(4, y + 1);
        dc.LineTo(client.Width() - 4, y + 1);
        // The old pen goes back before the two local pens are destroyed, as GDI cannot properly
        // delete a pen that is still selected.
        dc.SelectObject(previous);
    }
}

void CPBAWindow::DrawFrameNow()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CClientDC dc(this);
    DrawFrame(dc);
}

void CPBAWindow::OnPaint()
{
    // Constructing the paint context also validates the update region; without it WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    DrawFrame(dc);
    if (!IsOnline()) {
        CFont* previous = dc.SelectObject(&m_offlineFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        // The offset is fixed and not measured from the text: at 270 x 268 it starts at (35, 124).
        dc.TextOut(client.Width() / 2 - 100, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE"));
        dc.SelectObject(previous);
    }
}

}  // namespace Planebal2
