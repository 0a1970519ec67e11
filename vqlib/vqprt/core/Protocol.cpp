/*
 * Sends request telegrams, times them, resends them and pairs incoming telegrams with them. A
 * record's timer ID is its state: nonzero means pending, 0 means free for the next SendRequest.
 * Data comes in through PutReceivedModuleData, expired timers through OnIDTimeout, and both end a
 * request the same way: callback first, then CRequest::Free. During the callback the record stays
 * pending but is marked as reporting, so nested calls can neither reuse, pair nor cancel it.
 */
#include "vqlib/vqprt/core/Protocol.h"

#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/ProtocolLog.h"

#include <atomic>
#include <cstring>

namespace {

// The transaction counter of this copy of the protocol code. Protocols normally live on one
// thread, but nothing stops two user-interface threads from each owning one.
std::atomic<int> g_NextTransactionID{1};

// fetch_add returns the value before the increment, so the first ID is 1. Relaxed order is enough
// because the numbers only have to differ; no other data is published through the counter.
int TakeTransactionID()
{
    return g_NextTransactionID.fetch_add(1, std::memory_order_relaxed);
}

// Marks a request as being reported for the life of the callback.
class CReportingScope {
public:
    explicit CReportingScope(CProtocol::CRequest& request) : m_Request(request) { m_Request.SetReporting(true); }
    ~CReportingScope() { m_Request.SetReporting(false); }
    CReportingScope(const CReportingScope&) = delete;
    CReportingScope& operator=(const CReportingScope&) = delete;

private:
    CProtocol::CRequest& m_Request;
};

}  // namespace

// --- CProtocol::CRequest -------------------------------------------------------------------------

CProtocol::CRequest::CRequest() : m_Copy(std::make_unique<BYTE[]>(kCopySize)), m_TransactionID(TakeTransactionID()) {}

bool CProtocol::CRequest::StoreTelegram(int matchType, const BYTE* data, UINT length)
{
    // The longest telegram kept has 2047 bytes. A refused one leaves the record as it was, which
    // after Free means length 0.
    if (length >= kCopySize)
        return false;
    if (length > 0)
        std::memcpy(m_Copy.get(), data, length);
    m_Length = length;
    m_MatchType = matchType;
    return true;
}

// A nonzero timer ID is what turns a free record into a pending one.
void CProtocol::CRequest::SetTimerData(UINT timerID, int msTimeout, UINT retries, HWND hWnd)
{
    m_TimerID = timerID;
    m_Timeout = msTimeout;
    m_Retries = retries;
    m_hWnd = hWnd;
}

// Clearing the timer ID frees the record, and the fresh transaction ID makes the old one invalid:
// if a request ran as 7, a late CancelRequest(7) finds nothing. The buffer stays allocated, and
// the match type stays until the next StoreTelegram.
void CProtocol::CRequest::Free()
{
    m_TimerID = 0;
    m_Timeout = 0;
    m_Retries = 0;
    m_hWnd = nullptr;
    m_Length = 0;
    m_TransactionID = TakeTransactionID();
}

// --- CProtocol -----------------------------------------------------------------------------------

CProtocol::CProtocol() = default;

// The derived class is already destroyed here, so its callback overrides can no longer be reached.
CProtocol::~CProtocol()
{
    // Pending requests are dropped without callbacks.
    for (std::unique_ptr<CRequest>& request : m_Requests) {
        if (request->GetTimerID() != 0)
            Stop(request->GetTimerID());
        request.reset();
    }
    m_Requests.clear();
}

int CProtocol::SendRequest(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries, HWND hWnd)
{
    const size_t minimum = ModuleTelegram::MinimumRequestLength(matchType);
    if (minimum == 0 || data == nullptr || length < minimum) {
        PROTOCOL_CHECK_FALSE("invalid size");
        return 0;
    }
    if (msTimeout == 0) {
        SendTelegram(data, length);
        return 0;
    }

    // The timer is started before a record is taken, so a failure leaves the list untouched.
    const UINT timerID = Start(msTimeout, 1, hWnd);
    if (timerID == 0) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "no time-out timer for command %d, request not sent", data[0]);
        return 0;
    }

    CRequest* request = TakeFreeRequest();
    request->SetTimerData(timerID, msTimeout, retries, hWnd);
    // Must precede StoreTelegram: the stored copy supplies the address that MatchResponse compares
    // and the bytes that a retry resends.
    data[ModuleTelegram::kSenderOffset] = static_cast<BYTE>(GetTransmitAddress());
    // Without a copy the length stays 0: MatchResponse passes the record over, expiries send
    // nothing, and the request ends in OnRequestTimeout or by CancelRequest.
    if (!request->StoreTelegram(matchType, data, length))
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "request of %u bytes is sent but not kept for retries", length);
    SendTelegram(data, length);
    return request->GetTransactionID();
}

int CProtocol::PutReceivedModuleData(const BYTE* data, UINT length)
{
    if (data == nullptr)
        return 0;
    PROTOCOL_LOG_DUMP(PROTOCOL_LEVEL_DATA, data, length, "Module --> PC: Data received");
    CRequest* request = MatchResponse(data, length);
    if (request == nullptr)
        return 0;
    // Only the timer stops here; its ID stays in the record until Free. The record therefore still
    // counts as pending, and a SendRequest made inside OnResponse gets another one.
    Stop(request->GetTimerID());
    {
        CReportingScope reporting(*request);
        OnResponse(request->GetTransactionID(), data, length);
    }
    request->Free();
    return 1;
}

