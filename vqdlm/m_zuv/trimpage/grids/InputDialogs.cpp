/*
 * Builds the page's dialogs from templates held in code and runs the editing of a screw table
 * inside a grid. The one-line dialogs copy their members into the controls at the start and back
 * on OK. In the table dialog a new value passes through AddEntry, the editor laid over the new
 * cell, and then ConfirmEntry or CancelEntry; the editor's visibility is the editing state.
 * Commands go to the page window and button states to the page's parent, both by SendMessage. The
 * arrow marker counts data rows from 0 while the current row counts grid rows with the header as
 * 0, so each change of rows or layout recomputes the marker positions before the marker moves.
 */
#include "vqdlm/m_zuv/trimpage/grids/InputDialogs.h"

#include "vqdll/lexicon/Lexicon.h"

#include <cstdlib>

namespace Trimpage {

namespace {

constexpr UINT kNameGridId = 1157;
constexpr UINT kMarkerId = 1361;

// The layout both one-line input dialogs share: a prompt, the text under it, OK and Cancel.
platform::DialogTemplate OneLineInputTemplate(const char* caption, UINT promptId, UINT textId)
{
    using platform::DialogItem;
    platform::DialogTemplate input;
    input.caption = caption;
    input.cx = 200;
    input.cy = 70;
    // The items keep a margin of 7 units: the text width is 200 - 2 * 7 = 186, and Cancel ends at
    // 143 + 50 = 193, which is 200 - 7.
    input.items = {DialogItem::LText("", promptId, 7, 7, 186, 16),
                   DialogItem::EditText(textId, 7, 26, 186, 14, ES_AUTOHSCROLL | WS_TABSTOP),
                   DialogItem::DefPushButton("OK", IDOK, 89, 49, 50, 14),
                   DialogItem::PushButton("Cancel", IDCANCEL, 143, 49, 50, 14)};
    return input;
}

}  // namespace

// The constructors pass just an IDD, so the templates have to be registered before one of these
// dialogs is created.
void RegisterInputDialogTemplates()
{
    using platform::DialogItem;
    platform::RegisterDialogTemplate(CInputDlg::IDD,
                                     OneLineInputTemplate("Input Box", CInputDlg::kPrompt, CInputDlg::kText));
    platform::RegisterDialogTemplate(CSaveAsEdit::IDD,
                                     OneLineInputTemplate("", CSaveAsEdit::kPrompt, CSaveAsEdit::kName));
    // This template holds the two captions alone; OnCreate adds the grids, the marker and the
    // editor.
    platform::DialogTemplate admin;
    admin.style = WS_CHILD | WS_VISIBLE;
    admin.cx = 300;
    admin.cy = 200;
    admin.items = {DialogItem::LText("", CScrewTableAdmin::kWeightsCaption, 7, 60, 200, 10),
                   DialogItem::LText("", CScrewTableAdmin::kDataCaption, 7, 7, 280, 10)};
    platform::RegisterDialogTemplate(CScrewTableAdmin::IDD, admin);
}

// --- CInputDlg -----------------------------------------------------------------------------------

CInputDlg::CInputDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CInputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kPrompt, m_prompt.GetString());
    SetDlgItemText(kText, m_text.GetString());
    if (CWnd* edit = GetDlgItem(kText))
        GotoDlgCtrl(edit);
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it choose
    // the first tab stop itself.
    return FALSE;
}

void CInputDlg::OnOK()
{
    // The text is read while the control still exists. Cancel skips this, so GetInputText then
    // returns what SetText put in.
    GetDlgItemText(kText, m_text);
    CDialog::OnOK();
}

// --- CSaveAsEdit ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSaveAsEdit, CDialog)
ON_EN_CHANGE(CSaveAsEdit::kName, OnChangeName)
END_MESSAGE_MAP()

CSaveAsEdit::CSaveAsEdit(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CSaveAsEdit::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kPrompt, m_strPrompt.GetString());
    SetDlgItemText(kName, m_strName.GetString());
    // The limit of 32 characters applies to what the user types; a longer name set by the program
    // is not cut.
    SendDlgItemMessage(kName, EM_LIMITTEXT, 32);
    if (CWnd* edit = GetDlgItem(kName))
        GotoDlgCtrl(edit);
    // Called directly so that OK matches the initial name before the user changes anything.
    OnChangeName();
    return FALSE;
}

// The scan ends at the first character that is not a blank: "   " leaves OK disabled, " a" enables
// it, and an empty text never enters the loop.
void CSaveAsEdit::OnChangeName()
{
    CString text;
    GetDlgItemText(kName, text);
    bool printable = false;
    for (int i = 0; i < text.GetLength() && !printable; ++i)
        printable = text[i] != ' ';
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(printable);
}

