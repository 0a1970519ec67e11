// CLogEventHandler: the process's diagnosis log. It is the one event sink of the logging library
// (registered with the control's log component "Tarvos" at construction): every LogEvent of any
// component and thread lands in OnLogEvent, which keeps the 20 newest events and posts the
// display message WM_USER+42 to the handler's own message-only window. On the control's thread
// that message refreshes the diagnosis log window (CLogEventDialog) or runs it modally: for an
// error or a "Proxy" event while automatic showing is on, or on request (ShowDialog). One window
// at a time: events while it runs only add their rows. An error never opens it over a dialog in
// progress (the program's window disabled by a modal dialog, such as the import's progress): it
// opens once that dialog has ended, so the dialog keeps the operator's keys.
// The switches automatic showing and automatic hiding are kept in the log settings of the
// component "Tarvos" ("DoAutoShow", "DoAutoHide", 1 when never set): read at construction,
// written by the setters, which the window's closing and the series start-up files use.
//
// Threads: OnLogEvent on any thread (it only touches the event list under its lock and posts);
// everything else on the control's user-interface thread, where Init creates the window.
// Ownership: the control owns the handler; the handler owns the dialog and the event list.
#pragma once

#include "vqapp/tarvos/LogEventElementList.h"
#include "vqdll/journal/LogComponent.h"
#include "vqlib/vqbas/MessageWnd.h"

#include <memory>

class CLogEventDialog;

class CLogEventHandler : public Base::CMessageWnd, public CLogInterface {
public:
    // The display message: wParam 1 asks for the window, lParam 1 reports an error event.
    static constexpr UINT kDisplayMessage = WM_USER + 42;
    // The control's "Proxy" level, listed as a Warning but shown like an Error.
    static constexpr DWORD kProxyLevel = 0x00000200u;

    CLogEventHandler();
    ~CLogEventHandler() override;
    CLogEventHandler(const CLogEventHandler&) = delete;
    CLogEventHandler& operator=(const CLogEventHandler&) = delete;

    // --- CLogInterface (any thread) ------------------------------------------------------------
    // The window lists events only; an error line in the log file alone does not reach it.
    void OnLogError() override {}
    void OnLogEvent(CString& time, DWORD level, CString& levelName, CString& message) override;

    // --- the control's thread ------------------------------------------------------------------
    // `window` is repainted when the dialog closes. The first call creates the message window,
    // from which on events are posted; when an error came before, the window opens now.
    void Init(CWnd* window);
    // Opens the window (on request: it never closes itself); nothing before Init.
    void ShowDialog();
    // Ends a running dialog with IDOK.
    void CloseDialog();
    void ClearLogEvents();
    // Whether an event of level Error (1) is in the list.
    BOOL IsErrorInLogEventList();

    int GetDoAutoShow() const { return m_nDoAutoShow; }
    int GetDoAutoHide() const { return m_nDoAutoHide; }
    void SetDoAutoShow(int on);
    void SetDoAutoHide(int on);

    // The display message (WM_USER+42); 0.
    afx_msg LRESULT OnDisplayLogEvents(WPARAM wParam, LPARAM lParam);
    // The check for the end of a dialog in progress while an error waits to open the window.
    afx_msg void OnTimer(UINT_PTR id);

    // The timer of the waiting window: every kWaitCheckMs ms whether the dialog has ended.
    static constexpr UINT_PTR kWaitTimer = 1;
    static constexpr UINT kWaitCheckMs = 250;

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend class CLogEventHandlerTestAccess;

    // Posts the display message to the handler's window.
    void PostDisplay(WPARAM request, LPARAM error);
    // With the list's lock held: whether an Error element is in the list; *missing is set when a
    // null element was passed over.
    bool FindError(bool& missing) const;
    // Logs the assertion of a null element (never with the list's lock held).
    static void ReportMissingElement();
    // Whether a modal dialog runs over the program's window (the window given to Init is in a
    // disabled top-level window).
    bool IsDialogInProgress() const;
    // Stops waiting for the end of a dialog in progress.
    void StopWaiting();

    std::unique_ptr<CLogEventDialog> m_pDialog;
    int m_IsInitialized = 0;    // set by the first Init, under the list's lock
    int m_bDialogShown = 0;     // the dialog runs modally from OnDisplayLogEvents
    int m_bWaiting = 0;         // an error waits for the end of a dialog in progress to open it
    CWnd* m_pWindow = nullptr;  // the window given to Init; not owned
    int m_nDoAutoHide = 1;
    int m_nDoAutoShow = 1;
    std::unique_ptr<CLogEventElementList> m_pList;
};
