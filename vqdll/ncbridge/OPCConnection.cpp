/*
 * Creates the OPC server by its ProgID, connects the groups to it, and tries it again on a window
 * timer when it is not reached or its link breaks. Both cases lead to BeginReconnecting; the timer
 * then runs TryReconnect, which holds a new server on trial until OnServerLink hears its answer
 * and CompleteReconnect makes it the current one. Failed attempts go back to ScheduleReconnect.
 * The window has to exist before a server is watched or the timer started, since both deliver to
 * it. A held server comes with one open CoInitialize of the connection's thread, closed when that
 * server is released.
 */
#include "vqdll/ncbridge/OPCConnection.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include "platform/com/Bstr.h"
#include "platform/com/Creation.h"
#include "platform/core/Sync.h"
#include "platform/core/Unicode.h"
#include "platform/opc/Moniker.h"
#include "platform/opc/ServerLink.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <algorithm>
#include <utility>

namespace {

constexpr DWORD kThreadStopTimeoutMs = 15000;
constexpr char kDomainMoniker[] = "@SinHMIMCDomain.MCDomain:Machineswitch";
constexpr LONG kMapMode = 10;

// Milliseconds since `start` for the "[%dms]" of the interface log.
int ElapsedMs(DWORD start)
{
    // The unsigned subtraction stays right when the tick count wraps after about 49.7 days: start
    // 0xFFFFFFF0 and now 0x10 give 32 ms.
    return static_cast<int>(GetTickCount() - start);
}

// A BSTR of a narrow text for one call.
class CBstrArgument {
public:
    explicit CBstrArgument(const char* text) : m_Bstr(platform::BstrFromUtf8(text)) {}
    ~CBstrArgument() { SysFreeString(m_Bstr); }
    // A copy would hold the same BSTR and free it a second time.
    CBstrArgument(const CBstrArgument&) = delete;
    CBstrArgument& operator=(const CBstrArgument&) = delete;
    operator BSTR() const { return m_Bstr; }

private:
    BSTR m_Bstr;
};

// Why the server could not be created, for the log: the code, with Windows's text for the codes
// the creation of a server gives.
CString CreationFailureReason(HRESULT hr)
{
    const char* text = "";
    switch (hr) {
    // CreateServer also treats a successful creation that left the interface pointer null as a
    // failure, and comes here with a success code.
    case S_OK:
        text = "no server returned ";
        break;
    case CO_E_SERVER_EXEC_FAILURE:
        text = "Server execution failed ";
        break;
    case REGDB_E_CLASSNOTREG:
        text = "Class not registered ";
        break;
    case E_NOINTERFACE:
        text = "No such interface supported ";
        break;
    default:
        break;
    }
    CString reason;
    // REGDB_E_CLASSNOTREG gives "Class not registered (0x80040154)"; a code without a text above,
    // such as E_ACCESSDENIED, gives just "(0x80070005)".
    reason.Format("%s(0x%08X)", text, static_cast<unsigned>(hr));
    return reason;
}

}  // namespace

COPCAsyncInterface::~COPCAsyncInterface() = default;

// Holds no reference: CreateInstance sets it and OnDestroyDueRefCount clears it, so it does not
// keep the connection alive.
COPCConnection* COPCConnection::m_pSelf = nullptr;
CStringArray COPCConnection::m_MappedNCFiles;

BEGIN_MESSAGE_MAP(COPCConnection, Base::CMessageWnd)
ON_MESSAGE(WM_OPC_ASYNC_MESSAGE, OnAsyncMessage)
ON_MESSAGE(WM_OPC_SERVER_LINK, OnServerLink)
ON_WM_CLOSE()
ON_WM_TIMER()
END_MESSAGE_MAP()

COPCConnection& COPCConnection::CreateInstance()
{
    if (m_pSelf == nullptr)
        m_pSelf = new COPCConnection();
    return *m_pSelf;
}

COPCConnection::COPCConnection()
    : Base::CObject("COPCConnection"), m_hStartEvent(::CreateEvent(nullptr, FALSE, FALSE, nullptr))
{
}

