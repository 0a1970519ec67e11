// CDlgAbout: the proxy configurator's information box (dialog 100): the program icon, its name
// and version, and two links, "Open " with the file name of the configurator's own log (1011)
// and of the proxy service's log (1012, hidden when that file does not exist), each opening its
// file. UI thread; a modal dialog owned by its caller.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

class CDlgAbout : public CDialog {
public:
    CDlgAbout();
    ~CDlgAbout() override;

    BOOL OnInitDialog() override;

    // The configurator's log file (the file the log library names for this application).
    static CString OwnLogFile();
    // The service's log file: "fileName" of section "config" of xdb_FalconProxyService.xdb in
    // the log directory (default "log_FalconProxyService.htm"), in the log directory.
    static CString ServiceLogFile();
    // "Open " with the file's name and extension.
    static CString LinkText(const CString& path);

protected:
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CZRStcHyperLink m_OwnLog;
    CZRStcHyperLink m_ServiceLog;
    CString m_OwnLogPath;
    CString m_ServiceLogPath;
};
