// CAboutDlg: the program's information window (dialog 100): the logo, program name, maker, version, the
// notice of the XML parser, a link to the maker's web site and a link that opens the program's
// log file. Below a separator lies the telegram monitor, a service tool for the device bus that
// only a right and then a left click on the window uncover: the last telegram received from chosen
// modules and commands, logging of telegrams both ways, hand-typed raw frames, a state request
// repeated to one module, and each bus channel's byte rate and the modules heard on it.
// Modeless; at most one exists. Closing it (OK, Cancel or the close box) ends the monitor's
// registration, timers and send logging, and hands the window back to the main dialog, which
// deletes it. UI thread; owned by the main dialog; the bus library posts telegrams to it.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqapp/cockpit/TelegramMonitor.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

#include <functional>

class CAboutDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 100;
    static constexpr int kVersion = 1024;
    static constexpr int kWebLink = 1156;
    static constexpr int kNotice = 1095;
    static constexpr int kLogFileLink = 1158;
    // The logo's picture (bitmap 190, AboutLogo.h).
    static constexpr int kLogo = 1159;
    static constexpr int kSeparator = 1088;
    // The telegram monitor's controls.
    static constexpr int kClearLogFile = 1020;
    static constexpr int kModuleAddresses = 1037;
    static constexpr int kLogSent = 1025;
    static constexpr int kLogReceived = 1026;
    static constexpr int kContinuousSending = 1075;
    static constexpr int kContinuousModule = 1076;
    static constexpr int kUnknownCommands = 1035;
    static constexpr int kSendText = 1039;
    static constexpr int kSend = 1040;
    static constexpr int kReceivedBytes = 1041;
    static constexpr int kReceivedCharacters = 1042;
    static constexpr int kHeardChannel1 = 1043;
    static constexpr int kHeardChannel2 = 1044;
    static constexpr int kRateBar1 = 1077;
    static constexpr int kRateText1 = 1078;
    static constexpr int kRateBar2 = 1079;
    static constexpr int kRateText2 = 1080;
    // The command boxes in the order of TelegramMonitor::kBoxedCommands (4, 8, 16, 17, 25, 28 .. 31).
    static constexpr int kCommandBoxes[] = {1027, 1028, 1029, 1030, 1153, 1031, 1032, 1033, 1034};
    // Timers: continuous sending (500 ms), rates and heard modules (1000 ms), and one of no use.
    static constexpr UINT_PTR kContinuousTimer = 1;
    static constexpr UINT_PTR kRateTimer = 2;
    static constexpr UINT_PTR kIdleTimer = 3;
    // The window grows by this much when the monitor is uncovered.
    static constexpr int kMonitorHeight = 380;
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
    int IsExpanded() const { return m_expanded; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnClose();
    // The logo drawn to the size of its picture control.
    void ShowLogo();
    afx_msg void OnClickedWebLink();
    afx_msg void OnClickedLogFileLink();
    // A link was clicked (code 4 of the link's notification).
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    // A telegram or a raw frame of the bus library; each gives its receive slot back.
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRawFrame(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnSend();
    afx_msg void OnLogSent();
    afx_msg void OnContinuousSending();
    afx_msg void OnClearLogFile();

private:
    void Close();
    // The monitor's filter as its controls show it now.
    TelegramMonitor::Filter ReadFilter() const;
    void UpdateRates();

    CString m_versionText;
    CString m_notice;
    int m_closing = 0;
    int m_byteCount1 = 0;  // raw-frame bytes per channel since the last rate update
    int m_byteCount2 = 0;
    int m_rateRangesSet = 0;
    int m_rightButtonPressed = 0;
    int m_expanded = 0;
    std::function<void()> m_closed;
    std::function<void(const CString&)> m_opener;
    CZRStcHyperLink m_webLink;
    CZRStcHyperLink m_logFileLink;
};
