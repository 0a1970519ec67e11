// CPasswordDlg: the modal dialog that asks for the password of the start access level when the
// program starts (dialog 177). It names the level and checks the typed password against the
// stored one of the XML configuration. UI thread; made and run by the main dialog.
#pragma once

#include "platform/ui/Dialog.h"

class CPasswordDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 177;
    static constexpr int kPasswordEdit = 1084;
    static constexpr int kDescription = 1085;
    static constexpr int kLevelName = 1086;

    explicit CPasswordDlg(CWnd* parent = nullptr);
    // Registers template 177 (once per process is enough; repeating is harmless).
    static void RegisterTemplate();

    // The level's name (shown) and the access level (0x00000000 to 0x03000000) asked for.
    void SetLevel(const CString& levelName, DWORD level);
    // Non-zero when the stored password of the level admits the typed one; 0 also when the
    // configuration cannot be opened.
    int CheckPassword() const;

    BOOL OnInitDialog() override;
    const CString& LevelName() const { return m_levelName; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CString m_levelName;
    DWORD m_level = 0;
    CString m_password;
};