BOOL CSaveAsEdit::PreTranslateMessage(MSG* msg)
{
    // A blank typed while the dialog itself has the focus goes nowhere.
    if (msg->message == WM_CHAR && msg->wParam == ' ' && msg->hwnd == m_hWnd)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CSaveAsEdit::OnOK()
{
    GetDlgItemText(kName, m_strName);
    CDialog::OnOK();
}

// --- CMyEdit -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void CMyEdit::OnChar(UINT character, UINT, UINT flags)
{
    // The character counts as a command only together with this flags value; a plain 't' goes on
    // to the filter below and is dropped.
    if (character == 0x74 && (flags & 0xFFFFu) == 59) {
        if (m_page)
            m_page->SendMessage(WM_TRIMPAGE_COMMAND, 23, 0);
        return;
    }
    // Return has to be caught before the filter, which would discard it.
    if (character == '\r') {
        if (m_page)
            m_page->SendMessage(WM_TRIMPAGE_COMMAND, 15, 0);
        return;
    }
    // The filter judges single characters; whether the whole text forms a number is not checked
    // here.
    const bool passes = (character >= '0' && character <= '9') || character == '.' || character == '\b';
    if (!passes)
        return;
    // The edit control must take the character first, because ReportText goes by the resulting
    // length.
    Default();
    ReportText();
}

void CMyEdit::OnKeyDown(UINT key, UINT, UINT)
{
    if ((key == VK_RETURN || key == VK_F7) && GetFocus() == this) {
        if (m_page)
            m_page->SendMessage(WM_TRIMPAGE_COMMAND, 15, 0);
        return;
    }
    // Delete changes the text without passing through OnChar, so it reports here; backspace
    // arrives there as a character.
    Default();
    if (key == VK_DELETE)
        ReportText();
}

// Asking for all keys keeps the dialog manager from using Return for the default button before the
// editor sees it.
UINT CMyEdit::OnGetDlgCode()
{
    return static_cast<UINT>(Default()) | DLGC_WANTALLKEYS;
}

// Sends 240 when there is text and 176 when there is none; the two differ in bit 64 alone. The
// focus is set last, after the parent has finished handling the message.
void CMyEdit::ReportText()
{
    if (m_page && m_page->GetParent())
        m_page->GetParent()->SendMessage(WM_TRIMPAGE_ENABLEBUTTONS, GetWindowTextLength() > 0 ? 240 : 176, 0);
    SetFocus();
}

// --- CScrewTableAdmin ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CScrewTableAdmin, CDialog)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CScrewTableAdmin::CScrewTableAdmin() : CDialog(IDD, nullptr) {}

CScrewTableAdmin::~CScrewTableAdmin() = default;

BOOL CScrewTableAdmin::Create(CWnd* parent)
{
    return CDialog::Create(IDD, parent);
}

// The page is kept as a plain pointer, not owned, and is also given to the editor. Until it is
// set, commands and button states are silently dropped.
void CScrewTableAdmin::SetPageWindow(CWnd* page)
{
    m_page = page;
    m_editor.SetOwnerWindow(page);
}

void CScrewTableAdmin::EnableButtons(WPARAM keys) const
{
    if (m_page && m_page->GetParent())
        m_page->GetParent()->SendMessage(WM_TRIMPAGE_ENABLEBUTTONS, keys, 0);
}

// The entries grid is created before the editor, which is its child; cell rectangles can therefore
// serve directly as editor positions. Returning -1 stops the creation of the window.
int CScrewTableAdmin::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    m_name.Create(CRect(30, 30, 160, 55), this, kNameGridId, 32);
    m_name.SetRowCount(1);
    m_name.SetColumnCount(2);
    m_name.SetFixedRowCount(0);
    m_name.SetFixedColumnCount(1);
    m_entries.Create(CRect(30, 30, 60, 200), this, kNameGridId, 32);
    m_entries.SetRowCount(16);
    m_entries.SetColumnCount(2);
    m_entries.SetFixedRowCount(1);
    m_entries.SetFixedColumnCount(1);
    m_marker.Create("", WS_CHILD | WS_VISIBLE, CRect(1, 1, 33, 33), this, kMarkerId);
    m_marker.Show(SW_SHOW);
    m_dataCaption = GetText("PB_ENTER_CHANGE_SCREW_DATA_TEXT");
    m_weightsCaption = GetText("PB_SCREW_WEIGHTS_TEXT");
    // Without WS_VISIBLE the editor starts hidden, which IsEditing reads as not editing.
    m_editor.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 20, 30), &m_entries, kEditorId);
    return 0;
}

