/*
 * Edits one envelope's horizontal offset and limits with four mode buttons, a spin control and a
 * value field. The mode chooses which value the spin control stands for; whole spin positions are
 * turned into values and back by PosToValue and ValueToPos. A spin step runs through OnDeltaPos
 * into the envelope, then into the value field and the parent's drawing. The envelope holds the
 * values, so they are read from it again whenever they are shown. SetEnvelope supplies or
 * withdraws it, and without one the controls are disabled.
 */
#include "vqdlm/pageframe/commoncurveeditor/EditEnvelopeWnd.h"

#include "vqdlm/pageframe/commoncurveeditor/CurveEditorLog.h"
#include "vqdlm/pageframe/commoncurveeditor/CurveEditorResources.h"
#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"

#include "platform/ui/GdiObjects.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>

namespace {

constexpr double kOffsetStep = 0.01;               // s
constexpr double kLimitStep = 0.5;                 // %
constexpr int kSelector = 2;                       // the current value
constexpr int kImageSize = 16;                     // pixels of a button picture
constexpr COLORREF kImageMask = RGB(255, 0, 255);  // see-through in bitmap 3009

struct ButtonTexts {
    const char* caption;
    const char* tip;
};
// Lexicon keys in the order of the modes: the same index serves the mode, the button id, the
// picture and these texts.
const ButtonTexts kTexts[4] = {{"ENV_HOFFSET", "ENV_HorizontalOffset"},
                               {"ENV_ULIMIT", "ENV_UpperLimit"},
                               {"ENV_LLIMIT", "ENV_LowerLimit"},
                               {"ZOOM", "ZOOM"}};

}  // namespace

BEGIN_MESSAGE_MAP(CEditEnvelopeWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_COMMAND_RANGE(32771, 32776, OnModeButton)
ON_NOTIFY(UDN_DELTAPOS, CEditEnvelopeWnd::kSpinId, OnDeltaPos)
END_MESSAGE_MAP()

CEditEnvelopeWnd::CEditEnvelopeWnd() = default;

CEditEnvelopeWnd::~CEditEnvelopeWnd() = default;

// The number of whole spin steps between the ends: limits from 0 to 50 % give 100 steps of 0.5.
// Modes without a value give 0.
int CEditEnvelopeWnd::GetRange(int mode, double minimum, double maximum)
{
    switch (mode) {
    case kOffset:
        return static_cast<int>((maximum - minimum) / kOffsetStep);
    case kUpperLimit:
    case kLowerLimit:
        return static_cast<int>((maximum - minimum) * 2);
    default:
        return 0;
    }
}

double CEditEnvelopeWnd::PosToValue(int mode, int position, double minimum, double maximum)
{
    double value = 0;
    switch (mode) {
    case kOffset:
        value = position * kOffsetStep + minimum;
        break;
    case kUpperLimit:
        value = position * kLimitStep + minimum;
        break;
    case kLowerLimit:
        // Counted from the top, so the lower limit runs against the position: with 0 to 50 %,
        // position 0 is 50 %, position 30 is 35 % and position 100 is 0.
        value = (GetRange(mode, minimum, maximum) - position) * kLimitStep + minimum;
        break;
    default:
        return 0;
    }
    // Cut to thousandths toward zero: an offset minimum of 0.1234 at position 2 gives 0.1434, kept
    // as 0.143.
    return static_cast<double>(static_cast<long long>(value * 1000)) / 1000;
}

// The way back from PosToValue. Adding 0.5 rounds to the nearest position, so a quotient just
// below a whole number does not lose a step, and an upper limit of 12.3 % from a minimum of 0
// lands on position 25.
int CEditEnvelopeWnd::ValueToPos(int mode, double value, double minimum, double maximum)
{
    switch (mode) {
    case kOffset:
        return static_cast<int>((value - minimum) / kOffsetStep + 0.5);
    case kUpperLimit:
        return static_cast<int>((value - minimum) * 2 + 0.5);
    case kLowerLimit:
        // Mirrors the reversed count of PosToValue: 35 % in 0 to 50 % is 100 - 70 = position 30.
        return GetRange(mode, minimum, maximum) - static_cast<int>((value - minimum) * 2 + 0.5);
    default:
        return 0;
    }
}

int CEditEnvelopeWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The children start without a size; OnSize places them.
    const CRect none(0, 0, 0, 0);
    m_toolbar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP);
    CToolBarCtrl& bar = m_toolbar.GetToolBarCtrl();
    bar.SetButtonWidth(16, 150);
    bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    // The toolbar control does not own its image list, so the member keeps it alive for as long as
    // the control uses it.
    m_pImageList = std::make_unique<CImageList>();
    if (m_pImageList->Create(CurveEditor::kToolbarBitmap, kImageSize, 0, kImageMask))
        bar.SetImageList(m_pImageList.get());
    TBBUTTON buttons[4] = {};
    for (int i = 0; i < 4; ++i) {
        buttons[i].iBitmap = i;
        buttons[i].idCommand = static_cast<int>(kButtonIds[i]);
        buttons[i].fsState = TBSTATE_ENABLED;
        // A check button changes its own state on a click, which OnModeButton then reads.
        buttons[i].fsStyle = TBSTYLE_CHECK;
    }
    bar.AddButtons(4, buttons);
    m_toolTips.Create(this);
    bar.SetToolTips(&m_toolTips);
    m_spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, none, this, kSpinId);
    m_value.Create(" ", WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_CENTERIMAGE, none, this, 0xFFFF);
    // EnableControls does nothing before the spin control has a window, so the state is applied
    // here.
    EnableControls(m_pEnvelope != nullptr);
    return 0;
}

void CEditEnvelopeWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The first size message can arrive before the children exist. Below 187 x 23 the old layout
    // is left alone.
    if (cx < 187 || cy < 23 || m_spin.GetSafeHwnd() == nullptr)
        return;
    // Captions need a window at least 37 high and more than 247 wide. At 250 x 40 the bar is 155
    // wide and 37 high and starts at row 2.
    const bool large = cy >= 37 && cx - 95 > 152;
    const int a = large ? 37 : 23;
    const int barWidth = cx - 95;
    const int y = (cy - a + 1) / 2;
    for (int i = 0; i < 4; ++i)
        m_toolbar.SetButtonText(i, large ? GetText(kTexts[i].caption) : CString());
    m_toolbar.MoveWindow(5, y, barWidth, a);
    m_toolbar.SetSizes(CSize(barWidth / 4, a), CSize(kImageSize, kImageSize));
    for (int i = 0; i < 4; ++i) {
        CRect rect;
        m_toolbar.GetToolBarCtrl().GetItemRect(i, &rect);
        // The button rectangles are known only after the sizes are set. The old tool is removed
        // first, so repeated sizing does not pile up tools.
        m_toolTips.DelTool(&m_toolbar, kButtonIds[i]);
        m_toolTips.AddTool(&m_toolbar, GetText(kTexts[i].tip), &rect, kButtonIds[i]);
    }
    // The 95 pixels kept from the bar hold the value field (50), the spin control (25) and four
    // gaps of 5.
    m_spin.MoveWindow(cx - 30, 0, 25, cy);
    m_value.MoveWindow(cx - 85, 0, 50, cy);
}

void CEditEnvelopeWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

void CEditEnvelopeWnd::SetMode(int mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    // The parent hears of real changes only, as an equal mode has returned above.
    if (m_pParent != nullptr)
        m_pParent->SetEditMode(mode);
}