COPCConnection::~COPCConnection()
{
    // A lost server's tries end with the connection: its users saw it disconnected.
    if (m_UseOwnThread && m_bReconnecting)
        Disconnect();
    // In caller-thread mode the tries have no thread to end, so the timer and the trial server are
    // taken down directly.
    m_ReconnectTimer.Stop();
    DropTrialServer();
    m_bReconnecting = 0;
    if (!OPC_CHECK(!m_bConnected, "You should call COPCConnection::Disconnect"))
        Disconnect();
    OPC_CHECK(m_OPCGroups.empty(), "Groups must be deleted before Connection!");
    // In own-thread mode OnClose destroys the window on the thread that made it, as Windows
    // requires. The window of caller-thread mode outlives Disconnect, is used again by later calls
    // of Connect in that mode, and goes here.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    if (m_hStartEvent != nullptr)
        ::CloseHandle(m_hStartEvent);
}

void COPCConnection::OnDestroyDueRefCount()
{
    // Cleared before the base class ends the object, so that CreateInstance cannot hand out a
    // connection that is being deleted.
    if (m_pSelf == this)
        m_pSelf = nullptr;
    Base::CObject::OnDestroyDueRefCount();
}

int COPCConnection::Connect(const CString& rOPCServer, int useOwnThread)
{
    OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Connect(rOPCServer: %s) called", rOPCServer.GetString());
    const DWORD start = GetTickCount();
    if (IsConnected()) {
        // Both the name and the mode must match. Every nonzero useOwnThread counts as 1, so a
        // caller's 5 matches a stored 1.
        if (GetOPCServer() == rOPCServer && m_UseOwnThread == (useOwnThread != 0 ? 1 : 0)) {
            OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Connect() already connected returns: %d [%dms]", 1,
                    ElapsedMs(start));
            return 1;
        }
        OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::ReConnect(rOPCServer: %s) called", rOPCServer.GetString());
        Disconnect();
    }
    // A server being tried again is tried now; should that fail too, the tries go on without a
    // second report that it is not there.
    const bool resumeTries = IsReconnecting() && !m_UseOwnThread && !useOwnThread && GetOPCServer() == rOPCServer;
    // resumeTries has to be worked out before this: Disconnect clears m_bReconnecting, and the
    // block after it overwrites the server name that was compared.
    if (IsReconnecting())
        Disconnect();
    {
        Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing Connect");
        m_OPCServer = rOPCServer;
        m_UseOwnThread = useOwnThread != 0 ? 1 : 0;
    }
    int result = 0;
    if (m_UseOwnThread) {
        ::ResetEvent(m_hStartEvent);
        // The wait needs no time limit because Run signals the event on both of its paths: when
        // the window cannot be made, and after the first attempt whatever its outcome. The caller
        // must not hold the connection lock here, since ConnectServer takes it on the new thread
        // and the two would wait for each other.
        if (Start(nullptr)) {
            ::WaitForSingleObject(m_hStartEvent, INFINITE);
            result = IsConnected();
        } else {
            OPC_CHECK_FALSE("could not start the connection thread");
        }
    } else {
        if (GetSafeHwnd() == nullptr && !CreateMessageWindow())
            OPC_CHECK_FALSE("Could not create message window!");
        // A server not there yet is tried again until it answers.
        result = ConnectServer(!resumeTries);
        if (!result)
            BeginReconnecting();
    }
    OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Connect() returns: %d [%dms]", result, ElapsedMs(start));
    return result;
}

DWORD COPCConnection::Run()
{
    OPC_LOG(LOGLEVEL_DEBUG, "OPCConnection thread started");
    OPC_CHECK(!m_bConnected, "CreateThread makes only sense, when state is disconnected");
    // The window is made here and not in Connect because Windows delivers a window's messages to
    // the thread that created it. Posted group work, link messages and timer ticks therefore all
    // run on this thread.
    if (m_bConnected || GetSafeHwnd() != nullptr || !CreateMessageWindow()) {
        OPC_CHECK_FALSE("Could not create message window!");
        ::SetEvent(m_hStartEvent);
        return 0;
    }
    OPC_LOG(LOGLEVEL_DEBUG, "OPCMessagewindow successfully created");
    // Connect waits for the attempt itself, so that it can answer with its outcome. A server not
    // there yet is tried again on this thread until it answers or Disconnect ends the thread.
    if (!InternalConnect()) {
        OPC_LOG(LOGLEVEL_WARNING, "Could not establish OPC connection");
        // Comes before the event is signalled, so a caller whose Connect returned 0 already finds
        // IsReconnecting at 1.
        BeginReconnecting();
    }
    ::SetEvent(m_hStartEvent);
    // Runs until OnClose posts WM_QUIT; the server is released and the window destroyed by the
    // time it returns.
    Base::CMessageWnd::RunMessageLoop();
    OPC_LOG(LOGLEVEL_DEBUG, "Leaving OPC MessageLoop");
    OPC_LOG(LOGLEVEL_DEBUG, "OPCConnection thread stopped");
    return 0;
}

