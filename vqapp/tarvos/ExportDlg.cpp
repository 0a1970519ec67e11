/*
 * Builds a modal dialog in code, fills it from the values set beforehand and packs the operator's
 * choice into one export word. DoModal hands over the template, then OnInitDialog sets the texts,
 * the starting choice and the rate list before the data exchange moves the members into the
 * controls. While the dialog is open, the two radio buttons only switch which rate controls are
 * enabled. The members take over the choice in the data exchange on OK, so ExportWord is
 * meaningful only after that.
 */
#include "vqapp/tarvos/ExportDlg.h"

#include "vqdll/lexicon/Lexicon.h"

namespace {

// The position in this list goes into the export word, so reordering or inserting a rate changes
// the meaning of the word and of kDefaultDataRateIndex.
constexpr const char* kExportDataRates[] = {"0.5", "1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"};
constexpr char kExportNoDataRate[] = "---";

}  // namespace

BEGIN_MESSAGE_MAP(CExportDlg, CDialog)
ON_BN_CLICKED(CExportDlg::kMethod1Radio, OnMethod)
ON_BN_CLICKED(CExportDlg::kMethod2Radio, OnMethod)
END_MESSAGE_MAP()

CExportDlg::CExportDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

// The labels stay empty here because OnInitDialog sets them from the lexicon.
platform::DialogTemplate CExportDlg::MakeTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    dialog.cx = 297;
    dialog.cy = 161;
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.items = {
        DialogItem::CText("", kDataRateHeader, 150, 10, 80, 8),
        DialogItem::Control("", -1, "Static", SS_ETCHEDHORZ, 7, 22, 226, 1),
    };
    // One row for each channel, 18 dialog units apart: the check boxes lie at y 30, 48, 66 and 84,
    // each rate text one unit lower.
    for (int c = 0; c < 4; ++c) {
        dialog.items.push_back(DialogItem::AutoCheckBox("", kChannelChecks[c], 14, 30 + 18 * c, 130, 10, WS_TABSTOP));
        dialog.items.push_back(DialogItem::CText("", kDataRateTexts[c], 150, 31 + 18 * c, 80, 8));
    }
    dialog.items.push_back(DialogItem::Control("", -1, "Static", SS_ETCHEDHORZ, 7, 104, 226, 1));
    // WS_GROUP on the first button only makes the two one group. DDX_Radio counts from that
    // button, so method 1 is 0 and method 2 is 1.
    dialog.items.push_back(DialogItem::AutoRadioButton("", kMethod1Radio, 14, 112, 130, 10, WS_GROUP | WS_TABSTOP));
    dialog.items.push_back(DialogItem::AutoRadioButton("", kMethod2Radio, 14, 128, 130, 10));
    dialog.items.push_back(
        DialogItem::ComboBox(kDataRateCombo, 150, 126, 80, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP));
    dialog.items.push_back(DialogItem::Control("", -1, "Static", SS_ETCHEDHORZ, 7, 146, 226, 1));
    dialog.items.push_back(DialogItem::DefPushButton("", IDOK, 240, 7, 50, 14));
    dialog.items.push_back(DialogItem::PushButton("", IDCANCEL, 240, 25, 50, 14));
    return dialog;
}

INT_PTR CExportDlg::DoModal()
{
    // The template must be in place before the base class runs the dialog.
    InitModalIndirect(MakeTemplate(), m_pParentWnd);
    return CDialog::DoModal();
}

void CExportDlg::SetChannels(int channel1, int channel2, int channel3, int channel4)
{
    const int available[4] = {channel1, channel2, channel3, channel4};
    for (int c = 0; c < 4; ++c)
        m_bChannelAvailable[c] = available[c] != 0 ? 1 : 0;
}

void CExportDlg::SetChannelNames(const char* name1, const char* name2, const char* name3, const char* name4)
{
    const char* names[4] = {name1, name2, name3, name4};
    for (int c = 0; c < 4; ++c) {
        if (names[c] != nullptr)
            m_strChannelName[c] = names[c];
    }
}

