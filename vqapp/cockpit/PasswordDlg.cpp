/*
 * Builds and evaluates a prompt for the password of one access level. SetLevel must come before
 * the dialog opens, because OnInitDialog copies the level's name into the label; the data exchange
 * leaves the typed text in m_password for CheckPassword, which opens the configuration afresh on
 * each call.
 */
#include "vqapp/cockpit/PasswordDlg.h"

#include "platform/ui/Edit.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

CPasswordDlg::CPasswordDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CPasswordDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate shape;
    shape.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    shape.cx = 186;
    shape.cy = 86;
    shape.fontName = "MS Sans Serif";
    shape.fontPoints = 8;
    shape.items = {
        DialogItem::LText("", kDescription, 7, 7, 172, 18),
        DialogItem::LText("", kLevelName, 7, 28, 172, 10),
        DialogItem::EditText(kPasswordEdit, 7, 42, 172, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER),
        DialogItem::DefPushButton("OK", IDOK, 68, 64, 50, 15),
    };
    platform::RegisterDialogTemplate(kTemplateId, shape);
}

void CPasswordDlg::SetLevel(const CString& levelName, DWORD level)
{
    m_levelName = levelName;
    m_level = level;
}

int CPasswordDlg::CheckPassword() const
{
    CVQXMLConfig config;
    if (!config.Open())
        return 0;
    // The call gets a copy, so m_level stays as SetLevel left it whatever happens to the argument,
    // and the method can be const.
    DWORD level = m_level;
    return config.CheckPassword(level, m_password.GetString()) ? 1 : 0;
}

BOOL CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(GetText("PASSWORD_HEADER"));
    SetDlgItemText(kDescription, GetText("PASSWORD_DESCRIPTION"));
    SetDlgItemText(kLevelName, m_levelName);
    return TRUE;
}

void CPasswordDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kPasswordEdit, m_password);
}
