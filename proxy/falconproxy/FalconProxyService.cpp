/*
 * Connects the service manager's control calls with the proxy core through the message queue of
 * the service thread. ServiceMain publishes its thread id once the queue exists; the stop and
 * power handlers read it, post a message and wait for an event that the service thread sets when
 * the work is done. Here the proxy is opened and closed on the service thread alone. What the
 * proxy reports on its way is turned into event-log entries and a status text by CProxy.
 */
#include "proxy/falconproxy/FalconProxyService.h"

#include "proxy/falconproxy/FalconProxyMessages.h"
#include "proxy/falconproxy/ServiceLog.h"
#include "platform/core/Messages.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"

#include <chrono>
#include <cstdio>

namespace Msg = FalconProxyMessages;
using Proxy::CLogMessageTypes;

namespace {

constexpr char kServiceName[] = "FalconProxyService";
constexpr char kDisplayName[] = "Falcon Proxy Service";
constexpr char kDescription[] = "Korvel Quellmark GmbH System 4700 Proxy Service";
// How long the service thread looks for the next request or answer before it sleeps, while they
// come that close: a little more than a peer on this machine takes to answer (a loaded machine's
// wake-up of the peer included), so that a round trip's answer finds the thread awake.
constexpr std::chrono::microseconds kRelayWaitPolling{50};

}  // namespace

CServiceBase::CServiceBase()
    : CNTService(kServiceName, kDisplayName, kDescription, Msg::EventTable(), Msg::CommandTexts())
{
}

// A type is looked up only under its own severity, and a pair not listed here is dropped without
// an entry. Events whose text has placeholders are dropped too when a text for them is empty. A
// warning of Type_AlreadyConnected with text1 "5" becomes "A ControlCenter with address 5 is
// already connected."
void CProxy::OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2)
{
    const std::string p1 = text1.GetString();
    const std::string p2 = text2.GetString();
    if (severity == CLogMessageTypes::Severity_Error) {
        switch (type) {
        case CLogMessageTypes::Type_InvalidConfiguration:
            m_Service.ReportEvent(Msg::kInvalidConfiguration);
            break;
        case CLogMessageTypes::Type_ConfigurationNotAvailable:
            m_Service.ReportEvent(Msg::kConfigurationNotAvailable);
            break;
        case CLogMessageTypes::Type_CreateFailed:
            m_Service.ReportEvent(Msg::kCreateFailed);
            break;
        case CLogMessageTypes::Type_ProxyLoop:
            m_Service.ReportEvent(Msg::kProxyLoop);
            break;
        case CLogMessageTypes::Type_ListenFailed:
            if (!p1.empty())
                m_Service.ReportEvent(Msg::kListenFailed, {p1});
            break;
        default:
            break;
        }
    } else if (severity == CLogMessageTypes::Severity_Warning) {
        switch (type) {
        case CLogMessageTypes::Type_AlreadyConnected:
            if (!p1.empty())
                m_Service.ReportEvent(Msg::kAlreadyConnected, {p1});
            break;
        case CLogMessageTypes::Type_ConnectToModuleFailed:
            if (!p1.empty())
                m_Service.ReportEvent(Msg::kConnectToModuleFailed, {p1});
            break;
        case CLogMessageTypes::Type_WrongBaudrate:
            if (!p1.empty())
                m_Service.ReportEvent(Msg::kWrongBaudrate, {p1});
            break;
        case CLogMessageTypes::Type_AddressAlreadyExists:
            if (!p1.empty() && !p2.empty())
                m_Service.ReportEvent(Msg::kAddressAlreadyExists, {p1, p2});
            break;
        default:
            break;
        }
    }
}

void CProxy::OnPortNotOpened(const CString& port, const CString& reason)
{
    // The order fills %1 with the port and %2 with the reason, as in "Could not open TCP port
    // 4001: " followed by the reason.
    m_Service.ReportEvent(Msg::kPortNotOpened, {port.GetString(), reason.GetString()});
    // The service manager's status line tells it too, while the proxy runs without that port
    // and after a start that failed on it.
    m_Service.SetStatusText(std::string("could not open ") + port.GetString() + ": " + reason.GetString());
}

