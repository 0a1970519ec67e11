/*
 * Supplies the groundwork the wizard's configuration pages build on: an empty page template and
 * groups of controls that go through the same stages. An Add function puts controls without text
 * into the template, the matching Init function sets language texts and the starting choice once
 * the windows exist, and a Bits function reads the choice back, already shifted to its place in a
 * configuration word. Swatches are created on the live dialog instead, and their colours are kept
 * both in the button and in the wizard's m_colors.
 */
#include "vqapp/tarvos/modules/addview/NewViewPage.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/ComboBox.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <iterator>

namespace {

// The recording times of list 227 after its first entry, seconds.
constexpr int kRecordingTimes[] = {100, 150, 200, 250, 300, 350, 400, 450, 900};
// Sets all twelve bits of the recording-time field, so it cannot equal a listed time (at most
// 900).
constexpr int kAutoShrink = 4095;
// The CPU-load radios low, middle, high, extreme and their codes.
constexpr int kCpuLoadCodes[] = {2, 1, 0, 3};
// Same order as kCpuLoadCodes: one radio index serves both arrays.
const char* const kCpuLoadTexts[] = {"CPU_LOAD_LOW", "CPU_LOAD_MIDDLE", "CPU_LOAD_HIGH", "CPU_LOAD_EXTREME"};

}  // namespace

platform::DialogTemplate CNewViewPage::PageTemplate()
{
    platform::DialogTemplate page;
    page.caption = "Korvel Cockpit";
    page.cx = kWidth;
    page.cy = kHeight;
    page.fontName = "MS Sans Serif";
    page.fontPoints = 8;
    // DS_SETFONT makes the dialog use the font set above; DS_CONTROL lets the Tab key move between
    // the page and the sheet around it.
    page.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    return page;
}

bool CNewViewPage::GetPageTemplate(platform::DialogTemplate& pageTemplate) const
{
    pageTemplate = MakeTemplate();
    return true;
}

BOOL CNewViewPage::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

void CNewViewPage::SetWizardButtons(DWORD flags)
{
    if (m_pWizard != nullptr)
        m_pWizard->SetWizardButtons(flags);
}

void CNewViewPage::SetButtonTexts()
{
    if (m_pWizard != nullptr)
        m_pWizard->SetButtonTexts();
}

bool CNewViewPage::IsTooDark(COLORREF color)
{
    return std::max({GetRValue(color), GetGValue(color), GetBValue(color)}) < 128;
}

void CNewViewPage::MakeSwatch(CColoredButton& swatch, UINT id, const CRect& rect, COLORREF color)
{
    swatch.CreateOnDialog(this, id, rect);
    swatch.SetColor(color);
}

// Fills the wizard's slots 0 and 1 at once, so its results hold the shown colours even if no
// swatch is ever clicked.
void CNewViewPage::MakeSwatchPair(CColoredButton (&swatches)[2], UINT firstId, int left, int top, COLORREF first,
                                  COLORREF second)
{
    MakeSwatch(swatches[0], firstId, CRect(left, top, left + 14, top + 12), first);
    MakeSwatch(swatches[1], firstId + 1, CRect(left, top + 20, left + 14, top + 32), second);
    m_pWizard->m_colors[0] = first;
    m_pWizard->m_colors[1] = second;
    m_pWizard->m_nColorCount = 2;
}

bool CNewViewPage::OnSwatchPairCommand(WPARAM wParam, CColoredButton (&swatches)[2], UINT firstId, bool refuseBlueFirst)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED || (id != firstId && id != firstId + 1))
        return false;
    const int slot = static_cast<int>(id - firstId);
    ChooseSwatchColor(swatches[slot], slot, slot == 0 && refuseBlueFirst);
    // The click counts as handled even when the dialog was cancelled or the colour refused.
    return true;
}