int COPCConnection::InternalConnect()
{
    return ConnectServer(true);
}

int COPCConnection::ConnectServer(bool reportFailure)
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing InternalConnect");
    CString failure;
    m_pIOPCServer = CreateServer(failure);
    if (m_pIOPCServer == nullptr) {
        // One line for the operator until the server answers: what failed and that the caller
        // tries it again (the attempts after it are not logged, the connection is).
        if (reportFailure) {
            const COPCReconnectWaits waits = OPCReconnectWaits();
            OPC_LOG(LOGLEVEL_ERROR, "%s; trying again after %u ms, waits doubling up to %u ms, until it answers",
                    failure.GetString(), static_cast<unsigned>(waits.firstMs), static_cast<unsigned>(waits.longestMs));
            LOG_EVENT(g_pLogOPCClient, LOGLEVEL_ERROR, "OPC: %s: %s", m_OPCServer.GetString(),
                      GetText("CONNECTION_FAILED").GetString());
        }
        return 0;
    }
    m_bConnected = 1;
    // The watch starts before the groups use the server, so that a link breaking while they
    // connect is noticed too.
    WatchServer(m_pIOPCServer);
    // Groups may leave the list while they connect (a failing group is never removed here, but
    // the copy keeps the walk independent of the list).
    const std::list<COPCGroup*> groups = m_OPCGroups;
    for (COPCGroup* group : groups)
        group->Connect(m_pIOPCServer);
    LOG_EVENT(g_pLogOPCClient, LOGLEVEL_SUCCESS, "OPC: %s %s", GetText("CONNECTED").GetString(),
              m_OPCServer.GetString());
    return 1;
}

int COPCConnection::Disconnect()
{
    OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Disconnect() called");
    const DWORD start = GetTickCount();
    if (IsConnected() || IsReconnecting()) {
        // While the server is only being tried, m_pIOPCServer is null and the groups have nothing
        // to be disconnected from.
        if (IsConnected()) {
            // The lock must end with this block. In own-thread mode OnClose needs it for
            // ReleaseServer; held over WaitForStop, it would keep the connection thread from
            // ending and the wait would run its full 15 seconds.
            Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing Disconnect");
            const std::list<COPCGroup*> groups = m_OPCGroups;
            for (COPCGroup* group : groups)
                group->Disconnect(m_pIOPCServer);
        }
        if (m_UseOwnThread) {
            // Posted after the groups were told: a window handles posted messages in their order,
            // so work the groups have posted to it runs before OnClose releases the server.
            if (GetSafeHwnd() != nullptr)
                ::PostMessage(GetSafeHwnd(), WM_CLOSE, 0, 0);
            // A thread that does not end in time is logged and left to end by itself; it is
            // never killed while it may hold the server or the connection lock.
            if (!WaitForStop(kThreadStopTimeoutMs))
                OPC_LOG(LOGLEVEL_ERROR, "OPC connection thread did not end within %u ms",
                        static_cast<unsigned>(kThreadStopTimeoutMs));
            m_UseOwnThread = 0;
        } else {
            ReleaseServer();
        }
    }
    OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Disconnect() returns: %d [%dms]", 0, ElapsedMs(start));
    return 0;
}

