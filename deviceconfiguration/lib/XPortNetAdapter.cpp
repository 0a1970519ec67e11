/*
 * Runs the adapter protocol on one local address as a state machine for searches, setup-record
 * reads and address changes. These start only in eIdle, since they share one state, one timer and
 * one target address. Each sends its first datagram, starts the timer and sets its state; received
 * datagrams and OnTimer then carry it on until it is idle again and the owner is told. An address
 * change takes several steps: broadcast a temporary address, wait, read the record there, write
 * the new record and wait for its acknowledgment.
 */
#include "deviceconfiguration/lib/XPortNetAdapter.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/AnsweringAddressProbe.h"
#include "deviceconfiguration/lib/LantronixLog.h"
#include "deviceconfiguration/lib/XPort.h"
#include "vqlib/vqbas/IPHelpers.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace Lantronix {

namespace {
constexpr int kNetAdapterSendBufferSize = 1024;
// Beyond this many adapters cut from one search, further ones are counted without being
// remembered (an adapter answering both broadcasts may then be counted twice).
constexpr size_t kMaxCutAdaptersRemembered = 65536;
}  // namespace

CXPortNetAdapter::CXPortNetAdapter(CXPort* owner, DWORD isLoopback, const Base::CIPAddress& address,
                                   const Base::CIPAddress& mask, DWORD isDynamic, DWORD interfaceIndex)
    : m_IsLoopback(isLoopback), m_pOwner(owner), m_NetworkAdapterAddress(address), m_NetworkMask(mask),
      m_IsDynamic(isDynamic), m_InterfaceIndex(interfaceIndex),
      m_rBroadcastSocket(std::make_unique<CBroadcastSocket>(this, isLoopback)),
      m_rUDPSocket(std::make_unique<CUDPCommunication>(this)),
      m_SendBuffer(std::make_unique<BYTE[]>(kNetAdapterSendBufferSize))
{
    // A socket that cannot be bound stays closed: its later sends fail and are logged.
    LX_CHECK(m_rBroadcastSocket->Init(m_NetworkAdapterAddress), "Broadcast Init failed");
    LX_CHECK(m_rUDPSocket->Init(m_NetworkAdapterAddress), "Init UDPSocket failed");
    SetTimer(kAnswerTimeoutMs, 1);
}

CXPortNetAdapter::~CXPortNetAdapter()
{
    // The timer and both sockets call back into this object, so they are stopped before its
    // members go.
    if (IsActive())
        Stop();
    m_rBroadcastSocket->Close();
    m_rUDPSocket->Close();
}

// Builds a bare command: kCommandLength zero bytes with the command code at index 3. A command
// that is not broadcast goes to m_TargetAddress, which has to be set beforehand.
bool CXPortNetAdapter::SendCommand(BYTE command, bool broadcast)
{
    std::memset(m_SendBuffer.get(), 0, kCommandLength);
    m_SendBuffer[3] = command;
    m_SendLength = kCommandLength;
    return broadcast ? m_rBroadcastSocket->SendBroadcast(m_SendBuffer.get(), m_SendLength)
                     : m_rUDPSocket->SendUDPDataToPort30718(m_TargetAddress, m_SendBuffer.get(), m_SendLength);
}

bool CXPortNetAdapter::FindAdapters()
{
    if (m_State != eIdle) {
        LX_LOG(LX_LEVEL_ERROR, "FindAdapters failed due invalid state");
        return false;
    }
    LX_LOG(LX_LEVEL_DEBUG, "FindAdapters called");
    // Cleared only after the state check, so a refused call leaves the results of a running search
    // alone.
    m_FoundAdapters.RemoveAll();
    m_CutKeys.clear();
    m_CutAnswers = 0;
    if (!SendCommand(kDiscoveryQuery, true))
        return false;
    Start();
    // Two rounds: the query has just gone out once, the first timeout lowers the counter to 1 and
    // sends it again, and the second lowers it to 0 and ends the search.
    m_RetryCounter = 2;
    m_State = eSearching;
    return true;
}

