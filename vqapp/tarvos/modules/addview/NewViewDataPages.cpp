// The configuration pages of the data pages: acoustic emission (CNewViewCFG1), envelope view
// (CNewViewCFG4) and the three Harrier pages (CNewViewCFG5, CNewViewCFG6, CNewViewCFG8).
#include "platform/core/MessageBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RangeCtrls.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqapp/tarvos/modules/addview/NewViewPages.h"
#include "vqapp/tarvos/modules/addview/internal/CommandParts.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <iterator>

namespace {

using platform::DialogItem;

// COLORREF is 0x00BBGGRR, so red sits in the lowest byte: 0x0000FF is red and 0xFFFF00 is cyan.
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kCyan = 0xFFFF00;
constexpr int kCpuLoadHigh = 2;     // radio index
constexpr int kCpuLoadExtreme = 3;  // radio index

// The text of a signal code: 0 nothing, 1 acoustic emission, 2 crash, 3 voltage, 4..7 Profibus.
CString SignalText(int code)
{
    static const char* const kKeys[] = {"NOTHING", "AE_CHANNEL", "CRASH_CHANNEL", "VOLTAGE_CHANNEL"};
    if (code >= 0 && code < 4)
        return GetText(kKeys[code]);
    CString text;
    // The Profibus signals are numbered from 1: code 4 gives the PROFIBUS text followed by 1, code
    // 7 the same text followed by 4.
    text.Format("%s %d", GetText("PROFIBUS").GetString(), code - 3);
    return text;
}

// The lists are worked through their messages: the page's controls are plain windows to it.
int AddString(CWnd* page, int listId, const CString& text)
{
    return static_cast<int>(
        page->SendDlgItemMessage(listId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString())));
}

int CurSel(const CWnd* page, int listId)
{
    return static_cast<int>(page->SendDlgItemMessage(listId, CB_GETCURSEL));
}

void AddSignal(CWnd* page, int listId, int code)
{
    const int index = AddString(page, listId, SignalText(code));
    // The code travels with the item as item data, because an item's position stops matching its
    // code as soon as RefillLists leaves a code out.
    page->SendDlgItemMessage(listId, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(code));
}

int SelectedSignal(const CWnd* page, int listId)
{
    // A list without a selection answers CB_ERR (-1); that is reported as code 0, the same as the
    // entry for nothing.
    const int index = CurSel(page, listId);
    return index >= 0 ? static_cast<int>(page->SendDlgItemMessage(listId, CB_GETITEMDATA, static_cast<WPARAM>(index)))
                      : 0;
}

// Moves the colours of the used entries to the front of the wizard's colours; returns how many.
int PackColors(CAddViewWizard* wizard, const CColoredButton* swatches, const bool* used, int count)
{
    // With used = {false, true, true} the colours of swatches 1 and 2 go to m_colors[0] and
    // m_colors[1] and 2 is returned; m_colors[2] keeps its former value. The colours are read from
    // the swatches, not from the wizard's array, so packing in place overwrites nothing that is
    // still needed, and a second Next after Back starts again from the full set.
    int packed = 0;
    for (int i = 0; i < count; ++i) {
        if (used[i])
            wizard->m_colors[packed++] = swatches[i].GetColor();
    }
    return packed;
}

}  // namespace

// --- CNewViewCFG1 --------------------------------------------------------------------------------

platform::DialogTemplate CNewViewCFG1::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    AddRecordingTimeItems(page, 10, 8);
    for (int c = 0; c < 3; ++c) {
        const Channel& channel = kChannels[c];
        // Rows are 28 dialog units apart (y = 32, 60, 88). OnInitDialog places the swatches with
        // the same formula, so the two must change together.
        const int y = 32 + 28 * c;
        page.items.push_back(DialogItem::AutoCheckBox("", channel.check, 30, y + 6, 90, 10, WS_TABSTOP));
        page.items.push_back(DialogItem::GroupBox("", channel.group, 130, y, 166, 24));
        for (int r = 0; r < 3; ++r) {
            // WS_GROUP on the first radio of a row starts a new group; without it, choosing a rate
            // in one row would clear the choice in another.
            page.items.push_back(DialogItem::AutoRadioButton("", channel.radios[r], 138 + 52 * r, y + 10, 48, 10,
                                                             r == 0 ? WS_GROUP | WS_TABSTOP : 0));
        }
    }
    AddCpuLoadItems(page, 10, 114);
    return page;
}