void CProtocol::CancelRequest(int transactionID)
{
    CRequest* request = FindRequestByTransactionID(transactionID);
    // The ID lookup also finds a request whose callback is running, so that case is refused here;
    // PutReceivedModuleData or ReportTimeout frees the record afterwards.
    if (request == nullptr || request->IsReporting())
        return;
    Stop(request->GetTimerID());
    request->Free();
}

// The pointer handed out leads into the record's own buffer, so its content holds only until the
// record is freed and a later request overwrites it. Inside a callback the reported request can
// still be read.
int CProtocol::GetRequestData(int transactionID, const BYTE** data, UINT* length)
{
    const CRequest* request = FindRequestByTransactionID(transactionID);
    if (data != nullptr)
        *data = request != nullptr ? request->GetTelegram() : nullptr;
    if (length != nullptr)
        *length = request != nullptr ? request->GetLength() : 0;
    return request != nullptr ? 1 : 0;
}

CProtocol::CRequest* CProtocol::MatchResponse(const BYTE* data, UINT length)
{
    using namespace ModuleTelegram;
    if (data == nullptr || length < kHeaderLength)
        return nullptr;
    const BYTE command = data[kCommandOffset];
    const BYTE sender = data[kSenderOffset];
    const BYTE receiver = data[kReceiverOffset];
    for (const std::unique_ptr<CRequest>& request : m_Requests) {
        if (!request->IsPending() || request->IsReporting() || request->GetLength() < kHeaderLength)
            continue;
        // The roles are swapped in an answer: its sender must be the module that the request
        // addressed.
        if (command != request->GetCommand() || sender != request->GetReceiver())
            continue;
        if (receiver != request->GetSender() && receiver != kReceiverAll)
            continue;
        // Inside the switch, continue moves on to the next request, while break accepts this one.
        switch (request->GetMatchType()) {
        case kMatchSubCode:
            // Bit 7 may differ: request byte 0x05 and answer byte 0x85 give 0x80, masked to 0, a
            // match; 0x06 gives 0x03 and is passed over.
            if (length < kSubCodeOffset + 1 || ((data[kSubCodeOffset] ^ request->GetByte3()) & 0x7F) != 0)
                continue;
            break;
        case kMatchSubCodeAndNext:
            if (length < kPayloadOffset + 1 || data[kSubCodeOffset] != request->GetByte3() ||
                data[kPayloadOffset] != request->GetByte4())
                continue;
            break;
        default:
            break;
        }
        return request.get();
    }
    return nullptr;
}

CProtocol::CRequest* CProtocol::FindRequestByTimerID(UINT timerID)
{
    // Free records hold timer ID 0, so a search for 0 would return one of them.
    if (timerID == 0)
        return nullptr;
    for (const std::unique_ptr<CRequest>& request : m_Requests) {
        if (request->GetTimerID() == timerID && !request->IsReporting())
            return request.get();
    }
    return nullptr;
}

CProtocol::CRequest* CProtocol::FindRequestByTransactionID(int transactionID)
{
    if (transactionID == 0)
        return nullptr;
    for (const std::unique_ptr<CRequest>& request : m_Requests) {
        // A free record already carries the ID of its next request, hence the pending test.
        if (request->IsPending() && request->GetTransactionID() == transactionID)
            return request.get();
    }
    return nullptr;
}

// With 3 retries and 500 ms the telegram goes out at about 0, 500, 1000 and 1500 ms, and
// OnRequestTimeout follows at about 2000 ms.
void CProtocol::OnIDTimeout(UINT TimerID)
{
    CRequest* request = FindRequestByTimerID(TimerID);
    if (request == nullptr) {
        Base::ReportFailedCheck(Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, "pRequest",
                                nullptr, false, "a request for thist timer must exist");
        return;
    }
    if (request->GetRetries() == 0) {
        ReportTimeout(*request);
        return;
    }
    // Started before the record changes, so on failure the old timer ID keeps the record pending
    // while ReportTimeout runs.
    const UINT timerID = Start(request->GetTimeout(), 1, request->GetWindow());
    if (timerID == 0) {
        // Without a timer the request would wait for ever: it ends here.
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "no timer for retransmission (TransactionID=%d), request ends",
                          request->GetTransactionID());
        ReportTimeout(*request);
        return;
    }
    request->SetRetries(request->GetRetries() - 1);
    request->SetTimerID(timerID);
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Retransmisssion (TransactionID=%d)", request->GetTransactionID());
    if (request->GetLength() > 0)
        SendTelegram(request->GetTelegram(), request->GetLength());
}

CProtocol::CRequest* CProtocol::TakeFreeRequest()
{
    for (const std::unique_ptr<CRequest>& request : m_Requests) {
        if (!request->IsPending())
            return request.get();
    }
    // Growing the vector moves only the owning pointers, so a CRequest held across a callback that
    // sends new requests stays valid.
    m_Requests.push_back(std::make_unique<CRequest>());
    return m_Requests.back().get();
}

void CProtocol::SendTelegram(const BYTE* data, UINT length)
{
    PROTOCOL_LOG_DUMP(PROTOCOL_LEVEL_DATA, data, length, "PC --> Module: sending data");
    SendDataToModule(data, length);
}

void CProtocol::ReportTimeout(CRequest& request)
{
    {
        CReportingScope reporting(request);
        OnRequestTimeout(request.GetTransactionID());
    }
    // Comes after the callback because Free replaces the transaction ID being reported.
    request.Free();
}
