// Lantronix::CXPortNetAdapter: the adapter exchange on one local IPv4 address: the search for
// adapters and proxy services (two discovery broadcasts 2500 ms apart, ended after 5000 ms; at
// most kMaxAdaptersPerSearch listed, further answers counted), the setup-record query of one
// adapter, the setup records of many adapters asked at once under one deadline, the write of a
// configuration, and the address change
// of an adapter (temporary address by change-IP broadcast, record read there, new record
// written, acknowledgment awaited). One operation at a time; every path leads back to idle
// through an answer or the one-shot timer. Results go to the owning Lantronix::CXPort.
// Thread: everything runs on the thread that created it (socket notifications and the callback
// timer come from that thread's message loop); no locks. Owned by its CXPort.
#pragma once

#include "deviceconfiguration/lib/AdapterInformation.h"
#include "deviceconfiguration/lib/BroadcastSocket.h"
#include "deviceconfiguration/lib/Configuration.h"
#include "deviceconfiguration/lib/UDPCommunication.h"
#include "platform/core/CString.h"
#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/IPAddress.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Lantronix {

class CXPort;

class CXPortNetAdapter : public Base::CTimer, public CUDPCommunicationIF {
public:
    enum EState : int {
        eIdle = 0,
        eSearching = 1,
        eQueryingSetupRecord = 2,
        eWaitingForTemporaryAddress = 3,
        eReadingAtTemporaryAddress = 4,
        eWaitingForAcknowledgment = 5,
        eCollectingSetupRecords = 6,
    };
    static constexpr int kAnswerTimeoutMs = 2500;
    // The adapters one search lists at most; the answers of further adapters are counted only, so
    // that a crowded network or a flood of answers cannot hold the search and its setup-record
    // pass for long.
    static constexpr int kMaxAdaptersPerSearch = 64;
    // How long CollectSetupRecords waits for all its answers together.
    static constexpr int kSetupRecordDeadlineMs = 2500;
    static constexpr int kTemporaryAddressTimeoutMs = 8000;
    static constexpr WORD kDefaultOwnTCPPort = 8000;

    CXPortNetAdapter(CXPort* owner, DWORD isLoopback, const Base::CIPAddress& address, const Base::CIPAddress& mask,
                     DWORD isDynamic, DWORD interfaceIndex);
    ~CXPortNetAdapter() override;
    CXPortNetAdapter(const CXPortNetAdapter&) = delete;
    CXPortNetAdapter& operator=(const CXPortNetAdapter&) = delete;

    bool FindAdapters();
    bool QueryConfiguration(const CAdapterInformation& adapter);
    bool SendQuerySetupRecordMessage(const Base::CIPAddress& address);
    // Asks every adapter of `adapters` (each address once) for its setup record at once, then
    // waits in state 6 until all have answered or kSetupRecordDeadlineMs has passed. Each answer
    // goes to the owner's OnSetupRecordCollected, the end to its OnSetupRecordsCollected. False,
    // nothing started, when busy or when no query could be sent.
    bool CollectSetupRecords(const std::vector<Base::CIPAddress>& adapters);
    // Writes without waiting; a later acknowledgment is handled like any datagram.
    bool ChangeConfiguration(const Base::CIPAddress& address, const CConfiguration& configuration);
    bool SendChangeIPBroadcast(const Base::CIPAddress& newAddress, BYTE macByte4, BYTE macByte5);
    // Starts moving `adapter` to `newAddress`: a free temporary address of this interface's
    // network, the change-IP broadcast for it, then state 3 for 8000 ms. `extension` may be null.
    bool SetIPAddress(const CAdapterInformation& adapter, const Base::CIPAddress& newAddress,
                      const Base::CIPAddress& subnetMask, const Base::CIPAddress& gateway,
                      WORD ownTCPPort = kDefaultOwnTCPPort, const CString& terminalName = CString(), int force = 0,
                      const CFalconUPExtension* extension = nullptr);
    // Broadcasts the reset 00 00 00 03 58 37 to every adapter of this network; false (logged)
    // while busy or when the send fails.
    bool ResetAll();

    void BroadcastReceived(const BYTE* datagram, int length, const Base::CIPAddress& sender);
    void FirmwareInformationBroadcastReceived(const Base::CIPAddress& sender, const BYTE* datagram, int length);
    void UDPDataReceived(const BYTE* datagram, int length, const Base::CIPAddress& sender) override;
    void OnTimer() override;

    int GetState() const { return m_State; }
    const Base::CIPAddress& GetNetworkAdapterAddress() const { return m_NetworkAdapterAddress; }
    const Base::CIPAddress& GetNetworkMask() const { return m_NetworkMask; }
    DWORD IsLoopback() const { return m_IsLoopback; }
    DWORD IsDynamic() const { return m_IsDynamic; }
    DWORD GetInterfaceIndex() const { return m_InterfaceIndex; }
    const Base::CAKArray<CAdapterInformation>& GetFoundAdapters() const { return m_FoundAdapters; }
    // The adapters that answered the last search after its list was full (each counted once).
    int GetCutAnswers() const { return m_CutAnswers; }

private:
    // The address change asked for by SetIPAddress.
    struct CChangeRequest {
        CAdapterInformation Adapter;
        Base::CIPAddress NewAddress;
        Base::CIPAddress SubnetMask;
        Base::CIPAddress Gateway;
        WORD OwnTCPPort = kDefaultOwnTCPPort;
        CString TerminalName;
        int Force = 0;
        CFalconUPExtension Extension;
    };

    bool SendCommand(BYTE command, bool broadcast);
    bool SendWrite(const CConfiguration& configuration);
    void HandleRecordAtTemporaryAddress(const BYTE* datagram, int length);
    void FailSetIPAddress();
    void EndSearch();
    // Counts an answer that found the list full, each adapter once.
    void CountCutAnswer(const CAdapterInformation& adapter);
    void SetupRecordCollected(const BYTE* datagram, int length, const Base::CIPAddress& sender);
    void EndSetupRecordCollection();

    DWORD m_IsLoopback;
    CXPort* m_pOwner;
    Base::CIPAddress m_NetworkAdapterAddress;
    Base::CIPAddress m_NetworkMask;
    DWORD m_IsDynamic;
    DWORD m_InterfaceIndex;
    int m_RetryCounter = 2;
    int m_State = eIdle;
    std::unique_ptr<CBroadcastSocket> m_rBroadcastSocket;
    std::unique_ptr<CUDPCommunication> m_rUDPSocket;
    Base::CIPAddress m_TargetAddress;
    std::unique_ptr<BYTE[]> m_SendBuffer;
    int m_SendLength = 0;
    Base::CAKArray<CAdapterInformation> m_FoundAdapters;
    std::unordered_set<std::string> m_CutKeys;  // the adapters counted in m_CutAnswers
    int m_CutAnswers = 0;
    std::vector<Base::CIPAddress> m_PendingRecords;  // asked in state 6, not answered yet
    CChangeRequest m_Request;
};

}  // namespace Lantronix
