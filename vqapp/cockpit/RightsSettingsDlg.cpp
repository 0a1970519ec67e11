/*
 * Runs a settings page with two faces: a password check box and start level, or, with the NC's
 * rights in use, the table page m_table over the same area. m_jumpMark tells what Up, Down and
 * Jump work on: 1 to 3 for the page's own fields, 0 for the table. Up and Down read the controls
 * into the members before changing one and write them back afterwards, so mouse input is kept.
 * m_loaded holds the last loaded or saved setting, and SaveSettings writes the entry only when
 * Shown differs from it.
 */
#include "vqapp/cockpit/RightsSettingsDlg.h"

#include "platform/ui/Button.h"
#include "vqapp/cockpit/AccessLevelTexts.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/AccessLevel.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

CRightsSettingsDlg::CRightsSettingsDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CRightsSettingsDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    page.cx = 280;
    page.cy = 150;
    page.fontName = "MS Sans Serif";
    page.items = {
        DialogItem::CText(">", kPictureNcRights, 2, 4, 8, 10),
        DialogItem::AutoCheckBox("", kUseNcRights, 12, 4, 200, 10),
        DialogItem::CText(">", kPicturePassword, 2, 18, 8, 10),
        DialogItem::AutoCheckBox("", kAskForPassword, 12, 18, 200, 10),
        DialogItem::LText("", kSeparator, 12, 32, 250, 1),
        DialogItem::CText(">", kPictureLevel, 2, 38, 8, 10),
        DialogItem::LText("", kLevelHeading, 12, 38, 200, 10),
        DialogItem::AutoRadioButton("", kFirstLevel, 20, 52, 120, 10, WS_GROUP),
        DialogItem::AutoRadioButton("", kFirstLevel + 1, 20, 64, 120, 10),
        DialogItem::AutoRadioButton("", kFirstLevel + 2, 20, 76, 120, 10),
        DialogItem::AutoRadioButton("", kFirstLevel + 3, 20, 88, 120, 10),
    };
    platform::RegisterDialogTemplate(kTemplateId, page);
    CSinumerikSettingsDlg::RegisterTemplate();
}

BOOL CRightsSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_useNcRights = 0;
    m_askForPassword = kDefaultPasswordAtStart ? 1 : 0;
    m_startLevel = kDefaultStartLevel;
    // The table has to exist before LoadSettings, which may show it. It starts hidden below the
    // first check box, over the controls that ShowControls hides in its favour.
    if (m_table.Create(CSinumerikSettingsDlg::kTemplateId, this)) {
        CRect page;
        GetClientRect(&page);
        CRect table;
        m_table.GetWindowRect(&table);
        CRect box;
        GetDlgItem(kUseNcRights)->GetWindowRect(&box);
        ScreenToClient(&box);
        const int left = (page.Width() - table.Width()) / 2;
        m_table.MoveWindow(left, box.bottom, table.Width(), table.Height());
        m_table.ShowMark(0);
        m_table.ShowWindow(SW_HIDE);
    }
    SetDlgItemText(kUseNcRights, GetText("USE_SINUMERIK_RIGHTS").GetString());
    SetDlgItemText(kAskForPassword, GetText("ASK_FOR_PWD").GetString());
    SetDlgItemText(kLevelHeading, GetText("ACCESS_LEVEL_HEADER2").GetString());
    for (int j = 0; j < 4; ++j)
        SetDlgItemText(kFirstLevel + j, GetText(kLevelTexts[j]).GetString());
    ShowPicture(1);
    LoadSettings();
    UpdateData(FALSE);
    return TRUE;
}

void CRightsSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kAskForPassword, m_askForPassword);
    // The four radio buttons, starting with the WS_GROUP one, form a single group, so m_startLevel
    // is the index 0 to 3 of the ticked button.
    DDX_Radio(dx, kFirstLevel, m_startLevel);
    DDX_Check(dx, kUseNcRights, m_useNcRights);
}

