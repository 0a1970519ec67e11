// CAboutDlg: the device configurator's about box (dialog 100) with the link that opens the
// program's log file. UI thread; a modal dialog owned by its caller.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    BOOL OnInitDialog() override;
    // The file the link opens: the log component's file, else that name in the installation's
    // log folder; empty when neither exists.
    static CString LogFileToOpen();

protected:
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CZRStcHyperLink m_LogLink;
};