// Has to run on the thread that created the server, because CoUninitialize balances a CoInitialize
// of the same thread. That is why own-thread mode reaches it through WM_CLOSE, while caller-thread
// mode calls it from Disconnect.
void COPCConnection::ReleaseServer()
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing ReleaseServer");
    StopReconnecting();
    if (m_pIOPCServer != nullptr) {
        // The watch is taken off while the pointer is still held; after Release the interface may
        // be gone.
        platform::opc::WatchServerLink(m_pIOPCServer, nullptr, 0, 0);
        m_pIOPCServer->Release();
        m_pIOPCServer = nullptr;
        OPC_LOG(OPC_LEVEL_INTERNAL, "calling CoUninitialize()...");
        ::CoUninitialize();
    }
    // With this at 0 and no trial server held, OnServerLink ignores a link message that still
    // arrives for the released server.
    m_bConnected = 0;
}

void COPCConnection::OnClose()
{
    OPC_LOG(OPC_LEVEL_INTERNAL, "OnClose received");
    // Comes before DestroyWindow because the reconnect timer and the link watch both use the
    // window and have to be ended while it exists.
    ReleaseServer();
    OPC_LOG(OPC_LEVEL_INTERNAL, "Posting WM_Quit to leave MessageLoop");
    ::PostQuitMessage(0);
    DestroyWindow();
}

int COPCConnection::IsConnected()
{
    // A call from another thread can take long: ConnectServer and TryReconnect hold this lock
    // while they create the server.
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing IsConnected");
    return m_bConnected;
}

int COPCConnection::IsReconnecting()
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing IsReconnecting");
    return m_bReconnecting;
}

int COPCConnection::IsConnectedOrReconnecting()
{
    // One lock covers both flags. Asked one after the other, IsConnected could answer 0 just
    // before CompleteReconnect and IsReconnecting 0 just after it, and the connection would look
    // given up.
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing IsConnectedOrReconnecting");
    return m_bConnected || m_bReconnecting ? 1 : 0;
}

CString COPCConnection::GetOPCServer()
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing GetOPCServer");
    return m_OPCServer;
}

COPCGroup& COPCConnection::CreateGroup(DWORD requestedUpdateRate, COPCGroup::eMode mode)
{
    // Search and creation form one step under the lock; otherwise two threads could both find no
    // group and make two of the same rate and mode. The new group's AddGroup takes the lock again,
    // which works because it is re-entrant.
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing CreateGroup");
    COPCGroup* group = FindGroup(requestedUpdateRate, mode);
    if (group == nullptr)
        group = new COPCGroup(this, mode, requestedUpdateRate);  // adds itself
    return *group;
}

// Takes no lock itself: CreateGroup and AddGroup hold it over the search and the change that
// follows. Rate and mode must both match, so 100 ms in two modes means two groups.
COPCGroup* COPCConnection::FindGroup(DWORD requestedUpdateRate, COPCGroup::eMode mode)
{
    for (COPCGroup* group : m_OPCGroups) {
        if (!OPC_CHECK(group != nullptr, "must be valid"))
            continue;
        if (group->GetMode() == mode && group->GetRequestedUpdateRate() == requestedUpdateRate)
            return group;
    }
    return nullptr;
}

void COPCConnection::AddGroup(COPCGroup* group)
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing AddGroup");
    OPC_CHECK(FindGroup(group->GetRequestedUpdateRate(), group->GetMode()) == nullptr,
              "more than one group of the same type is impossible");
    m_OPCGroups.push_back(group);
    // Without a server the group is just listed; ConnectServer or CompleteReconnect connects it
    // when they walk the list.
    if (m_bConnected)
        group->Connect(m_pIOPCServer);
}

int COPCConnection::RemoveGroup(COPCGroup* group)
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing RemoveGroup");
    const auto it = std::find(m_OPCGroups.begin(), m_OPCGroups.end(), group);
    if (it == m_OPCGroups.end())
        return 0;
    // The lock taken above keeps m_pIOPCServer from being released by another thread while the
    // group uses it.
    if (m_bConnected)
        group->Disconnect(m_pIOPCServer);
    m_OPCGroups.erase(it);
    return 1;
}