// The captions were fetched in OnCreate but are set here, because the template's controls do not
// exist until after WM_CREATE.
BOOL CScrewTableAdmin::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kDataCaption, m_dataCaption.GetString());
    SetDlgItemText(kWeightsCaption, m_weightsCaption.GetString());
    m_name.SetItemText(0, 0, GetText("PB_SCREW_TABLE_TEXT"));
    m_entries.SetItemText(0, 0, "Index");
    m_entries.SetItemText(0, 1, "Value");
    for (int r = 1; r < m_entries.GetRowCount(); ++r) {
        CString index;
        index.Format("%d", r - 1);
        m_entries.SetItemText(r, 0, index);
    }
    return TRUE;
}

void CScrewTableAdmin::OnSize(UINT, int cx, int cy)
{
    // WM_SIZE can arrive before OnCreate has made the grids.
    if (!m_entries.GetSafeHwnd() || !m_name.GetSafeHwnd())
        return;
    const int w = cx;
    // For cx = 490 the name grid is 300 wide, with columns of 300 / 3 = 100 and (980 - 380) / 3 =
    // 200.
    m_name.MoveWindow(60, 75, w - 190, 20);
    m_name.SetColumnWidth(0, (w - 190) / 3);
    m_name.SetColumnWidth(1, (2 * w - 380) / 3);
    m_entries.MoveWindow(40, 170, cx - 280 - 40, cy - 25 - 170);
    CRect client;
    m_entries.GetClientRect(&client);
    m_entries.SetColumnWidth(0, client.Width() / 4);
    m_entries.SetColumnWidth(1, client.Width() * 3 / 4);
    if (m_entries.GetRowCount() > 1)
        m_entries.SetRowHeight(0, m_entries.GetRowHeight(1));
    // The marker positions depend on the sizes just set, so they come before the move. Marker row
    // 0 is the first data row, while m_currentRow = 0 means that no row is chosen: DeleteEntry
    // does nothing until that changes.
    RecomputeMarkerRows();
    m_marker.MoveToRow(0, 0, 0);
    m_currentRow = 0;
}

// Marker row k stands for grid row k + 1. The + 4 cancels the 4 that GetRowMidY takes off: with
// the grid's top at 170 and a row from 20 to 40, the result is 26 + 170 + 4 = 200, the true middle
// in dialog coordinates. At most 32 rows are passed on.
void CScrewTableAdmin::RecomputeMarkerRows()
{
    if (!m_entries.GetSafeHwnd())
        return;
    CRect grid;
    m_entries.GetWindowRect(&grid);
    ScreenToClient(&grid);
    int ys[32] = {};
    int count = 0;
    for (int r = 1; r < m_entries.GetRowCount() && count < 32; ++r)
        ys[count++] = m_entries.GetRowMidY(r) + grid.top + 4;
    m_marker.SetRowPositions(0, ys, count);
}

// The marker is placed by visible row: current row 5 with row 3 at the top gives 5 - 1 - 2 = 2. A
// negative result, as for current row 0 or a row scrolled off above, leaves the marker where it
// is.
void CScrewTableAdmin::MoveMarkerToCurrent()
{
    const CCellID top = m_entries.GetTopleftNonFixedCell();
    const int scrolled = top.row > 1 ? top.row - 1 : 0;
    m_marker.MoveToRow(0, m_currentRow - 1 - scrolled, 0);
}

void CScrewTableAdmin::SetScrewWeights(const CStringList& texts)
{
    // One row more than there are texts, for the header; an empty list leaves the header alone.
    m_entries.SetRowCount(static_cast<int>(texts.GetCount()) + 1);
    int row = 1;
    for (POSITION pos = texts.GetHeadPosition(); pos != nullptr; ++row) {
        CString index;
        index.Format("%d", row);
        m_entries.SetItemText(row, 0, index);
        m_entries.SetItemText(row, 1, texts.GetNext(pos));
    }
    RecomputeMarkerRows();
    m_marker.MoveToRow(0, 0, 0);
    m_currentRow = m_marker.GetRow() + 1;
}

// Empty cells are skipped, so a text's place in the list can differ from its row: "1.5", "", "2"
// gives two texts.
void CScrewTableAdmin::GetScrewWeights(CStringList& texts) const
{
    texts.RemoveAll();
    for (int r = 1; r < m_entries.GetRowCount(); ++r) {
        const CString text = m_entries.GetItemText(r, 1);
        if (!text.IsEmpty())
            texts.AddTail(text);
    }
}

