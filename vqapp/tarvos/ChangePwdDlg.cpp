/*
 * Runs the modal dialog that replaces the password of one access level. A forward-only entry step,
 * driven by the focus notifications of the edit fields, decides whether OK moves to the next field
 * or submits. A submit reads the fields, lets StorePassword check and save through the
 * configuration store, wipes the typed texts and closes. The caller sets the level and the
 * old-password option before DoModal and reads GetPasswordChanged afterwards.
 */
#include "vqapp/tarvos/ChangePwdDlg.h"

#include "vqapp/tarvos/internal/TypedSecret.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

// Focus reached by Tab or mouse counts like focus moved by OK, so the step follows the user
// however a field is entered.
BEGIN_MESSAGE_MAP(CChangePwdDlg, CDialog)
ON_EN_SETFOCUS(CChangePwdDlg::kNewPasswordEdit, OnSetFocusNewPassword)
ON_EN_SETFOCUS(CChangePwdDlg::kConfirmationEdit, OnSetFocusConfirmation)
END_MESSAGE_MAP()

CChangePwdDlg::CChangePwdDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CChangePwdDlg::~CChangePwdDlg()
{
    WipeTypedSecret(m_strOldPassword);
    WipeTypedSecret(m_strNewPassword);
    WipeTypedSecret(m_strConfirmation);
}

platform::DialogTemplate CChangePwdDlg::MakeTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    dialog.cx = 217;
    dialog.cy = 106;
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.items = {
        DialogItem::LText("", kOldPasswordLabel, 9, 14, 88, 8),
        DialogItem::EditText(kOldPasswordEdit, 99, 11, 110, 14, ES_PASSWORD | ES_AUTOHSCROLL),
        DialogItem::LText("", kNewPasswordLabel, 9, 34, 88, 8),
        DialogItem::EditText(kNewPasswordEdit, 99, 31, 110, 14, ES_PASSWORD | ES_AUTOHSCROLL),
        DialogItem::LText("", kConfirmationLabel, 9, 54, 88, 8),
        DialogItem::EditText(kConfirmationEdit, 99, 51, 110, 14, ES_PASSWORD | ES_AUTOHSCROLL),
        DialogItem::DefPushButton("", IDOK, 57, 85, 50, 14),
        DialogItem::PushButton("", IDCANCEL, 124, 85, 50, 14),
    };
    return dialog;
}

INT_PTR CChangePwdDlg::DoModal()
{
    InitModalIndirect(MakeTemplate(), m_pParentWnd);
    return CDialog::DoModal();
}

// The first exchange, run by the base OnInitDialog, also binds the three CEdit members to their
// windows; they cannot be used before it.
void CChangePwdDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kConfirmationEdit, m_editConfirmation);
    DDX_Control(dx, kOldPasswordEdit, m_editOld);
    DDX_Control(dx, kNewPasswordEdit, m_editNew);
    DDX_Text(dx, kNewPasswordEdit, m_strNewPassword);
    DDX_Text(dx, kNewPasswordLabel, m_strNewPasswordLabel);
    DDX_Text(dx, kOldPasswordEdit, m_strOldPassword);
    DDX_Text(dx, kOldPasswordLabel, m_strOldPasswordLabel);
    DDX_Text(dx, kConfirmationLabel, m_strConfirmationLabel);
    DDX_Text(dx, kConfirmationEdit, m_strConfirmation);
}

BOOL CChangePwdDlg::OnInitDialog()
{
    SetWindowText(GetText("CHANGE_PASSWORD"));
    SetDlgItemText(IDOK, GetText("MENU_OK"));
    SetDlgItemText(IDCANCEL, GetText("MENU_CANCEL"));
    m_strOldPasswordLabel = GetText("OLD_PASSWORD");
    m_strNewPasswordLabel = GetText("NEW_PASSWORD");
    m_strConfirmationLabel = GetText("CONFIRM_PASSWORD");
    // Must follow the label texts, which it copies to the controls, and precede the use of
    // m_editOld and m_editNew below.
    CDialog::OnInitDialog();
    if (m_bNoOldPassword) {
        if (CWnd* label = GetDlgItem(kOldPasswordLabel))
            label->EnableWindow(FALSE);
        m_editOld.EnableWindow(FALSE);
        // Skips the old-password step, so the first OK leads to the confirmation and the second
        // submits.
        EnterStep(kStepNew);
        GotoDlgCtrl(&m_editNew);
        return FALSE;  // the focus is set
    }
    return TRUE;
}

// Going back to an earlier field keeps the step: after the confirmation has been reached, OK
// submits from any field.
void CChangePwdDlg::EnterStep(WORD step)
{
    if (step > m_nStep)
        m_nStep = step;
}

void CChangePwdDlg::OnSetFocusNewPassword()
{
    if (m_nStep == kStepOld)
        EnterStep(kStepNew);
}

// Advances only from the new-password step. A click straight from the old password into the
// confirmation leaves the step at 0, so the next OK leads to the new password first.
void CChangePwdDlg::OnSetFocusConfirmation()
{
    if (m_nStep == kStepNew)
        EnterStep(kStepConfirmation);
}

void CChangePwdDlg::OnOK()
{
    // OK and Enter lead through the fields first; only the confirmation submits.
    if (m_nStep == kStepOld) {
        // Moving the focus triggers OnSetFocusNewPassword, which advances the step; OnOK itself
        // does not change it.
        GotoDlgCtrl(&m_editNew);
        return;
    }
    if (m_nStep == kStepNew) {
        GotoDlgCtrl(&m_editConfirmation);
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // Set before the wipe, because StorePassword still needs the typed strings.
    m_bChanged = StorePassword() ? 1 : 0;
    WipeTypedTexts();
    EndDialog(IDOK);
}

bool CChangePwdDlg::StorePassword()
{
    // The store lives only for this submit; a store that does not open leaves the password.
    CVQXMLConfig config;
    if (!config.Open())
        return false;
    // With m_bNoOldPassword set, the store is not asked about the old password at all.
    const bool oldRight = m_bNoOldPassword != 0 || config.CheckPassword(m_dwLevel, m_strOldPassword.GetString());
    // A wrong old password and a confirmation that differs give the same answer, so the caller
    // cannot tell them apart.
    if (!oldRight || m_strNewPassword != m_strConfirmation)
        return false;
    // Save runs only after the level's password was set, and success needs both calls to answer
    // non-zero.
    return config.SetPasswordForLevel(m_dwLevel, m_strNewPassword.GetString()) != 0 && config.Save() != 0;
}

void CChangePwdDlg::WipeTypedTexts()
{
    WipeTypedSecret(m_strOldPassword);
    WipeTypedSecret(m_strNewPassword);
    WipeTypedSecret(m_strConfirmation);
    // The edit controls keep their own copies of the texts, so they are emptied separately.
    for (CEdit* edit : {&m_editOld, &m_editNew, &m_editConfirmation})
        edit->SetWindowText("");
}