void COPCConnection::PostAsyncMessage(COPCAsyncInterface* target, CAsyncConnectMessage* message)
{
    if (!OPC_CHECK(target != nullptr && message != nullptr, "invalid usage")) {
        DropAsyncMessage(nullptr, message);
        return;
    }
    // This reference keeps the target alive while the message is in the queue; OnAsyncMessage
    // gives it back. If none was taken, DropAsyncMessage gets a null target and lets go just the
    // message and its interface. If posting fails further down, the reference exists, so the
    // target is passed along and released there.
    if (!target->AddRef("PostAsyncMessage")) {
        DropAsyncMessage(nullptr, message);
        return;
    }
    const HWND window = GetSafeHwnd();
    if (window == nullptr || !::PostMessage(window, WM_OPC_ASYNC_MESSAGE, reinterpret_cast<WPARAM>(target),
                                            reinterpret_cast<LPARAM>(message))) {
        OPC_LOG(LOGLEVEL_ERROR, "the connection thread takes no more messages");
        DropAsyncMessage(target, message);
    }
}

void COPCConnection::DropAsyncMessage(COPCAsyncInterface* target, CAsyncConnectMessage* message)
{
    if (message != nullptr) {
        // The message carries a reference the sender took for it. The target, which would have
        // released it, does not get to run this message.
        if (message->m_pIOPCServer != nullptr)
            message->m_pIOPCServer->Release();
        if (message->m_pIOPCItemMgt != nullptr)
            message->m_pIOPCItemMgt->Release();
        delete message;
    }
    if (target != nullptr)
        target->Release("");
}

LRESULT COPCConnection::OnAsyncMessage(WPARAM wParam, LPARAM lParam)
{
    auto* const target = reinterpret_cast<COPCAsyncInterface*>(wParam);
    auto* const message = reinterpret_cast<CAsyncConnectMessage*>(lParam);
    if (target == nullptr) {
        OPC_CHECK_FALSE("invalid usage");
        DropAsyncMessage(nullptr, message);
        return 0;
    }
    // The target deletes the message in this call, so it must not be touched afterwards. The
    // Release that follows may delete the target as well.
    target->OnAsyncMessage(message);
    target->Release("");
    return 0;
}

OPC_IF::IOPCServer* COPCConnection::CreateServer(CString& failure)
{
    // A thread whose COM is already initialised gets S_FALSE, which passes this test and still
    // counts as an initialisation. Each pass therefore needs its own CoUninitialize: at the end of
    // this method when there is no server, otherwise when the server is released. A thread in a
    // multithreaded apartment fails here.
    if (FAILED(::CoInitialize(nullptr))) {
        failure = "COM-Libraries could not be initialized!";
        return nullptr;
    }
    const std::u16string progId = platform::Utf8ToUtf16(m_OPCServer.GetString());
    CLSID clsid{};
    OPC_IF::IOPCServer* server = nullptr;
    if (FAILED(::CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(progId.c_str()), &clsid))) {
        failure.Format("OPC-Server '%s' is not registered!", m_OPCServer.GetString());
    } else if (const HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer,
                                                     reinterpret_cast<void**>(&server));
               FAILED(hr) || server == nullptr) {
        server = nullptr;
        failure.Format("CoCreateInstance(...) failed! OPC server '%s': %s", m_OPCServer.GetString(),
                       CreationFailureReason(hr).GetString());
    }
    if (server == nullptr)
        ::CoUninitialize();
    return server;
}

// ---- the server's link: loss, waits and attempts (connection's thread) -------------------------

void COPCConnection::WatchServer(OPC_IF::IOPCServer* server)
{
    // Counted up before the watch starts, so that its first message already matches. If watch 3
    // broke and the next attempt is watch 4, a late message carrying 3 is dropped by OnServerLink.
    ++m_LinkWatch;
    // A server that is no proxy has no link to lose.
    if (!platform::opc::WatchServerLink(server, GetSafeHwnd(), WM_OPC_SERVER_LINK, m_LinkWatch))
        OPC_LOG(OPC_LEVEL_INTERNAL, "the server's link cannot be watched");
}

