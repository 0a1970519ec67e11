// CChangePwdDlg: the modal dialog (template 204) that changes the password of an access level:
// the old password (not asked when the caller says so), the new one and its confirmation. OK or
// Enter walks through the three fields (old, new, confirmation) before it submits; a submit
// checks the old password and stores the new one through the configuration store (cockpit.xdb),
// which keeps the passwords. The dialog always closes with IDOK after a submit; the result says
// whether a password was stored. The typed texts are wiped from the dialog's strings and edit
// controls after the submit. On the stack of the control's key handling, user-interface thread.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

class CChangePwdDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 204;
    static constexpr int kOldPasswordEdit = 208;
    static constexpr int kNewPasswordEdit = 209;
    static constexpr int kOldPasswordLabel = 210;
    static constexpr int kNewPasswordLabel = 211;
    static constexpr int kConfirmationEdit = 212;
    static constexpr int kConfirmationLabel = 213;

    // Entry steps: the field that OK moves on from.
    enum EntryStep : WORD { kStepOld = 0, kStepNew = 1, kStepConfirmation = 2 };

    explicit CChangePwdDlg(CWnd* parent = nullptr);
    ~CChangePwdDlg() override;
    CChangePwdDlg(const CChangePwdDlg&) = delete;
    CChangePwdDlg& operator=(const CChangePwdDlg&) = delete;

    // The template as the dialog is made from it (217 x 106 dialog units).
    static platform::DialogTemplate MakeTemplate();

    // The access-level word whose password changes (both service levels change the
    // administrator's).
    void SetLevel(DWORD level) { m_dwLevel = level; }
    // Non-zero: the old password is neither asked for nor tested.
    void SetNoOldPassword(int noOldPassword) { m_bNoOldPassword = noOldPassword; }
    // 1 when the new password was stored.
    int GetPasswordChanged() const { return m_bChanged; }

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnSetFocusNewPassword();
    afx_msg void OnSetFocusConfirmation();
    DECLARE_MESSAGE_MAP()

private:
    // Moves the entry step forward to `step` (never back).
    void EnterStep(WORD step);
    // Checks the old password and stores the new one; true when it was stored.
    bool StorePassword();
    void WipeTypedTexts();

    int m_bNoOldPassword = 0;
    int m_bChanged = 0;
    WORD m_nStep = kStepOld;
    DWORD m_dwLevel = 0;  // access-level word
    CEdit m_editConfirmation;
    CEdit m_editOld;
    CEdit m_editNew;
    CString m_strNewPassword;
    CString m_strNewPasswordLabel;
    CString m_strOldPassword;
    CString m_strOldPasswordLabel;
    CString m_strConfirmationLabel;
    CString m_strConfirmation;
};