BOOL CNewViewCFG1::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetButtonTexts();
    static const COLORREF kColors[3] = {kGreen, kRed, kYellow};
    static const char* const kChecks[3] = {"AE_CHANNEL", "CRASH_CHANNEL", "VOLTAGE_CHANNEL"};
    static const char* const kGroups[3] = {"DATARATE_AE", "DATARATE_CRASH", "DATARATE_VOLTAGE"};
    static const char* const kRates[3] = {"LOW", "MEDIUM", "HIGH"};
    static const int kDefaultRate[3] = {1, 0, 0};  // medium for acoustic emission, low for the others
    InitRecordingTime();
    for (int c = 0; c < 3; ++c) {
        const Channel& channel = kChannels[c];
        // The swatch is no template item but is made here at run time, 12 units high and centred
        // on the 24-unit row: from y + 5 to y + 17.
        MakeSwatch(m_swatches[c], static_cast<UINT>(channel.swatch), CRect(10, 32 + 28 * c + 5, 24, 32 + 28 * c + 17),
                   kColors[c]);
        m_pWizard->m_colors[c] = kColors[c];
        SetDlgItemText(channel.check, GetText(kChecks[c]));
        SetDlgItemText(channel.group, GetText(kGroups[c]));
        for (int r = 0; r < 3; ++r)
            SetDlgItemText(channel.radios[r], GetText(kRates[r]));
        CheckRadioButton(channel.radios[0], channel.radios[2], channel.radios[kDefaultRate[c]]);
        CheckDlgButton(channel.check, BST_UNCHECKED);
        // EnableChannel reads the check box, so it has to follow the unticking above; the rates
        // then start greyed.
        EnableChannel(c);
    }
    // The count stays 0 until OnWizardNext knows which channels are ticked and packs their
    // colours.
    m_pWizard->m_nColorCount = 0;
    InitCpuLoad("CPU_LOAD_TXT", kCpuLoadHigh);
    return TRUE;
}

// Greys or frees the rate group according to the channel's tick. The checked radio is left as it
// is, so a channel that is unticked and ticked again still has its earlier rate.
void CNewViewCFG1::EnableChannel(int channel)
{
    const Channel& row = kChannels[channel];
    const BOOL ticked = IsDlgButtonChecked(row.check) == BST_CHECKED;
    if (CWnd* group = GetDlgItem(row.group))
        group->EnableWindow(ticked);
    for (int radio : row.radios) {
        if (CWnd* button = GetDlgItem(radio))
            button->EnableWindow(ticked);
    }
}

