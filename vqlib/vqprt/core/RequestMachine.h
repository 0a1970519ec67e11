// CRequestMachine<StateBase>: what every request machine of the device families keeps and does
// the same way: its state (0 is idle) with the state-change log line, the transaction of the
// open request, the time-out and retries its requests go with, the refusal of a request while
// another is open, and the sending of a built request with its log lines. The family supplies
// its state base (sending, module address, log ID), the names of its states (StateName) and the
// text of its state-change line; the requests, answers and callbacks stay the family's.
//
//   class CSetStates : public CRequestMachine<CStateBase> {
//       const char* StateName(int state) override { return SetStatesToString(state); }
//   };
//   int CSetStates::QueryActiveSet()
//   {
//       BYTE telegram[] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), kSetActive};
//       return StartRequest("QueryActiveSet(...) called", kMatchSubCode, telegram, sizeof telegram, eSet,
//                           "<-- Sending ActiveSet (0x10)");
//   }
//
// Thread: the owner's user-interface thread, as part of the family's protocol object.
#pragma once

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/ProtocolLog.h"

template <class StateBase>
class CRequestMachine : public StateBase {
public:
    // The idle state of every machine.
    static constexpr int kIdleState = 0;

    // 1 when idle, else the warning "Command only possible, if no other is in progress: %s".
    int IsCommandPossible()
    {
        if (m_State == kIdleState)
            return 1;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(),
                        "Command only possible, if no other is in progress: %s", StateName(m_State));
        return 0;
    }

    // Enters `state`; a change is logged with both state names.
    void ChangeState(int state)
    {
        if (state == m_State)
            return;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), m_StateChangeText, StateName(state),
                        StateName(m_State));
        m_State = state;
    }

    int GetState() const { return m_State; }
    int GetTransactionID() const { return m_TransactionID; }
    void SetTransactionID(int transactionID) { m_TransactionID = transactionID; }
    int GetTimeout() const { return m_Timeout; }
    void SetTimeout(int msTimeout) { m_Timeout = msTimeout; }
    int GetRetries() const { return m_Retries; }
    void SetRetries(int retries) { m_Retries = retries; }

protected:
    // stateChangeText: the state-change line, with the new and the old state's name.
    explicit CRequestMachine(const char* stateChangeText = "NewState: %s (OldState: %s)")
        : m_StateChangeText(stateChangeText)
    {
    }
    ~CRequestMachine() = default;

    // The name of a state in the log lines.
    virtual const char* StateName(int state) = 0;

    // Sends a built request (byte 1 the PC placeholder, byte 2 the module address) with a null
    // timer window. On success it becomes the open transaction, `sendingText` is logged at
    // "Protocol" and the result is 1; otherwise "SendRequestToProtocol failed" is logged and the
    // result is 0 with the open transaction untouched. The state does not change.
    int SendMachineRequest(int matchType, BYTE* telegram, UINT length, int msTimeout, UINT retries,
                           const char* sendingText)
    {
        const int id = this->SendRequestToProtocol(matchType, telegram, length, msTimeout, retries, nullptr);
        if (id == 0) {
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_ERROR, this->GetLogID(), "SendRequestToProtocol failed");
            return 0;
        }
        m_TransactionID = id;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "%s", sendingText);
        return 1;
    }

    // Sends with the machine's time-out and retries and enters `state`; 1 when sent.
    int SendAndEnter(int matchType, BYTE* telegram, UINT length, int state, const char* sendingText)
    {
        const UINT retries = static_cast<UINT>(m_Retries);
        if (SendMachineRequest(matchType, telegram, length, m_Timeout, retries, sendingText) == 0)
            return 0;
        ChangeState(state);
        return 1;
    }

    // A whole request: the "called" line (none when null), the refusal while another request is
    // open, then SendAndEnter; 1 when sent.
    int StartRequest(const char* calledText, int matchType, BYTE* telegram, UINT length, int state,
                     const char* sendingText)
    {
        if (calledText != nullptr)
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), "%s", calledText);
        if (!IsCommandPossible())
            return 0;
        return SendAndEnter(matchType, telegram, length, state, sendingText);
    }

    // A request that carries a record: [command][PC][module][subCode] and kRecordSize bytes that
    // `encode` (BYTE* into, UINT room) writes, false when it cannot. The "called" line, the
    // refusal while another request is open, the record (a failure is the error line
    // `encodeError`, and nothing is sent), SendAndEnter with the command's match type, then the
    // record's own lines (record.Log()). 1 when sent.
    template <UINT kRecordSize, class Record, class Encode>
    int StartRecordRequest(const char* calledText, BYTE command, BYTE subCode, const Record& record, Encode&& encode,
                           const char* encodeError, int state, const char* sendingText)
    {
        using namespace ModuleTelegram;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), "%s", calledText);
        if (!IsCommandPossible())
            return 0;
        BYTE telegram[kPayloadOffset + kRecordSize] = {command, kRequestSenderPlaceholder, this->GetModuleAddress(),
                                                       subCode};
        if (!encode(telegram + kPayloadOffset, kRecordSize)) {
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_ERROR, this->GetLogID(), "%s", encodeError);
            return 0;
        }
        if (SendAndEnter(MatchTypeFor(command), telegram, sizeof telegram, state, sendingText) == 0)
            return 0;
        record.Log();
        return 1;
    }

    // The open request has ended (answered or timed out): no open transaction, idle again.
    // Returns the state the request was in.
    int EndRequest()
    {
        const int state = m_State;
        m_TransactionID = 0;
        ChangeState(kIdleState);
        return state;
    }

private:
    const char* m_StateChangeText;
    int m_State = kIdleState;
    int m_TransactionID = 0;  // of the open request; 0 when none
    int m_Timeout = 500;      // ms
    int m_Retries = 3;
};
