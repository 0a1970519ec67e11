// The screw-table tab of the configuration tabs (see ScrewTableDlg.h).
#include "vqdlm/m_zaz/trimguide/ScrewTableDlg.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdlm/m_zaz/trimguide/TrimguideMessages.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <mutex>

namespace Trimguide {

namespace {

// Lets the user pick or type a table name and edit that table's screws in a grid, with either the
// name field or the grid active at a time. m_Header.m_bHighlighted holds which one it is, and
// SetNameFieldActive switches between them. The parent supplies names and screws and reads the
// grid back, and it learns of changes through messages. m_RememberedName is the text a refused
// name returns to, so it has to follow each table change.
constexpr int kGridTop = 40;       // pixels below the top
constexpr WPARAM kValueKeys = 12;  // increment and decrement

void RegisterScrewTableTemplate()
{
    static std::once_flag once;
    // Further dialogs reuse the first registration. Create calls this before CDialog::Create,
    // which needs the template.
    std::call_once(once, [] {
        platform::DialogTemplate t = HeaderStrip::MakeTemplate(IDC_SCREWTABLE_NAME, IDC_SCREWTABLE_SPIN);
        t.fontName = "MS Shell Dlg";
        t.fontPoints = 8;
        platform::RegisterDialogTemplate(IDD_SCREWTABLE, t);
    });
}

}  // namespace

BEGIN_MESSAGE_MAP(CScrewTableDlg, CDialog)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_EN_SETFOCUS(IDC_SCREWTABLE_NAME, OnNameSetFocus)
ON_EN_CHANGE(IDC_SCREWTABLE_NAME, OnNameChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_SCREWTABLE_SPIN, OnDeltaPosSpin)
ON_NOTIFY(FTN_ITEMSELECTED, IDC_SCREWTABLE_GRID, OnItemSelected)
END_MESSAGE_MAP()

CScrewTableDlg::CScrewTableDlg() : CDialog(IDD_SCREWTABLE)
{
    HeaderStrip::CreateBoldFont(m_BoldFont);
}

CScrewTableDlg::~CScrewTableDlg()
{
    // The window goes while this class's members and handlers still exist, not later in the base
    // destructor.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CScrewTableDlg::Create(CWnd* parent)
{
    RegisterScrewTableTemplate();
    return CDialog::Create(IDD_SCREWTABLE, parent);
}

int CScrewTableDlg::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // The grid is not part of the template, so it is created here and exists before OnInitDialog
    // lays it out. Returning -1 makes the creation of the window fail.
    if (!m_FlexTable.Create(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | 1, client, this, IDC_SCREWTABLE_GRID))
        return -1;
    return 0;
}

BOOL CScrewTableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HeaderStrip::SetUp(*this, {m_Header, m_NameField, m_Spin}, IDC_SCREWTABLE_HEADER, IDC_SCREWTABLE_NAME,
                       IDC_SCREWTABLE_SPIN, m_BoldFont);
    m_Header.m_sText = GetText("MASS_TABLE");
    CRect client;
    GetClientRect(&client);
    // Called directly because the header controls have only now been set up and no size message
    // need follow.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

void CScrewTableDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    HeaderStrip::LayOut({m_Header, m_NameField, m_Spin}, m_FlexTable, kGridTop, cx, cy);
}

CWnd* CScrewTableDlg::HostWindow() const
{
    return HeaderStrip::HostOf(*this);
}

void CScrewTableDlg::PostToParent(UINT message)
{
    // Posted, so the parent acts after the current handler has returned and sees the field and
    // grid as they are by then.
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, 0, 0);
}

void CScrewTableDlg::SelectName()
{
    HeaderStrip::SelectName({m_Header, m_NameField, m_Spin});
}

void CScrewTableDlg::SetScrewTables(const Base::CStringArray& names, int refresh)
{
    m_TableNames = names;
    const int count = static_cast<int>(m_TableNames.GetSize());
    if (count == 0)
        PB_CHECK_FALSE("impossible");
    // Refresh 0 starts over with the first table and asks the parent to load it. Any other value
    // keeps the name shown and only adjusts the spin. Three names give the range 0 to 2.
    if (refresh == 0) {
        m_Spin.SetRange32(0, count - 1);
        m_Spin.SetPos32(0);
        m_NameField.SetWindowText(count > 0 ? m_TableNames[0] : CString());
        m_NameField.GetWindowText(m_RememberedName);  // the loaded table's own name
        PostToParent(WM_UPDATESCREWTABLE);
        if (IsWindowVisible())
            SelectName();
        return;
    }
    m_Spin.SetRange32(0, count - 1);
    CString name;
    m_NameField.GetWindowText(name);
    // The shown name may have a new index in the new list, so the spin is moved to it; a name not
    // found leaves the position alone.
    for (int i = 0; i < count; ++i) {
        if (m_TableNames[i] == name) {
            m_Spin.SetPos32(i);
            break;
        }
    }
}