void CNewViewCFG1::UpdateButtons()
{
    // At least one ticked channel is needed to go on; otherwise the configuration word would name
    // no channel at all.
    bool any = false;
    for (const Channel& channel : kChannels)
        any = any || IsDlgButtonChecked(channel.check) == BST_CHECKED;
    SetWizardButtons(any ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

BOOL CNewViewCFG1::OnSetActive()
{
    // The buttons belong to the wizard and are shared by its pages, so their state is worked out
    // again whenever this page comes to the front, for example after Back.
    UpdateButtons();
    return TRUE;
}

BOOL CNewViewCFG1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (NotifyCode(wParam) == BN_CLICKED) {
        for (int c = 0; c < 3; ++c) {
            if (ControlId(wParam) == kChannels[c].check) {
                // The row is enabled or greyed first, then Next is judged again, since this click
                // may have ticked the first channel or unticked the last one.
                EnableChannel(c);
                UpdateButtons();
                return TRUE;
            }
            if (ControlId(wParam) == kChannels[c].swatch) {
                ChooseSwatchColor(m_swatches[c], c);
                return TRUE;
            }
        }
    }
    return CNewViewPage::OnCommand(wParam, lParam);
}

LRESULT CNewViewCFG1::OnWizardNext()
{
    // Builds the configuration word: bits 0-1, 2-3 and 4-5 hold rate + 1 of the acoustic emission,
    // crash and voltage channels, and bits 8, 9 and 10 their ticks. An unticked channel leaves its
    // bits 0, which is why the rate is stored plus one: 0 means no rate and low is 1. Acoustic
    // emission alone at medium gives (1 + 1) << 0 | 1 << 8 = 0x102, before the CPU load and
    // recording time bits are added.
    int word = 0;
    bool ticked[3] = {};
    for (int c = 0; c < 3; ++c) {
        const Channel& channel = kChannels[c];
        ticked[c] = IsDlgButtonChecked(channel.check) == BST_CHECKED;
        if (!ticked[c])
            continue;
        const int checked = GetCheckedRadioButton(channel.radios[0], channel.radios[2]);
        int rate = 0;
        // The rate is found by comparing with the table, so it does not depend on how the
        // identifiers are numbered. When no radio is checked, GetCheckedRadioButton returns 0 and
        // the rate stays low.
        for (int r = 0; r < 3; ++r) {
            if (channel.radios[r] == checked)
                rate = r;
        }
        word |= (rate + 1) << (2 * c);
        word |= 1 << (8 + c);
    }
    word |= CpuLoadBits() | RecordingTimeBits();
    m_pWizard->m_nConfigWord = word;
    // The colours are closed up in channel order, so the n-th colour belongs to the n-th ticked
    // channel, not to channel n.
    m_pWizard->m_nColorCount = PackColors(m_pWizard, m_swatches, ticked, 3);
    return 0;
}

// --- CNewViewCFG4 --------------------------------------------------------------------------------

namespace {
// The first swatch identifier is shared by CNewViewCFG4, CNewViewCFG6 and CNewViewCFG8, and the
// two text identifiers by the first two of these. Each page is a dialog of its own, so the numbers
// do not clash.
constexpr int kSwatchFirstId = 240;
constexpr int kSwatchFirstTextId = 273;
constexpr int kSwatchSecondTextId = 274;
}  // namespace

platform::DialogTemplate CNewViewCFG4::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    AddRecordingTimeItems(page, 10, 8);
    page.items.push_back(DialogItem::LText("", kSwatchFirstTextId, 30, 38, 120, 8));
    page.items.push_back(DialogItem::LText("", kSwatchSecondTextId, 30, 58, 120, 8));
    AddCpuLoadItems(page, 10, 84);
    return page;
}

BOOL CNewViewCFG4::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetButtonTexts();
    MakeSwatchPair(m_swatches, kSwatchFirstId, 10, 36, kGreen, kRed);
    InitRecordingTime();
    SetDlgItemText(kSwatchFirstTextId, GetText("EV_COLOR1"));
    SetDlgItemText(kSwatchSecondTextId, GetText("EV_COLOR2"));
    InitCpuLoad("CPU_LOAD_TXT2", kCpuLoadHigh);
    return TRUE;
}

BOOL CNewViewCFG4::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (OnSwatchPairCommand(wParam, m_swatches, kSwatchFirstId, true))  // pure blue is refused too
        return TRUE;
    return CNewViewPage::OnCommand(wParam, lParam);
}

LRESULT CNewViewCFG4::OnWizardNext()
{
    // This page offers no channels to tick, so bits 8 and 9 are fixed. They are the positions in
    // which CNewViewCFG1 puts the ticks of its first two channels.
    m_pWizard->m_nConfigWord = 0x300 | CpuLoadBits() | RecordingTimeBits();
    return 0;
}

// --- CNewViewCFG5 --------------------------------------------------------------------------------

namespace {
constexpr int kSignalGroupId = 314;
constexpr int kSignalCount = 8;  // codes 0..7
}  // namespace

