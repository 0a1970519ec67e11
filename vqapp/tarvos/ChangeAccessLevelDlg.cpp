/*
 * Runs the modal password prompt for an access level and leaves the outcome in the object for the
 * caller to read. DoModal builds the template in memory, OnInitDialog loads the label texts, and
 * DoDataExchange carries strings to and from the controls. OnOK checks the typed text against the
 * configuration store, wipes it and closes. The caller must set the level and both level names
 * before DoModal.
 */
#include "vqapp/tarvos/ChangeAccessLevelDlg.h"

#include "platform/ui/Edit.h"
#include "vqapp/tarvos/internal/TypedSecret.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

CChangeAccessLevelDlg::CChangeAccessLevelDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

// Covers the ways out that bypass OnOK, such as Cancel.
CChangeAccessLevelDlg::~CChangeAccessLevelDlg()
{
    WipeTypedSecret(m_strPassword);
}

platform::DialogTemplate CChangeAccessLevelDlg::MakeTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    dialog.cx = 213;
    dialog.cy = 102;
    dialog.fontName = "MS Sans Serif";
    dialog.fontPoints = 8;
    dialog.items = {
        DialogItem::LText("", kCurrentLevelLabel, 15, 10, 78, 8),
        DialogItem::LText("", kCurrentLevelName, 95, 10, 105, 8),
        DialogItem::LText("", kNewLevelLabel, 15, 27, 78, 8),
        DialogItem::LText("", kNewLevelName, 95, 27, 105, 8),
        DialogItem::LText("", kPasswordLabel, 15, 45, 78, 8),
        DialogItem::EditText(kPasswordEdit, 95, 43, 105, 14, ES_PASSWORD | ES_AUTOHSCROLL),
        DialogItem::DefPushButton("OK", IDOK, 47, 80, 50, 14),
        DialogItem::PushButton("Abbrechen", IDCANCEL, 116, 80, 50, 14),
    };
    return dialog;
}

INT_PTR CChangeAccessLevelDlg::DoModal()
{
    InitModalIndirect(MakeTemplate(), m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CChangeAccessLevelDlg::OnInitDialog()
{
    SetWindowText(GetText("CHANGE_ACCESS_LEVEL"));
    m_strCurrentLevelLabel = GetText("CURRENT_LEVEL");
    m_strNewLevelLabel = GetText("NEW_LEVEL");
    m_strPasswordLabel = GetText("PASSWORD");
    // The base class runs DoDataExchange towards the controls, so the labels must be loaded before
    // this call or they would appear empty.
    CDialog::OnInitDialog();  // the controls from the strings
    return TRUE;
}

void CChangeAccessLevelDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kCurrentLevelName, m_strCurrentLevel);
    DDX_Text(dx, kCurrentLevelLabel, m_strCurrentLevelLabel);
    DDX_Text(dx, kNewLevelName, m_strNewLevel);
    DDX_Text(dx, kNewLevelLabel, m_strNewLevelLabel);
    DDX_Text(dx, kPasswordEdit, m_strPassword);
    DDX_Text(dx, kPasswordLabel, m_strPasswordLabel);
}

void CChangeAccessLevelDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Reset first, so a store that does not open counts as a rejection.
    m_nResult = 0;
    {
        // The store lives only for the check; a store that does not open rejects the password.
        CVQXMLConfig config;
        if (config.Open())
            m_nResult = config.CheckPassword(m_dwNewLevel, m_strPassword.GetString()) ? 1 : 0;
    }
    WipeTypedSecret(m_strPassword);
    // The edit control holds its own copy of the text, which wiping the string does not touch.
    SetDlgItemText(kPasswordEdit, "");
    // IDOK is returned for a rejected password too; only GetPasswordAccepted tells the two apart.
    EndDialog(IDOK);
}
