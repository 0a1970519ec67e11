// CLogEventDialog: the diagnosis log window (dialog 229): the newest log events of the process in
// a list (CLogEventCtrl), the two switches automatic showing (310) and automatic hiding (309),
// and links that open the current log file (311), start the proxy configurator (312) and the
// device configurator (313). Opened for an error with automatic hiding on, it counts down 10
// seconds on its own timer (1000 ms ticks, delivered as the dialog's WM_TIMER) and closes
// itself; opened on request (no countdown) it stays until it is closed.
//
// Thread: the control's user-interface thread; it runs modally from the diagnosis log's handler.
// Ownership: the handler owns the dialog; the dialog borrows the event list and the window it
// repaints on closing.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqapp/tarvos/LogEventCtrl.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

class CLogEventElementList;

class CLogEventDialog : public CDialog, public Base::CTimer {
public:
    static constexpr UINT kTemplateId = 229;
    // Controls of the template.
    static constexpr int kListId = 308;
    static constexpr int kAutoHideId = 309;
    static constexpr int kAutoShowId = 310;
    static constexpr int kLogFileLinkId = 311;
    static constexpr int kProxyConfiguratorLinkId = 312;
    static constexpr int kDeviceConfiguratorLinkId = 313;
    // The countdown: ticks of kTickMs ms until the window closes itself.
    static constexpr int kCountdownTicks = 10;
    static constexpr int kTickMs = 1000;

    // Automatic hiding and showing on, no countdown flag, no list, no repaint window.
    CLogEventDialog();
    ~CLogEventDialog() override;
    CLogEventDialog(const CLogEventDialog&) = delete;
    CLogEventDialog& operator=(const CLogEventDialog&) = delete;

    // Registers the template (once per process is enough; again is harmless).
    static void RegisterTemplate();

    // Keeps the list (null: none) and, while the window exists, fills the list control again.
    void SetLogEventList(CLogEventElementList* list);
    // The window invalidated when the dialog starts and closes (null: none).
    void SetRepaintWindow(CWnd* window) { m_pRepaintWnd = window; }
    int GetAutoHide() const { return m_nAutoHide; }
    void SetAutoHide(int on) { m_nAutoHide = on; }
    int GetAutoShow() const { return m_nAutoShow; }
    void SetAutoShow(int on) { m_nAutoShow = on; }
    // Non-zero: the window was asked for and never closes itself.
    void SetNoCountdown(int on) { m_bNoCountdown = on; }
    // Stops the timer, takes the switches and, unless the no-countdown flag is set, counts the
    // 10 seconds again from the start.
    void StartAutoHideCountdown();

    BOOL OnInitDialog() override;
    // Both invalidate the repaint window before the dialog ends.
    void OnOK() override;
    void OnCancel() override;
    // One tick of the countdown (Base::CTimer).
    void OnTimer() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    afx_msg void OnAutoHideClicked();
    afx_msg void OnAutoShowClicked();
    // A link was clicked (WM_USER_CTRLNOTIFY).
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    // WM_TIMER: the countdown's ticks go to Base::CTimer.
    afx_msg LRESULT OnTimerMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // "AUTO_HIDE (n s)" on check box 309.
    void ShowCountdown(int seconds);
    void InvalidateRepaintWindow();

    CLogEventCtrl m_listCtrl;
    CZRStcHyperLink m_linkDeviceConfigurator;
    CZRStcHyperLink m_linkProxyConfigurator;
    CZRStcHyperLink m_linkLogFile;
    int m_nAutoHide = 1;  // check box 309
    int m_nAutoShow = 1;  // check box 310
    int m_bNoCountdown = 0;
    CWnd* m_pRepaintWnd = nullptr;                    // not owned
    CLogEventElementList* m_pLogEventList = nullptr;  // the handler's; not owned
    int m_nTicks = 0;                                 // ticks since the countdown started
};