// An empty name means that the user is asked for one. A name entered there starts a new table and
// clears the entries down to the header; a name passed in leaves them alone.
void CScrewTableAdmin::SetTableName(const CString& name)
{
    CString chosen = name;
    if (chosen.IsEmpty()) {
        CInputDlg ask(this);
        ask.SetPrompt(GetText("PB_ENTER_NEW_SCREWSET_NAME_TEXT"));
        ask.SetText("");
        // The result of DoModal is not needed: the text was preset to empty, so Cancel and OK
        // without a name both end in command 20.
        ask.DoModal();
        chosen = ask.GetInputText();
        if (!chosen.IsEmpty())
            m_entries.SetRowCount(1);
        else if (m_page)
            m_page->SendMessage(WM_TRIMPAGE_COMMAND, 20, 0);
    }
    m_name.SetItemText(0, 1, chosen);
    m_name.Invalidate();
}

CString CScrewTableAdmin::GetTableName() const
{
    return m_name.GetItemText(0, 1);
}

// The old row count is the new row's number: a header and three weights make 4, so the value goes
// to row 4 with index 4 and marker row 3. m_currentRow stays until ConfirmEntry.
BOOL CScrewTableAdmin::AddEntry()
{
    const int row = m_entries.GetRowCount();
    m_entries.SetRowCount(row + 1);
    CString index;
    index.Format("%d", row);
    m_entries.SetItemText(row, 0, index);
    RECT cell{};
    if (m_entries.GetCellRect(row, 1, &cell))
        m_editor.MoveWindow(cell.left, cell.top, cell.right - cell.left + 1, cell.bottom - cell.top + 1);
    m_editor.ShowWindow(SW_SHOW);
    m_editor.SetFocus();
    RecomputeMarkerRows();
    m_marker.MoveToRow(0, row - 1, 0);
    EnableButtons(176);
    return FALSE;
}

// Needs an open AddEntry: the last row is taken as the one being edited and its value is
// overwritten unconditionally. The text must be read before EndEdit empties the editor.
BOOL CScrewTableAdmin::ConfirmEntry()
{
    m_currentRow = m_entries.GetRowCount() - 1;
    CString text;
    m_editor.GetWindowText(text);
    m_entries.SetItemText(m_currentRow, 1, text);
    RecomputeMarkerRows();
    EndEdit();
    return TRUE;
}

BOOL CScrewTableAdmin::EndEdit()
{
    m_editor.SetWindowText("");
    m_editor.ShowWindow(SW_HIDE);
    EnableButtons(255);
    return TRUE;
}

// IsWindowVisible also looks at the parents, so an open editor in a hidden dialog counts as not
// editing.
BOOL CScrewTableAdmin::IsEditing() const
{
    return m_editor.GetSafeHwnd() && m_editor.IsWindowVisible();
}

// Takes back the row that AddEntry appended but leaves the editor visible. It has to come before
// EndEdit: once the editor is hidden this returns FALSE and the row stays.
BOOL CScrewTableAdmin::CancelEntry()
{
    if (!IsEditing())
        return FALSE;
    m_entries.SetRowCount(m_entries.GetRowCount() - 1);
    RecomputeMarkerRows();
    m_marker.MoveToRow(0, 0, 0);
    return TRUE;
}

void CScrewTableAdmin::DeleteEntry()
{
    const int rows = m_entries.GetRowCount();
    if (rows <= 1 || m_currentRow < 1)
        return;
    // Only the values move up; the index column keeps its numbers, so they stay consecutive. With
    // rows = 4 and row 2 current, row 3's value goes to row 2 and the last row is dropped.
    for (int r = m_currentRow; r + 1 < rows; ++r)
        m_entries.SetItemText(r, 1, m_entries.GetItemText(r + 1, 1));
    m_entries.SetRowCount(rows - 1);
    RecomputeMarkerRows();
    // When the last row was deleted, the row above becomes current: with rows = 4, row 3 turns
    // into 2. Deleting the sole entry gives 0, no row chosen.
    if (m_currentRow >= rows - 1) {
        m_currentRow = rows - 2;
        MoveMarkerToCurrent();
    }
    // 247 is 255 without bit 8 and is sent when no entry is left.
    EnableButtons(m_entries.GetRowCount() <= 1 ? 247 : 255);
}

// Kinds 0 and 1 step forward and back and wrap around the data rows: with last = 3, forward from 3
// gives 1 and back from 1 gives 3. Kind 2 clears the choice and shows the marker without moving
// it; other values do nothing.
void CScrewTableAdmin::MoveCursor(int kind)
{
    const int last = m_entries.GetRowCount() - 1;
    switch (kind) {
    case 0:
        m_currentRow = m_currentRow >= last ? 1 : m_currentRow + 1;
        break;
    case 1:
        m_currentRow = m_currentRow <= 1 ? last : m_currentRow - 1;
        break;
    case 2:
        m_currentRow = 0;
        m_marker.Show(SW_SHOW);
        break;
    default:
        return;
    }
    MoveMarkerToCurrent();
}

}  // namespace Trimpage
