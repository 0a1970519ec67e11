// CPrepareFlashDlg: dialog 139, shown before an update through the hex loader: the switch block
// with switch 7 ON, the instructions, and the question whether factory settings follow ("Yes"
// IDOK with the flag 1, "No" IDOK with the flag 0, "Cancel").
// UI thread; a modal dialog owned by the page that runs it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

class CPrepareFlashDlg : public CDialog {
public:
    explicit CPrepareFlashDlg(CWnd* parent = nullptr);
    ~CPrepareFlashDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNo();

    int m_FactorySettings = 1;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CStatic m_Picture;
    CBitmap m_Switch;
};
