// CModuleStateMachine<StateBase, Record>: the module-state request machine (command 0x08) that
// device protocol families share: one query at a time, the state and transaction of the open
// request with their log lines, and the answer, the module's own state indications and the final
// time-out, each reported through OnModuleState once the machine is idle again (so that the
// callback may ask again). The family supplies its state base (sending, module address, log ID,
// the reasons), its state record with the record's decoding (DecodeModuleState) and the names of
// its states; a family with more states that wait for an answer says so in IsRequestState, one
// whose request may end in silence says which reason its time-out reports (TimeoutReason). The
// state, transaction, refusal and sending are those of every request machine (CRequestMachine).
//
//   class CModuleStates : public CModuleStateMachine<CStateBase, CModuleStateResponse> {
//       bool DecodeModuleState(CModuleStateResponse& r, const BYTE* data, UINT length, bool) override;
//       const char* StateName(int state) override { return ModuleStateToString(state); }
//   };
//
// Thread: the owner's user-interface thread, as part of the family's protocol object.
#pragma once

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/ProtocolLog.h"
#include "vqlib/vqprt/core/RequestMachine.h"

#include <initializer_list>

template <class StateBase, class Record>
class CModuleStateMachine : public CRequestMachine<StateBase> {
public:
    enum State { eModuleStateIdle = 0, eQueryModuleState = 1 };

    // Sends [0x08][PC][module]; 1 when sent, 0 when busy or not sent.
    int QueryModuleState()
    {
        BYTE telegram[] = {ModuleTelegram::kModuleState, ModuleTelegram::kRequestSenderPlaceholder,
                           this->GetModuleAddress()};
        return this->StartRequest("QueryModuleState called", ModuleTelegram::kMatchHeader, telegram, sizeof telegram,
                                  eQueryModuleState, "<-- Sending QueryModuleState (0x08)");
    }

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
        if (this->GetState() != eModuleStateIdle)
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "Indication in invalid state received");
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "--> ModuleStateResponseIndication received (0x08)");
        record.Log();
        LogCallbackCall("OnModuleState(eIndication, ...)");
        OnModuleState(StateBase::eIndication, &record);
        return 0;
    }

    // 1 when the transaction is this machine's (and has been reported), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
    {
        if (transactionID == 0 || transactionID != this->GetTransactionID())
            return 0;
        if (!IsRequestState(this->GetState())) {
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "invalid state");
            return 1;
        }
        Record record(this->GetLogID());
        if (!DecodeModuleState(record, data, length, false)) {
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, this->GetLogID(), "--> ModuleStateResponse failure(0x08)");
            this->EndRequest();
            OnModuleState(StateBase::eError, nullptr);
            return 1;
        }
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "--> ModuleStateResponse (0x08)");
        record.Log();
        this->EndRequest();
        LogCallbackCall("OnModuleState(eSuccess, ...)");
        OnModuleState(StateBase::eSuccess, &record);
        return 1;
    }

    // 1 when the transaction is this machine's, else 0.
    int PutRequestTimeoutProtocol(int transactionID)
    {
        if (transactionID == 0 || transactionID != this->GetTransactionID())
            return 0;
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, this->GetLogID(), "--> ModuleStateResponse NoChange(0x08))");
        this->SetTransactionID(0);
        const int state = this->GetState();
        if (IsRequestState(state)) {
            this->ChangeState(eModuleStateIdle);
            OnModuleState(TimeoutReason(state), nullptr);
        } else {
            PROTOCOL_CHECK_LOG_ID(this->GetLogID(), "FALSE", "invalid state");
        }
        return 1;
    }

protected:
    // logCallbackCalls: the answer and the indication log their callback call at "ProtocolDetail".
    explicit CModuleStateMachine(bool logCallbackCalls = true) : m_LogCallbackCalls(logCallbackCalls) {}
    ~CModuleStateMachine() = default;

    // The name of a state by the family's list of names (its states from 0 on); any other value
    // is the check "invalid module state!!" (with the box) and gives that text.
    static const char* StateNameOf(int state, std::initializer_list<const char*> names)
    {
        return MachineNames::StateName(state, names, "invalid module state!!");
    }

    // The family's record of a module-state telegram (from its command byte); false when the
    // telegram is not one to report. indication: the module sent it unasked.
    virtual bool DecodeModuleState(Record& record, const BYTE* data, UINT length, bool indication) = 0;
    // States whose request waits for an answer.
    virtual bool IsRequestState(int state) { return state == eQueryModuleState; }
    // The reason OnModuleState reports when the request of `state` runs out of time.
    virtual int TimeoutReason(int /*state*/) { return StateBase::eTimeout; }

    // The base implementation does nothing; the record lives only during the call (null for
    // eTimeout and eError).
    virtual void OnModuleState(int /*reason*/, const Record* /*record*/) {}

private:
    void LogCallbackCall(const char* text)
    {
        if (m_LogCallbackCalls)
            PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, this->GetLogID(), "%s", text);
    }

    bool m_LogCallbackCalls;
};