void CScrewTableDlg::ClearGrid()
{
    m_FlexTable.RemoveAll();
    // The columns must match those in SetConfig, since GetConfig reads column 0 as the name and
    // column 1 as the weight.
    m_FlexTable.AddColumn(CFlexTableTypes::eString, GetText("NAME"), "");
    m_FlexTable.AddDoubleColumn(0);
    m_FlexTable.EnableAutoAppend();
}

void CScrewTableDlg::SetConfig(const PreBalDB::CScrewArray& screws)
{
    const CString placeholder = GetText("NAME");
    m_FlexTable.RemoveAll();
    m_FlexTable.AddColumn(CFlexTableTypes::eString, placeholder, "");
    m_FlexTable.AddDoubleColumn(0);
    for (INT_PTR i = 0; i < screws.GetSize(); ++i) {
        const int row = m_FlexTable.AddRow();
        const std::string& name = screws[i].GetScrewName();
        // A nameless screw is shown with the translated placeholder, which GetConfig turns back
        // into an empty name.
        m_FlexTable.SetItemData(row, 0, name.empty() ? placeholder : CString(name.c_str()));
        m_FlexTable.SetItemData(row, 1, screws[i].GetWeight());
    }
    m_FlexTable.EnableAutoAppend();
}

void CScrewTableDlg::GetConfig(PreBalDB::CScrewArray& screws)
{
    screws.RemoveAll();
    const CString placeholder = GetText("NAME");
    CString name;
    double weight = 0.0;
    // The last row is the one kept for appending and is not read: with four rows, rows 0 to 2 are
    // taken.
    for (int row = 0; row < m_FlexTable.GetRowCount() - 1; ++row) {
        if (!m_FlexTable.GetItemData(row, 0, name))
            PB_LOG(PB_LEVEL_ERROR, "CFlexTable::GetItemData failed (ScrewName)!");
        if (!m_FlexTable.GetItemData(row, 1, weight))
            PB_LOG(PB_LEVEL_ERROR, "CFlexTable::GetItemData failed (Weight)!");
        // A weight of zero marks an unfilled row, which is left out.
        if (weight == 0.0)
            continue;
        // A weight may appear at most twice: compared with every row above.
        int same = 0;
        if (CFlexTableItem* cell = m_FlexTable.GetItem(row, 1)) {
            for (int above = 0; above < row; ++above) {
                CFlexTableItem* other = m_FlexTable.GetItem(above, 1);
                if (other != nullptr && cell->IsEqual(*other))
                    ++same;
            }
        }
        // Names play no part in this. For three rows of 5.0 the counts are 0, 1 and 2, so the
        // third is dropped.
        if (same >= 2)
            continue;
        screws.Add(PreBalDB::CScrew(name == placeholder ? std::string() : name.StdString(), weight));
    }
}

bool CScrewTableDlg::RefuseTakenName()
{
    CString typed;
    m_NameField.GetWindowText(typed);
    // The table's own name is in the list as well, so it must be let through before the search.
    // With tables A and B and A remembered, typing B goes back to A, while typing C is accepted.
    if (typed == m_RememberedName)
        return false;
    for (INT_PTR i = 0; i < m_TableNames.GetSize(); ++i) {
        if (m_TableNames[i] == typed) {
            PB_LOG(PB_LEVEL_FLOW, "Screw table name '%s' is taken by another table: back to '%s'",
                   static_cast<LPCTSTR>(typed), static_cast<LPCTSTR>(m_RememberedName));
            m_NameField.SetWindowText(m_RememberedName);  // the parent is told the name again
            return true;
        }
    }
    return false;
}

void CScrewTableDlg::SetNameFieldActive(int active)
{
    // Done before the early return, so that a spin step, which changes the name while the field is
    // already active, still updates the remembered name.
    if (active)
        m_NameField.GetWindowText(m_RememberedName);
    // The flag is compared directly, so active must be 0 or 1. The test also stops the recursion
    // when the focus and selection changes below lead back here through the notifications, which
    // is why the flag is set before them.
    if (active == m_Header.m_bHighlighted || m_hWnd == nullptr)
        return;
    m_Header.m_bHighlighted = active;
    m_Header.Invalidate();
    CWnd* host = HostWindow();
    if (IsWindowVisible()) {
        if (active) {
            SelectName();
            m_FlexTable.SelectItem(-1, -1);
            PostToParent(WM_SAVESCREWTABLE);
            if (host)
                host->SendMessage(WM_ENABLEBUTTONSEX, kValueKeys, kValueKeys);
        } else {
            m_FlexTable.SetFocus();
            // An existing selection is kept, for instance the cell the user has just clicked.
            if (m_FlexTable.GetSelectedRow() < 0)
                m_FlexTable.SelectItem(0, 0);
            // Must come before the name is read: a refused name is already reset by then and does
            // not count as a new table.
            const bool refused = RefuseTakenName();
            CString name;
            m_NameField.GetWindowText(name);
            if (!refused && name != m_RememberedName)
                ClearGrid();  // a new table starts empty
            PostToParent(WM_SAVESCREWTABLE);
            if (host)
                host->SendMessage(WM_ENABLEBUTTONSEX, kValueKeys, 0);
        }
    }
    if (host)
        host->SendMessage(WM_ENABLEBUTTONS, kKeysOfTheTab, 0);
}

void CScrewTableDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (!show)
        return;
    // Set directly rather than through SetNameFieldActive, so showing the tab neither posts a save
    // nor changes the remembered name.
    m_Header.m_bHighlighted = 1;
    m_Header.Invalidate();
    SelectName();
}

void CScrewTableDlg::OnNameSetFocus()
{
    SetNameFieldActive(1);
    m_NameField.SetSel(0, -1);
}

void CScrewTableDlg::OnNameChange()
{
    PostToParent(WM_SCREWTABLENAMECHANGED);
}

void CScrewTableDlg::OnDeltaPosSpin(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
    // A taken name is put back before the save is requested and before the field receives the next
    // table's name.
    RefuseTakenName();
    PostToParent(WM_SAVESCREWTABLE);
    const int index = HeaderStrip::SpinTarget(m_Spin, *change);
    if (index >= 0 && index < m_TableNames.GetSize()) {
        m_NameField.SetWindowText(m_TableNames[index]);
        PostToParent(WM_UPDATESCREWTABLE);
    } else {
        PB_CHECK_FALSE("impossible");
    }
    // Makes the name just shown the remembered one, even if the field was already active.
    SetNameFieldActive(1);
    SelectName();
    *result = 0;  // the spin may move
}

void CScrewTableDlg::OnItemSelected(NMHDR*, LRESULT* result)
{
    // A cleared selection, row -1, hands control back to the name field.
    SetNameFieldActive(m_FlexTable.GetSelectedRow() >= 0 ? 0 : 1);
    *result = 0;
}

void CScrewTableDlg::Navigate(int command, int argument)
{
    // Command 2 steps through the tables and works only while the name field is active. Command 4
    // moves through the cells, with argument 1 forwards and 2 backwards.
    if (command == 2 && (argument == 1 || argument == 2)) {
        if (!m_Header.m_bHighlighted)
            return;
        RefuseTakenName();
        // Sent, not posted: the save has to be finished before the spin press changes the name.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_SAVESCREWTABLE, 0, 0);
        HeaderStrip::PressSpin(m_Spin, argument == 1);
        return;
    }
    if (command != 4)
        return;
    if (argument != 1 && argument != 2) {
        PB_CHECK_FALSE("impossible");
        return;
    }
    const int rows = m_FlexTable.GetRowCount();
    // Without a selected cell the movement starts from row 0, column 0.
    const bool selected = m_FlexTable.GetItem(m_FlexTable.GetSelectedRow(), m_FlexTable.GetSelectedColumn()) != nullptr;
    const int row = selected ? m_FlexTable.GetSelectedRow() : 0;
    const int column = selected ? m_FlexTable.GetSelectedColumn() : 0;
    // Forwards the path is a ring: with two rows it runs name field, (0,0), (0,1), (1,0), (1,1)
    // and back to the name field.
    if (argument == 1) {
        if (m_Header.m_bHighlighted) {
            SetNameFieldActive(0);
            // Needed because SetNameFieldActive keeps a row that is still selected, while the ring
            // has to enter at the first cell.
            m_FlexTable.SelectItem(0, 0);
        } else if (column == 0) {
            m_FlexTable.SelectItem(row, 1);
        } else if (row + 1 < rows) {
            m_FlexTable.SelectItem(row + 1, 0);
        } else {
            m_FlexTable.SelectItem(-1, -1);
            SetNameFieldActive(1);
        }
        return;
    }
    if (m_Header.m_bHighlighted) {
        SetNameFieldActive(0);
        // Backwards the ring is entered at its far end, the weight cell of the last row, which is
        // the appending row.
        m_FlexTable.SelectItem(rows - 1, 1);
    } else if (column == 1) {
        m_FlexTable.SelectItem(row, 0);
    } else if (row > 0) {
        m_FlexTable.SelectItem(row - 1, 1);
    } else {
        m_FlexTable.SelectItem(-1, -1);
        SetNameFieldActive(1);
    }
}

}  // namespace Trimguide
