// The envelope transfer of Harrier::CCommonStates (command 0x19): reading, writing and deleting
// the envelope of a set, block by block, each acknowledged before the next goes, and the resend
// of block 0 while the module reports itself busy.
#include "vqlib/vqprt/harrier/CommonStates.h"

#include "platform/core/Time.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Harrier {

namespace MT = ModuleTelegram;

namespace {

// Block header byte (telegram byte 5): block number in bits 0-3, 0x50 in every block the PC
// sends (at least one of those bits in an answer), bit 7 on the last block.
constexpr BYTE kBlockNumberMask = 0x0F;
constexpr BYTE kBlockMark = 0x50;
constexpr BYTE kLastBlock = 0x80;
// Offsets from telegram byte 3: set, envelope ID, block header, content or failure code.
constexpr UINT kHeaderOffset = 2;
constexpr UINT kFailureOffset = 3;
// A read failure answer: set, ID, header byte, failure code.
constexpr UINT kFailureAnswer = 4;
// The shortest block answer from byte 3 on.
constexpr UINT kMinimumBlockAnswer = 7;
// A written block: the header and up to 269 bytes of the envelope record.
constexpr UINT kMaxBlockTelegram = MT::kHeaderLength + CEnvelopeData::kMaxBlockSize;
// Filler of the unused bytes of a written block buffer.
constexpr BYTE kBlockFiller = 0xFB;

}  // namespace

int CCommonStates::QueryEnvelopeData(BYTE setNumber)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "QueryEnvelopeData called");
    if (!IsCommandPossible())
        return 0;
    ChangeState(eQueryEnvelopeData);
    m_EnvelopeData.Clear();
    m_StartTime = GetTickCount();
    m_BlockCounter = 0;
    if (InternalQueryEnvelopeData(setNumber, 0, 0) == 0) {
        // Nothing is pending: the machine must take the next request.
        ChangeState(eIdle);
        return 0;
    }
    return 1;
}

int CCommonStates::InternalQueryEnvelopeData(BYTE setNumber, BYTE envelopeID, BYTE block)
{
    if (GetState() != eQueryEnvelopeData) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "Query envelope in invalid state");
        return 0;
    }
    BYTE telegram[] = {MT::kEnvelopeData,  MT::kRequestSenderPlaceholder,
                       GetModuleAddress(), setNumber,
                       envelopeID,         static_cast<BYTE>(kBlockMark | (block & kBlockNumberMask))};
    m_ModuleFailureCode = eNoFailure;
    return SendMachineRequest(MT::kMatchSubCodeAndNext, telegram, sizeof telegram, GetTimeout(), 0,
                              "<-- Sending QueryEnvelopeData(0x19): ");
}

int CCommonStates::QueryEnvelopeDataResponse(const BYTE* d, UINT n)
{
    if (n == kFailureAnswer) {
        StoreFailureCode(d[kFailureOffset]);
        return 0;
    }
    if (n < kMinimumBlockAnswer)
        return 0;
    UINT consumed = 0;
    int lastBlock = 0;
    UINT block = 0;
    if (m_EnvelopeData.Decode(d, n, &consumed, &lastBlock, &block) == 0)
        return 0;
    if (block != m_BlockCounter) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "received BlockNumber does not match with the sent number");
        return 0;
    }
    if (lastBlock == 0) {
        ++m_BlockCounter;
        ChangeState(eQueryEnvelopeData);
        if (InternalQueryEnvelopeData(d[0], d[1], m_BlockCounter) == 0) {
            // The read cannot go on: it ends as failed (eError) through the caller.
            ChangeState(eIdle);
            return 0;
        }
        return 1;
    }
    HARRIER_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> EnvelopeDataResponse(0x19)");
    m_EnvelopeData.Log();
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnQueryEnvelopeData(eSuccess, eNoFailure, %d)",
                static_cast<int>(reinterpret_cast<uintptr_t>(&m_EnvelopeData)));
    OnQueryEnvelopeData(eSuccess, eNoFailure, &m_EnvelopeData);
    return 1;
}

int CCommonStates::SetEnvelopeData(const CEnvelopeData& envelopeData)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "SetEnvelopeData called");
    if (!IsCommandPossible())
        return 0;
    ChangeState(eSetEnvelopeData);
    m_StartTime = GetTickCount();
    m_EnvelopeData = envelopeData;
    m_BlockCounter = 0;
    if (InternalSetEnvelopeData(0) == 0) {
        ChangeState(eIdle);
        return 0;
    }
    return 1;
}

