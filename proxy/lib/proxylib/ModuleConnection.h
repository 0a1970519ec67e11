// CModuleConnection: one configured way from a proxy link to its modules: a TCP connection to a
// module or serial-to-network adapter ("192.168.0.20:10001") or a COM port ("1@9"). It connects
// and retries every 5000 ms while it fails, supervises the module's keep-alives (9000 ms),
// learns which bus addresses sit behind it, refuses an address that another module connection
// of the link owns (one report per address) and hands every accepted frame to its container.
//
// Timer modes: 0 none, 1 keep-alive supervision (connected), 2 connect retry.
// Thread: the service thread. Owned by its container (the link); owns its transport.
#pragma once

#include "platform/core/CString.h"
#include "proxy/lib/communication/CommunicationInterfaces.h"
#include "proxy/lib/proxylib/ActiveAddressList.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <memory>
#include <vector>

class CModuleConnectionContainer;

class CModuleConnection final : public CActiveAddressList, public CIFromCommunication, public Base::CTimer {
public:
    enum ETimerMode { TimerMode_None = 0, TimerMode_KeepAlive = 1, TimerMode_Retry = 2 };

    explicit CModuleConnection(CModuleConnectionContainer* container);
    ~CModuleConnection() override;

    void Init(const CString& connectionText);
    void Done();

    bool IsConnected() const;
    // The transport's result; 0 = not sent.
    int Send(const BYTE* frame, DWORD length);
    // Frames one after another as one piece when the transport takes them whole.
    bool SendRun(const BYTE* frames, DWORD length)
    {
        return m_pCommunication && m_pCommunication->SendRun(frames, length);
    }
    // The transport's address text; "no address" without one.
    CString GetModuleAddress(bool displayForm) const;
    // Reports a connection failure once (or again when forced).
    void LogConnectFailed(bool forced);
    void ChangeTimerMode(ETimerMode mode, DWORD ms);
    ETimerMode GetTimerMode() const { return m_TimerMode; }
    const std::vector<BYTE>& GetAddressConflicts() const { return m_AddressConflicts; }
    void LogCurrentState();
    // The transport's own pending reports again (the baud-rate warning of a COM port).
    void RepeatTransportLogMessages()
    {
        if (m_pCommunication)
            m_pCommunication->RepeatLogMessages();
    }

    // CIFromCommunication
    void OnConnect(bool success) override;
    void OnDisconnect() override;
    void OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length) override;
    bool OnCommandRun(const CFrameRun& run) override;
    void OnKeepAliveReceived(BYTE source) override;
    void OnCommunicationError() override;
    void OnShortFrame() override;
    void SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;
    CString GetName() override { return m_Name; }

    void OnTimer() override;

private:
    void StartRetry();
    // Tells the container a connect begins, then connects the transport to the target.
    BOOL ConnectNow();
    bool IsConflict(BYTE address) const;
    void RemoveConflict(BYTE address);

    std::vector<BYTE> m_AddressConflicts;  // addresses another module connection owns
    CString m_ConnectionText;              // the configured token, trimmed
    CModuleConnectionContainer* m_pContainer;
    std::unique_ptr<CIToCommunication> m_pCommunication;
    ETimerMode m_TimerMode = TimerMode_None;
    BOOL m_DoLogDisconnectFailure = TRUE;  // the next connection failure is reported
    CString m_Name = "ID ????";
    bool m_bInConnect = false;  // inside the transport's Connect (a success there was at once)
};
