/*
 * Shows and edits a table of eight NC levels against four system levels as columns of radio
 * buttons. Opening the page sets defaults, loads the stored table over them and applies the order
 * rule; a click or key step then changes one column and applies the rule again. The buttons and
 * m_table hold the same state twice: ApplyLevelOrder starts by reading the buttons, so a change
 * made in m_table must be written to them first.
 */
#include "vqapp/cockpit/SinumerikSettingsDlg.h"

#include "vqapp/cockpit/AccessLevelTexts.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kHeading = 1152;
constexpr int kRowHeadings[4] = {1108, 1109, 1110, 1111};
constexpr int kColumnHeadings[8] = {1151, 1150, 1149, 1148, 1147, 1146, 1145, 1154};  // NC levels 7 to 0

}  // namespace

CSinumerikSettingsDlg::CSinumerikSettingsDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CSinumerikSettingsDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    page.cx = 260;
    page.cy = 110;
    page.fontName = "MS Sans Serif";
    page.items.push_back(DialogItem::LText("", kHeading, 4, 2, 250, 10));
    for (int column = 0; column < 8; ++column) {
        const int x = 80 + column * 22;
        page.items.push_back(DialogItem::CText("v", kFirstPicture + column, x, 14, 12, 8));
        page.items.push_back(DialogItem::CText(std::to_string(7 - column), kColumnHeadings[column], x, 24, 12, 8));
        for (int j = 0; j < 4; ++j) {
            const int ncLevel = 7 - column;
            // WS_GROUP on j 0 makes each column a group of its own, which DDX_Radio needs to turn
            // the checked button into a level from 0 to 3. Level 3 is drawn at the top.
            page.items.push_back(DialogItem::RadioButton("", ButtonId(ncLevel, j), x + 2, 36 + (3 - j) * 16, 10, 10,
                                                         j == 0 ? WS_GROUP : 0));
        }
    }
    for (int j = 0; j < 4; ++j)
        page.items.push_back(DialogItem::LText("", kRowHeadings[j], 4, 36 + (3 - j) * 16, 72, 10));
    platform::RegisterDialogTemplate(kTemplateId, page);
}

BOOL CSinumerikSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int j = 0; j < 4; ++j)
        SetDlgItemText(kRowHeadings[j], GetText(kLevelTexts[j]).GetString());
    SetDlgItemText(kHeading, GetText("SINUMERIK_ACCESSLEVEL").GetString());
    for (int k = 0; k < 8; ++k) {
        for (int j = 0; j < 4; ++j)
            m_buttons[static_cast<size_t>(k)][static_cast<size_t>(j)] = GetDlgItem(ButtonId(k, j));
        m_pictures[static_cast<size_t>(k)] = GetDlgItem(kFirstPicture + k);
    }
    // Indexed by NC level, so NC level 0 gets 3 and NC level 7 gets 0. The buttons must show these
    // values before the load: if the store does not open, ApplyLevelOrder reads them back as the
    // page's table.
    m_table = {3, 3, 3, 2, 1, 1, 0, 0};
    UpdateData(FALSE);
    LoadTable();
    ApplyLevelOrder();
    // A stored table that breaks the order is shown raised to it; that is the page's reading, not
    // an edit: only what the operator changes from here on is written back.
    if (m_stored)
        m_stored = m_table;
    m_mark = -1;
    MoveMark(1);
    return TRUE;
}

void CSinumerikSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int k = 0; k < 8; ++k)
        DDX_Radio(dx, ButtonId(k, 0), m_table[static_cast<size_t>(k)]);
}