void CEditEnvelopeWnd::OnModeButton(UINT id)
{
    int mode = kNone;
    for (int i = 0; i < 4; ++i) {
        if (kButtonIds[i] == id)
            mode = i;
    }
    // The command range is wider than the four buttons; an id without a button ends here.
    if (mode == kNone)
        return;
    // The button has already toggled itself: checked means its mode was chosen, unchecked that the
    // active mode was clicked again and is given up.
    if (m_toolbar.GetToolBarCtrl().IsButtonChecked(static_cast<int>(id))) {
        SetMode(mode);
        // Zoom has no value to step, so the spin control is set up only for the offset and the two
        // limits.
        if (mode <= kLowerLimit && m_pEnvelope != nullptr) {
            InitializeSpinControlValues();
            DisplayValue();
        }
    } else {
        SetMode(kNone);
    }
    // Makes the check buttons exclusive; the clicked one keeps the state it has.
    for (int i = 0; i < 4; ++i) {
        if (i != mode)
            m_toolbar.GetToolBarCtrl().CheckButton(static_cast<int>(kButtonIds[i]), FALSE);
    }
    // Comes after SetMode, since it looks at m_mode to decide on the spin control and the value
    // field.
    EnableControls(TRUE);
}

// The first envelope starts in zoom mode and its removal ends in no mode, while exchanging one
// envelope for another keeps the mode. The envelope must stay valid until the next call replaces
// it.
void CEditEnvelopeWnd::SetEnvelope(CommonAE::CCommonEnvelope* envelope)
{
    if (m_pEnvelope == nullptr && envelope != nullptr) {
        CheckOnly(kZoom);
        SetMode(kZoom);
    } else if (m_pEnvelope != nullptr && envelope == nullptr) {
        CheckOnly(kNone);
        SetMode(kNone);
    }
    // Stored only now, so the parent's SetEditMode, called through SetMode, runs while the old
    // pointer is still in place.
    m_pEnvelope = envelope;
    EnableControls(envelope != nullptr);
    if (envelope != nullptr && m_mode <= kLowerLimit) {
        InitializeSpinControlValues();
        DisplayValue();
    }
}

void CEditEnvelopeWnd::EnableControls(BOOL enable)
{
    if (m_spin.GetSafeHwnd() == nullptr)
        return;
    // Without a value to edit, the spin control stays disabled and the field blank whatever
    // `enable` says; the buttons follow `enable` alone.
    if (m_mode == kZoom || m_mode == kNone) {
        m_spin.EnableWindow(FALSE);
        m_valueString.Empty();
        m_value.SetWindowText(m_valueString);
    } else {
        m_spin.EnableWindow(enable);
    }
    for (UINT id : kButtonIds)
        m_toolbar.GetToolBarCtrl().EnableButton(static_cast<int>(id), enable);
}

void CEditEnvelopeWnd::CheckOnly(int mode)
{
    for (int i = 0; i < 4; ++i)
        m_toolbar.GetToolBarCtrl().CheckButton(static_cast<int>(kButtonIds[i]), i == mode);
}

void CEditEnvelopeWnd::DeleteToolbarImages()
{
    // Detached before it is destroyed, or the control would go on drawing from a list that is
    // gone.
    if (m_toolbar.GetSafeHwnd() != nullptr)
        m_toolbar.GetToolBarCtrl().SetImageList(nullptr);
    m_pImageList.reset();
}

// Reads the ends of the current mode's value, selector 0 for the minimum and 1 for the maximum. On
// false both arguments are left untouched.
bool CEditEnvelopeWnd::Limits(double& minimum, double& maximum) const
{
    if (m_pEnvelope == nullptr || !m_pEnvelope->HasImplementation()) {
        CCE_CHECK_FAILED("FALSE", "impossible");
        return false;
    }
    switch (m_mode) {
    case kOffset:
        minimum = m_pEnvelope->GetHorizontalOffset(0);
        maximum = m_pEnvelope->GetHorizontalOffset(1);
        return true;
    case kUpperLimit:
        minimum = m_pEnvelope->GetUpperLimit(0);
        maximum = m_pEnvelope->GetUpperLimit(1);
        return true;
    case kLowerLimit:
        minimum = m_pEnvelope->GetLowerLimit(0);
        maximum = m_pEnvelope->GetLowerLimit(1);
        return true;
    default:
        return false;
    }
}