bool CXPortNetAdapter::QueryConfiguration(const CAdapterInformation& adapter)
{
    if (m_State != eIdle) {
        LX_LOG(LX_LEVEL_ERROR, "QuerySetupRecord failed due invalid state");
        return false;
    }
    // The state changes only after a successful send; on false the net adapter stays idle and no
    // callback follows.
    if (!SendQuerySetupRecordMessage(adapter.AdapterIP))
        return false;
    m_State = eQueryingSetupRecord;
    Start();
    m_RetryCounter = 2;
    return true;
}

bool CXPortNetAdapter::SendQuerySetupRecordMessage(const Base::CIPAddress& address)
{
    LX_LOG(LX_LEVEL_DEBUG, "<-- SendQuerySetupRecordMessage to %s", address.GetAddressText().GetString());
    // Remembered as the target because UDPDataReceived accepts answers to a single query only from
    // this address.
    m_TargetAddress = address;
    return SendCommand(kSetupRecordQuery, false);
}

// Asks all given adapters at once and keeps in m_PendingRecords those whose answer is still due.
// True means that OnSetupRecordsCollected will follow, at the last answer or at the deadline.
bool CXPortNetAdapter::CollectSetupRecords(const std::vector<Base::CIPAddress>& adapters)
{
    if (m_State != eIdle) {
        LX_LOG(LX_LEVEL_ERROR, "QuerySetupRecord failed due invalid state");
        return false;
    }
    m_PendingRecords.clear();
    for (const auto& address : adapters) {
        // An address given twice is asked once: for A, B, A two queries go out and two answers are
        // awaited.
        if (std::find(m_PendingRecords.begin(), m_PendingRecords.end(), address) != m_PendingRecords.end())
            continue;
        // An address whose query could not be sent is not awaited, so it cannot hold the
        // collection open until the deadline.
        if (SendQuerySetupRecordMessage(address))
            m_PendingRecords.push_back(address);
    }
    if (m_PendingRecords.empty())
        return false;
    SetTimer(kSetupRecordDeadlineMs, 1);
    Start();
    m_State = eCollectingSetupRecords;
    return true;
}

void CXPortNetAdapter::SetupRecordCollected(const BYTE* datagram, int length, const Base::CIPAddress& sender)
{
    const auto pending = std::find(m_PendingRecords.begin(), m_PendingRecords.end(), sender);
    if (pending == m_PendingRecords.end()) {
        LX_LOG(LX_LEVEL_WARNING, "UDP Data from unexpected IPAddress received: %s %d bytes",
               sender.GetAddressAndPortText().GetString(), length);
        return;
    }
    // A short datagram or a wrong command code leaves the address pending, so a proper answer can
    // still arrive before the deadline.
    if (length <= kCommandLength)
        return;
    if (datagram[3] != kSetupRecordAnswer) {
        LX_LOGFUNC(LX_LEVEL_WARNING, "invalid command received");
        return;
    }
    // Removed before decoding: a record that cannot be decoded still counts as answered, and a
    // second answer from the same address is logged as unexpected.
    m_PendingRecords.erase(pending);
    CConfiguration configuration;
    const bool decoded = configuration.Decode(datagram + kCommandLength, length - kCommandLength);
    m_pOwner->OnSetupRecordCollected(sender, decoded ? &configuration : nullptr, m_NetworkAdapterAddress);
    if (m_PendingRecords.empty())
        EndSetupRecordCollection();
}

// Reached from the last answer and from the timer. Whatever is still pending at that point did not
// answer in time.
void CXPortNetAdapter::EndSetupRecordCollection()
{
    Stop();
    // Idle before the owner is called, so that it can start the next operation from within the
    // callback.
    m_State = eIdle;
    if (!m_PendingRecords.empty())
        LX_LOG(LX_LEVEL_WARNING, "QueryConfiguration failed: %d adapters did not answer",
               static_cast<int>(m_PendingRecords.size()));
    m_PendingRecords.clear();
    m_pOwner->OnSetupRecordsCollected(m_NetworkAdapterAddress);
}

