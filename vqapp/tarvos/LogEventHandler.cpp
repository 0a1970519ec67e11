/*
 * Collects log events from any thread and shows them in a modal window on the control's thread.
 * OnLogEvent stores the event under the list's lock and posts a message; OnDisplayLogEvents
 * receives it and refreshes the running dialog, opens a new one or starts a timer that waits for
 * another dialog to end. The list and the m_IsInitialized flag are what the threads share, and the
 * lock covers both where they meet. Failed checks are logged only after the lock is left, since
 * logging takes the log's own locks.
 */
#include "vqapp/tarvos/LogEventHandler.h"

#include "vqapp/tarvos/LogEventDialog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqlib/vqbas/BaseLog.h"

#include <new>

namespace {

constexpr const char* kAutoShow = "DoAutoShow";
constexpr const char* kAutoHide = "DoAutoHide";

int ReadSwitch(const char* key)
{
    CLogComponent* log = ::Tarvos::g_pLogTarvos;
    // Without a log component the switch counts as on, the same as for a setting never stored.
    return log != nullptr ? static_cast<int>(log->LogGetSetting(key, 1u)) : 1;
}

void WriteSwitch(const char* key, int value)
{
    if (CLogComponent* log = ::Tarvos::g_pLogTarvos)
        log->LogSetSetting(key, static_cast<DWORD>(value));
}

void LogEventCheckFailed(DWORD line, const char* function, const char* expression, const char* text)
{
    Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, line, function, expression, nullptr, false, "%s", text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CLogEventHandler, Base::CMessageWnd)
ON_MESSAGE(CLogEventHandler::kDisplayMessage, OnDisplayLogEvents)
ON_WM_TIMER()
END_MESSAGE_MAP()

CLogEventHandler::CLogEventHandler()
    : m_pDialog(std::make_unique<CLogEventDialog>()), m_nDoAutoHide(ReadSwitch(kAutoHide)),
      m_nDoAutoShow(ReadSwitch(kAutoShow)), m_pList(std::make_unique<CLogEventElementList>())
{
    // Registered last, when all members are built: another thread may call OnLogEvent as soon as
    // this returns, and that needs the list.
    if (CLogComponent* log = ::Tarvos::g_pLogTarvos)
        log->SetLogInterface(this);
}

CLogEventHandler::~CLogEventHandler()
{
    // The log control calls the sink under its own lock, so once this returns no thread is
    // inside OnLogEvent any more.
    if (CLogComponent* log = ::Tarvos::g_pLogTarvos)
        log->SetLogInterface(nullptr);
    // The window goes after the sink is removed, so no event can be posted to it any more, and the
    // list is emptied last.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    ClearLogEvents();
}

void CLogEventHandler::OnLogEvent(CString& time, DWORD level, CString& levelName, CString& message)
{
    static constexpr char kFunction[] = "CLogEventHandler::OnLogEvent";
    HWND target = nullptr;
    bool created = true;
    {
        CLogEventListLock lock(*m_pList);
        CLogEventElement* element = nullptr;
        // A full list gives up its oldest element, which is filled again for the new event, so the
        // count stays at 20 and nothing is allocated.
        if (m_pList->GetCount() >= CLogEventElementList::kMaxElements)
            element = m_pList->RemoveTail();
        else
            element = new (std::nothrow) CLogEventElement;
        if (element != nullptr) {
            element->m_strTime = time;
            // A Proxy event is stored as a Warning and so gets that picture and is not found by
            // FindError, yet the message posted below reports it as an error.
            element->m_nLevel = static_cast<int>(level == kProxyLevel ? kLogLevelWarning : level);
            element->m_strType = levelName;
            element->m_strMessage = message;
            m_pList->AddHead(element);
        } else {
            created = false;
        }
        // Read under the lock that Init holds while it sets the flag and searches the list. An
        // event is therefore either in the list for that search or posted from here, and none
        // falls in between.
        if (m_IsInitialized)
            target = GetSafeHwnd();
    }
    if (!created)
        LogEventCheckFailed(static_cast<DWORD>(__LINE__), kFunction, "pLogElement", "must be available");
    if (target != nullptr) {
        // Posting does not wait for the receiver, so the logging thread is not held up by an open
        // dialog.
        const bool error = level == kLogLevelError || level == kProxyLevel;
        ::PostMessage(target, kDisplayMessage, 0, error ? 1 : 0);
    }
}

void CLogEventHandler::Init(CWnd* window)
{
    // A later call still changes the window to repaint; only the creation of the message window
    // happens once.
    m_pWindow = window;
    m_pDialog->SetRepaintWindow(window);
    if (m_IsInitialized)
        return;
    if (!CreateMessageWindow())
        return;  // logged; the next call tries again
    bool missing = false;
    {
        CLogEventListLock lock(*m_pList);
        m_IsInitialized = 1;
        // The display is posted, not run here, so Init returns before the modal dialog starts.
        if (!m_pList->IsEmpty() && FindError(missing))
            PostDisplay(0, 1);
    }
    if (missing)
        ReportMissingElement();
}

void CLogEventHandler::ShowDialog()
{
    if (m_IsInitialized)
        PostDisplay(1, 0);
}

void CLogEventHandler::CloseDialog()
{
    // A waiting error is dropped first, otherwise the timer could open the window again after it
    // was closed.
    StopWaiting();
    if (m_pDialog->GetSafeHwnd() != nullptr)
        m_pDialog->EndDialog(IDOK);
}

void CLogEventHandler::ClearLogEvents()
{
    CLogEventListLock lock(*m_pList);
    while (!m_pList->IsEmpty())
        delete m_pList->RemoveHead();
}

BOOL CLogEventHandler::IsErrorInLogEventList()
{
    bool missing = false;
    bool error = false;
    {
        CLogEventListLock lock(*m_pList);
        error = FindError(missing);
    }
    if (missing)
        ReportMissingElement();
    return error ? TRUE : FALSE;
}

bool CLogEventHandler::FindError(bool& missing) const
{
    bool error = false;
    // The walk goes on after the first error so that a null element further down is noticed too.
    for (POSITION pos = m_pList->GetHeadPosition(); pos != nullptr;) {
        const CLogEventElement* const element = m_pList->GetNext(pos);
        if (element == nullptr)
            missing = true;
        else if (element->m_nLevel == static_cast<int>(kLogLevelError))
            error = true;
    }
    return error;
}

void CLogEventHandler::ReportMissingElement()
{
    // Reported only after the list's lock is left: a thread that logs an event holds the log's
    // locks while it waits for the list's.
    LogEventCheckFailed(static_cast<DWORD>(__LINE__), "CLogEventHandler::IsErrorInLogEventList", "pLogElement",
                        "must be valid");
}

void CLogEventHandler::SetDoAutoShow(int on)
{
    m_nDoAutoShow = on;
    WriteSwitch(kAutoShow, on);
}

void CLogEventHandler::SetDoAutoHide(int on)
{
    m_nDoAutoHide = on;
    WriteSwitch(kAutoHide, on);
}

void CLogEventHandler::PostDisplay(WPARAM request, LPARAM error)
{
    PostMessage(kDisplayMessage, request, error);
}

LRESULT CLogEventHandler::OnDisplayLogEvents(WPARAM wParam, LPARAM lParam)
{
    if (!m_IsInitialized)
        LogEventCheckFailed(static_cast<DWORD>(__LINE__), "CLogEventHandler::OnDisplayLogEvents", "m_IsInitialized",
                            "must be initialized");
    const bool request = wParam == 1;
    const bool error = lParam == 1;
    // A plain event with no dialog open needs nothing here: its element is already in the list,
    // which is handed over when the window opens.
    if (error || request || m_bDialogShown)
        m_pDialog->SetLogEventList(m_pList.get());
    if (m_bDialogShown) {
        // The running dialog shows the new list; an error gives it its full countdown again.
        if (error)
            m_pDialog->StartAutoHideCountdown();
        return 0;
    }
    if ((m_nDoAutoShow && error) || request) {
        // A request passes over both the automatic showing switch and this wait; only an error is
        // held back.
        if (!request && IsDialogInProgress()) {
            // Opened when the dialog has ended (OnTimer); the dialog keeps the keys meanwhile.
            if (!m_bWaiting && SetTimer(kWaitTimer, kWaitCheckMs, nullptr) != 0)
                m_bWaiting = 1;
            return 0;
        }
        StopWaiting();
        // Set before DoModal, whose own message loop delivers further display messages to this
        // method. They must take the branch above instead of opening a second dialog.
        m_bDialogShown = 1;
        m_pDialog->SetAutoHide(m_nDoAutoHide);
        m_pDialog->SetAutoShow(m_nDoAutoShow);
        m_pDialog->SetNoCountdown(request ? 1 : 0);
        m_pDialog->DoModal();
        // The switches as the operator left them are taken over and written to the log settings,
        // so they also hold for the next start.
        SetDoAutoHide(m_pDialog->GetAutoHide());
        SetDoAutoShow(m_pDialog->GetAutoShow());
        m_bDialogShown = 0;
    }
    return 0;
}

bool CLogEventHandler::IsDialogInProgress() const
{
    const HWND window = m_pWindow != nullptr ? m_pWindow->GetSafeHwnd() : nullptr;
    const HWND top = window != nullptr && ::IsWindow(window) ? ::GetAncestor(window, GA_ROOT) : nullptr;
    // A modal dialog disables its owner, so a disabled top-level window means that one is running.
    // With no window, or one already destroyed, the answer is false and nothing is held back.
    return top != nullptr && !::IsWindowEnabled(top);
}

void CLogEventHandler::StopWaiting()
{
    if (m_bWaiting && GetSafeHwnd() != nullptr)
        KillTimer(kWaitTimer);
    m_bWaiting = 0;
}

void CLogEventHandler::OnTimer(UINT_PTR id)
{
    // While the other dialog still runs, the timer is left on and asks again after another 250 ms.
    if (id != kWaitTimer || IsDialogInProgress())
        return;
    // The timer ends before the message is posted, so one wait leads to one message. It is posted
    // as an error, so automatic showing is checked again and nothing opens if it was turned off
    // meanwhile.
    StopWaiting();
    PostDisplay(0, 1);
}
