/*
 * Puts a header line with a number and an up-down above the property tree and keeps the highlight,
 * the number shown and the active set in step. A step of the up-down arrives as a notification,
 * which ends the open edit, shows the new number, calls SwitchActiveSet and then chooses the set
 * line. The control members have windows only after DoDataExchange has attached them, so several
 * helpers test the handle first.
 */
#include "vqdlm/pageframe/settingstabs/SetNumberDialog.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/modulesettings/SetNumberHeader.h"

namespace PageFrame {

namespace {

// A COLORREF keeps red in its lowest byte: 0x85CCFF is blue 0x85, green 0xCC, red 0xFF.
constexpr COLORREF kSetLineShaded = 0x85CCFF;  // RGB 255, 204, 133
constexpr COLORREF kSetLineFlat = 0x0080FF;    // RGB 255, 128, 0

}  // namespace

BEGIN_MESSAGE_MAP(CSetNumberDialog, CSettingsDialog)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_NOTIFY(UDN_DELTAPOS, CSetNumberDialog::kSpinID, OnSetNumberDelta)
END_MESSAGE_MAP()

CSetNumberDialog::CSetNumberDialog(const Look& look, const SetLine& setLine)
    : CSettingsDialog(kSetTemplate, look), m_look(setLine)
{
    LOGFONT font{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    m_setLineFont.CreateFontIndirect(&font);
}

void CSetNumberDialog::DoDataExchange(CDataExchange* dx)
{
    CSettingsDialog::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kSpinID), m_spin);
    DDX_Control(dx, static_cast<int>(kNumberID), m_number);
    DDX_Control(dx, static_cast<int>(kSetLineID), m_setLine);
}

BOOL CSetNumberDialog::OnInitDialog()
{
    CSettingsDialog::OnInitDialog();
    CClientDC screen(this);
    const bool manyColours = screen.GetDeviceCaps(BITSPIXEL) > 8;
    m_setLine.m_HighlightedColor = manyColours ? kSetLineShaded : kSetLineFlat;
    // Shading needs both the family's wish and more than 8 bits per pixel; at 8 bits the highlight
    // is flat even when asked for.
    m_setLine.m_bHighlightedShaded = m_look.shadedHighlight && manyColours ? 1 : 0;
    m_setLine.m_bNormalShaded = 0;
    m_setLine.m_NormalColor = ::GetSysColor(COLOR_BTNFACE);
    // The label is given a pointer, so the font has to be a member and not a local of this
    // function.
    m_setLine.m_pFont = &m_setLineFont;
    m_setLine.m_sText = GetText("SET_NUMBER");
    m_number.SetTextColor(0);
    m_number.SetBkColor(0xFFFFFF);
    m_number.SetWindowText(" 1");
    ModuleSettings::InitSetNumberSpin(m_spin);
    if (m_look.controlsInLine) {
        m_number.SetParent(&m_setLine);
        m_spin.SetParent(&m_setLine);
    }
    return TRUE;
}

void CSetNumberDialog::OnSize(UINT type, int cx, int cy)
{
    // Calls CDialog and not CSettingsDialog, whose OnSize would place the tree at 0, over the
    // header.
    CDialog::OnSize(type, cx, cy);
    PlaceTree(kHeaderHeight, cx, cy, true);
    ModuleSettings::PlaceSetNumberHeader(m_setLine, m_number, m_spin, cx);
}

void CSetNumberDialog::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // `show` is not tested, so the edit is also ended when the tab is hidden.
    HighlightSetLine(true);
    ShowSetLineHelp();
    EndEdit();
}

void CSetNumberDialog::HighlightSetLine(bool highlighted)
{
    m_setLine.m_bHighlighted = highlighted ? 1 : 0;
    if (m_setLine.GetSafeHwnd() != nullptr)
        m_setLine.Invalidate();
}

void CSetNumberDialog::DeselectSetLine()
{
    if (IsSetLineSelected())
        HighlightSetLine(false);
}

void CSetNumberDialog::ChooseSetLine()
{
    HighlightSetLine(true);
    ShowSetLineHelp();
    OnSetLineChosen();
    SendToHost(WM_ENABLEBUTTONS, kAllButFifth, 0);
}

void CSetNumberDialog::ShowNumber(int number)
{
    ModuleSettings::ShowSetNumber(m_number, number);
}

CString CSetNumberDialog::GetNumberText() const
{
    CString text;
    if (m_number.GetSafeHwnd() != nullptr)
        m_number.GetWindowText(text);
    return text;
}

void CSetNumberDialog::ShowSetNumber(int minimum, int maximum, int number)
{
    if (m_spin.GetSafeHwnd() != nullptr) {
        // The range goes first because the up-down limits a position to its current range: 5 set
        // under an old range of 1 to 3 would become 3.
        m_spin.SetRange32(minimum, maximum);
        m_spin.SetPos32(number);
    }
    ShowNumber(number);
}

void CSetNumberDialog::OnSetNumberDelta(NMHDR* header, LRESULT* result)
{
    // Zero lets the up-down carry out its own step; a nonzero result would stop it.
    if (result != nullptr)
        *result = 0;
    const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
    if (step == nullptr)
        return;
    // The focused item is committed here, while the old set is still the active one.
    EndEdit();
    const int number = ModuleSettings::StepSetNumber(m_spin, *step);
    ShowNumber(number);
    SwitchActiveSet(number);
    ChooseSetLine();
}

}  // namespace PageFrame
