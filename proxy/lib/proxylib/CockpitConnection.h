// CCockpitConnection: one control center connected to a proxy link. It learns the bus addresses
// the control center sends from (refusing one that another control center of the link uses),
// never the proxy's own address (120) nor one a module of the link answers from, at most
// kMaxAddresses of them, and none once the connections from its host hold the link's bound per
// host; an address held by a connection of a host at its bound it takes over (see
// CCockpitListeningSocket::FindSquatter). A frame from an address it does not learn is dropped,
// and the control center is told once per address (state telegram "already connected" to that
// address). It supervises its keep-alives (9000 ms), passes its frames to the link and sends it
// frames and state telegrams. It is never destroyed inside its own notification: AsyncShutdown sets its
// timer to 1 ms, and the link removes and destroys it from there.
//
// Thread: the service thread. Owned by its listening socket (the link); owns its transport.
#pragma once

#include "platform/core/CString.h"
#include "proxy/lib/communication/CommunicationInterfaces.h"
#include "proxy/lib/communication/FalconSocketCommunication.h"
#include "proxy/lib/proxylib/ActiveAddressList.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <array>
#include <bitset>
#include <memory>

class CCockpitListeningSocket;

class CCockpitConnection final : public CActiveAddressList, public CIFromCommunication, public Base::CTimer {
public:
    static constexpr DWORD kSendBufferSize = 1038;
    static constexpr BYTE kStateDumpFirstByte = 0xC2;
    static constexpr DWORD kStateDumpLength = 6;
    // A control center sends from its own address; a proxy chained in front of the link sends
    // from the control centers behind it.
    static constexpr size_t kMaxAddresses = 8;

    explicit CCockpitConnection(CCockpitListeningSocket* link);
    ~CCockpitConnection() override;

    // Counts the connection with the link (the first one opens the link's modules).
    void Init();
    CFalconSocketCommunication& GetCommunication() { return *m_pCommunication; }
    // Builds a state telegram from the proxy (address 120) to `destination` and sends it.
    void SendLogMessage(BYTE destination, BYTE severity, BYTE type, const CString& text1, const CString& text2);
    // Sends a frame as it stands.
    int Send(const BYTE* frame, DWORD length) { return m_pCommunication->Send(frame, length); }
    // Sends frames one after another as one piece when the transport takes them whole.
    bool SendRun(const BYTE* frames, DWORD length) { return m_pCommunication->SendRun(frames, length); }
    // Disconnects the transport and empties the address list.
    void Disconnect();
    // Ends the connection from its timer, 1 ms from now.
    void AsyncShutdown();
    void LogCurrentState();

    // CIFromCommunication
    void OnConnect(bool) override {}
    void OnDisconnect() override;
    void OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length) override;
    bool OnCommandRun(const CFrameRun& run) override;
    void OnKeepAliveReceived(BYTE source) override;
    void OnCommunicationError() override;
    void OnShortFrame() override;
    void SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;
    CString GetName() override { return m_Name; }

    // The host whose bound this connection's addresses count against, set when it is accepted.
    void SetClaimHost(const CString& claimHost) { m_ClaimHost = claimHost; }
    const CString& GetClaimHost() const { return m_ClaimHost; }
    // Whether the connection got `address`, which it holds, from a connection of a host at its
    // bound.
    bool TookAddressOver(BYTE address) const { return m_TakenOver.test(address); }

    void OnTimer() override;

protected:
    void OnAddressListChanged() override;

private:
    void StartSupervision();
    // Frames from `source` are dropped: once per address and connection, logged with the
    // reason and answered with the state telegram of an address already in use.
    void RefuseClaim(BYTE source, const char* reason);

    std::unique_ptr<CFalconSocketCommunication> m_pCommunication;
    BOOL m_IsInitialilzed = FALSE;
    CCockpitListeningSocket* m_pLink;
    CString m_Name = "!!no ID!!";
    CString m_ClaimHost;
    std::array<BYTE, kSendBufferSize> m_SendBuffer{};
    std::bitset<256> m_Refused;    // source addresses refused on this connection
    std::bitset<256> m_TakenOver;  // learned from a squatter; meaningful while the address is held
};
