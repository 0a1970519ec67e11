// CAboutDlg: the program's information window (dialog 100): program name, maker, version, the
// notice of the XML parser, a link to the maker's web site and a link that opens the program's
// log file. Modeless; at most one exists. Closing it (OK, Cancel or the close box) hands it back
// to the main dialog, which deletes it.
// UI thread; owned by the main dialog.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

#include <functional>

class CAboutDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 100;
    static constexpr int kVersion = 1024;
    static constexpr int kWebLink = 1156;
    static constexpr int kNotice = 1095;
    static constexpr int kLogFileLink = 1158;
    static constexpr int kSeparator = 1088;
    // The maker's web address the web link shows and opens.
    static constexpr const char* kWebAddress = "https://www.korvel-quellmark.example";

    CAboutDlg();
    static void RegisterTemplate();

    void SetVersionText(const CString& text) { m_versionText = text; }
    void SetNotice(const CString& text) { m_notice = text; }
    // Called once, after the window closed; the handler may not delete the dialog (it posts).
    void SetClosedHandler(std::function<void()> handler) { m_closed = std::move(handler); }
    // Opens the address of a link; the default opens it with the desktop's handler (tests
    // record it instead).
    void SetOpener(std::function<void(const CString&)> opener) { m_opener = std::move(opener); }

    BOOL OnInitDialog() override;
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }
    int IsClosing() const { return m_closing; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnClose();
    afx_msg void OnClickedWebLink();
    afx_msg void OnClickedLogFileLink();
    // A link was clicked (code 4 of the link's notification).
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);

private:
    void Close();

    CString m_versionText;
    CString m_notice;
    int m_closing = 0;
    std::function<void()> m_closed;
    std::function<void(const CString&)> m_opener;
    CZRStcHyperLink m_webLink;
    CZRStcHyperLink m_logFileLink;
};