void CExportDlg::SetDataRates(double rate1, double rate2, double rate3, double rate4)
{
    const double rates[4] = {rate1, rate2, rate3, rate4};
    for (int c = 0; c < 4; ++c)
        m_strDataRate[c].Format("%.1f", rates[c]);
}

WPARAM CExportDlg::ExportWord(bool withChannel4) const
{
    // Example: method 2 with "50" (index 6) and channels 1 and 3 ticked gives 7 | 0x100 | 0x400 =
    // 0x507. The + 1 keeps the first rate, index 0, apart from method 1.
    WPARAM word = m_nMethod == 0 ? 0 : static_cast<WPARAM>(m_nDataRateIndex + 1);
    const int channels = withChannel4 ? 4 : 3;
    for (int c = 0; c < channels; ++c) {
        if (m_bChannel[c] != 0)
            word |= static_cast<WPARAM>(0x100u << c);
    }
    return word;
}

void CExportDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // Attaches the control members to their windows; OnInitDialog and EnableForMethod can use them
    // only after this has run once.
    DDX_Control(dx, kDataRateCombo, m_comboDataRate);
    for (int c = 0; c < 4; ++c) {
        DDX_Control(dx, kDataRateTexts[c], m_staticDataRate[c]);
        DDX_Control(dx, kChannelChecks[c], m_checkChannel[c]);
    }
    DDX_Radio(dx, kMethod1Radio, m_nMethod);
    DDX_CBIndex(dx, kDataRateCombo, m_nDataRateIndex);
    for (int c = 0; c < 4; ++c)
        DDX_Check(dx, kChannelChecks[c], m_bChannel[c]);
}

BOOL CExportDlg::OnInitDialog()
{
    SetWindowText(GetText("EXPORT_DATA"));
    SetDlgItemText(kDataRateHeader, GetText("DATARATE_HEADER"));
    SetDlgItemText(kMethod1Radio, GetText("EXPORT_METHOD1"));
    SetDlgItemText(kMethod2Radio, GetText("EXPORT_METHOD2"));
    SetDlgItemText(IDOK, GetText("MENU_OK"));
    SetDlgItemText(IDCANCEL, GetText("MENU_CANCEL"));
    // Each opening starts afresh: method 1, the default rate and all available channels ticked,
    // whatever was chosen the time before.
    m_nMethod = 0;
    m_nDataRateIndex = kDefaultDataRateIndex;
    for (int c = 0; c < 4; ++c)
        m_bChannel[c] = m_bChannelAvailable[c];
    // The list must hold its items before the data exchange selects one.
    if (CWnd* combo = GetDlgItem(kDataRateCombo)) {
        for (const char* rate : kExportDataRates)
            combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(rate));
    }
    // The base class runs the data exchange here, which attaches the controls and shows the values
    // set above.
    CDialog::OnInitDialog();
    for (int c = 0; c < 4; ++c) {
        m_checkChannel[c].SetWindowText(m_strChannelName[c]);
        if (m_strChannelName[c].IsEmpty()) {
            m_checkChannel[c].ShowWindow(SW_HIDE);
            m_staticDataRate[c].ShowWindow(SW_HIDE);
        }
        m_checkChannel[c].EnableWindow(m_bChannelAvailable[c] != 0);
        m_staticDataRate[c].SetWindowText(m_bChannelAvailable[c] != 0 ? m_strDataRate[c] : CString(kExportNoDataRate));
    }
    // Comes after the loop because it reads the enabled state that the loop gave the check boxes.
    EnableForMethod(m_nMethod);
    return TRUE;
}

void CExportDlg::OnMethod()
{
    // Asks the button itself, since m_nMethod keeps its old value until the next data exchange.
    EnableForMethod(IsDlgButtonChecked(kMethod2Radio) ? 1 : 0);
}

void CExportDlg::EnableForMethod(int method)
{
    m_comboDataRate.EnableWindow(method == 1);
    for (int c = 0; c < 4; ++c)
        m_staticDataRate[c].EnableWindow(method == 0 && m_checkChannel[c].IsWindowEnabled());
}
