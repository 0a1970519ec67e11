/*
 * Sends single block requests to the data storage unit and turns the answer or time-out of the
 * pending one into a notification. ReadDataBlock and WriteDataBlock ask
 * IsDataBlockCommandPossible, build the telegram, and store the transaction id and the new block
 * state only once SendRequest has returned an id. OnResponse and OnRequestTimeout compare their id
 * with the stored one, and the block state then decides whether a read or a write has ended. The
 * notifications go out through the CallOn wrappers. AttachToDAModule has to come first, because
 * the requests use the address and window it stores.
 */
#include "DAProtocol.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "CurlewLog.h"

namespace Curlew {

namespace {

constexpr UINT kHeader = ModuleTelegram::kHeaderLength;
// Header and two bytes of block number. WriteDataBlock also uses this as the offset of its first
// data byte, since both requests begin alike.
constexpr UINT kReadRequestLength = 5;
constexpr UINT kWriteRequestLength = 5 + CDataBlock::ms_BlockSize;
// With blocks of 8 bytes this is 10. BlockReadResponseHandler tells a block from a failure reason
// by length alone, so the value must differ from CDataBlockReadResponse::kSize.
constexpr UINT kReadAnswerLength = 2 + CDataBlock::ms_BlockSize;  // after the header

}  // namespace

const char* ExReasonToString(int reason)
{
    switch (reason) {
    case eSuccess:
        return "eSuccess";
    case eTimeout:
        return "eTimeout";
    case eError:
        return "eError";
    default:
        return "invalid reason";
    }
}

CDAProtocol::CDAProtocol() = default;

CDAProtocol::~CDAProtocol() = default;

void CDAProtocol::AttachToDAModule(HWND hTimerWindow, int nModuleAddress)
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "AttachToModule(hTimerWindow=%d, ModuleAddress=%d) called",
                 static_cast<int>(reinterpret_cast<intptr_t>(hTimerWindow)), nModuleAddress);
    m_hTimerWindow = hTimerWindow;
    // Only the low byte is kept: 0x123 would address unit 0x23.
    m_ModuleAddress = static_cast<BYTE>(nModuleAddress & 0xFF);
}

// Both callers hold m_Lock, so no other thread can start a request between this check and their
// send.
bool CDAProtocol::IsDataBlockCommandPossible() const
{
    if (m_BlockState == eBlockIdle)
        return true;
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "Command only possible, if no other is in progress: %s",
                      DataBlockStateToString(m_BlockState));
    return false;
}

// Callers hold m_Lock. An unchanged state returns early, so the log shows real transitions only.
void CDAProtocol::ChangeDataBlockState(EDataBlockState state)
{
    if (state == m_BlockState)
        return;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "NewBlockState: %s (OldBlockState: %s)", DataBlockStateToString(state),
                 DataBlockStateToString(m_BlockState));
    m_BlockState = state;
}

// Takes an int, so that a value outside the enumeration still gives a text for the log.
const char* CDAProtocol::DataBlockStateToString(int state)
{
    switch (state) {
    case eBlockIdle:
        return "eBlockIdle";
    case eBlockRead:
        return "eBlockRead";
    case eBlockWrite:
        return "eBlockWrite";
    default:
        return "invalid state";
    }
}

bool CDAProtocol::ReadDataBlock(WORD blockNumber)
{
    CSingleLock lock(&m_Lock, TRUE);
    if (!IsDataBlockCommandPossible())
        return false;
    BYTE telegram[kReadRequestLength] = {ModuleTelegram::kMemoryBlock, ModuleTelegram::kRequestSenderPlaceholder,
                                         m_ModuleAddress};
    CDataBlockNumber(blockNumber).Encode(telegram + kHeader, 2);
    const int id = SendRequest(ModuleTelegram::kMatchSubCodeAndNext, telegram, kReadRequestLength, m_nTimeout,
                               static_cast<UINT>(m_nRetries), m_hTimerWindow);
    if (id == 0)
        return false;  // nothing went out: no state waits for an answer
    // Id and state are set together under the lock: OnResponse hands an answer to a handler only
    // if the id matches and the state names a read or a write.
    m_PendingTransaction = id;
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Read DataBlock");
    ChangeDataBlockState(eBlockRead);
    return true;
}