bool CXPortNetAdapter::SendWrite(const CConfiguration& configuration)
{
    // The datagram is the command header followed by the encoded record. The header starts as
    // zeros and gets only its command code, at index 3; if encoding fails, nothing is sent.
    BYTE datagram[kSetupRecordDatagramLength] = {};
    if (!configuration.Encode(&datagram[kCommandLength], kSetupRecordLength))
        return false;
    datagram[3] = kSetupRecordWrite;
    LX_LOG(LX_LEVEL_DEBUG, "Sending new Configuration to: %s", m_TargetAddress.GetAddressText().GetString());
    configuration.Log();
    return m_rUDPSocket->SendUDPDataToPort30718(m_TargetAddress, datagram, kSetupRecordDatagramLength);
}

// Writes a record straight to the given address, outside the state machine: no state is checked or
// changed and no acknowledgment is awaited, so true says only that the datagram was sent.
bool CXPortNetAdapter::ChangeConfiguration(const Base::CIPAddress& address, const CConfiguration& configuration)
{
    BYTE datagram[kSetupRecordDatagramLength] = {};
    if (!configuration.Encode(&datagram[kCommandLength], kSetupRecordLength))
        return false;
    datagram[3] = kSetupRecordWrite;
    LX_LOG(LX_LEVEL_DEBUG, "Sending new Configuration to: %s", address.GetAddressText().GetString());
    configuration.Log();
    return m_rUDPSocket->SendUDPDataToPort30718(address, datagram, kSetupRecordDatagramLength);
}

bool CXPortNetAdapter::SendChangeIPBroadcast(const Base::CIPAddress& newAddress, BYTE macByte4, BYTE macByte5)
{
    const auto datagram = BuildChangeIPBroadcast(newAddress, macByte4, macByte5);
    LX_LOG(LX_LEVEL_DEBUG, "Setting temporary IP: %s", newAddress.GetAddressText().GetString());
    return m_rBroadcastSocket->SendBroadcast(datagram.data(), static_cast<int>(datagram.size()));
}

// Starts an address change and returns once the temporary address has been broadcast. After a true
// result the outcome arrives through OnSetIPAddress; after false nothing is under way and no
// callback comes.
bool CXPortNetAdapter::SetIPAddress(const CAdapterInformation& adapter, const Base::CIPAddress& newAddress,
                                    const Base::CIPAddress& subnetMask, const Base::CIPAddress& gateway,
                                    WORD ownTCPPort, const CString& terminalName, int force,
                                    const CFalconUPExtension* extension)
{
    LX_LOG(LX_LEVEL_DEBUG, "SetIPAddress(%s -> %s, %s) called", adapter.AdapterIP.GetAddressText().GetString(),
           newAddress.GetAddressText().GetString(), subnetMask.GetAddressText().GetString());
    if (m_State != eIdle) {
        LX_LOG(LX_LEVEL_ERROR, "SetIPAddress failed due invalid state");
        return false;
    }
    // The temporary address must be one nobody answers at: not a found adapter's, not one that
    // answers the discovery query, not one in the neighbour table.
    std::vector<DWORD> found;
    for (INT_PTR i = 0; i < m_FoundAdapters.GetSize(); ++i)
        found.push_back(m_FoundAdapters[i].AdapterIP.GetHostOrder());
    Base::CNeighbourTableProbe neighbours;
    CAnsweringAddressProbe probe(m_NetworkAdapterAddress, std::move(found), neighbours);
    Base::CIPAddress temporary;
    if (!LX_CHECK(Base::CIPHelpers::GetFreeIPAddress(m_NetworkAdapterAddress, temporary, probe),
                  "GetFreeIPAddress failed"))
        return false;
    // Bytes 4 and 5 of the MAC address go along with the new address, as they do in the undo
    // broadcast of HandleRecordAtTemporaryAddress.
    if (!SendChangeIPBroadcast(temporary, adapter.MACAddress[4], adapter.MACAddress[5]))
        return false;
    m_TargetAddress = temporary;
    // The answer's sender carries its UDP port and is compared with the target as a whole, so the
    // target needs the adapter port too.
    m_TargetAddress.SetPort(kAdapterPort);
    // Starts from an empty request because the extension is copied only when one is given;
    // otherwise that of an earlier change would remain.
    m_Request = CChangeRequest();
    m_Request.Adapter = adapter;
    m_Request.NewAddress = newAddress;
    m_Request.SubnetMask = subnetMask;
    m_Request.Gateway = gateway;
    m_Request.OwnTCPPort = ownTCPPort;
    m_Request.TerminalName = terminalName;
    m_Request.Force = force;
    if (extension != nullptr)
        m_Request.Extension = *extension;
    SetTimer(kTemporaryAddressTimeoutMs, 1);
    Start();
    m_State = eWaitingForTemporaryAddress;
    return true;
}

