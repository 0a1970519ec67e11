// CChangeAccessLevelDlg: the modal dialog (template 203) that asks for the password of an access
// level at or above the current one. The caller names the current and the requested level and
// gives the requested level word; OK checks the typed password through the configuration store
// (cockpit.xdb), which keeps the passwords and may grant another level than the one asked for
// (the fixed service password typed for 0x05000000 grants 0x04000000). The dialog keeps no
// password: the typed text is wiped from its string and its edit control after the check.
// On the stack of the control's key handling, user-interface thread.
#pragma once

#include "platform/ui/Dialog.h"

class CChangeAccessLevelDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 203;
    static constexpr int kPasswordEdit = 202;
    static constexpr int kCurrentLevelLabel = 203;
    static constexpr int kCurrentLevelName = 204;
    static constexpr int kNewLevelLabel = 205;
    static constexpr int kNewLevelName = 206;
    static constexpr int kPasswordLabel = 207;

    explicit CChangeAccessLevelDlg(CWnd* parent = nullptr);
    ~CChangeAccessLevelDlg() override;
    CChangeAccessLevelDlg(const CChangeAccessLevelDlg&) = delete;
    CChangeAccessLevelDlg& operator=(const CChangeAccessLevelDlg&) = delete;

    // The template as the dialog is made from it (213 x 102 dialog units).
    static platform::DialogTemplate MakeTemplate();

    // The level asked for (in) and the level granted (out, after an accepted password).
    void SetNewLevel(DWORD level) { m_dwNewLevel = level; }
    DWORD GetNewLevel() const { return m_dwNewLevel; }
    // Non-zero when the store accepted the password; 0 after construction, after Cancel and when
    // the store did not open.
    int GetPasswordAccepted() const { return m_nResult; }

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // The level names shown in controls 204 and 206, set by the caller before the dialog runs.
    CString m_strCurrentLevel;
    CString m_strNewLevel;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    int m_nResult = 0;
    DWORD m_dwNewLevel = 0;  // access-level word
    CString m_strCurrentLevelLabel;
    CString m_strNewLevelLabel;
    CString m_strPassword;  // the typed password, only between OK and the check
    CString m_strPasswordLabel;
};
