#include "vqapp/tarvos/modules/PalomirIdentificationDlg.h"

#include "vqapp/tarvos/modules/TarvosMessages.h"
#include "vqapp/tarvos/modules/internal/NumberText.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

constexpr int kRowsId = 1000;

}  // namespace

void CPalomirIdentificationDlg::RegisterTemplate()
{
    platform::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    dialog.cx = 200;
    dialog.cy = 120;
    dialog.items.push_back(platform::DialogItem::Control(
        "", kRowsId, WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | WS_BORDER, 4, 4, 192, 112));
    platform::RegisterDialogTemplate(kTemplateId, dialog);
}

CPalomirIdentificationDlg::CPalomirIdentificationDlg(CWnd* module, const Palomir::CPalomirIdentification& identification,
                                                     bool showModuleType)
    : m_pModule(module), m_Identification(identification), m_bShowModuleType(showModuleType)
{
    RegisterTemplate();
}

BOOL CPalomirIdentificationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(GetText("IDENTIFICATION_DATA"));
    m_rows.SubclassDlgItem(kRowsId, this);
    m_rows.InsertColumn(0, GetText("IDENTIFICATION_DATA"), LVCFMT_LEFT, 180);
    m_rows.InsertColumn(1, "", LVCFMT_LEFT, 160);
    const Palomir::CPalomirIdentification& id = m_Identification;
    if (m_bShowModuleType)
        AddRow("MODULE_TYPE", Number(id.GetModuleType()));
    AddRow("PRODUCTION_YEAR", Number(2000 + id.GetYearOfProduction()));
    AddRow("PRODUCTION_WEEK", Number(id.GetCalendarWeekOfProduction()));
    AddRow("SOFTWARE_VERSION", id.GetSoftwareVersionText());
    AddRow("T_NUMBER", id.GetTNumberText());
    AddRow("ARTICLE_NUMBER", id.GetArticleNumber());
    AddRow("SERIAL_NUMBER", id.GetSerialNumberText());
    AddRow("WORKING_HOURS", Number(id.GetWorkingHours()));
    return TRUE;
}

void CPalomirIdentificationDlg::AddRow(const char* nameKey, const CString& value)
{
    const int row = m_rows.InsertItem(m_rows.GetItemCount(), GetText(nameKey));
    m_rows.SetItemText(row, 1, value);
}

void CPalomirIdentificationDlg::OnCancel()
{
    // The module destroys the dialog when it takes the message.
    if (m_pModule != nullptr && ::IsWindow(m_pModule->GetSafeHwnd()))
        m_pModule->PostMessage(WM_IDENTIFICATIONCLOSED, 0, 0);
}

int CPalomirIdentificationDlg::GetRowCount() const
{
    return m_rows.GetSafeHwnd() != nullptr ? m_rows.GetItemCount() : 0;
}

CString CPalomirIdentificationDlg::GetRowName(int row) const
{
    return m_rows.GetItemText(row, 0);
}

CString CPalomirIdentificationDlg::GetRowValue(int row) const
{
    return m_rows.GetItemText(row, 1);
}