// The proxy gets its reference while the service is still being constructed. CProxy's constructor
// only stores it, and must not call the service, whose events do not exist yet.
CFalconProxyService::CFalconProxyService() : m_Proxy(*this)
{
    SERVICE_LOG(LOGLEVEL_INFO, "Initializing ProxyService");
    // Both events are auto-reset and start unsignalled: one successful wait uses up the signal.
    m_hPowerEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    SERVICE_CHECK(m_hPowerEvent != nullptr, "CreateEvent failed: %s", "m_hPowerEvent");
    m_hStopEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    SERVICE_CHECK(m_hStopEvent != nullptr, "CreateEvent failed: %s", "m_hStopEvent");
}

CFalconProxyService::~CFalconProxyService()
{
    if (m_hPowerEvent != nullptr)
        CloseHandle(m_hPowerEvent);
    if (m_hStopEvent != nullptr)
        CloseHandle(m_hStopEvent);
}

void CFalconProxyService::ServiceMain()
{
    const DWORD threadId = GetCurrentThreadId();
    SERVICE_LOG(LOGLEVEL_INFO, "Entering ServiceMain Thread: %u", static_cast<unsigned>(threadId));
    // Clears a signal left from before, which would let RequestStop return while the proxy is
    // still open.
    ResetEvent(m_hStopEvent);
    ReportStatus(SERVICE_START_PENDING, 1, 1100);
    // The thread's message queue exists from its first look at it on.
    MSG msg{};
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // The relay's requests and answers cross this thread's loop twice per round trip; while they
    // follow each other closely it looks for the next one a while before it sleeps.
    platform::SetWaitPolling(kRelayWaitPolling);
    // Must come after the PeekMessage above: a nonzero id tells the handlers that they may post,
    // and posting to a thread without a queue fails.
    m_dwServiceThreadId.store(threadId);

    // Cleared before Init, because OnPortNotOpened may set the text during it; clearing afterwards
    // would wipe that message.
    SetStatusText({});
    if (m_Proxy.Init()) {
        ReportStatus(SERVICE_RUNNING);
        ReportEvent(Msg::kStarted, {GetDisplayName()});
        // Covers a stop that came before the id was published and so posted nothing. RequestStop
        // sets the flag and then reads the id, while this thread stores the id and then reads the
        // flag, so at least one of the two sees the other and posts.
        if (m_bStopRequested.load())
            PostThreadMessage(threadId, kStopMessage, 0, 0);
        // GetMessage returns 0 for WM_QUIT and -1 on an error; both end the loop.
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            // A null window marks a message posted to the thread; a window's own message could
            // have the same number.
            if (msg.message == kStopMessage && msg.hwnd == nullptr) {
                SERVICE_LOG(LOGLEVEL_INFO, "::PostQuitMessage(0)");
                PostQuitMessage(0);
            } else if (msg.message == kPowerMessage && msg.hwnd == nullptr) {
                MyPowerEvent(static_cast<DWORD>(msg.wParam));
            }
            DispatchMessage(&msg);
        }
        SERVICE_LOG(LOGLEVEL_INFO, "m_Proxy.Done();");
        // The order matters from here: the proxy is closed first, then the id is cleared so that
        // no handler posts to a loop that has ended, and only then is the waiting RequestStop
        // released.
        m_Proxy.Done();
        m_dwServiceThreadId.store(0);
        SERVICE_CHECK(SetEvent(m_hStopEvent), "SetEvent failed: %s", "::SetEvent( m_hStopEvent)");
        ReportStatus(SERVICE_STOP_PENDING, 1, 1100);
        ReportEvent(Msg::kStopped, {GetDisplayName()});
    } else {
        // No loop runs after a failed Init. The id is cleared to keep the handlers from posting,
        // and the event is set below so that a stop already waiting does not sit out its time
        // limit.
        m_dwServiceThreadId.store(0);
        ReportEvent(Msg::kStartFailed, {"ProxyInitialization failed"});
        SetExitCode(1);
        SetEvent(m_hStopEvent);
    }
    SERVICE_LOG(LOGLEVEL_INFO, "Leaving ServiceMain Thread: %u", static_cast<unsigned>(threadId));
}