bool CNewViewPage::ChooseSwatchColor(CColoredButton& swatch, int slot, bool refuseBlue)
{
    CColorDialog dialog(swatch.GetColor(), CC_RGBINIT, this);
    if (dialog.DoModal() != IDOK)
        return false;
    const COLORREF color = dialog.GetColor();
    // A COLORREF is 0x00BBGGRR, so 0xFF0000 is pure blue; its blue channel of 255 passes
    // IsTooDark, hence the separate test. A refusal leaves swatch and wizard unchanged.
    if (IsTooDark(color) || (refuseBlue && color == 0xFF0000)) {
        ::MessageBox(GetSafeHwnd(), GetText("COLOR_TOO_DARK"), "Korvel Cockpit", MB_OK | MB_ICONWARNING);
        return false;
    }
    swatch.SetColor(color);
    if (m_pWizard != nullptr && slot >= 0 && slot < 4)
        m_pWizard->m_colors[slot] = color;
    return true;
}

void CNewViewPage::AddCpuLoadItems(platform::DialogTemplate& page, int x, int y)
{
    using platform::DialogItem;
    page.items.push_back(DialogItem::GroupBox("", kCpuLoadGroupId, x, y, 90, 62));
    for (int i = 0; i < 4; ++i) {
        // Only the first radio carries WS_GROUP, which keeps the four in one group where checking
        // one clears the others.
        page.items.push_back(DialogItem::AutoRadioButton("", kCpuLoadFirstId + i, x + 8, y + 11 + 12 * i, 78, 10,
                                                         i == 0 ? WS_GROUP | WS_TABSTOP : 0));
    }
}

void CNewViewPage::InitCpuLoad(const char* groupTextKey, int choice)
{
    SetDlgItemText(kCpuLoadGroupId, GetText(groupTextKey));
    for (int i = 0; i < 4; ++i)
        SetDlgItemText(kCpuLoadFirstId + i, GetText(kCpuLoadTexts[i]));
    CheckRadioButton(kCpuLoadFirstId, kCpuLoadFirstId + 3, kCpuLoadFirstId + choice);
}

// Radio 245 gives index 1, code 1 and so 0x1000; extreme gives 0x3000.
int CNewViewPage::CpuLoadBits() const
{
    const int checked = GetCheckedRadioButton(kCpuLoadFirstId, kCpuLoadFirstId + 3);
    const int index = checked >= kCpuLoadFirstId ? checked - kCpuLoadFirstId : 2;  // none: high
    return kCpuLoadCodes[index] << 12;
}

void CNewViewPage::AddRecordingTimeItems(platform::DialogTemplate& page, int x, int y)
{
    using platform::DialogItem;
    page.items.push_back(DialogItem::LText("", kRecordingTimeLabelId, x, y + 2, 70, 8));
    page.items.push_back(
        DialogItem::ComboBox(kRecordingTimeId, x + 72, y, 90, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
}

void CNewViewPage::InitRecordingTime()
{
    SetDlgItemText(kRecordingTimeLabelId, GetText("RECORDING_TIME"));
    if (GetDlgItem(kRecordingTimeId) == nullptr)
        return;
    const auto add = [this](const CString& text) {
        SendDlgItemMessage(kRecordingTimeId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    };
    // Emptied first, so that a second call does not double the entries.
    SendDlgItemMessage(kRecordingTimeId, CB_RESETCONTENT);
    // RecordingTimeBits decodes by position: this entry must stay first, the times next in array
    // order and the automatic entry last.
    add(GetText("AS_MEASUREMENT_TIME"));
    for (int seconds : kRecordingTimes) {
        CString text;
        text.Format("%ds", seconds);
        add(text);
    }
    add(GetText("AUTO_SHRINK"));
    SendDlgItemMessage(kRecordingTimeId, CB_SETCURSEL, 0);
}

// Index 3 gives 200 << 16, index 10 gives 4095 << 16; index 0 and no selection (CB_ERR, -1) both
// give 0.
int CNewViewPage::RecordingTimeBits() const
{
    const int index = static_cast<int>(SendDlgItemMessage(kRecordingTimeId, CB_GETCURSEL));
    int seconds = 0;
    if (index >= 1 && index <= static_cast<int>(std::size(kRecordingTimes)))
        seconds = kRecordingTimes[index - 1];
    else if (index == static_cast<int>(std::size(kRecordingTimes)) + 1)
        seconds = kAutoShrink;
    return seconds << 16;
}