bool CDAProtocol::WriteDataBlock(const CDataBlock& block)
{
    CSingleLock lock(&m_Lock, TRUE);
    if (!IsDataBlockCommandPossible())
        return false;
    // The initializer fills the three header bytes; block number and data follow, 5 + 8 = 13 bytes
    // in all.
    BYTE telegram[kWriteRequestLength] = {ModuleTelegram::kMemoryBlock, ModuleTelegram::kRequestSenderPlaceholder,
                                          m_ModuleAddress};
    block.GetNumber().Encode(telegram + kHeader, 2);
    for (INT_PTR i = 0; i < CDataBlock::ms_BlockSize; ++i)
        telegram[kReadRequestLength + i] = block.GetData()[i];
    block.Log();
    const int id = SendRequest(ModuleTelegram::kMatchSubCodeAndNext, telegram, kWriteRequestLength, m_nTimeout,
                               static_cast<UINT>(m_nRetries), m_hTimerWindow);
    if (id == 0)
        return false;
    m_PendingTransaction = id;
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Write DataBlock");
    ChangeDataBlockState(eBlockWrite);
    // Copied only after the send succeeded; a failed send leaves the previous block in place for
    // GetLastWrittenBlock.
    m_LastWritten = block;
    return true;
}

// Hands a matching answer, stripped of its header, to the handler for the current state. Whatever
// is not handled there ends the pending operation with eError. The lock stays held while the
// notification runs.
void CDAProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CDAProtocol::OnResponse(TransactionID=%d) called", transactionID);
    if (length <= kHeader)
        CURLEW_ASSERT("Size > 3", "Commands should be longer than 3 Bytes (Header)");
    // The length is tested again because the check above only logs and goes on. Without it, length
    // - kHeader would wrap around for a shorter telegram: 2 - 3 gives 4294967295.
    if (transactionID == m_PendingTransaction && length > kHeader) {
        switch (m_BlockState) {
        case eBlockRead:
            BlockReadResponseHandler(data + kHeader, length - kHeader);
            return;
        case eBlockWrite:
            BlockWriteResponseHandler(data + kHeader, length - kHeader);
            return;
        case eBlockIdle:
            CURLEW_ASSERT("FALSE", "invalid state");
            break;
        default:
            CURLEW_ASSERT("FALSE", "not handled");
            break;
        }
    }
    CURLEW_ASSERT("FALSE", "Invalid response received");
    // Remembered before the state is reset, because it selects which failure notification is due.
    const EDataBlockState left = m_BlockState;
    ChangeDataBlockState(eBlockIdle);
    if (left == eBlockRead) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "ReadDataBlock failure ()");
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnReadDataBlockFailure(eError, NULL)");
        CallOnReadDataBlockFailure(eError, nullptr);
    } else if (left == eBlockWrite) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "WriteDataBlock failure ()");
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnWriteDataBlock(eError, NULL)");
        CallOnWriteDataBlock(eError, nullptr);
    } else {
        CURLEW_ASSERT("FALSE", "error");
    }
}

// Sorts the answer by its length: a full block, a failure reason from the unit, or anything else,
// which is reported as eError. nCount no longer includes the header.
void CDAProtocol::BlockReadResponseHandler(const BYTE* pData, UINT nCount)
{
    if (m_BlockState != eBlockRead)
        CURLEW_ASSERT("GetDataBlockState() == eBlockRead", "invalid state");
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "--> Read DataBlock");
    // CDAProtocolEx requests the following block from inside the notification;
    // IsDataBlockCommandPossible would refuse that if the state were still eBlockRead.
    ChangeDataBlockState(eBlockIdle);
    if (nCount == kReadAnswerLength) {
        CDataBlock block;
        CDataBlockNumber number;
        // The number comes from the answer and not from the request, so the receiver can check
        // which block it got.
        number.Decode(pData, 2);
        block.SetNumber(number.GetNumber());
        for (INT_PTR i = 0; i < CDataBlock::ms_BlockSize; ++i)
            block.GetBytes()[i] = pData[2 + i];
        block.Log();
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnReadDataBlock(...)");
        CallOnReadDataBlock(block);
        return;
    }
    if (nCount == CDataBlockReadResponse::kSize) {
        CDataBlockReadResponse response;
        if (response.Decode(pData, nCount)) {
            const char* const reason = CDataBlockReadResponse::ReadReasonToString(response.GetReadReason());
            PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "ReadDataBlock failure in modul: %s", reason);
            PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnReadDataBlockFailure(eSuccess, %u, %s)",
                         static_cast<unsigned>(response.GetNumber().GetNumber()), reason);
            // The response is a local object, so the pointer is valid only during the
            // notification.
            CallOnReadDataBlockFailure(eSuccess, &response);
            return;
        }
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CDataBlockReadResponse::Decode failed");
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "ReadDataBlock failure");
        CallOnReadDataBlockFailure(eError, nullptr);
        return;
    }
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "ReadDataBlock failure (invalid size)");
    CallOnReadDataBlockFailure(eError, nullptr);
}