platform::DialogTemplate CNewViewCFG5::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    AddRecordingTimeItems(page, 10, 8);
    page.items.push_back(DialogItem::GroupBox("", kSignalGroupId, 6, 26, 200, 84));
    for (int k = 0; k < 4; ++k)
        page.items.push_back(
            DialogItem::ComboBox(kListIds[k], 34, 38 + 17 * k, 160, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    AddCpuLoadItems(page, 10, 112);
    return page;
}

BOOL CNewViewCFG5::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetButtonTexts();
    static const COLORREF kColors[4] = {kGreen, kRed, kYellow, kCyan};
    for (int k = 0; k < 4; ++k) {
        MakeSwatch(m_swatches[k], static_cast<UINT>(kSwatchIds[k]), CRect(14, 39 + 17 * k, 28, 51 + 17 * k),
                   kColors[k]);
        m_pWizard->m_colors[k] = kColors[k];
        // The codes are added in ascending order, so position 0 is code 0 and the selection set
        // below means no signal for each list.
        for (int code = 0; code < kSignalCount; ++code)
            AddSignal(this, kListIds[k], code);
        SendDlgItemMessage(kListIds[k], CB_SETCURSEL, 0);
    }
    m_pWizard->m_nColorCount = 4;
    InitRecordingTime();
    SetDlgItemText(kSignalGroupId, GetText("PROFIBUS_SIGNALSOURCE"));
    InitCpuLoad("CPU_LOAD_TXT2", kCpuLoadExtreme);
    return TRUE;
}

int CNewViewCFG5::ChosenSignal(int list) const
{
    return SelectedSignal(this, kListIds[list]);
}

// Rebuilds the four lists so that a signal chosen in one is no longer offered in the others. With
// choices {1, 0, 0, 4}, list 0 offers 0, 1, 2, 3, 5, 6, 7 and list 1 offers 0, 2, 3, 5, 6, 7. As a
// result two lists cannot hold the same signal after a refill, and each list finds its own choice
// again.
void CNewViewCFG5::RefillLists()
{
    int chosen[4];
    // The four choices are read before the first list is emptied. CB_RESETCONTENT drops the
    // selection, so reading them inside the second loop would see lists already rebuilt, or a list
    // just emptied as code 0.
    for (int k = 0; k < 4; ++k)
        chosen[k] = ChosenSignal(k);
    for (int k = 0; k < 4; ++k) {
        SendDlgItemMessage(kListIds[k], CB_RESETCONTENT);
        for (int code = 0; code < kSignalCount; ++code) {
            bool taken = false;
            for (int other = 0; other < 4; ++other)
                taken = taken || (other != k && code != 0 && chosen[other] == code);
            if (taken)
                continue;
            AddSignal(this, kListIds[k], code);
            if (code == chosen[k])
                SendDlgItemMessage(kListIds[k], CB_SETCURSEL, SendDlgItemMessage(kListIds[k], CB_GETCOUNT) - 1);
        }
    }
}