// Broadcasts the fixed reset datagram. The state stays idle and no callback follows, so true says
// only that the broadcast was sent.
bool CXPortNetAdapter::ResetAll()
{
    if (m_State != eIdle) {
        LX_LOG(LX_LEVEL_ERROR, "ResetAll failed due invalid state");
        return false;
    }
    if (m_rBroadcastSocket->SendBroadcast(kResetDatagram.data(), static_cast<int>(kResetDatagram.size())))
        return true;
    LX_LOG(LX_LEVEL_ERROR, "SendBroadcast failed");
    return false;
}

void CXPortNetAdapter::BroadcastReceived(const BYTE* datagram, int length, const Base::CIPAddress& sender)
{
    switch (m_State) {
    case eIdle:
        LX_LOGFUNC(LX_LEVEL_WARNING, "Broadcast data in Idle state received");
        break;
    case eSearching:
        // A datagram no longer than a bare command, such as a discovery query itself, is dropped
        // without a log entry.
        if (length > kCommandLength) {
            if (datagram[3] == kDiscoveryAnswer)
                FirmwareInformationBroadcastReceived(sender, datagram, length);
            else
                LX_LOGFUNC(LX_LEVEL_WARNING, "invalid data received");
        }
        break;
    default:
        LX_LOGFUNC(LX_LEVEL_WARNING, "Broadcast in invalid state received");
        break;
    }
}

void CXPortNetAdapter::FirmwareInformationBroadcastReceived(const Base::CIPAddress& sender, const BYTE* datagram,
                                                            int length)
{
    if (m_State != eSearching) {
        LX_CHECK_FALSE("impossible");
        return;
    }
    CAdapterInformation adapter;
    // The address and the local fields are filled in here, before the comparison with the found
    // entries; the rest is decoded from the datagram.
    adapter.AdapterIP = sender;
    adapter.m_LocalAddress = m_NetworkAdapterAddress;
    adapter.m_LocalMask = m_NetworkMask;
    adapter.m_LocalDynamic = m_IsDynamic;
    if (!adapter.Decode(datagram, length))
        return;
    // An adapter can answer both rounds of the search. Looking for it before the list-full test
    // also keeps a listed adapter from being counted as cut.
    for (INT_PTR i = 0; i < m_FoundAdapters.GetSize(); ++i) {
        if (m_FoundAdapters[i] == adapter)
            return;
    }
    if (adapter.SoftwareType != "X7" && adapter.SoftwareType != "DX" && adapter.SoftwareType != "X8") {
        LX_LOG(LX_LEVEL_INFORMATION, "Answer from unknown device received: %s Type: %s",
               sender.GetAddressAndPortText().GetString(), adapter.SoftwareType.GetString());
        return;
    }
    if (m_FoundAdapters.GetSize() >= kMaxAdaptersPerSearch) {
        CountCutAnswer(adapter);
        return;
    }
    m_FoundAdapters.Add(adapter);
    LX_LOG(LX_LEVEL_INFORMATION, "XPort Adapter found: %s", sender.GetAddressAndPortText().GetString());
}

