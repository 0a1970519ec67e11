// CCockpitListeningSocket: the listening TCP port of a proxy link and its control-center
// connections in the order they were accepted. It accepts control centers from the hosts the
// link admits (a refused one is closed at once and never counted), counts them (the
// first and the last one are reported to the link), and sends state telegrams on every
// connection. Abstract: the link implements what happens with frames and reports.
//
// Thread: the service thread (socket notifications come from its loop). Base of the link; owns
// its connections.
#pragma once

#include "platform/core/AsyncSocket.h"
#include "platform/core/CString.h"
#include "proxy/lib/proxylib/CockpitConnection.h"
#include "proxy/lib/proxylib/ProxyCoreInterface.h"

#include <memory>
#include <vector>

class CCockpitListeningSocket : public CAsyncSocket {
public:
    static constexpr int kBacklog = 5;
    // Control centers of one link beyond this many are refused at once: each needs a bus
    // address of its own on the link, and the bus has 128.
    static constexpr size_t kMaxConnections = 128;
    // Bus addresses the control-center connections from one host hold together: however many
    // connections a host opens, at least half of the bus stays for the other hosts. All
    // addresses of this machine are one host (ClaimHost). Within the bound a further control
    // center of the host still gets in: its first address is taken from the host's connection
    // holding the most addresses, when that one holds more than one. An address that a
    // connection of a host at its bound holds is given up to a control center that claims it,
    // unless that connection took it over so itself (see FindSquatter).
    static constexpr size_t kMaxAddressesPerHost = 64;

    CCockpitListeningSocket() = default;
    ~CCockpitListeningSocket() override;

    // Listens on `port` (0: chosen by the system) of the binding (empty: every address).
    BOOL Init(WORD port, const CString& binding);
    BOOL IsInitialized() const { return m_IsInitialized; }
    // The port it listens on; 0 when it cannot be read.
    WORD GetListeningPort();
    // The port the last Init could not listen on and the socket error it met; 0 and 0 after a
    // successful one.
    WORD GetFailedPort() const { return m_FailedPort; }
    int GetListenError() const { return m_ListenError; }

    // One state telegram to `destination` on every connection.
    void SendLogMessage(BYTE destination, BYTE severity, BYTE type, const CString& text1, const CString& text2);
    void CloseAllConnections();
    void IncConnectionCounter();
    void DecConnectionCounter();
    BOOL IsControlCenterConnected(BYTE address);
    // The bus addresses the connections counting for `claimHost` have learned, all together.
    size_t CountHostAddresses(const CString& claimHost) const;
    // The connection holding `address` that gives it up to another control center claiming it:
    // the connections of its host hold their bound together, and it did not take the address
    // over itself (so two claimants never take it from each other in turn). Null otherwise,
    // and when no connection holds it.
    CCockpitConnection* FindSquatter(BYTE address) const;
    // Whether `claimant` may learn one more address under its host's bound, when it takes it
    // from `squatter` (null: from nobody); frees one for a connection that holds none yet (see
    // kMaxAddressesPerHost). An address taken within the claimant's own host needs no room.
    bool MakeRoomForAddress(const CCockpitConnection& claimant, const CCockpitConnection* squatter);
    // Removes `address` from the squatter's list, for `claimant` (logged).
    void TakeAddressOver(CCockpitConnection& squatter, BYTE address, CCockpitConnection& claimant);
    // Removes the connection from the list and destroys it.
    void RemoveControlCenterConnection(CCockpitConnection* connection);
    size_t GetConnectionCount() const { return m_Connections.size(); }
    CCockpitConnection* GetConnection(size_t index) const { return m_Connections[index].get(); }
    BYTE GetReplayAddress() const { return m_ReplayAddress; }
    void SetReplayAddress(BYTE address) { m_ReplayAddress = address; }

    virtual void OnFirstControlCenterConnected() {}
    virtual void OnLastControlCenterDisconnected() {}
    // Keep-alive broadcasts go to the other control centers; the link adds the modules.
    virtual void OnCommandFromControlCenter(BYTE source, BYTE destination, const BYTE* frame, DWORD length);
    // The frames of a run from a control center that holds their source; by default one by one.
    virtual void OnCommandRunFromControlCenter(const CFrameRun& run);
    virtual void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) = 0;
    virtual CString GetName() = 0;
    // The link's unique ID, carried by every state telegram.
    virtual CString GetLinkID() = 0;
    // A control center was heard with a new address: replay what it must know.
    virtual void OnControlCenterAddressAdded(BYTE address) = 0;
    // A control center asked for the state dump.
    virtual void OnStateDumpRequested() = 0;
    // Whether a module connection of the link answers from the address.
    virtual BOOL IsModuleAddress(BYTE address) = 0;
    // Whether a control center connecting from `host` (dotted IPv4 text) is taken.
    virtual bool AdmitControlCenter(const CString& host) = 0;
    // The host whose bound the addresses of a control center from `host` count against.
    virtual CString ClaimHost(const CString& host) = 0;
    // A relay moment of the link or one of its connections, for the core (nothing by default).
    virtual void OnRelayEvent(Proxy::ERelayEvent, const CString& /*id*/, const CString& /*subject*/, int /*number*/) {}

protected:
    void OnAccept(int errorCode) override;
    // Closes the port (connections stay).
    void CloseListeningSocket();
    // Frames to every control center but the one that sent it.
    void SendToOtherControlCenters(BYTE source, const BYTE* frame, DWORD length);

    std::vector<std::unique_ptr<CCockpitConnection>> m_Connections;

private:
    int m_nConnectionCounter = 0;  // connections that finished their initialisation
    BOOL m_IsInitialized = FALSE;
    WORD m_FailedPort = 0;
    int m_ListenError = 0;
    BYTE m_ReplayAddress = 0;  // control center the state telegrams are addressed to; 0 = all
};
