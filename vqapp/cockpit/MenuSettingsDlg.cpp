/*
 * Runs a settings page whose five rows can be worked by row cursor or by pointer. The template is
 * registered with blank captions; OnInitDialog fills in the texts and the combo entries. The
 * shared state is m_row: MoveRow and OnCommand set it and move the marker to match, and ToggleRow
 * uses it to pick the setting to flip. Settings pass between the controls and the public members
 * through DoDataExchange, so a pointer change reaches a member only after UpdateData(TRUE).
 */
#include "vqapp/cockpit/MenuSettingsDlg.h"

#include "platform/ui/ComboBox.h"
#include "vqdll/lexicon/Lexicon.h"

CMenuSettingsDlg::CMenuSettingsDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CMenuSettingsDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    page.cx = 280;
    page.cy = 150;
    page.fontName = "MS Sans Serif";
    // WS_GROUP on the first button of each radio pair, and on label 1106 after the last pair,
    // marks where a group ends. Without it the four buttons would exclude one another and
    // DDX_Radio would not count 0 or 1 within a pair.
    page.items = {
        DialogItem::LText("", 1107, 12, 2, 250, 16),
        DialogItem::CText(">", kFirstMarker, 2, 22, 8, 10),
        DialogItem::AutoCheckBox("", kHideUnused, 12, 22, 200, 10),
        DialogItem::CText(">", kFirstMarker + 1, 2, 36, 8, 10),
        DialogItem::AutoCheckBox("", kShowKeyCode, 12, 36, 200, 10),
        DialogItem::CText(">", kFirstMarker + 2, 2, 50, 8, 10),
        DialogItem::AutoRadioButton("", kEightButtons, 12, 50, 90, 10, WS_GROUP),
        DialogItem::AutoRadioButton("", kEightButtons + 1, 110, 50, 90, 10),
        DialogItem::CText(">", kFirstMarker + 3, 2, 64, 8, 10),
        DialogItem::AutoRadioButton("", kF1ToF8, 12, 64, 90, 10, WS_GROUP),
        DialogItem::AutoRadioButton("", kF1ToF8 + 1, 110, 64, 90, 10),
        DialogItem::CText(">", kFirstMarker + 4, 2, 80, 8, 10),
        DialogItem::LText("", 1106, 12, 80, 90, 10, WS_GROUP),
        DialogItem::ComboBox(kStartMenu, 110, 78, 100, 60),
    };
    platform::RegisterDialogTemplate(kTemplateId, page);
}

BOOL CMenuSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const struct {
        int id;
        const char* key;
    } texts[] = {{1107, "MENUBAR_HINT"},
                 {kHideUnused, "HIDE_UNUSED_BUTTONS"},
                 {kShowKeyCode, "SHOW_FKEY_CODE"},
                 {kEightButtons, "8BUTTONS"},
                 {kEightButtons + 1, "10BUTTONS"},
                 {kF1ToF8, "F1F8"},
                 {kF1ToF8 + 1, "F2F9"},
                 {1106, "MENU_START_POINT"}};
    for (const auto& text : texts)
        SetDlgItemText(text.id, GetText(text.key).GetString());
    // The order matters: the entry's index is the value of m_startMenu, 0 for main and 1 for
    // functions.
    for (const char* entry : {"START_MENU_MAIN", "START_MENU_FUNCTIONS"})
        SendDlgItemMessage(kStartMenu, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetText(entry).GetString()));
    SendDlgItemMessage(kStartMenu, CB_SETCURSEL, 0, 0);
    ShowMarker(0);
    // Steps from -1 to row 0, so ToggleRow has a row to work on from the start.
    MoveRow(1);
    return TRUE;
}

void CMenuSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kHideUnused, m_hideUnusedButtons);
    DDX_Check(dx, kShowKeyCode, m_showKeyCode);
    DDX_Radio(dx, kEightButtons, m_tenButtons);
    DDX_Radio(dx, kF1ToF8, m_keysF2ToF9);
    DDX_CBIndex(dx, kStartMenu, m_startMenu);
}

void CMenuSettingsDlg::ShowMarker(int row)
{
    for (int r = 0; r < 5; ++r) {
        if (CWnd* marker = GetDlgItem(kFirstMarker + r))
            marker->ShowWindow(r == row ? SW_SHOW : SW_HIDE);
    }
}

void CMenuSettingsDlg::MoveRow(int direction)
{
    // Forwards, row 4 wraps to 0; backwards, row 0 wraps to 4. From -1 the result is 0 or 4
    // likewise.
    if (direction == 1)
        m_row = (m_row < 0 || m_row > 3) ? 0 : m_row + 1;
    else
        m_row = m_row <= 0 ? 4 : m_row - 1;
    ShowMarker(m_row);
}

void CMenuSettingsDlg::ToggleRow()
{
    if (m_row < 0)
        return;
    // Reads the controls first; otherwise the write-back at the end would undo pointer changes not
    // yet in the members.
    UpdateData(TRUE);
    switch (m_row) {
    case 0:
        m_hideUnusedButtons = !m_hideUnusedButtons;
        break;
    case 1:
        m_showKeyCode = !m_showKeyCode;
        break;
    case 2:
        m_tenButtons = m_tenButtons == 1 ? 0 : 1;
        break;
    case 3:
        m_keysF2ToF9 = m_keysF2ToF9 == 1 ? 0 : 1;
        break;
    default:
        m_startMenu = m_startMenu == 1 ? 0 : 1;
        break;
    }
    UpdateData(FALSE);
}

BOOL CMenuSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    int row = -1;
    // Relies on the ids running from 1099 to 1104 without a gap: 1102 gives row 2, 1104 gives row
    // 3.
    if (code == BN_CLICKED && id >= kHideUnused && id <= kF1ToF8 + 1)
        row = id == kHideUnused ? 0 : id == kShowKeyCode ? 1 : id <= kEightButtons + 1 ? 2 : 3;
    else if (code == CBN_DROPDOWN && id == kStartMenu)
        row = 4;
    if (row >= 0) {
        m_row = row;
        ShowMarker(row);
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CMenuSettingsDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
        if (msg->wParam >= VK_F1 && msg->wParam <= VK_F8) {
            if (CWnd* main = AfxGetMainWnd())
                main->PreTranslateMessage(msg);
            // Swallowed even without a main window, so the focused control never acts on the key,
            // as a combo box would on F4.
            return TRUE;
        }
        // Standard dialog handling would turn these keys into IDOK and IDCANCEL.
        if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)
            return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
