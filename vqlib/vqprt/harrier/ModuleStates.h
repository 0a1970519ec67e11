// Harrier::CModuleStates: the request machine of a Harrier module's state (command 0x08): asks
// for the state, starts or stops the AE supervision, and sets the state with an envelope
// correction (answered or not: 300 ms of silence count as success). Every answer and every
// module-state indication of the module is reported through OnModuleState. One request at a
// time; the machine is idle again before the callback runs.
// Thread: the owner's thread, as part of Harrier::CHarrier.
#pragma once

#include "vqlib/vqprt/harrier/ChangeEnvelopeRange.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"
#include "vqlib/vqprt/harrier/StateBase.h"

namespace Harrier {

class CModuleStates : public CStateBase {
public:
    enum State {
        eModuleStateIdle = 0,
        eQueryModuleState = 1,
        eSetModuleState = 2,
        eSetModuleStateAndCorrect = 3,
    };
    // The envelope correction waits this long and is not repeated; silence is success.
    static constexpr int kCorrectTimeout = 300;  // ms

    // Each returns 1 when the request was sent, 0 when busy, not encodable or not sent.
    int QueryModuleState();
    int SetModuleState(const CModuleStateRequest& request);
    int SetModuleStateAndCorrectEnvelope(const CChangeEnvelopeRange& request);

    int IsCommandPossible();
    void ChangeState(int state);
    int GetState() const { return m_State; }
    int GetTransactionID() const { return m_TransactionID; }
    int GetTimeout() const { return m_Timeout; }
    void SetTimeout(int msTimeout) { m_Timeout = msTimeout; }
    int GetRetries() const { return m_Retries; }
    void SetRetries(int retries) { m_Retries = retries; }

    // Reports a module-state telegram of the module (an indication); always 0, so the telegram
    // is still offered to the other machines.
    int PostIndicationHandler(const BYTE* data, UINT length);
    // 1 when the transaction is this machine's (and has been reported), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    int PutRequestTimeoutProtocol(int transactionID);

    // The state names; any other value is the check "invalid module state!!".
    static const char* ModuleStateToString(int state);

protected:
    CModuleStates() = default;
    ~CModuleStates() = default;

    // The record lives only during the call; null for eTimeout, eError and a silent success
    // of the envelope correction.
    virtual void OnModuleState(int reason, const CModuleStateResponse* moduleState);

private:
    int m_State = eModuleStateIdle;
    int m_TransactionID = 0;  // of the pending request; 0 when none
    int m_Timeout = 500;      // ms
    int m_Retries = 3;
};

}  // namespace Harrier
