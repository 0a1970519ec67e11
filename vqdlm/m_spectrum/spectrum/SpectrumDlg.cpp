/*
 * Takes the start and stop speed of a sweep from two up-down controls and keeps them a minimum
 * distance apart. A spin writes its new position into its buddy label, the label reports the
 * change as WM_LABELCHANGED, and OnLabelChanged moves the other spin if the two are too close.
 * StepUp and StepDown act on the selected row through simulated clicks, so keys and mouse take the
 * same path. RegisterResources has to run before the dialog is created, because it supplies the
 * template and the arrow icon that creation looks up.
 */
#include "vqdlm/m_spectrum/spectrum/SpectrumDlg.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

constexpr int kSpectrumStartUpper = 18000;  // 1/min
constexpr int kSpectrumStopLower = 200;
constexpr int kSpectrumStopUpper = 20000;
constexpr int kSpectrumStopDefault = 5000;
constexpr int kSpectrumMinimumSpan = 2000;  // start and stop at least this far apart
constexpr UINT kSpectrumSpinStep = 1000;
constexpr DWORD kSpectrumSpinStyle = WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
const POINT kSpectrumArrowAt[] = {{5, 9}, {5, 47}};  // dialog pixels, by row
constexpr int kSpectrumArrowSide = 20;
constexpr uint32_t kSpectrumArrowGround = 0xFFFFFF;  // see-through

platform::DialogTemplate SpectrumTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate t;
    t.cx = 344;
    t.cy = 57;
    t.style = DS_SETFONT | WS_CHILD;
    t.fontName = "MS Sans Serif";
    t.fontPoints = 8;
    t.items = {
        DialogItem::Control("", CSpectrumDlg::kArrowId, WC_STATIC, WS_CHILD | WS_VISIBLE | SS_ICON, 5, 6, 20, 20),
        DialogItem::LText("", CSpectrumDlg::kStartTextId, 30, 11, 92, 16),
        DialogItem::RText("", CSpectrumDlg::kStartValueId, 128, 9, 48, 14),
        DialogItem::Control("", CSpectrumDlg::kStartSpinId, UPDOWN_CLASS, kSpectrumSpinStyle, 179, 8, 10, 16),
        DialogItem::LText("", CSpectrumDlg::kStopTextId, 30, 33, 92, 16),
        DialogItem::RText("", CSpectrumDlg::kStopValueId, 128, 31, 48, 14),
        DialogItem::Control("", CSpectrumDlg::kStopSpinId, UPDOWN_CLASS, kSpectrumSpinStyle, 179, 30, 10, 16),
    };
    return t;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSpectrumDlg, CDialog)
ON_MESSAGE(WM_LABELCHANGED, OnLabelChanged)
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSpectrumDlg::CSpectrumDlg() : CDialog(kTemplateId)
{
    m_Brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

CSpectrumDlg::~CSpectrumDlg()
{
    // The window goes before the brush, because OnCtlColor and OnEraseBkgnd use the brush for as
    // long as messages arrive.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_Brush.DeleteObject();
}

void CSpectrumDlg::RegisterResources()
{
    platform::RegisterDialogTemplate(kTemplateId, SpectrumTemplate());
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape arrow[] = {Arrow(2, 10, 16, 2, kRight, 0xFF0000u)};
    // The number 3002 is also the start spin's id; one names an icon resource and the other a
    // control, so the two do not collide.
    platform::RegisterIconResource(
        kArrowIconId, PageFrame::DrawPicture(kSpectrumArrowSide, kSpectrumArrowSide, kSpectrumArrowGround, arrow),
        kSpectrumArrowGround);
}

BOOL CSpectrumDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kStartTextId, GetText("SPECTRUM_START"));
    SetDlgItemText(kStopTextId, GetText("SPECTRUM_STOP"));
    m_Arrow.SubclassDlgItem(kArrowId, this);
    m_Arrow.SetIcon(::LoadIcon(nullptr, MAKEINTRESOURCE(kArrowIconId)));
    for (auto [label, id] : {std::pair{&m_StartLabel, kStartValueId}, std::pair{&m_StopLabel, kStopValueId}}) {
        label->SetBkColor(0xFFFFFF);
        label->SubclassDlgItem(id, this);
        label->SetNotification(WM_LABELCHANGED, id);
    }
    m_StartSpin.SubclassDlgItem(kStartSpinId, this);
    m_StopSpin.SubclassDlgItem(kStopSpinId, this);
    UDACCEL accel{0, kSpectrumSpinStep};
    // The buddy is set first so that the initial position already shows in the label. The range
    // precedes the position because the control clips a position to its range, and the default
    // range of an up-down control reaches only 100.
    m_StartSpin.SetBuddy(&m_StartLabel);
    m_StartSpin.SetRange32(0, kSpectrumStartUpper);
    m_StartSpin.SetPos32(0);
    m_StartSpin.SetAccel(1, &accel);
    m_StopSpin.SetBuddy(&m_StopLabel);
    m_StopSpin.SetRange32(kSpectrumStopLower, kSpectrumStopUpper);
    m_StopSpin.SetPos32(kSpectrumStopDefault);
    m_StopSpin.SetAccel(1, &accel);
    return TRUE;
}

