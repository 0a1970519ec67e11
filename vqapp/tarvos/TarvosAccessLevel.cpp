// The access level chosen from the control's access menu and the password of the current level:
// a lower level is granted at once, the current or a higher one only with its password (asked by
// the access level dialog); every change goes to the container (NewAccessLevel) and to the page
// windows of the screen, and a message box tells the user the outcome. Passwords are checked and
// stored only by the dialogs through the configuration store; nothing here sees one.
#include "platform/core/MessageBox.h"
#include "vqapp/tarvos/ChangeAccessLevelDlg.h"
#include "vqapp/tarvos/ChangePwdDlg.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

constexpr char kAccessBoxCaption[] = "Korvel Cockpit";

}  // namespace

void CTarvosCtrl::RequestAccessLevel(int requested)
{
    static constexpr char kFunction[] = "CTarvosCtrl::ChooseAccessLevel";
    const CString requestedName = CAccessLevel::Name(requested);
    int granted = requested;
    bool withPassword = false;  // a lower level needs no password
    if (requested >= m_access.Level()) {
        CChangeAccessLevelDlg dialog(this);
        dialog.m_strCurrentLevel = CAccessLevel::Name(m_access.Level());
        dialog.m_strNewLevel = requestedName;
        dialog.SetNewLevel(static_cast<DWORD>(requested));
        if (dialog.DoModal() != IDOK)
            return;
        if (!dialog.GetPasswordAccepted()) {
            ::MessageBox(GetSafeHwnd(), GetText("PASSWORD_REJECTED"), kAccessBoxCaption, MB_OK | MB_ICONERROR);
            TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "Tarvos.ocx: WARNING: Wrong password (%s)!",
                            requestedName.GetString());
            return;
        }
        granted = static_cast<int>(dialog.GetNewLevel());
        withPassword = true;  // the password of the level was given
    }
    m_access.Grant(granted, withPassword);
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireNewAccessLevel(accessLevel=%ld)", static_cast<long>(granted));
    FireNewAccessLevel(granted);
    m_systemConfiguration.BroadcastAccessLevel(granted);
    ::MessageBox(GetSafeHwnd(), GetText("CURRENT_LEVEL") + ": " + requestedName, kAccessBoxCaption,
                 MB_OK | MB_ICONINFORMATION);
}

void CTarvosCtrl::ChangePassword()
{
    CChangePwdDlg dialog(this);
    dialog.SetLevel(static_cast<DWORD>(m_access.Level()));
    dialog.SetNoOldPassword(m_access.LoweredWithoutPassword() ? 1 : 0);
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.GetPasswordChanged())
        ::MessageBox(GetSafeHwnd(), GetText("NEW_PASSWORD_ACCEPTED"), kAccessBoxCaption, MB_OK | MB_ICONINFORMATION);
    else
        ::MessageBox(GetSafeHwnd(), GetText("NEW_PASSWORD_REJECTED"), kAccessBoxCaption, MB_OK | MB_ICONERROR);
}
