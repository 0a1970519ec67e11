// CModuleStateMachine<StateBase, Record>: the module-state request machine (command 0x08) that
// device protocol families share: one query at a time, the state and transaction of the open
// request with their log lines, and the answer, the module's own state indications and the final
// time-out, each reported through OnModuleState once the machine is idle again (so that the
// callback may ask again). The family supplies its state base (sending, module address, log ID,
// the reasons), its state record with the record's decoding (DecodeModuleState) and the names of
// its states; a family with more states that wait for an answer says so in IsRequestState.
//
//   class CModuleStates : public CModuleStateMachine<CStateBase, CModuleStateResponse> {
//       bool DecodeModuleState(CModuleStateResponse& r, const BYTE* data, UINT length, bool) override;
//       const char* StateName(int state) override { return ModuleStateToString(state); }
//   };
//
// Thread: the owner's user-interface thread, as part of the family's protocol object.
#pragma once

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/ProtocolLog.h"

#include <initializer_list>

template <class StateBase, class Record>
class CModuleStateMachine : public StateBase {
public:
    enum State { eModuleStateIdle = 0, eQueryModuleState = 1 };

    // Sends [0x08][PC][module]; 1 when sent, 0 when busy or not sent.
    int QueryModuleState()
    {
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), "QueryModuleState called");
        if (!IsCommandPossible())
            return 0;
        BYTE telegram[] = {ModuleTelegram::kModuleState, ModuleTelegram::kRequestSenderPlaceholder,
                           this->GetModuleAddress()};
        const int id = this->SendRequestToProtocol(ModuleTelegram::kMatchHeader, telegram, sizeof telegram, m_Timeout,
                                                   static_cast<UINT>(m_Retries), nullptr);
        if (id == 0) {
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_ERROR, this->GetLogID(), "SendRequestToProtocol failed");
            return 0;
        }
        m_TransactionID = id;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "<-- Sending QueryModuleState (0x08)");
        ChangeState(eQueryModuleState);
        return 1;
    }

    // 1 when idle, else the warning "Command only possible, if no other is in progress: %s".
    int IsCommandPossible()
    {
        if (m_State == eModuleStateIdle)
            return 1;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "Command only possible, if no other is in progress: %s",
                        StateName(m_State));
        return 0;
    }

    void ChangeState(int state)
    {
        if (state == m_State)
            return;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), "NewState: %s (OldState: %s)", StateName(state),
                        StateName(m_State));
        m_State = state;
    }

    int GetState() const { return m_State; }
    int GetTransactionID() const { return m_TransactionID; }
    int GetTimeout() const { return m_Timeout; }
    void SetTimeout(int msTimeout) { m_Timeout = msTimeout; }
    int GetRetries() const { return m_Retries; }
    void SetRetries(int retries) { m_Retries = retries; }

    // A state indication of the module is delivered as OnModuleState (eIndication, record), even
    // during an open request (with a warning); the result is always 0, so the other indication
    // handlers still see the telegram.
    int PostIndicationHandler(const BYTE* data, UINT length)
    {
        using namespace ModuleTelegram;
        if (data == nullptr || length <= kSenderOffset || data[kCommandOffset] != kModuleState ||
            data[kSenderOffset] != this->GetModuleAddress())
            return 0;
        Record record(this->GetLogID());
        if (!DecodeModuleState(record, data, length, true))
            return 0;
        if (m_State != eModuleStateIdle)
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "Indication in invalid state received");
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "--> ModuleStateResponseIndication received (0x08)");
        record.Log();
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), "OnModuleState(eIndication, ...)");
        OnModuleState(StateBase::eIndication, &record);
        return 0;
    }

    // 1 when the transaction is this machine's (and has been reported), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
    {
        if (transactionID == 0 || transactionID != m_TransactionID)
            return 0;
        if (!IsRequestState(m_State)) {
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "invalid state");
            return 1;
        }
        Record record(this->GetLogID());
        if (!DecodeModuleState(record, data, length, false)) {
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "--> ModuleStateResponse failure(0x08)");
            EndRequest();
            OnModuleState(StateBase::eError, nullptr);
            return 1;
        }
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "--> ModuleStateResponse (0x08)");
        record.Log();
        EndRequest();
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), "OnModuleState(eSuccess, ...)");
        OnModuleState(StateBase::eSuccess, &record);
        return 1;
    }

    // 1 when the transaction is this machine's, else 0.
    int PutRequestTimeoutProtocol(int transactionID)
    {
        if (transactionID == 0 || transactionID != m_TransactionID)
            return 0;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "--> ModuleStateResponse NoChange(0x08))");
        m_TransactionID = 0;
        if (IsRequestState(m_State)) {
            ChangeState(eModuleStateIdle);
            OnModuleState(StateBase::eTimeout, nullptr);
        } else {
            PROTOCOL_CHECK_LOG_ID(this->GetLogID(), "FALSE", "invalid state");
        }
        return 1;
    }

protected:
    CModuleStateMachine() = default;
    ~CModuleStateMachine() = default;

    // The name of a state by the family's list of names (its states from 0 on); any other value
    // is the check "invalid module state!!" (with the box) and gives that text.
    static const char* StateNameOf(int state, std::initializer_list<const char*> names)
    {
        if (state >= 0 && static_cast<size_t>(state) < names.size())
            return names.begin()[state];
        PROTOCOL_CHECK_FALSE("invalid module state!!");
        return "invalid module state!!";
    }

    // The family's record of a module-state telegram (from its command byte); false when the
    // telegram is not one to report. indication: the module sent it unasked.
    virtual bool DecodeModuleState(Record& record, const BYTE* data, UINT length, bool indication) = 0;
    // The name of a state in the log lines.
    virtual const char* StateName(int state) = 0;
    // States whose request waits for an answer.
    virtual bool IsRequestState(int state) { return state == eQueryModuleState; }

    // The base implementation does nothing; the record lives only during the call (null for
    // eTimeout and eError).
    virtual void OnModuleState(int /*reason*/, const Record* /*record*/) {}

private:
    void EndRequest()
    {
        m_TransactionID = 0;
        ChangeState(eModuleStateIdle);
    }

    int m_State = eModuleStateIdle;
    int m_TransactionID = 0;  // of the open request; 0 when none
    int m_Timeout = 500;      // ms
    int m_Retries = 3;
};