// Counts an adapter that no longer fits into the list, once for each distinct key. If it answers
// both rounds, the first insert raises the count to 1 and the second finds the key present and
// changes nothing.
void CXPortNetAdapter::CountCutAnswer(const CAdapterInformation& adapter)
{
    if (m_CutKeys.size() >= kMaxCutAdaptersRemembered) {
        ++m_CutAnswers;
        return;
    }
    // The fields that tell two found adapters apart; the local ones are this net adapter's.
    std::string key(adapter.AdapterIP.GetAddressText().GetString());
    key += adapter.SoftwareType.GetString();
    key.append(reinterpret_cast<const char*>(adapter.MACAddress), sizeof(adapter.MACAddress));
    key.append(reinterpret_cast<const char*>(&adapter.ProxyPort), sizeof(adapter.ProxyPort));
    if (!m_CutKeys.insert(std::move(key)).second)
        return;
    // Logged at the first cut only; EndSearch logs the total.
    if (m_CutAnswers++ == 0)
        LX_LOG(LX_LEVEL_WARNING, "Adapter list full (%d): further answers are left out", kMaxAdaptersPerSearch);
}

void CXPortNetAdapter::UDPDataReceived(const BYTE* datagram, int length, const Base::CIPAddress& sender)
{
    LX_LOG(LX_LEVEL_DEBUG, "UDP Data received: %d bytes", length);
    // Handled before the sender check below: a collection asks many adapters, while
    // m_TargetAddress holds just the last one asked.
    if (m_State == eCollectingSetupRecords) {
        SetupRecordCollected(datagram, length, sender);
        return;
    }
    if (sender != m_TargetAddress) {
        LX_LOG(LX_LEVEL_WARNING, "UDP Data from unexpected IPAddress received: %s %d bytes",
               sender.GetAddressAndPortText().GetString(), length);
        return;
    }
    switch (m_State) {
    case eQueryingSetupRecord: {
        // Checked first so that the command code can be read and at least one byte of record
        // follows it. An ignored datagram leaves the timer running, so the wait goes on.
        if (length <= kCommandLength)
            return;
        if (datagram[3] != kSetupRecordAnswer) {
            LX_LOGFUNC(LX_LEVEL_WARNING, "invalid command received");
            return;
        }
        // The timer is stopped and the state set to idle before the owner is told, so the callback
        // can start another operation.
        Stop();
        m_State = eIdle;
        CConfiguration configuration;
        if (configuration.Decode(datagram + kCommandLength, length - kCommandLength))
            m_pOwner->OnQuerySetupRecord(1, &configuration, m_NetworkAdapterAddress);
        else
            m_pOwner->OnQuerySetupRecord(0, nullptr, m_NetworkAdapterAddress);
        return;
    }
    case eReadingAtTemporaryAddress:
        if (length <= kCommandLength)
            return;
        if (datagram[3] != kSetupRecordAnswer) {
            LX_LOGFUNC(LX_LEVEL_WARNING, "invalid command received");
            return;
        }
        HandleRecordAtTemporaryAddress(datagram, length);
        return;
    case eWaitingForAcknowledgment:
        // An acknowledgment is exactly one bare command: three zero bytes, then the code. Anything
        // else is ignored until the timeout.
        if (length == kCommandLength && datagram[0] == 0 && datagram[1] == 0 && datagram[2] == 0 &&
            datagram[3] == kWriteAcknowledgment) {
            m_State = eIdle;
            Stop();
            m_pOwner->OnSetIPAddress(1);
        }
        return;
    default:
        LX_LOGFUNC(LX_LEVEL_WARNING, "UDP data in invalid state received");
        return;
    }
}

