/*
 * Builds a small window whose property tree lists a module's identification as label and value
 * rows. OnCreate fixes the window's size and makes the tree; OnInitDialog then adds the heading
 * and, through SetRow, the rows, so the tree must exist first. The close box, Enter and Escape all
 * end in OnClose, which only posts a message to the module window and leaves destroying the dialog
 * to it. The row getters read back from the tree by position under the heading, not through
 * m_rows.
 */
#include "vqapp/tarvos/modules/PalomirIdentificationDlg.h"

#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>

namespace {

CString PalomirNumber(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

CString PalomirNumber(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPalomirIdentificationDlg, CDialog)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

void CPalomirIdentificationDlg::RegisterTemplate()
{
    platform::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    dialog.cx = 200;
    dialog.cy = 145;
    dialog.fontName = "MS Sans Serif";
    // Its only control, button 1, is hidden: the dialog has nothing to confirm.
    dialog.items.push_back(platform::DialogItem::DefPushButton("OK", IDOK, 75, 124, 50, 14).Hidden());
    platform::RegisterDialogTemplate(kTemplateId, dialog);
}

CPalomirIdentificationDlg::CPalomirIdentificationDlg(CWnd* module,
                                                     const Palomir::CPalomirIdentification& identification,
                                                     bool showModuleType)
    : m_pModule(module), m_Identification(identification), m_bShowModuleType(showModuleType)
{
    // Registered on each construction, so the template is known before the window can be created.
    RegisterTemplate();
}

int CPalomirIdentificationDlg::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    // The corner is provisional, as CenterWindow moves the window next; the size must be final
    // here because the tree takes the client rectangle read below.
    MoveWindow(20, 20, kWidth, kHeight);
    CenterWindow(m_pModule != nullptr ? m_pModule->GetParent() : nullptr);
    CRect client;
    GetClientRect(&client);
    if (!m_tree.Create(client, this))
        return -1;
    // Leaves 16 pixels beside the label column, up to the cap: a client width of 290 gives
    // min(274, 150) = 150, one of 120 gives 104. An empty rectangle would give -16, so it takes
    // the cap.
    m_tree.SetColumn(client.IsRectEmpty() ? kMaxLabelColumn : std::min<LONG>(client.Width() - 16, kMaxLabelColumn));
    m_tree.UpdateLayout();
    return 0;
}

BOOL CPalomirIdentificationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(GetText("IDENTIFICATION_DATA"));
    // A root left from an earlier run is reported and reused, so the heading is not inserted
    // twice.
    if (m_pRoot != nullptr) {
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "check");
    } else {
        m_pRoot = m_tree.InsertItem(new PropTree::CPropTreeItem());
    }
    m_pRoot->SetLabelText(GetText("IDENTIFICATION_DATA"));
    m_pRoot->Expand(TRUE);

    const Palomir::CPalomirIdentification& id = m_Identification;
    // Without this row m_rows[kModuleType] stays null and the production year is row 0 for the
    // getters, so a Row value is not a row index.
    if (m_bShowModuleType)
        SetRow(kModuleType, "MODULE_TYPE", PalomirNumber(id.GetModuleType()));
    SetRow(kProductionYear, "PRODUCTION_YEAR", PalomirNumber(2000 + id.GetYearOfProduction()));
    SetRow(kProductionWeek, "PRODUCTION_WEEK", PalomirNumber(id.GetCalendarWeekOfProduction()));
    // Stored in tenths: 23 shows as "2.3". Dividing by 10.0 keeps the fraction that integer
    // division would drop.
    SetRow(kSoftwareVersion, "SOFTWARE_VERSION", PalomirNumber("%.1f", id.GetSoftwareVersion() / 10.0));
    // Stored in hundredths: 1234 shows as "T12.34".
    SetRow(kTNumber, "TNUMBER", PalomirNumber("T%.2f", id.GetTNumber() / 100.0));
    SetRow(kArticleNumber, "ARTICLE_NUMBER", id.GetArticleNumber());
    SetRow(kModuleNumber, "MODULE_NUMBER", PalomirNumber(id.GetSerialNumber()));
    SetRow(kOperationalHours, "OPERATIONAL_HOURS", PalomirNumber(id.GetWorkingHours()));
    m_tree.RefreshItems();
    return TRUE;
}

void CPalomirIdentificationDlg::SetRow(Row row, const char* labelKey, const CString& value)
{
    // A reference, so the item made below is remembered in m_rows.
    PropTree::CPropTreeItemStatic*& item = m_rows[static_cast<size_t>(row)];
    if (item != nullptr) {
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "check");
    } else {
        item = static_cast<PropTree::CPropTreeItemStatic*>(
            m_tree.InsertItem(new PropTree::CPropTreeItemStatic(), m_pRoot));
    }
    item->SetLabelText(GetText(labelKey));
    // The text goes as a bare character pointer, which GetRowValue casts back; most callers pass a
    // temporary that dies with their statement.
    item->SetItemValue(reinterpret_cast<LPARAM>(value.GetString()));
}

void CPalomirIdentificationDlg::OnClose()
{
    // The module destroys the dialog when it takes the message.
    if (m_pModule != nullptr && ::IsWindow(m_pModule->GetSafeHwnd()))
        m_pModule->PostMessage(WM_IDENTIFICATIONCLOSED, 0, 0);
}

void CPalomirIdentificationDlg::OnOK()
{
    OnClose();
}

void CPalomirIdentificationDlg::OnCancel()
{
    OnClose();
}

BOOL CPalomirIdentificationDlg::PreTranslateMessage(MSG* msg)
{
    const bool functionKey =
        (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam >= VK_F1 && msg->wParam <= VK_F8;
    if (functionKey) {
        CWnd* const main = AfxGetMainWnd();
        // Excluding this dialog prevents endless recursion should it be the main window itself. A
        // key the main window does not consume falls through to the normal dialog handling.
        if (main != nullptr && main != this && main->PreTranslateMessage(msg))
            return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Walks the siblings from the first child; a row past the end gives null. The cast holds for the
// items SetRow inserts.
PropTree::CPropTreeItemStatic* CPalomirIdentificationDlg::RowItem(int row) const
{
    if (m_pRoot == nullptr || row < 0)
        return nullptr;
    PropTree::CPropTreeItem* item = m_pRoot->GetChild();
    for (int i = 0; i < row && item != nullptr; ++i)
        item = item->GetSibling();
    return static_cast<PropTree::CPropTreeItemStatic*>(item);
}

int CPalomirIdentificationDlg::GetRowCount() const
{
    int count = 0;
    for (PropTree::CPropTreeItem* item = m_pRoot != nullptr ? m_pRoot->GetChild() : nullptr; item != nullptr;
         item = item->GetSibling())
        ++count;
    return count;
}

CString CPalomirIdentificationDlg::GetRowName(int row) const
{
    const PropTree::CPropTreeItemStatic* item = RowItem(row);
    return item != nullptr ? item->GetLabelText() : CString();
}

CString CPalomirIdentificationDlg::GetRowValue(int row) const
{
    PropTree::CPropTreeItemStatic* item = RowItem(row);
    return item != nullptr ? CString(reinterpret_cast<const char*>(item->GetItemValue())) : CString();
}