void CNewViewCFG5::UpdateButtons()
{
    bool any = false;
    // Next needs at least one list with a signal; four lists on nothing would describe an empty
    // view.
    for (int k = 0; k < 4; ++k)
        any = any || ChosenSignal(k) != 0;
    SetWizardButtons(any ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

BOOL CNewViewCFG5::OnSetActive()
{
    UpdateButtons();
    return TRUE;
}

BOOL CNewViewCFG5::OnCommand(WPARAM wParam, LPARAM lParam)
{
    for (int k = 0; k < 4; ++k) {
        // The lists are rebuilt once the drop-down has closed, not while it is open, since the
        // refill empties and refills this very list too.
        if (ControlId(wParam) == kListIds[k] && NotifyCode(wParam) == CBN_CLOSEUP) {
            // A list closed without a selection gives CB_ERR, and then neither the lists nor the
            // buttons need to change.
            if (CurSel(this, kListIds[k]) >= 0) {
                RefillLists();
                UpdateButtons();
            }
            return TRUE;
        }
        if (ControlId(wParam) == kSwatchIds[k] && NotifyCode(wParam) == BN_CLICKED) {
            ChooseSwatchColor(m_swatches[k], k);
            return TRUE;
        }
    }
    return CNewViewPage::OnCommand(wParam, lParam);
}

LRESULT CNewViewCFG5::OnWizardNext()
{
    // Each list takes three bits, list k from bit 3 * k on, which makes 12 bits for four lists.
    // Codes {1, 0, 4, 0} give 1 | 4 << 6 = 0x101. The word keeps the position of each list, but
    // the colours are closed up: here swatches 0 and 2 go to colours 0 and 1 and the count is 2,
    // so the n-th colour belongs to the n-th list that has a signal.
    int word = 0;
    bool used[4] = {};
    for (int k = 0; k < 4; ++k) {
        const int signal = ChosenSignal(k);
        used[k] = signal != 0;
        word |= (signal & 7) << (3 * k);
    }
    m_pWizard->m_nConfigWord = word | CpuLoadBits() | RecordingTimeBits();
    m_pWizard->m_nColorCount = PackColors(m_pWizard, m_swatches, used, 4);
    return 0;
}

// --- CNewViewCFG6 --------------------------------------------------------------------------------

namespace {
constexpr int kSignalLabelId = 314;
}  // namespace

platform::DialogTemplate CNewViewCFG6::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    AddRecordingTimeItems(page, 10, 8);
    page.items.push_back(DialogItem::LText("", kSignalLabelId, 10, 30, 90, 8));
    page.items.push_back(
        DialogItem::ComboBox(kSignalListId, 102, 28, 140, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    page.items.push_back(DialogItem::LText("", kSwatchFirstTextId, 30, 52, 120, 8));
    page.items.push_back(DialogItem::LText("", kSwatchSecondTextId, 30, 72, 120, 8));
    AddCpuLoadItems(page, 10, 96);
    return page;
}

BOOL CNewViewCFG6::OnInitDialog()
{
    CNewViewPage::OnInitDialog();
    SetButtonTexts();
    MakeSwatchPair(m_swatches, kSwatchFirstId, 10, 50, kGreen, kRed);
    SetDlgItemText(kSwatchFirstTextId, GetText("COLOR_STD"));
    SetDlgItemText(kSwatchSecondTextId, GetText("COLOR_ERR"));
    InitRecordingTime();
    SetDlgItemText(kSignalLabelId, GetText("PROFIBUS_SIGNALSOURCE"));
    for (int code : {0, 1, 3, 4, 5, 6, 7})  // no crash channel on this page
        AddString(this, kSignalListId, SignalText(code));
    SendDlgItemMessage(kSignalListId, CB_SETCURSEL, 0);
    InitCpuLoad("CPU_LOAD_TXT2", kCpuLoadExtreme);
    return TRUE;
}

void CNewViewCFG6::UpdateButtons()
{
    // Position 0 is the entry for nothing and -1 means no selection, so both leave Next disabled.
    const int index = static_cast<int>(SendDlgItemMessage(kSignalListId, CB_GETCURSEL));
    SetWizardButtons(index > 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

BOOL CNewViewCFG6::OnSetActive()
{
    UpdateButtons();
    return TRUE;
}

BOOL CNewViewCFG6::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (ControlId(wParam) == kSignalListId && NotifyCode(wParam) == CBN_CLOSEUP) {
        UpdateButtons();
        return TRUE;
    }
    if (OnSwatchPairCommand(wParam, m_swatches, kSwatchFirstId))
        return TRUE;
    return CNewViewPage::OnCommand(wParam, lParam);
}

LRESULT CNewViewCFG6::OnWizardNext()
{
    // No selection (CB_ERR) is treated as position 0, the entry for nothing.
    const int index = std::max(0, static_cast<int>(SendDlgItemMessage(kSignalListId, CB_GETCURSEL)));
    // Undoes the gap left by the missing crash channel, code 2. Positions 0 and 1 equal their
    // codes; from position 2 on the code is one higher, so position 2 gives 3 (voltage) and
    // position 6 gives 7, the last Profibus signal.
    const int code = index >= 2 ? index + 1 : index;
    m_pWizard->m_nConfigWord = (code & 7) | CpuLoadBits() | RecordingTimeBits();
    return 0;
}

// --- CNewViewCFG8 --------------------------------------------------------------------------------

namespace {
constexpr int kItemPathLabelId = 324;
constexpr int kSignalListLabelId = 319;
constexpr int kDistanceLabelId = 320;
constexpr int kUnitId = 337;
constexpr int kFrameId = 336;
constexpr int kCycleStartId = 338;
constexpr int kCycleOptionsId = 328;
constexpr int kDirectionId = 332;
constexpr int kColorOneTextId = 334;
constexpr int kColorTwoTextId = 335;
constexpr int kDistanceMin = 1;  // the up-down control's range
constexpr int kDistanceMax = 10000;
}  // namespace

platform::DialogTemplate CNewViewCFG8::MakeTemplate() const
{
    platform::DialogTemplate page = PageTemplate();
    page.items.push_back(DialogItem::GroupBox("", kFrameId, 4, 2, 298, 172));
    page.items.push_back(DialogItem::LText("", kItemPathLabelId, 12, 16, 90, 8));
    page.items.push_back(DialogItem::EditText(kItemPathId, 104, 14, 190, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
    page.items.push_back(DialogItem::LText("", kSignalListLabelId, 12, 34, 90, 8));
    page.items.push_back(
        DialogItem::ComboBox(kSignalListId, 104, 32, 120, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    page.items.push_back(DialogItem::LText("", kDistanceLabelId, 12, 52, 90, 8));
    page.items.push_back(DialogItem::EditText(kDistanceId, 104, 50, 50, 12, ES_NUMBER | WS_BORDER | WS_TABSTOP));
    // UDS_SETBUDDYINT makes the control write its position into its buddy as text. The style for
    // finding a buddy automatically is not set, so OnInitDialog names the distance field
    // explicitly.
    page.items.push_back(DialogItem::Control("", kSpinId, UPDOWN_CLASS,
                                             UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 154, 50, 10, 12));
    page.items.push_back(DialogItem::LText("", kUnitId, 168, 52, 30, 8).Hidden());
    page.items.push_back(DialogItem::LText("", kCycleStartId, 12, 70, 90, 8));
    page.items.push_back(DialogItem::AutoCheckBox("", kCycleDirectionId, 104, 69, 150, 10, WS_TABSTOP));
    page.items.push_back(DialogItem::LText("", kCycleOptionsId, 12, 88, 90, 8));
    page.items.push_back(DialogItem::AutoRadioButton("", kCycleOneId, 104, 87, 40, 10, WS_GROUP | WS_TABSTOP));
    page.items.push_back(DialogItem::AutoRadioButton("", kCycleTwoId, 148, 87, 40, 10));
    page.items.push_back(DialogItem::AutoRadioButton("", kCycleAllId, 192, 87, 60, 10));
    page.items.push_back(DialogItem::LText("", kDirectionId, 12, 106, 90, 8));
    page.items.push_back(DialogItem::AutoRadioButton("", kRisingId, 104, 105, 60, 10, WS_GROUP | WS_TABSTOP));
    page.items.push_back(DialogItem::AutoRadioButton("", kFallingId, 168, 105, 60, 10));
    // WS_GROUP on this label ends the group of the two direction radios before it.
    page.items.push_back(DialogItem::LText("", kColorOneTextId, 30, 128, 120, 8, WS_GROUP));
    page.items.push_back(DialogItem::LText("", kColorTwoTextId, 30, 148, 120, 8));
    return page;
}

BOOL CNewViewCFG8::OnInitDialog()
{
    SetButtonTexts();
    MakeSwatchPair(m_swatches, kSwatchFirstId, 12, 126, kGreen, 0x80FFFF);
    SetDlgItemText(kItemPathLabelId, "OPC " + GetText("OPC_AXIS_SORCE"));
    SetDlgItemText(kSignalListLabelId, GetText("PROFIBUS_SIGNALSOURCE"));
    // Code 0 is left out, so a signal is selected from the start and position 0 stands for
    // acoustic emission.
    for (int code = 1; code < kSignalCount; ++code)
        AddString(this, kSignalListId, SignalText(code));
    SendDlgItemMessage(kSignalListId, CB_SETCURSEL, 0);
    SetDlgItemText(kDistanceLabelId, GetText("DISTANCE"));
    CSpinButtonCtrl spin;
    if (spin.Attach(::GetDlgItem(m_hWnd, kSpinId))) {
        spin.SetBuddy(GetDlgItem(kDistanceId));
        spin.SetRange32(kDistanceMin, kDistanceMax);
        // The wrapper only borrows the template's control. Detach gives the handle back, so that
        // the control outlives this local object.
        spin.Detach();
    }
    SetDlgItemText(kFrameId, GetText("HARRIER003"));
    SetDlgItemText(kCycleStartId, GetText("CYCLE_START"));
    SetDlgItemText(kCycleDirectionId, GetText("CYCLE_DIRECTION"));
    SetDlgItemText(kCycleOptionsId, GetText("CYCLE_OPTIONS"));
    SetDlgItemText(kCycleOneId, "1");
    SetDlgItemText(kCycleTwoId, "2");
    SetDlgItemText(kCycleAllId, GetText("ALL"));
    CheckRadioButton(kCycleOneId, kCycleAllId, kCycleOneId);
    SetDlgItemText(kDirectionId, GetText("DIRECTION"));
    SetDlgItemText(kRisingId, GetText("RISING"));
    SetDlgItemText(kFallingId, GetText("FALLING"));
    CheckRadioButton(kRisingId, kFallingId, kRisingId);
    SetDlgItemText(kColorOneTextId, GetText("COLOR_STD") + " 1");
    SetDlgItemText(kColorTwoTextId, GetText("COLOR_STD") + " 2");
    // The base class runs last here, unlike on the other pages of this group.
    return CNewViewPage::OnInitDialog();  // distance, item path and cycle direction from the members
}

void CNewViewCFG8::DoDataExchange(CDataExchange* dx)
{
    // Serves both directions: the members go to the controls when the page opens, and the controls
    // go to the members on UpdateData(TRUE). The range check has to follow the exchange of the
    // distance directly, because a failed check puts the focus back on the control exchanged last.
    CNewViewPage::DoDataExchange(dx);
    DDX_Text(dx, kDistanceId, m_nDistance);
    DDV_MinMaxInt(dx, m_nDistance, kDistanceMin, kDistanceMax);
    DDX_Text(dx, kItemPathId, m_strItemPath);
    DDX_Check(dx, kCycleDirectionId, m_bCycleDirection);
}

BOOL CNewViewCFG8::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (OnSwatchPairCommand(wParam, m_swatches, kSwatchFirstId))
        return TRUE;
    return CNewViewPage::OnCommand(wParam, lParam);
}

// A refused entry returns before anything is written, so the wizard keeps its earlier results.
LRESULT CNewViewCFG8::OnWizardNext()
{
    // A distance that is no integer of the up-down control's range is refused with the class
    // library's message, and the page stays: the wizard goes on only with what the operator
    // entered (a distance beyond 24 bits would not fit the configuration word either).
    if (!UpdateData(TRUE))
        return -1;
    const int signal = std::max(0, static_cast<int>(SendDlgItemMessage(kSignalListId, CB_GETCURSEL)));
    const int direction = GetCheckedRadioButton(kRisingId, kFallingId) == kFallingId ? 1 : 0;
    const int checkedCycle = GetCheckedRadioButton(kCycleOneId, kCycleAllId);
    const int cycle = checkedCycle == kCycleTwoId ? 1 : checkedCycle == kCycleAllId ? 2 : 0;
    // Bits 0-2 hold the position in the signal list, bit 3 the direction (1 falling), bits 4-5 the
    // cycle choice (0 one, 1 two, 2 all), bit 7 the cycle direction tick, and the distance starts
    // at bit 8; bit 6 stays 0. Position 2, falling, all cycles, ticked and distance 500 give 2 + 8
    // + 32 + 128 = 0xAA, and with 500 << 8 the word is 0x1F4AA.
    m_pWizard->m_nConfigWord =
        (signal & 7) | (direction << 3) | (cycle << 4) | ((m_bCycleDirection != 0 ? 1 : 0) << 7) | (m_nDistance << 8);
    m_pWizard->m_strViewText = m_strItemPath;
    return 0;
}