// Decides, from the record read at the temporary address, whether the adapter gets the new setup.
// It does when the caller forces it, when its channel-1 name begins with the marker, or when the
// caller supplies a terminal name; otherwise its former address is broadcast again.
void CXPortNetAdapter::HandleRecordAtTemporaryAddress(const BYTE* datagram, int length)
{
    Stop();
    CConfiguration present;
    if (present.Decode(datagram + kCommandLength, length - kCommandLength)) {
        const CString& presentName = present.GetChannel(1).GetTerminalName();
        const bool ownDevice =
            presentName.GetLength() >= 4 && std::strncmp(presentName.GetString(), kTerminalNameMarker, 4) == 0;
        if (m_Request.Force != 0 || ownDevice || !m_Request.TerminalName.IsEmpty()) {
            // A new record, not an edited copy: only the Telnet password, and the terminal name
            // when the request has none, are taken over from the present one.
            CConfiguration next;
            next.SetModuleIP(m_Request.NewAddress);
            next.SetSubnetMask(m_Request.SubnetMask);
            next.SetGatewayIP(m_Request.Gateway);
            next.SetTelnetConfigurationPassword(present.GetTelnetConfigurationPassword());
            next.GetChannel(1).SetOwnTCPPort(m_Request.OwnTCPPort);
            next.SetExtension(m_Request.Extension);
            next.GetChannel(1).SetTerminalName(m_Request.TerminalName.IsEmpty() ? presentName : m_Request.TerminalName);
            if (SendWrite(next)) {
                Start();
                m_State = eWaitingForAcknowledgment;
            }
        } else {
            LX_LOG(LX_LEVEL_WARNING, "This is not a korvel device try undo :-)");
            SendChangeIPBroadcast(m_Request.Adapter.AdapterIP, m_Request.Adapter.MACAddress[4],
                                  m_Request.Adapter.MACAddress[5]);
        }
    }
    // Only a write that was sent has changed the state. An unreadable record, a refused device and
    // a failed write all arrive here and end the change with one failure report.
    if (m_State != eWaitingForAcknowledgment)
        FailSetIPAddress();
}

void CXPortNetAdapter::FailSetIPAddress()
{
    LX_LOGFUNC(LX_LEVEL_WARNING, "Set IPAddress failed");
    m_State = eIdle;
    m_pOwner->OnSetIPAddress(0);
}

void CXPortNetAdapter::EndSearch()
{
    // Has to come before AddFoundAdapters, which reports only when every net adapter is idle;
    // otherwise the last search to end would never be reported.
    m_State = eIdle;
    if (m_CutAnswers > 0)
        LX_LOG(LX_LEVEL_WARNING, "Search on %s: %d adapters listed, %d further answers left out",
               m_NetworkAdapterAddress.GetAddressText().GetString(), static_cast<int>(m_FoundAdapters.GetSize()),
               m_CutAnswers);
    m_pOwner->AddFoundAdapters(m_FoundAdapters, m_CutAnswers);
}

void CXPortNetAdapter::OnTimer()
{
    switch (m_State) {
    case eSearching:
        --m_RetryCounter;
        if (m_RetryCounter > 0) {
            // The result is not needed: if this send fails, answers to the first round can still
            // arrive until the next timeout.
            SendCommand(kDiscoveryQuery, true);
            Start();
        } else {
            EndSearch();
        }
        break;
    case eQueryingSetupRecord:
        m_State = eIdle;
        LX_LOG(LX_LEVEL_WARNING, "QueryConfiguration failed");
        m_pOwner->OnQuerySetupRecord(0, nullptr, m_NetworkAdapterAddress);
        break;
    // This timeout is the planned next step, not a failure: the adapter has had its time to take
    // the temporary address, and its record is now requested there.
    case eWaitingForTemporaryAddress:
        // The wait for the temporary address has its own length; the read and the write that
        // follow are timed by kAnswerTimeoutMs again.
        SetTimer(kAnswerTimeoutMs, 1);
        LX_LOG(LX_LEVEL_DEBUG, "IP temporary changed timeout (now try to read configuration)");
        if (SendQuerySetupRecordMessage(m_TargetAddress)) {
            m_State = eReadingAtTemporaryAddress;
            Start();
        } else {
            FailSetIPAddress();
        }
        break;
    case eReadingAtTemporaryAddress:
    case eWaitingForAcknowledgment:
        FailSetIPAddress();
        break;
    case eCollectingSetupRecords:
        EndSetupRecordCollection();
        break;
    default:
        LX_CHECK_FALSE("invalid state");
        break;
    }
}

}  // namespace Lantronix
