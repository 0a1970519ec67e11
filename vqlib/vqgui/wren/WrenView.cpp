/*
 * Shows the state of one pre-balancer as a set of child windows (labels, bars, measurement lines)
 * on a background painted here. The child windows are created hidden or tiny in OnCreate. SetSet
 * then chooses which planes are visible, and Layout gives the children their places by mode and
 * client size. Measured values arrive through separate setters, which cache them and touch a child
 * only when its content changes. The balancing mode held in m_mode links these paths: Layout,
 * OnPaint and SetModuleState branch on it, and SetSet changes it only once the window exists.
 * Going offline hides the children, and coming back online replays the cached set.
 */
#include "vqlib/vqgui/wren/WrenView.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Static.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqgui/GuiLog.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <cstdio>

namespace {

constexpr UINT kSetNameId = 100;
constexpr UINT kSetNumberId = 101;
constexpr UINT kPlaneLabelId = 102;  // and 103
constexpr UINT kBarId = 110;         // and 111
// The id is 120 + 3 * plane + line, so the angle line of the second plane gets 120 + 3 + 2 = 125.
// The order within a plane is that of the Line enum.
constexpr UINT kLineId = 120;        // 120-122 plane 1, 123-125 plane 2
constexpr COLORREF kViewBlack = RGB(0, 0, 0);
constexpr COLORREF kViewWhite = RGB(255, 255, 255);
constexpr COLORREF kViewGrey = RGB(128, 128, 128);
constexpr double kViewPi = 3.141592653589793;

CString ViewNumber(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// The displacement in nm of a vibration velocity (µm/s) at a speed (1/min); 0 at standstill.
int ViewDisplacement(int amplitude, int rpm)
{
    // The guard avoids a division by zero; a speed of 0 gives no defined displacement.
    if (rpm == 0)
        return 0;
    // Displacement is velocity divided by angular speed, 2 * pi * rpm / 60. With µm/s turned into
    // nm this becomes amplitude * 30000 / (rpm * pi). Adding 0.5 rounds to the nearest integer for
    // these non-negative inputs: 137 µm/s at 2980 1/min gives 439.01, so 439 nm.
    return static_cast<int>(amplitude * 30000.0 / (rpm * kViewPi) + 0.5);
}

}  // namespace

BEGIN_MESSAGE_MAP(CWrenView, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CWrenView::CWrenView() : m_set("notSet")
{
    // Until an owner passes a set, the cached one carries this placeholder number and name.
    m_set.SetSetNumber(255);
    // Both fonts are made before any window exists, because OnCreate hands m_labelFont to the
    // labels. As members they outlive the windows that use them.
    Base::CreateGuiFont(&m_labelFont, "MS Sans Serif", 11, FW_NORMAL);
    Base::CreateBoldGuiFont(&m_offlineFont);
}

// The window goes down in the destructor body, while the child members and fonts still exist; they
// are destroyed only after the body ends.
CWrenView::~CWrenView()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CWrenView::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CWnd::Create(nullptr, "", style, rect, parent, id);
}

void CWrenView::ShowSelection(BOOL show)
{
    // The check does not end the method. The timing matters because OnCreate reads both flags
    // once: m_showSelection picks the background of bars and lines, and m_showSetLabels picks the
    // visibility of the set labels.
    GUI_CHECK_IN("CWrenView::ShowSelection", m_hWnd == NULL, "Must be called before Create(...)!");
    m_showSelection = show;
    m_showSetLabels = show;
    // Hiding applies only to labels that already have a window; otherwise OnCreate leaves out
    // WS_VISIBLE.
    if (!show && GetSafeHwnd() != nullptr && m_setName.GetSafeHwnd() != nullptr &&
        m_setNumber.GetSafeHwnd() != nullptr) {
        m_setName.ShowWindow(SW_HIDE);
        m_setNumber.ShowWindow(SW_HIDE);
    }
}

int CWrenView::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    {
        CClientDC dc(this);
        // With more than 8 bits per pixel the fixed tints can be shown as they are. On palette
        // displays the system button colour and a pure red are used, which need no mixing.
        if (dc.GetDeviceCaps(BITSPIXEL) > 8) {
            m_background = RGB(236, 233, 216);
            m_activeFrame = RGB(255, 128, 0);
        } else {
            m_background = ::GetSysColor(COLOR_BTNFACE);
            m_activeFrame = RGB(255, 0, 0);
        }
    }
    // Bars and lines must match the surface behind them. OnPaint fills the panes with kPaneColor
    // only when the selection is shown, otherwise the view background stays visible there.
    const COLORREF element = m_showSelection ? kPaneColor : m_background;
    // A placeholder rectangle; Layout() sets the real places when a size message arrives or the
    // mode changes.
    const CRect none(0, 0, 10, 10);
    const DWORD labelStyle = WS_CHILD | (m_showSetLabels ? WS_VISIBLE : 0);
    for (CLabel* label : {&m_setName, &m_setNumber, &m_planeLabels[0], &m_planeLabels[1]}) {
        label->SetBkColor(m_background);
        label->SetTextColor(kViewBlack);
    }
    m_setName.Create("", labelStyle | SS_LEFT | SS_ENDELLIPSIS, none, this, kSetNameId);
    m_setNumber.Create("", labelStyle | SS_RIGHT, none, this, kSetNumberId);
    // The plane labels start hidden, since only the modes that show two planes need them. SetSet
    // makes them visible and changes their texts to "1" and "2" for the two-plane mode.
    m_planeLabels[0].Create("A", WS_CHILD, none, this, kPlaneLabelId);
    m_planeLabels[1].Create("B", WS_CHILD, none, this, kPlaneLabelId + 1);
    for (CLabel* label : {&m_setName, &m_setNumber, &m_planeLabels[0], &m_planeLabels[1]})
        label->SetFont(&m_labelFont, FALSE);
    for (int plane = 0; plane < 2; ++plane) {
        m_bars[plane].SetBackground(element);
        m_bars[plane].Create(none, this, kBarId + plane);
        // Both tables are indexed by the Line enum: amplitude, speed, angle. A change of that
        // order must be made here too.
        static const int kSymbols[3] = {CMeasurementLine::eVibration, CMeasurementLine::eRotation,
                                        CMeasurementLine::eNoSymbol};
        static const int kUnits[3] = {CMeasurementLine::eVelocity, CMeasurementLine::eRPM, CMeasurementLine::eDegree};
        for (int line = 0; line < 3; ++line) {
            CMeasurementLine& l = m_lines[plane][line];
            l.SetBackground(element);
            l.m_Value.m_TextColor = kViewBlack;
            // The fields are written directly, before Create, so the line already has its settings
            // at its first paint. The line gets the default WS_CHILD style and so stays hidden
            // until ShowLine shows it.
            l.m_Symbol = kSymbols[line];
            l.m_Unit = kUnits[line];
            l.m_Value.m_Text.Empty();
            l.m_Value.m_SizingText = line == eAngle ? "360" : "30000";
            l.Create(none, this, kLineId + 3 * plane + line);
        }
    }
    return 0;
}