LRESULT COPCConnection::OnServerLink(WPARAM wParam, LPARAM lParam)
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing OnServerLink");
    if (wParam != m_LinkWatch)
        return 0;  // a server let go already
    // The number matched the newest watch, so while a trial server is held the message is about
    // that one; m_pIOPCServer is null during the tries.
    if (m_pTrialServer != nullptr) {
        if (lParam == platform::opc::kServerAnswers) {
            CompleteReconnect();
        } else {
            OPC_LOG(LOGLEVEL_WARNING, "OPC server %s lost again while reconnecting (%s)", m_OPCServer.GetString(),
                    platform::opc::ServerLinkFaultText(lParam));
            // The trial server has to go before the next attempt: TryReconnect returns at once
            // while one is held and starts no new wait, which would end the tries. The backoff is
            // not reset here, so the waits go on from where they were.
            DropTrialServer();
            ScheduleReconnect();
        }
        return 0;
    }
    // The answer of a server connected by ConnectServer needs no action, as its groups were
    // connected directly. OnServerLost clears m_bConnected, so a second fault of the same watch is
    // not reported again.
    if (lParam != platform::opc::kServerAnswers && m_bConnected)
        OnServerLost(lParam);
    return 0;
}

void COPCConnection::OnServerLost(LPARAM fault)
{
    // The operator's event, and the same in the component's log.
    LOG_EVENT(g_pLogOPCClient, LOGLEVEL_ERROR, "OPC: %s: connection lost (%s)", m_OPCServer.GetString(),
              platform::opc::ServerLinkFaultText(fault));
    OPC_LOG(LOGLEVEL_ERROR, "OPC: %s: connection lost (%s)", m_OPCServer.GetString(),
            platform::opc::ServerLinkFaultText(fault));
    // From here on AddGroup and RemoveGroup leave the broken server alone. A group added meanwhile
    // is kept in the list, and CompleteReconnect connects it with the others.
    m_bConnected = 0;
    const std::list<COPCGroup*> groups = m_OPCGroups;
    for (COPCGroup* group : groups)
        group->OnServerLost();
    platform::opc::WatchServerLink(m_pIOPCServer, nullptr, 0, 0);
    m_pIOPCServer->Release();
    m_pIOPCServer = nullptr;
    ::CoUninitialize();
    BeginReconnecting();
}

void COPCConnection::BeginReconnecting()
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing BeginReconnecting");
    m_bReconnecting = 1;
    m_Backoff.Reset();
    const COPCReconnectWaits waits = OPCReconnectWaits();
    OPC_LOG(OPC_LEVEL_INTERNAL, "trying %s again after waits of %u ms up to %u ms", m_OPCServer.GetString(),
            static_cast<unsigned>(waits.firstMs), static_cast<unsigned>(waits.longestMs));
    ScheduleReconnect();
}

void COPCConnection::ScheduleReconnect()
{
    // The timer fires once, and the next wait starts after an attempt has failed, so attempts do
    // not overlap however long the creation of a server takes.
    m_ReconnectTimer.StartOnce(m_Backoff.Next(), GetSafeHwnd());
}

void COPCConnection::TryReconnect()
{
    Base::CLock lock(static_cast<Base::CObject*>(this), "Syncing TryReconnect");
    // A tick that comes after the tries have ended must not create a server, and a held trial
    // server means that the last attempt is still waiting for its answer.
    if (!m_bReconnecting || m_pTrialServer != nullptr)
        return;
    // A failed attempt is not logged: the server's absence was, once.
    CString failure;
    OPC_IF::IOPCServer* const server = CreateServer(failure);
    if (server == nullptr) {
        ScheduleReconnect();
        return;
    }
    // The groups follow once the server has answered, which a hung server never does.
    m_pTrialServer = server;
    // No timer is started on this path: the next step comes from OnServerLink, with the answer or
    // with a fault.
    WatchServer(server);
}

void COPCConnection::CompleteReconnect()
{
    // The reference and the open CoInitialize pass over with the pointer, so no AddRef is needed.
    // The watch goes on under the same number, and a later fault therefore reaches OnServerLost.
    m_pIOPCServer = std::exchange(m_pTrialServer, nullptr);
    m_bConnected = 1;
    m_bReconnecting = 0;
    m_Backoff.Reset();
    const std::list<COPCGroup*> groups = m_OPCGroups;
    for (COPCGroup* group : groups)
        group->Connect(m_pIOPCServer);
    LOG_EVENT(g_pLogOPCClient, LOGLEVEL_SUCCESS, "OPC: %s %s", GetText("CONNECTED").GetString(),
              m_OPCServer.GetString());
    OPC_LOG(LOGLEVEL_INFO, "OPC: %s reconnected", m_OPCServer.GetString());
}

