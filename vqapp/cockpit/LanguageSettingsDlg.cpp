/*
 * Offers the available languages as radio buttons and keeps two values, the selected index and the
 * OPC flag. OnInitDialog loads the names, and SetLanguage and Step work on that list, so both
 * depend on it having run. UpdateData moves values between members and controls, which is why Step
 * reads the controls before it changes a member and writes them back afterwards.
 */
#include "vqapp/cockpit/LanguageSettingsDlg.h"

#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>

CLanguageSettingsDlg::CLanguageSettingsDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CLanguageSettingsDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate page;
    page.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    page.cx = 280;
    page.cy = 150;
    page.fontName = "MS Sans Serif";
    page.items = {
        DialogItem::CText(">", kMarkCheckBox, 2, 4, 8, 10),
        DialogItem::AutoCheckBox("", kUseOpcLanguage, 12, 4, 200, 10),
        DialogItem::CText(">", kMarkLanguages, 2, 20, 8, 10),
    };
    // Two columns of six: i = 7 lands at x 12 + 130 = 142 and y 20 + 14 = 34. Only the first
    // button has WS_GROUP, which makes all twelve one group for DDX_Radio.
    for (int i = 0; i < kMaxLanguages; ++i) {
        page.items.push_back(DialogItem::AutoRadioButton("", kFirstLanguage + i, 12 + (i / 6) * 130, 20 + (i % 6) * 14,
                                                         120, 10, i == 0 ? WS_GROUP : 0));
    }
    platform::RegisterDialogTemplate(kTemplateId, page);
}

BOOL CLanguageSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString names;
    GetLanguageNames(names, '#');
    m_names.clear();
    // Splits the text at '#'. The last part has no separator after it, and an empty text still
    // yields one empty name, so m_names.front() below exists in either case.
    for (int start = 0;;) {
        const int end = names.Find('#', start);
        if (end < 0) {
            m_names.push_back(names.Mid(start));
            break;
        }
        m_names.push_back(names.Mid(start, end - start));
        start = end + 1;
    }
    SetDlgItemText(kUseOpcLanguage, GetText("USE_OPC_LANGUAGE").GetString());
    m_selectedIndex = 0;
    m_selectedName = m_names.front();
    m_shownLanguages = std::min(static_cast<int>(m_names.size()), kMaxLanguages);
    for (int i = 0; i < kMaxLanguages; ++i) {
        if (i < m_shownLanguages)
            SetDlgItemText(kFirstLanguage + i, m_names[static_cast<size_t>(i)].GetString());
        else if (CWnd* button = GetDlgItem(kFirstLanguage + i))
            button->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    // Jump flips the mark, so starting from 2 leaves it on the check box with the matching arrow
    // shown.
    m_jumpMark = 2;
    Jump();
    return TRUE;
}

void CLanguageSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, kFirstLanguage, m_selectedIndex);
    DDX_Check(dx, kUseOpcLanguage, m_useOpcLanguage);
}

void CLanguageSettingsDlg::SetLanguage(const CString& name, int useOpcLanguage)
{
    for (int i = 0; i < m_shownLanguages; ++i) {
        if (m_names[static_cast<size_t>(i)] == name) {
            m_selectedIndex = i;
            m_selectedName = name;
            m_useOpcLanguage = useOpcLanguage;
            UpdateData(FALSE);
            OnClickedUseOpcLanguage();
            return;
        }
    }
}

CString CLanguageSettingsDlg::GetSelectedLanguage()
{
    UpdateData(TRUE);
    if (m_selectedIndex < 0 || m_selectedIndex >= m_shownLanguages)
        return CString();
    CString caption;
    GetDlgItemText(kFirstLanguage + m_selectedIndex, caption);
    return caption;
}

int CLanguageSettingsDlg::GetUseOpcLanguage()
{
    UpdateData(TRUE);
    return m_useOpcLanguage;
}

// On the language group the index wraps both ways: with 4 languages, index 0 and delta -1 give (0
// - 1 + 4) % 4 = 3. On the check box either direction toggles it.
void CLanguageSettingsDlg::Step(int delta)
{
    if (m_jumpMark == 2) {
        if (m_shownLanguages == 0)
            return;
        UpdateData(TRUE);
        m_selectedIndex = ((m_selectedIndex < 0 ? 0 : m_selectedIndex) + delta + m_shownLanguages) % m_shownLanguages;
        m_selectedName = m_names[static_cast<size_t>(m_selectedIndex)];
        UpdateData(FALSE);
        return;
    }
    UpdateData(TRUE);
    m_useOpcLanguage = m_useOpcLanguage ? 0 : 1;
    UpdateData(FALSE);
    OnClickedUseOpcLanguage();
}

void CLanguageSettingsDlg::Jump()
{
    m_jumpMark = m_jumpMark == 1 ? 2 : 1;
    if (CWnd* mark = GetDlgItem(kMarkCheckBox))
        mark->ShowWindow(m_jumpMark == 1 ? SW_SHOW : SW_HIDE);
    if (CWnd* mark = GetDlgItem(kMarkLanguages))
        mark->ShowWindow(m_jumpMark == 2 ? SW_SHOW : SW_HIDE);
}

// Greys the language buttons while the OPC language is followed. SetLanguage and Step call it
// themselves, because a check box changed by UpdateData sends no BN_CLICKED.
void CLanguageSettingsDlg::OnClickedUseOpcLanguage()
{
    UpdateData(TRUE);
    for (int i = 0; i < m_shownLanguages; ++i) {
        if (CWnd* button = GetDlgItem(kFirstLanguage + i))
            button->EnableWindow(m_useOpcLanguage == 0);
    }
}

BOOL CLanguageSettingsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kUseOpcLanguage) {
        OnClickedUseOpcLanguage();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// F1 to F8 go to the main window and end here whatever it returns. Enter and Escape are swallowed
// so that they do not act as OK or Cancel on this child page.
BOOL CLanguageSettingsDlg::PreTranslateMessage(MSG* msg)
{
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP)) {
        if (msg->wParam >= VK_F1 && msg->wParam <= VK_F8) {
            if (CWnd* main = AfxGetMainWnd())
                main->PreTranslateMessage(msg);
            return TRUE;
        }
        if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)
            return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