void CSpectrumDlg::SetBackground(COLORREF colour)
{
    m_Brush.DeleteObject();
    m_Brush.CreateSolidBrush(colour);
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

// The low word of the control's answer is the position; the cast to short restores its sign.
// Positions must therefore fit into 16 signed bits, which the fixed limits up to 20000 do.
int CSpectrumDlg::PositionOf(const CSpinButtonCtrl& spin)
{
    return static_cast<short>(LOWORD(spin.GetPos()));
}

void CSpectrumDlg::SetStartRange(int upper)
{
    m_StartSpin.SetRange32(0, upper);
    m_StartSpin.SetPos(0);
}

void CSpectrumDlg::SetStopRange(int lower, int upper)
{
    m_StopSpin.SetRange32(lower, upper);
    m_StopSpin.SetPos(kSpectrumStopDefault);
}

void CSpectrumDlg::GetStartStop(int& start, int& stop) const
{
    start = PositionOf(m_StartSpin);
    stop = PositionOf(m_StopSpin);
}

void CSpectrumDlg::EnableInput(BOOL on)
{
    m_StartSpin.EnableWindow(on);
    m_StopSpin.EnableWindow(on);
    m_Arrow.ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void CSpectrumDlg::SelectNextRow()
{
    m_nSelectedRow = (m_nSelectedRow + 1) % 2;
    CRect arrow;
    // The rectangle is read only for the arrow's present size, which the move keeps; the new place
    // comes from the table.
    m_Arrow.GetWindowRect(&arrow);
    ScreenToClient(&arrow);
    const POINT at = kSpectrumArrowAt[m_nSelectedRow];
    m_Arrow.MoveWindow(at.x, at.y, arrow.Width(), arrow.Height());
}

void CSpectrumDlg::StepUp()
{
    CSpinButtonCtrl& spin = SelectedSpin();
    // A click at (1, 1) hits the upper arrow, so the control itself applies the step of 1000, the
    // range limit and the label text. The release must follow, or the control would go on stepping
    // as if the button were held.
    spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
}

void CSpectrumDlg::StepDown()
{
    CSpinButtonCtrl& spin = SelectedSpin();
    CRect client;
    spin.GetClientRect(&client);
    spin.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, client.Height()));
    spin.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, client.Height()));
}

// Restores the minimum span by moving the spin that was not changed. With start raised to 4000 and
// stop at 5000 the span is 1000, so stop goes to 6000. That move changes the stop label and brings
// a second message, which finds a span of exactly 2000 and ends the exchange.
LRESULT CSpectrumDlg::OnLabelChanged(WPARAM wParam, LPARAM /*lParam*/)
{
    int start = 0;
    int stop = 0;
    GetStartStop(start, stop);
    if (wParam == kStartValueId && stop - start < kSpectrumMinimumSpan)
        m_StopSpin.SetPos(static_cast<short>(start + kSpectrumMinimumSpan));
    else if (wParam == kStopValueId && stop - start < kSpectrumMinimumSpan)
        m_StartSpin.SetPos(static_cast<short>(stop - kSpectrumMinimumSpan));
    return 0;
}

// Texts and arrow are drawn transparently on the dialog's brush, while the value labels keep the
// base class's answer. The returned brush stays owned by the dialog, so the caller must not delete
// it.
HBRUSH CSpectrumDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor)
{
    if (ctlColor != CTLCOLOR_EDIT && ctlColor != CTLCOLOR_STATIC)
        return static_cast<HBRUSH>(m_Brush);
    const UINT id = wnd != nullptr ? static_cast<UINT>(wnd->GetDlgCtrlID()) : 0;
    if (id == kStartTextId || id == kStopTextId || id == kArrowId) {
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(m_Brush);
    }
    if (id == kStartValueId || id == kStopValueId)
        return CDialog::OnCtlColor(dc, wnd, ctlColor);
    return nullptr;
}

BOOL CSpectrumDlg::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_Brush);
    return TRUE;
}