// A wrong length and a failed Decode share the eError exit at the end; only a decoded answer
// reaches the notification with a response, which again lives only for that call.
void CDAProtocol::BlockWriteResponseHandler(const BYTE* pData, UINT nCount)
{
    if (m_BlockState != eBlockWrite)
        CURLEW_ASSERT("GetDataBlockState() == eBlockWrite", "invalid state");
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "--> Write DataBlock");
    ChangeDataBlockState(eBlockIdle);
    if (nCount == CDataBlockWriteResponse::kSize) {
        CDataBlockWriteResponse response;
        if (response.Decode(pData, nCount)) {
            PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnWriteDataBlock(eSuccess, %s)",
                         CDataBlockWriteResponse::WriteReasonToString(response.GetWriteReason()));
            CallOnWriteDataBlock(eSuccess, &response);
            return;
        }
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CDataBlockWriteResponse::Decode failed");
    }
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "WriteDataBlock failure");
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnWriteDataBlock(eError, NULL)");
    CallOnWriteDataBlock(eError, nullptr);
}

void CDAProtocol::OnRequestTimeout(int transactionID)
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CDAProtocol::OnRequestTimeout(TransactionID=%d) called", transactionID);
    // Unlike an unmatched answer, a time-out with another id leaves the pending operation and its
    // state untouched.
    if (transactionID != m_PendingTransaction) {
        CURLEW_ASSERT("FALSE", "Invalid timeout received");
        return;
    }
    switch (m_BlockState) {
    case eBlockRead:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Read DataBlock timeout");
        ChangeDataBlockState(eBlockIdle);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnReadDataBlockFailure(eTimeout, NULL)");
        CallOnReadDataBlockFailure(eTimeout, nullptr);
        return;
    case eBlockWrite:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Write DataBlock timeout");
        ChangeDataBlockState(eBlockIdle);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnWriteDataBlockFailure(eTimeout, NULL)");
        CallOnWriteDataBlock(eTimeout, nullptr);
        return;
    case eBlockIdle:
        CURLEW_ASSERT("FALSE", "invalid state");
        break;
    default:
        CURLEW_ASSERT("FALSE", "not handled");
        break;
    }
    CURLEW_ASSERT("FALSE", "Invalid timeout received");
}

// Clears the flag, runs the virtual method and logs an error if the flag is still clear. An
// override that neither calls the base method nor sets the flag is reported this way, but the
// operation goes on. The other two wrappers work alike and share the flag.
void CDAProtocol::CallOnReadDataBlock(const CDataBlock& block)
{
    m_BaseClassCalled = FALSE;
    OnReadDataBlock(block);
    if (!m_BaseClassCalled)
        CURLEW_ASSERT("m_BaseClassCalled", "OnReadDataBlock NOT called in baseclass!");
}

void CDAProtocol::CallOnReadDataBlockFailure(int reason, const CDataBlockReadResponse* pResponse)
{
    m_BaseClassCalled = FALSE;
    OnReadDataBlockFailure(reason, pResponse);
    if (!m_BaseClassCalled)
        CURLEW_ASSERT("m_BaseClassCalled", "OnReadDataBlockFailure NOT called in baseclass!");
}

void CDAProtocol::CallOnWriteDataBlock(int reason, const CDataBlockWriteResponse* pResponse)
{
    m_BaseClassCalled = FALSE;
    OnWriteDataBlock(reason, pResponse);
    if (!m_BaseClassCalled)
        CURLEW_ASSERT("m_BaseClassCalled", "OnWriteDataBlock NOT called in baseclass!");
}

// The default notifications do nothing but set the flag that the CallOn wrappers test.
void CDAProtocol::OnReadDataBlock(const CDataBlock&)
{
    m_BaseClassCalled = TRUE;
}

void CDAProtocol::OnReadDataBlockFailure(int, const CDataBlockReadResponse*)
{
    m_BaseClassCalled = TRUE;
}

void CDAProtocol::OnWriteDataBlock(int, const CDataBlockWriteResponse*)
{
    m_BaseClassCalled = TRUE;
}

}  // namespace Curlew