// Does not test the envelope, so callers go through Limits first.
double CEditEnvelopeWnd::CurrentValue() const
{
    switch (m_mode) {
    case kOffset:
        return m_pEnvelope->GetHorizontalOffset(kSelector);
    case kUpperLimit:
        return m_pEnvelope->GetUpperLimit(kSelector);
    case kLowerLimit:
        return m_pEnvelope->GetLowerLimit(kSelector);
    default:
        return 0;
    }
}

void CEditEnvelopeWnd::InitializeSpinControlValues()
{
    double minimum = 0;
    double maximum = 0;
    if (!Limits(minimum, maximum))
        return;
    // The range goes first, because the control clips a position to the range it has at that time.
    m_spin.SetRange32(0, GetRange(m_mode, minimum, maximum));
    m_spin.SetPos32(ValueToPos(m_mode, CurrentValue(), minimum, maximum));
}

void CEditEnvelopeWnd::DisplayValue()
{
    switch (m_mode) {
    case kOffset:
        DisplayHorizontalOffset();
        break;
    case kUpperLimit:
        DisplayUpperLimit();
        break;
    case kLowerLimit:
        DisplayLowerLimit();
        break;
    default:
        break;
    }
}

void CEditEnvelopeWnd::DisplayHorizontalOffset()
{
    if (m_pEnvelope == nullptr) {
        CCE_CHECK_FAILED("FALSE", "impossible");
        return;
    }
    m_valueString.Format("%.2f s", m_pEnvelope->GetHorizontalOffset(kSelector));
    m_value.SetWindowText(m_valueString);
}

void CEditEnvelopeWnd::DisplayUpperLimit()
{
    if (m_pEnvelope == nullptr) {
        CCE_CHECK_FAILED("FALSE", "impossible");
        return;
    }
    const double value = m_pEnvelope->GetUpperLimit(kSelector);
    // A limit of 0 or less counts as switched off and is shown as a word instead of a percentage.
    if (value > 0)
        m_valueString.Format("%.1f %%", value);
    else
        m_valueString = GetText("OFF");
    m_value.SetWindowText(m_valueString);
}

void CEditEnvelopeWnd::DisplayLowerLimit()
{
    if (m_pEnvelope == nullptr) {
        CCE_CHECK_FAILED("FALSE", "impossible");
        return;
    }
    const double value = m_pEnvelope->GetLowerLimit(kSelector);
    if (value > 0)
        m_valueString.Format("%.1f %%", value);
    else
        m_valueString = GetText("OFF");
    m_value.SetWindowText(m_valueString);
}

void CEditEnvelopeWnd::OnDeltaPos(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // Zoom has nothing to step, and without an envelope there is nothing to change.
    if (m_pEnvelope == nullptr || m_mode > kLowerLimit)
        return;
    const auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
    int lower = 0;
    int upper = 0;
    m_spin.GetRange32(lower, upper);
    // The notification comes before the control moves and carries the old position and the step,
    // which may lead out of the range: 100 + 1 in a range of 0 to 100 stays 100.
    const int position = std::max(lower, std::min(upper, updown->iPos + updown->iDelta));
    double minimum = 0;
    double maximum = 0;
    if (!Limits(minimum, maximum))
        return;
    double value = PosToValue(m_mode, position, minimum, maximum);
    // A step that gives the same value, as a clamped one can at the end of the range, costs
    // neither a change nor a redraw.
    if (value == CurrentValue())
        return;
    switch (m_mode) {
    case kOffset:
        m_pEnvelope->ChangeHorizontalOffset(value, kSelector);
        break;
    case kUpperLimit:
        m_pEnvelope->ChangeUpperLimit(value, kSelector);
        break;
    // Only the lower limit gets here; Limits has returned false for modes without a value.
    default:
        m_pEnvelope->ChangeLowerLimit(value, kSelector);
        break;
    }
    // Reads the value back from the envelope, so the field shows what the envelope holds after the
    // change.
    DisplayValue();
    if (m_pParent != nullptr)
        m_pParent->RedrawEnvelope();
}