void COPCConnection::DropTrialServer()
{
    if (m_pTrialServer == nullptr)
        return;
    platform::opc::WatchServerLink(m_pTrialServer, nullptr, 0, 0);
    m_pTrialServer->Release();
    m_pTrialServer = nullptr;
    ::CoUninitialize();
}

void COPCConnection::StopReconnecting()
{
    m_ReconnectTimer.Stop();
    DropTrialServer();
    m_bReconnecting = 0;
    m_Backoff.Reset();
}

void COPCConnection::OnTimer(UINT_PTR nIDEvent)
{
    // Leads from the window's timer message to the callback of m_ReconnectTimer, TryReconnect;
    // without it the tries would stop at the first wait.
    Base::CTimer::NotifyWndTimer(nIDEvent);
    Default();
}

int COPCConnection::MapACC_NC(const char* pNCFile, const char* pTargetFile, const char* pPrefix, BYTE Area,
                              BYTE DataBlock)
{
    OPC_LOG(OPC_LEVEL_INTERFACE,
            "COPCConnection::MapUGUD(pNCFile=%s, pTargetFile=%s, Area=%d, DataBlock=0x%02X, pPrefix=%s) called",
            pNCFile != nullptr ? pNCFile : "(null)", pTargetFile != nullptr ? pTargetFile : "(null)", Area, DataBlock,
            pPrefix != nullptr ? pPrefix : "(null)");
    if (pNCFile == nullptr || pTargetFile == nullptr || pPrefix == nullptr) {
        OPC_LOG(LOGLEVEL_WARNING, "COPCConnection::MapACC_NC() invalid parameter (NULL)");
        return 0;
    }
    for (INT_PTR i = 0; i < m_MappedNCFiles.GetSize(); ++i) {
        // The NC file name alone decides: a second call with another target, area, data block or
        // prefix returns 1 without mapping anew.
        if (m_MappedNCFiles[i] == pNCFile) {
            OPC_LOG(LOGLEVEL_INFO, "%s already mapped", pNCFile);
            return 1;
        }
    }
    if (FAILED(::CoInitialize(nullptr))) {
        OPC_LOG(LOGLEVEL_WARNING, "CoInitialize(NULL) failed");
        return 0;
    }
    CComPtr<IBindCtx> context;
    if (FAILED(::CreateBindCtx(0, &context))) {
        OPC_LOG(LOGLEVEL_WARNING, "CreateBindCtx failed");
        return 0;
    }
    int result = 0;
    const std::u16string name = platform::Utf8ToUtf16(kDomainMoniker);
    CComPtr<IMoniker> moniker;
    ULONG eaten = 0;
    CComPtr<OPC_IF::IMCDomain> domain;
    if (FAILED(::MkParseDisplayName(context, reinterpret_cast<LPCOLESTR>(name.c_str()), &eaten, &moniker))) {
        OPC_LOG(LOGLEVEL_WARNING, "MkParseDisplayName failed");
    } else if (FAILED(
                   moniker->BindToObject(context, nullptr, OPC_IF::IID_IMCDomain, reinterpret_cast<void**>(&domain)))) {
        OPC_LOG(LOGLEVEL_WARNING, "BindToObject failed");
    } else {
        OPC_LOG(LOGLEVEL_DEBUG, "Mapping ACC file from NC synchronously... ");
        // The three named objects keep their BSTRs until the end of this block, past MapFile, and
        // then free them; under COM's rules input strings stay the caller's.
        const CBstrArgument ncFile(pNCFile);
        const CBstrArgument targetFile(pTargetFile);
        const CBstrArgument prefix(pPrefix);
        if (FAILED(domain->MapFile(ncFile, targetFile, Area, DataBlock, kMapMode, prefix))) {
            OPC_LOG(LOGLEVEL_WARNING, "MapACC_NC failed");
        } else {
            OPC_LOG(LOGLEVEL_INFO, "successfully mapped!");
            // Recorded after success alone, so that a failed mapping is not taken for a finished
            // one by the next call.
            m_MappedNCFiles.Add(pNCFile);
            result = 1;
        }
    }
    OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::MapUGUD() returns: %d", result);
    return result;
}