BOOL CSinumerikSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id >= ButtonId(7, 0) && id <= ButtonId(0, 3)) {
        ApplyLevelOrder();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Walks from NC level 6 to 0 with the highest level met so far as the floor; NC level 7 has no
// column before it and keeps all its buttons.
void CSinumerikSettingsDlg::ApplyLevelOrder()
{
    UpdateData(TRUE);
    int floor = 0;
    for (int k = 6; k >= 0; --k) {
        floor = std::max(floor, m_table[static_cast<size_t>(k + 1)]);
        for (int j = 0; j < 4; ++j) {
            CWnd* button = m_buttons[static_cast<size_t>(k)][static_cast<size_t>(j)];
            if (button == nullptr)
                continue;
            if (j < floor) {
                // j rises, so a level that is too low is carried up one step per pass until it
                // reaches the floor: with floor 2, level 0 becomes 1 at j 0 and 2 at j 1.
                if (m_table[static_cast<size_t>(k)] == j) {
                    ++m_table[static_cast<size_t>(k)];
                    UpdateData(FALSE);
                }
                button->EnableWindow(FALSE);
                button->ShowWindow(SW_HIDE);
            } else if (k >= 2) {
                button->EnableWindow(TRUE);
                button->ShowWindow(SW_SHOW);
            } else {
                button->EnableWindow(FALSE);
                button->ShowWindow(j == 3 ? SW_SHOW : SW_HIDE);
            }
        }
    }
}

void CSinumerikSettingsDlg::Up()
{
    UpdateData(TRUE);
    int& level = m_table[static_cast<size_t>(7 - m_mark)];
    level = std::min(3, level + 1);
    // ApplyLevelOrder reads the buttons first, so without this the new level would be lost.
    UpdateData(FALSE);
    ApplyLevelOrder();
}

void CSinumerikSettingsDlg::Down()
{
    UpdateData(TRUE);
    const size_t k = static_cast<size_t>(7 - m_mark);
    // 4 stands for no enabled button; no level exceeds it, so the column then stays as it is.
    int lowest = 4;
    for (int j = 3; j >= 0; --j) {
        if (m_buttons[k][static_cast<size_t>(j)] && m_buttons[k][static_cast<size_t>(j)]->IsWindowEnabled())
            lowest = j;
    }
    if (m_table[k] > lowest)
        --m_table[k];
    UpdateData(FALSE);
    ApplyLevelOrder();
}

bool CSinumerikSettingsDlg::MoveMark(int forward)
{
    bool wrapped = false;
    if (forward) {
        // Marks 0 to 5 are NC levels 7 to 2; the disabled columns of levels 1 and 0 are left out.
        if (++m_mark > 5) {
            m_mark = 0;
            wrapped = true;
        }
    } else if (--m_mark < 0) {
        m_mark = 5;
        wrapped = true;
    }
    ShowMark(1);
    return wrapped;
}

void CSinumerikSettingsDlg::ShowMark(int show)
{
    for (size_t i = 0; i < m_pictures.size(); ++i) {
        if (m_pictures[i])
            m_pictures[i]->ShowWindow(show && static_cast<int>(i) == m_mark ? SW_SHOW : SW_HIDE);
    }
}

void CSinumerikSettingsDlg::ResetMark()
{
    m_mark = 0;
    ShowMark(1);
}

void CSinumerikSettingsDlg::LoadTable()
{
    CVQXMLConfig config;
    if (!config.Open())
        return;
    if (config.GetString("system_4700\\pwd", "S", "").IsEmpty()) {
        // SaveTable opens the store itself, so this one is closed first. On a first load m_stored
        // is empty and equals no table, so the defaults are written.
        config.Close();
        SaveTable();
        if (!config.Open())
            return;
    }
    if (config.GetStartRightsTable(m_table.data(), static_cast<int>(m_table.size())))
        m_stored = m_table;
    UpdateData(FALSE);
}

void CSinumerikSettingsDlg::SaveTable()
{
    CSettingsSaveReport report;
    SaveTable(report);
}

void CSinumerikSettingsDlg::SaveTable(CSettingsSaveReport& report)
{
    if (m_stored == m_table)
        return;  // unchanged since it was read or written
    CVQXMLConfig config;
    // m_stored changes only when all three steps succeed; after a failure the table still counts
    // as changed and the next save tries again.
    if (config.Open() && config.SetStartRightsTable(m_table.data(), static_cast<int>(m_table.size())) && config.Save())
        m_stored = m_table;
    else
        report.Failed("the NC access-level table", config.GetErrorText());
}