BOOL CRightsSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (id == kUseNcRights) {
            OnClickedUseNcRights();
            return TRUE;
        }
        if (id == kAskForPassword || (id >= kFirstLevel && id <= kFirstLevel + 3)) {
            // A click here only moves the mark; the new value stays in the control until the next
            // UpdateData(TRUE) fetches it.
            m_jumpMark = id == kAskForPassword ? 2 : 3;
            ShowPicture(m_jumpMark);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRightsSettingsDlg::LoadSettings()
{
    CVQXMLConfig config;
    if (!config.Open())
        return;
    bool ncRights = m_useNcRights != 0;
    bool askForPassword = m_askForPassword != 0;
    int level = m_startLevel;
    config.GetStartLevel(ncRights, askForPassword, level);
    m_useNcRights = ncRights ? 1 : 0;
    m_askForPassword = askForPassword ? 1 : 0;
    m_startLevel = level;
    m_loaded = Shown();
    if (m_useNcRights && GetSafeHwnd()) {
        // OnClickedUseNcRights reads the controls back into the members, so the loaded values must
        // be in the controls first or they would be lost.
        UpdateData(FALSE);
        OnClickedUseNcRights();
    }
}

CRightsSettingsDlg::StartSetting CRightsSettingsDlg::Shown() const
{
    // With the NC's rights the password and the level are not part of the stored entry ("0S").
    if (m_useNcRights)
        return {true, false, kDefaultStartLevel};
    return {false, m_askForPassword != 0, m_startLevel};
}

void CRightsSettingsDlg::SaveSettings()
{
    CSettingsSaveReport report;
    SaveSettings(report);
}

void CRightsSettingsDlg::SaveSettings(CSettingsSaveReport& report)
{
    // Only a setting the operator changed is written: an unchanged page leaves the entry as it
    // is in the file (or missing), also when another program changed it meanwhile.
    if (UpdateData(TRUE) && Shown() != m_loaded) {
        CVQXMLConfig config;
        // The conditions run in order, so the file is saved only after it was opened and the entry
        // set. m_loaded moves on only after success; after a failure the difference remains and
        // the next call tries again.
        if (config.Open() && config.SetStartLevel(m_useNcRights != 0, m_askForPassword != 0, m_startLevel) &&
            config.Save())
            m_loaded = Shown();
        else
            report.Failed("the start access level", config.GetErrorText());
    }
    // The table is saved whatever became of the entry above.
    if (m_table.GetSafeHwnd())
        m_table.SaveTable(report);
}

void CRightsSettingsDlg::ShowPicture(int mark)
{
    // Mark 0 matches none of the three, so ShowPicture(0) hides them all.
    const int pictures[3] = {kPictureNcRights, kPicturePassword, kPictureLevel};
    for (int i = 0; i < 3; ++i) {
        if (CWnd* picture = GetDlgItem(pictures[i]))
            picture->ShowWindow(i + 1 == mark ? SW_SHOW : SW_HIDE);
    }
}

void CRightsSettingsDlg::ShowControls()
{
    const int nc = m_useNcRights ? SW_HIDE : SW_SHOW;
    for (int id :
         {kAskForPassword, kLevelHeading, kSeparator, kFirstLevel, kFirstLevel + 1, kFirstLevel + 2, kFirstLevel + 3}) {
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(nc);
    }
    if (m_table.GetSafeHwnd())
        m_table.ShowWindow(m_useNcRights ? SW_SHOW : SW_HIDE);
}

void CRightsSettingsDlg::OnClickedUseNcRights()
{
    m_jumpMark = 1;
    ShowPicture(1);
    UpdateData(TRUE);
    if (m_table.GetSafeHwnd()) {
        m_table.ResetMark();
        m_table.ShowMark(0);
    }
    ShowControls();
}

void CRightsSettingsDlg::ToggleNcRights()
{
    UpdateData(TRUE);
    m_useNcRights = m_useNcRights ? 0 : 1;
    // Sets the check box before the handler runs, since the handler's UpdateData(TRUE) would
    // otherwise undo the toggle.
    UpdateData(FALSE);
    OnClickedUseNcRights();
}

void CRightsSettingsDlg::UpOrDown(bool up)
{
    if (m_useNcRights) {
        if (m_jumpMark == 1)
            ToggleNcRights();
        else if (m_jumpMark == 0)
            up ? m_table.Up() : m_table.Down();
    } else if (m_jumpMark == 1) {
        ToggleNcRights();
    } else if (m_jumpMark == 2) {
        // Fetches the level as well, so that a mouse choice not yet in the members survives the
        // UpdateData(FALSE) at the end.
        UpdateData(TRUE);
        m_askForPassword = m_askForPassword ? 0 : 1;
    } else if (m_jumpMark == 3) {
        UpdateData(TRUE);
        // Wraps within 0 to 3: up from 3 gives 4 % 4 = 0, down from 0 gives 3 % 4 = 3. Adding 3
        // steps back without a negative remainder.
        m_startLevel = up ? (m_startLevel + 1) % 4 : (m_startLevel + 3) % 4;
    }
    UpdateData(FALSE);
}

void CRightsSettingsDlg::Up()
{
    UpOrDown(true);
}

void CRightsSettingsDlg::Down()
{
    UpOrDown(false);
}

void CRightsSettingsDlg::Jump(int forward)
{
    if (!m_useNcRights) {
        static constexpr int kForward[4] = {1, 2, 3, 1};  // by mark: 0 (unused), 1, 2, 3
        static constexpr int kBackward[4] = {1, 3, 1, 2};
        m_jumpMark = forward ? kForward[m_jumpMark] : kBackward[m_jumpMark];
        ShowPicture(m_jumpMark);
        return;
    }
    // From the check box the mark enters the table; going backward, the table's own mark is moved
    // once before it is shown.
    if (m_jumpMark == 1) {
        ShowPicture(0);
        if (!forward)
            m_table.MoveMark(0);
        m_table.ShowMark(1);
        m_jumpMark = 0;
        return;
    }
    // A non-zero result means that the mark leaves the table and returns to the check box;
    // otherwise it stays inside and m_jumpMark remains 0.
    if (m_table.MoveMark(forward)) {
        m_jumpMark = 1;
        m_table.ShowMark(0);
        if (!forward) {
            m_table.ResetMark();
            m_table.ShowMark(0);
        }
        ShowPicture(1);
    } else {
        m_jumpMark = 0;
        ShowPicture(0);
    }
}