void CWrenView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message may come before the children exist; Layout() returns at once in that case.
    Layout();
}

BOOL CWrenView::OnEraseBkgnd(CDC* /*dc*/)
{
    // Claims the background as erased, so nothing is wiped before OnPaint. This holds only as long
    // as OnPaint fills the whole client area itself.
    return TRUE;
}

// The amplitude line of the same plane must have its final size before this call, because
// GetFontHeight() repaints that line and reports the height used at its current size. With the
// angle switched off nothing is moved, so ShowAngle runs Layout() again when it is switched on. A
// reported height below 1 sets no cap.
void CWrenView::PlaceAngleLine(int plane, int x, int y, int width, int height)
{
    if (!m_showAngle)
        return;
    // The angle is never drawn larger than the amplitude beside it.
    m_lines[plane][eAngle].m_FontHeightLimit = m_lines[plane][eAmplitude].GetFontHeight();
    m_lines[plane][eAngle].MoveWindow(x, y, width, height);
}

void CWrenView::Layout()
{
    if (GetSafeHwnd() == nullptr || m_setName.GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    // A worked case for 1920 x 1080: c = 260 (bar height), d = 1152 (width of amplitude and speed
    // lines), s = 180, n = 520 (room per plane when stacked), a = 151 and b = 97 (line heights for
    // one plane and for two). W / 5 is divided first, so d is a multiple of 3.
    const int c = (H - 40) / 4;
    const int d = 3 * (W / 5);
    const int s = H / 6;
    const int n = (H - 40) / 2;
    const int a = static_cast<int>(0.14 * H);
    const int b = static_cast<int>(0.09 * H);
    m_setName.MoveWindow(15, 10, W / 2, 20);
    m_setNumber.MoveWindow(3 * (W / 4) - 10, 10, W / 4, 20);
    switch (m_mode) {
    case Wren::CSetParams::ePlane1:
    case Wren::CSetParams::ePlane2: {
        const int p = m_mode == Wren::CSetParams::ePlane1 ? 0 : 1;
        m_planeLabels[p].MoveWindow(W - 25, 32, 20, 15);
        // At 1920 x 1080 the bar covers y 201 to 461, amplitude starts at 481 and speed at 632.
        // The angle line lies beside the amplitude from x = 1163 and is 746 wide, which leaves 11
        // pixels at the right.
        m_bars[p].MoveWindow(11, s + 21, W - 45, c);
        m_lines[p][eAmplitude].MoveWindow(11, s + c + 41, d, a);
        m_lines[p][eSpeed].MoveWindow(11, s + c + 41 + a, d, a);
        PlaceAngleLine(p, d + 11, s + c + 41, W - d - 22, a);
        break;
    }
    case Wren::CSetParams::eBothIndependent:
    case Wren::CSetParams::eTwoPlane: {
        // The tops lie one pixel below those of the panes in OnPaint (30 and n + 33), so the bars
        // do not cover the pane border. The two places must be changed together.
        const int top[2] = {31, n + 34};
        m_planeLabels[0].MoveWindow(W - 25, 32, 20, 15);
        m_planeLabels[1].MoveWindow(W - 25, n + 35, 20, 15);
        for (int p = 0; p < 2; ++p) {
            m_bars[p].MoveWindow(11, top[p], W - 45, c);
            m_lines[p][eAmplitude].MoveWindow(11, top[p] + c, d, b);
            // Called after the amplitude line is moved, since the angle font is capped by the
            // height that line reaches in its new size.
            PlaceAngleLine(p, d + 11, top[p] + c, W - d - 22, b);
            m_lines[p][eSpeed].MoveWindow(11, top[p] + c + b, d, b);
        }
        break;
    }
    default:
        break;
    }
}

void CWrenView::ShowLine(int plane, int line, BOOL show)
{
    // Callers may come before Create, when the lines have no window; then the request is dropped.
    if (m_lines[plane][line].GetSafeHwnd() != nullptr)
        m_lines[plane][line].ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CWrenView::ShowAngleLine(int plane)
{
    // Too slow a rotation suppresses the angle even when it is asked for. The flag is the one
    // SetModuleState stored last, so a new set does not bring the angle back.
    ShowLine(plane, eAngle, m_showAngle && !m_tooSlow[plane]);
}

void CWrenView::ShowPlane(int plane, BOOL show)
{
    ShowLine(plane, eAmplitude, show);
    ShowLine(plane, eSpeed, show);
    if (show)
        ShowAngleLine(plane);
    else
        ShowLine(plane, eAngle, FALSE);
}

// Without a window, only the set and the bar limits are taken over; texts, visibility and mode
// need a call once the window exists. The same limited path is taken when the set has no
// parameters.
void CWrenView::SetSet(const Wren::CSet& set)
{
    // SetOffline passes m_set itself to replay it, so the copy is skipped for that case.
    if (&set != &m_set)
        m_set = set;
    const Wren::CSetParams* params = m_set.FindSetParams();
    if (params != nullptr && GetSafeHwnd() != nullptr) {
        m_setName.SetWindowText(params->GetSetName());
        CString number;
        number.Format("%s %d", static_cast<const char*>(GetText("SET")), m_set.GetSetNumber());
        m_setNumber.SetWindowText(number);
        const int mode = params->GetMode();
        switch (mode) {
        case Wren::CSetParams::ePlane1:
        case Wren::CSetParams::ePlane2: {
            // The set's one plane is shown and the other hidden. Hiding is needed because the
            // previous mode may have shown both.
            const int p = mode == Wren::CSetParams::ePlane1 ? 0 : 1;
            ShowPlane(p, TRUE);
            ShowPlane(1 - p, FALSE);
            m_bars[p].m_AxisPosition = 30;
            m_bars[p].ShowWindow(SW_SHOW);
            m_bars[1 - p].ShowWindow(SW_HIDE);
            m_planeLabels[0].ShowWindow(SW_HIDE);
            m_planeLabels[1].ShowWindow(SW_HIDE);
            break;
        }
        case Wren::CSetParams::eBothIndependent:
        case Wren::CSetParams::eTwoPlane:
            for (int p = 0; p < 2; ++p) {
                ShowPlane(p, TRUE);
                m_bars[p].m_AxisPosition = 22;
                m_bars[p].ShowWindow(SW_SHOW);
                m_planeLabels[p].ShowWindow(SW_SHOW);
            }
            break;
        case Wren::CSetParams::eNothing:
            break;
        default:
            GUI_CHECK_IN("CWrenView::SetSet", FALSE, "incorrect balancing mode!");
            break;
        }
        // Placement and the painted panes depend on the mode, not on the other set data. A new set
        // with the same mode therefore needs no layout and no full repaint.
        if (mode != m_mode) {
            m_mode = mode;
            const bool twoPlane = mode == Wren::CSetParams::eTwoPlane;
            m_planeLabels[0].SetWindowText(twoPlane ? "1" : "A");
            m_planeLabels[1].SetWindowText(twoPlane ? "2" : "B");
            // m_mode must be assigned before this call, since Layout() reads it.
            Layout();
            Invalidate(TRUE);
        }
    }
    const Wren::CPlane* planes[2] = {m_set.GetPlane1(), m_set.GetPlane2()};
    for (int p = 0; p < 2; ++p) {
        // A plane missing from the set counts as having both limits at 0, which removes those of
        // the previous set.
        const int l1 = planes[p] != nullptr ? planes[p]->GetUnbalanceLimit1() : 0;
        const int l2 = planes[p] != nullptr ? planes[p]->GetUnbalanceLimit2() : 0;
        if (l1 != m_bars[p].m_L1 || l2 != m_bars[p].m_L2) {
            m_bars[p].m_L1 = l1;
            m_bars[p].m_L2 = l2;
            if (m_bars[p].GetSafeHwnd() != nullptr)
                m_bars[p].Invalidate(FALSE);
        }
    }
}

void CWrenView::WriteAmplitude(int plane)
{
    // m_amplitude keeps the velocity as received, so the text can be converted again whenever the
    // speed changes.
    const int value = m_displacement ? ViewDisplacement(m_amplitude[plane], m_rpm[plane]) : m_amplitude[plane];
    m_lines[plane][eAmplitude].SetValueText(ViewNumber(value));
}

void CWrenView::SetRPMData(UINT plane, WORD rpm)
{
    if (!GUI_CHECK_IN("CWrenView::SetRPMData", plane <= 1, "impossible"))
        return;
    m_rpm[plane] = rpm;
    m_lines[plane][eSpeed].SetValueText(ViewNumber(rpm));
    // The displacement depends on the speed, so the amplitude text has to follow it. In velocity
    // mode the number does not change with the speed.
    if (m_displacement)
        WriteAmplitude(static_cast<int>(plane));
}

void CWrenView::SetUnbalanceAmplitude(UINT plane, WORD amplitude)
{
    if (!GUI_CHECK_IN("CWrenView::SetUnbalanceAmplitude", plane <= 1, "impossible"))
        return;
    // Only the bar is capped. An amplitude of 1500 draws a bar of 1000, while the text still
    // starts from 1500.
    const int bar = amplitude > 1000 ? 1000 : amplitude;
    if (bar != m_bars[plane].m_Value) {
        m_bars[plane].m_Value = bar;
        if (m_bars[plane].GetSafeHwnd() != nullptr)
            m_bars[plane].Invalidate(FALSE);
    }
    m_amplitude[plane] = amplitude;
    WriteAmplitude(static_cast<int>(plane));
}

void CWrenView::SetModuleState(const Wren::CModuleStateResponse& state)
{
    // In a single-plane mode the hidden plane is left alone; otherwise ShowLine below could make
    // its angle line visible. The modes that name no single plane update both.
    bool update[2] = {true, true};
    switch (m_mode) {
    case Wren::CSetParams::ePlane1:
        update[1] = false;
        break;
    case Wren::CSetParams::ePlane2:
        update[0] = false;
        break;
    case Wren::CSetParams::eNothing:
    case Wren::CSetParams::eBothIndependent:
    case Wren::CSetParams::eTwoPlane:
    case Wren::CSetParams::eUndefinedMode:
        break;
    default:
        GUI_CHECK_IN("CWrenView::SetModuleState", FALSE, "incorrect balancing mode!");
        return;
    }
    const BOOL overamplify[2] = {state.GetPlane1Overamplify(), state.GetPlane2Overamplify()};
    const BOOL sensorFailure[2] = {state.GetPlane1SensorFailure(), state.GetPlane2SensorFailure()};
    const BOOL tooSlow[2] = {state.GetPlane1RotationToSlow(), state.GetPlane2RotationToSlow()};
    const BOOL cam[2] = {state.GetPlane1DSGNocke(), state.GetPlane2DSGNocke()};
    const BOOL outOfLock[2] = {state.GetPlane1OutOfLock(), state.GetPlane2OutOfLock()};
    for (int p = 0; p < 2; ++p) {
        if (!update[p])
            continue;
        // Overdrive takes precedence over a sensor failure when both are reported, as the line has
        // room for one symbol.
        m_lines[p][eAmplitude].SetSymbol(overamplify[p]     ? CMeasurementLine::eOverdriven
                                         : sensorFailure[p] ? CMeasurementLine::eSensorFailure
                                                            : CMeasurementLine::eVibration);
        // Stored for ShowAngleLine, which SetSet uses when it shows a plane again.
        m_tooSlow[p] = tooSlow[p];
        if (tooSlow[p]) {
            m_lines[p][eSpeed].SetSymbol(cam[p] ? CMeasurementLine::eTooSlowCam : CMeasurementLine::eTooSlow);
            ShowLine(p, eAngle, FALSE);
        } else {
            m_lines[p][eSpeed].SetSymbol(CMeasurementLine::eRotation);
            // The angle needs three things at once: enough speed, a locked plane and the owner's
            // wish to see it.
            ShowLine(p, eAngle, !outOfLock[p] && m_showAngle);
        }
    }
}

void CWrenView::ShowAngle(BOOL show)
{
    const BOOL changed = (show != 0) != (m_showAngle != 0);
    m_showAngle = show;
    // Gives the angle line its place and font cap, which PlaceAngleLine skips while the angle is
    // off.
    if (changed)
        Layout();
}

void CWrenView::ShowDisplacement(BOOL show)
{
    // Compared as truth values, because a BOOL may hold any non-zero number for true.
    if ((show != 0) == (m_displacement != 0))
        return;
    m_displacement = show;
    for (int p = 0; p < 2; ++p) {
        m_lines[p][eAmplitude].m_Unit = show ? CMeasurementLine::eDisplacement : CMeasurementLine::eVelocity;
        if (m_lines[p][eAmplitude].GetSafeHwnd() != nullptr && m_lines[p][eAmplitude].IsWindowVisible())
            m_lines[p][eAmplitude].Invalidate(FALSE);
    }
    Layout();
}

void CWrenView::SetActive(BOOL active)
{
    m_active = active;
    if (GetSafeHwnd() == nullptr)
        return;
    // Draws the frame at once instead of invalidating, so a change of selection does not repaint
    // the view. PaintFrame draws the same three rectangles from m_active on later paints.
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, active ? m_activeFrame : m_background);
    CPen* previousPen = dc.SelectObject(&pen);
    // Rectangle() also fills its inside; the null brush keeps it from painting over the content.
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    for (int inset = 0; inset < 3; ++inset)
        dc.Rectangle(client.left + inset, client.top + inset, client.right - inset, client.bottom - inset);
    // The old objects go back before the local pen is destroyed, as a GDI object must not be
    // deleted while selected.
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
}

void CWrenView::SetOffline(BOOL offline)
{
    m_online = !offline;
    if (GetSafeHwnd() == nullptr)
        return;
    if (offline) {
        for (CWnd* child :
             {static_cast<CWnd*>(&m_setName), static_cast<CWnd*>(&m_setNumber), static_cast<CWnd*>(&m_planeLabels[0]),
              static_cast<CWnd*>(&m_planeLabels[1]), static_cast<CWnd*>(&m_bars[0]), static_cast<CWnd*>(&m_bars[1])})
            child->ShowWindow(SW_HIDE);
        for (int p = 0; p < 2; ++p) {
            for (int line = 0; line < 3; ++line)
                ShowLine(p, line, FALSE);
        }
    } else {
        // The set labels are not covered by SetSet, so they are shown here, and only if the owner
        // wanted them.
        if (m_showSetLabels) {
            m_setName.ShowWindow(SW_SHOW);
            m_setNumber.ShowWindow(SW_SHOW);
        }
        // Replays the cached set, which shows the planes that its mode calls for.
        SetSet(m_set);
    }
    // Needed in both directions, since OnPaint draws either the panes or the offline text.
    Invalidate(TRUE);
}

void CWrenView::PaintFrame(CDC& dc, const CRect& client)
{
    const int W = client.Width();
    const int H = client.Height();
    CPen white(PS_SOLID, 1, kViewWhite);
    CPen shadow(PS_SOLID, 1, kShadowColor);
    CPen* previousPen = dc.SelectObject(&white);
    // LineTo() leaves out its end point. The white line thus stops above y = H - 4, and the shadow
    // line runs to x = 2 so that it still covers the corner pixel at x = 3.
    dc.MoveTo(W - 4, 3);
    dc.LineTo(3, 3);
    dc.LineTo(3, H - 4);
    dc.SelectObject(&shadow);
    dc.MoveTo(W - 4, 4);
    dc.LineTo(W - 4, H - 4);
    dc.LineTo(2, H - 4);
    CPen frame(PS_SOLID, 1, m_active ? m_activeFrame : m_background);
    dc.SelectObject(&frame);
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    // The rectangles take the outer pixels 0 to 2 on each side, directly outside the white and
    // shadow lines at 3 and W - 4.
    for (int inset = 0; inset < 3; ++inset)
        dc.Rectangle(inset, inset, W - inset, H - inset);
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
}

void CWrenView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    dc.SetBkMode(TRANSPARENT);
    // The whole area is filled because OnEraseBkgnd erases nothing.
    dc.FillSolidRect(&client, m_background);
    if (m_showSelection)
        PaintFrame(dc, client);
    if (m_online) {
        const int n = (H - 40) / 2;
        auto pane = [&](int x, int y, int w, int h) {
            if (m_showSelection)
                dc.FillSolidRect(x, y, w, h, kPaneColor);
            // Grey at the top left and white at the bottom right make the pane look sunken; it is
            // drawn after the fill so that the fill does not cover it.
            dc.Draw3dRect(x, y, w, h, kViewGrey, kViewWhite);
        };
        if (m_mode == Wren::CSetParams::ePlane1 || m_mode == Wren::CSetParams::ePlane2) {
            pane(10, 30, W - 20, H - 40);
        } else if (m_mode == Wren::CSetParams::eBothIndependent || m_mode == Wren::CSetParams::eTwoPlane) {
            // For H = 1080 the panes start at 30 and 553 and are 517 high, so the second ends at
            // 1070, 10 pixels above the bottom.
            for (int y : {30, n + 33}) {
                pane(10, y, W - 20, n - 3);
                // The field in the top right corner lies behind the plane label, which Layout()
                // places 2 pixels below the pane top. Its fill is m_background, the colour the
                // label uses as well.
                dc.Draw3dRect(W - 31, y, 20, 21, kViewWhite, kViewGrey);
                dc.FillSolidRect(W - 30, y, 20, 20, m_background);
            }
        }
    } else {
        CFont* previousFont = dc.SelectObject(&m_offlineFont);
        dc.SetTextColor(kViewBlack);
        // The text starts at a fixed 100 pixels left of the middle, so its length decides how well
        // centred it looks.
        dc.TextOut(W / 2 - 100, H / 2 - 10, GetText("MODULE_IS_OFFLINE"));
        dc.SelectObject(previousFont);
    }
}