int CCommonStates::InternalSetEnvelopeData(BYTE block)
{
    if (GetState() != eSetEnvelopeData) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "invalid state");
        return 0;
    }
    BYTE telegram[kMaxBlockTelegram];
    std::fill(telegram + MT::kReceiverOffset, telegram + kMaxBlockTelegram, kBlockFiller);
    telegram[MT::kCommandOffset] = MT::kEnvelopeData;
    telegram[MT::kSenderOffset] = MT::kRequestSenderPlaceholder;
    telegram[MT::kReceiverOffset] = GetModuleAddress();
    UINT written = 0;
    int lastBlock = 0;
    if (m_EnvelopeData.Encode(block, telegram + MT::kSubCodeOffset, CEnvelopeData::kMaxBlockSize, &written,
                              &lastBlock) == 0)
        return 0;
    m_ModuleFailureCode = eNoFailure;
    return SendMachineRequest(
        MT::kMatchSubCodeAndNext, telegram, static_cast<UINT>(MT::kHeaderLength) + written, GetTimeout(), 0,
        lastBlock != 0 ? "<-- Sending SetEnvelopeData(0x19): LastBlock" : "<-- Sending SetEnvelopeData(0x19): ");
}

int CCommonStates::SetEnvelopeDataResponse(const BYTE* d, UINT n)
{
    if (n <= 3 || (d[kHeaderOffset] & kBlockMark) == 0) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "invalid size");
        return 0;
    }
    if ((d[kHeaderOffset] & kBlockNumberMask) != m_BlockCounter) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Received BlockNumber doesn't match with the sent");
        return 0;
    }
    if (d[kFailureOffset] != eNoFailure) {
        StoreFailureCode(d[kFailureOffset]);
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Set Envelope failed: %s",
                    FailureCodeToString(m_ModuleFailureCode));
        return 0;
    }
    ++m_BlockCounter;
    if ((d[kHeaderOffset] & kLastBlock) != 0) {
        HARRIER_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetEnvelopeDataResponse(0x19)");
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnSetEnvelopeData(eSuccess, eNoFailure)");
        OnSetEnvelopeData(eSuccess, eNoFailure);
        return 1;
    }
    ChangeState(eSetEnvelopeData);
    if (InternalSetEnvelopeData(m_BlockCounter) == 0) {
        // The write cannot go on: it ends as failed (eError) through the caller.
        ChangeState(eIdle);
        return 0;
    }
    return 1;
}

int CCommonStates::DeleteEnvelopeData(BYTE setNumber)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "DeleteEnvelopeData(%d, %d) called", setNumber, 0);
    if (!IsCommandPossible())
        return 0;
    // Block 0 of envelope 0, the last one: duration 0, sample spacing 1, no synchronisation
    // points, factor 0, no data.
    BYTE telegram[] = {MT::kEnvelopeData,
                       MT::kRequestSenderPlaceholder,
                       GetModuleAddress(),
                       setNumber,
                       0x00,
                       static_cast<BYTE>(kLastBlock | kBlockMark),
                       0x00,
                       0x00,
                       0x00,
                       0x00,
                       0x01,
                       0x00,
                       0x00,
                       0x00,
                       0x00,
                       0x00};
    m_BlockCounter = 0;
    m_StartTime = GetTickCount();
    m_ModuleFailureCode = eNoFailure;
    return SendAndEnter(MT::kMatchSubCode, telegram, sizeof telegram, eSetEnvelopeData,
                        "<-- Sending DeleteEnvelopeData (0x19)");
}

int CCommonStates::EnvelopeBusyHandler()
{
    if ((m_PreviousState != eQueryEnvelopeData && m_PreviousState != eSetEnvelopeData) || m_BlockCounter != 0 ||
        m_ModuleFailureCode != eBusy)
        return 0;
    const DWORD elapsed = GetTickCount() - m_StartTime;
    if (elapsed >= kBusyRetryPeriod) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "STOP sending retry envelope (busy for more than %d ms",
                    static_cast<int>(elapsed));
        return 0;
    }
    const BYTE* stored = nullptr;
    UINT length = 0;
    if (GetRequestData(GetTransactionID(), &stored, &length) == 0 || length == 0 || length > kMaxBlockTelegram)
        return 0;
    BYTE telegram[kMaxBlockTelegram];
    std::memcpy(telegram, stored, length);
    if (SendMachineRequest(MT::kMatchSubCodeAndNext, telegram, length, GetTimeout(), 0,
                           "<-- Resending last envelope due busy ") == 0)
        return 0;
    ChangeState(m_PreviousState);
    return 1;
}

void CCommonStates::StoreFailureCode(BYTE code)
{
    m_ModuleFailureCode = code <= eBusy ? static_cast<int>(code) : static_cast<int>(eUnknownFailure);
}

}  // namespace Harrier
