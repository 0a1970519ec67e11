// COPCConnection: the process's one connection to the OPC Data Access server of the NC, named by
// its ProgID, with its groups (OPCGroup.h). It serialises the OPC work on one thread: the thread
// that calls Connect (caller-thread mode, what every user of the system asks for) or a thread of
// its own (own-thread mode), to which groups and item collections post their work as
// COPCAsyncInterface messages. MapACC_NC asks the NC's domain object to map an NC file.
// A server whose link breaks (it closed, failed, sent what cannot be read or stopped answering)
// is reported once: an error event, and every item's last value once more with the quality
// "bad, communication failure". A server that Connect does not reach (not there yet: the NC
// often starts after the control center) is reported once too, by Connect. In both cases the
// connection then tries the server again after waits of COPCReconnectBackoff on its window's
// timer, without a report per attempt, and once the server answers adds the groups and their
// items.
//
// Threads: the users' thread, and in own-thread mode the connection thread, which owns the
// connection window, the server interface and every OPC call. The connection lock (the lock of
// the Base::CObject part) guards the connected state, the group list and every group's and item
// collection's structures; it is re-entrant.
// Ownership: reference-counted (Base::CObject). Users, every group and every running operation
// hold references; the last Release deletes the connection, and the next CreateInstance makes a
// new one. Groups are not owned by the list: each lives by its own references.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"
#include "vqdll/ncbridge/OPCGroup.h"
#include "vqdll/ncbridge/OPCReconnect.h"

#include "platform/opc/OpcInterfaces.h"
#include "vqlib/vqbas/BaseObject.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/MessageWnd.h"

#include "platform/core/Collections.h"
#include "platform/core/CString.h"

#include <list>

class NCBRIDGE_API COPCConnection : public Base::CMessageWnd, public Base::CObject, public Base::CThread {
public:
    // The message that carries a COPCAsyncInterface (wParam) and its message (lParam).
    static constexpr UINT WM_OPC_ASYNC_MESSAGE = WM_USER + 10;
    // The message of the server's link (platform/opc/ServerLink.h): wParam the watch, lParam
    // platform::opc::kServerAnswers or the fault that broke it.
    static constexpr UINT WM_OPC_SERVER_LINK = WM_USER + 11;

    // The process's connection, created on first use (disconnected, no groups, count 0).
    static COPCConnection& CreateInstance();

    // Connects to the server of the ProgID; 1 connected, 0 not (the server is then tried again
    // until it answers or Disconnect). Connected again to the same ProgID in the same mode: 1 at
    // once; otherwise the old connection is closed first.
    int Connect(const CString& rOPCServer, int useOwnThread);
    // Disconnects every group and releases the server, or ends the tries; 0.
    int Disconnect();
    int IsConnected();
    // 1 while a server not reached (lost, or not there at Connect) is being tried again (not
    // connected meanwhile).
    int IsReconnecting();
    // 1 while connected or while the server is tried again: groups and items made now are kept
    // and added to the server as soon as it answers.
    int IsConnectedOrReconnecting();
    CString GetOPCServer();
    int UseOwnThread() const { return m_UseOwnThread; }

    // The group of this rate (ms) and mode, created on first use.
    COPCGroup& CreateGroup(DWORD requestedUpdateRate, COPCGroup::eMode mode);

    // Asks the NC's domain object to map an ACC file; 1 when mapped now or earlier in this
    // process, 0 on failure (a later call tries again).
    static int MapACC_NC(const char* pNCFile, const char* pTargetFile, const char* pPrefix, BYTE Area, BYTE DataBlock);

    // Used by the groups and item collections of the library.
    void AddGroup(COPCGroup* group);
    int RemoveGroup(COPCGroup* group);
    COPCGroup* FindGroup(DWORD requestedUpdateRate, COPCGroup::eMode mode);
    int InternalConnect();
    // Takes a reference on the target ("PostAsyncMessage") and posts the message to the
    // connection window. A message that cannot be posted is released at once.
    void PostAsyncMessage(COPCAsyncInterface* target, CAsyncConnectMessage* message);
    OPC_IF::IOPCServer* GetServerInterface() const { return m_pIOPCServer; }

protected:
    DWORD Run() override;
    void OnDestroyDueRefCount() override;

    afx_msg LRESULT OnAsyncMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnServerLink(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    COPCConnection();
    ~COPCConnection() override;
    // The server of the stored ProgID in this thread's initialised COM apartment (initialised
    // while it is held); null with the failed step's log line in `failure`.
    OPC_IF::IOPCServer* CreateServer(CString& failure);
    // InternalConnect; a failure is reported only with `reportFailure` (one line with the server,
    // the reason and the waits of the tries that follow it, and the event).
    int ConnectServer(bool reportFailure);
    void ReleaseServer();
    void WatchServer(OPC_IF::IOPCServer* server);
    void OnServerLost(LPARAM fault);
    // Tries the server again from the first wait on (connection's thread).
    void BeginReconnecting();
    void ScheduleReconnect();
    void TryReconnect();
    void CompleteReconnect();
    void DropTrialServer();
    void StopReconnecting();
    static void DropAsyncMessage(COPCAsyncInterface* target, CAsyncConnectMessage* message);

    static COPCConnection* m_pSelf;
    static CStringArray m_MappedNCFiles;

    std::list<COPCGroup*> m_OPCGroups;  // in the order of adding; not owned
    int m_bConnected = 0;
    int m_UseOwnThread = 0;
    CString m_OPCServer;
    HANDLE m_hStartEvent = nullptr;               // auto-reset; signalled by the connection thread
    OPC_IF::IOPCServer* m_pIOPCServer = nullptr;  // one reference while connected
    // Tries of a server not reached (connection's thread): the server of the attempt, held until
    // it answers.
    int m_bReconnecting = 0;
    OPC_IF::IOPCServer* m_pTrialServer = nullptr;
    WPARAM m_LinkWatch = 0;  // the watch whose messages count; older ones are stale
    COPCReconnectBackoff m_Backoff;
    COPCReconnectTimer m_ReconnectTimer{[this] { TryReconnect(); }};
};