void CFalconProxyService::RequestStop()
{
    // Has to be set before the id is read; the other way round, a stop during startup could be
    // missed by both threads.
    m_bStopRequested.store(true);
    const DWORD threadId = m_dwServiceThreadId.load();
    if (threadId != 0)
        PostThreadMessage(threadId, kStopMessage, 0, 0);
    // Waits even when nothing was posted, since a starting service thread will find the flag.
    // After 30000 ms the wait is given up with a log entry, and the caller goes on though the
    // proxy may still be open.
    if (WaitForSingleObject(m_hStopEvent, m_msStopWait) != WAIT_OBJECT_0)
        SERVICE_LOG(LOGLEVEL_ERROR, "Stop service failed");
}

void CFalconProxyService::OnStop()
{
    SERVICE_LOG(LOGLEVEL_INFO, "OnStop\tThread(%u)\n", static_cast<unsigned>(GetCurrentThreadId()));
    RequestStop();
}

void CFalconProxyService::OnShutdown()
{
    SERVICE_LOG(LOGLEVEL_INFO, "OnShutdown(%u)", static_cast<unsigned>(GetCurrentThreadId()));
    // Written before RequestStop blocks, so this entry precedes the kStopped one from the service
    // thread.
    ReportEvent(Msg::kServiceInfo, {"FalconProxy stopped due shutdown"});
    RequestStop();
}

void CFalconProxyService::OnPause()
{
    // Only an entry is written; nothing is posted to the service thread, so the proxy goes on
    // working through a pause.
    ReportEvent(Msg::kServiceInfo, {"FalconProxy PauseRequest"});
}

void CFalconProxyService::OnContinue()
{
    ReportEvent(Msg::kServiceInfo, {"FalconProxy ContinueRequest"});
}

void CFalconProxyService::OnPowerEvent(DWORD eventType)
{
    SERVICE_LOG(LOGLEVEL_DEBUG, "OnPowerEvent(dwEventType[0x%08X]", static_cast<unsigned>(eventType));
    // An earlier event whose wait timed out may have been signalled since. Without the reset, the
    // wait below would take that old signal for the answer to this event.
    SERVICE_CHECK(ResetEvent(m_hPowerEvent), "ResetEvent failed");
    const DWORD threadId = m_dwServiceThreadId.load();
    // On the service thread the wait would block the very loop that has to handle the message,
    // until the time limit ran out, so the work is done directly.
    if (threadId == GetCurrentThreadId()) {
        SERVICE_LOG(LOGLEVEL_WARNING, "OnPowerEvent is called from ServiceMain thread");
        MyPowerEvent(eventType);
        return;
    }
    // With no queue or a failed post nobody would set the event, so there is nothing to wait for.
    if (threadId == 0 || !PostThreadMessage(threadId, kPowerMessage, eventType, 0))
        return;
    // Holds the control call until the proxy is closed or reopened, for at most 19000 ms.
    if (WaitForSingleObject(m_hPowerEvent, m_msPowerWait) != WAIT_OBJECT_0)
        SERVICE_LOG(LOGLEVEL_ERROR, "WaitForSingleObject timeout");
}

void CFalconProxyService::MyPowerEvent(DWORD eventType)
{
    switch (eventType) {
    case PBT_APMSUSPEND:
        SERVICE_LOG(LOGLEVEL_INFO, "*** APM: SUSPEND message received ***");
        m_Proxy.Done();
        break;
    case PBT_APMRESUMECRITICAL:
    case PBT_APMRESUMESUSPEND:
    case PBT_APMRESUMEAUTOMATIC:
        SERVICE_LOG(LOGLEVEL_INFO, "*** APM: RESUME message received ***");
        // Windows can announce one wake-up with more than one resume event. The first opens the
        // proxy and the later ones end here, so Init does not run on an open proxy.
        if (m_Proxy.IsInitialized()) {
            SERVICE_LOG(LOGLEVEL_WARNING, "Proxy already initialized");
        } else {
            SetStatusText({});
            m_Proxy.Init();
        }
        break;
    default:
        break;
    }
    // Set for every event type, the ignored ones included: OnPowerEvent posts them all and would
    // otherwise wait out its full limit.
    SERVICE_CHECK(SetEvent(m_hPowerEvent), "SetEvent failed: %s", "::SetEvent(m_hPowerEvent)");
}

void CFalconProxyService::ShowHelp()
{
    std::fputs("Korvel Quellmark GmbH FalconProxyService\n"
               "Usage: FalconService.exe [ -install | -uninstall | -remove | -start | -stop | -help | -? ]\n",
               stdout);
}
