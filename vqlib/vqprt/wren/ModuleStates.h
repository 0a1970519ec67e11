// Wren::CModuleStates: the module-state request machine of the Wren protocol (command 8). It
// asks for the module state (QueryModuleState), one request at a time, passes the module's
// state indications on, and reports through OnModuleState, which the owner overrides. The
// machine is idle again before the callback runs, so the callback may ask again.
//
// Thread: the owner's user-interface thread, as part of Wren::CWrenProtocol.
#pragma once

#include "vqlib/vqprt/wren/ModuleStateResponse.h"
#include "vqlib/vqprt/wren/StateBase.h"

namespace Wren {

class CModuleStates : public CStateBase {
public:
    enum State { eModuleStateIdle = 0, eQueryModuleState = 1, eSetModuleState = 2 };

    // Sends [8][PC][module]; 1 when sent, 0 when busy or not sent.
    int QueryModuleState();

    // 1 when idle, else the warning "Command only possible, if no other is in progress: %s".
    int IsCommandPossible();
    void ChangeState(int state);
    int GetState() const { return m_State; }
    int GetTransactionID() const { return m_TransactionID; }
    int GetTimeout() const { return m_Timeout; }
    void SetTimeout(int msTimeout) { m_Timeout = msTimeout; }
    int GetRetries() const { return m_Retries; }
    void SetRetries(int retries) { m_Retries = retries; }

    // A module-state indication of the module is delivered as OnModuleState (1, record); the
    // result is always 0, so the other indication handlers still see the telegram.
    int PostIndicationHandler(const BYTE* data, UINT length);
    // 1 when the transaction is this machine's (and has been reported), else 0.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    int PutRequestTimeoutProtocol(int transactionID);

    // "eModuleStateIdle", "eQueryModuleState", "eSetModuleState"; any other value is the check
    // "invalid module state!!" (with the box) and gives that text.
    static const char* ModuleStateToString(int state);

protected:
    CModuleStates() = default;
    ~CModuleStates() = default;

    // The base implementation does nothing; the record lives only during the call (null for
    // reasons 2 and 3).
    virtual void OnModuleState(int reason, const CModuleStateResponse* moduleState);

private:
    int m_State = eModuleStateIdle;
    int m_TransactionID = 0;  // of the pending request; 0 when none
    int m_Timeout = 500;      // ms
    int m_Retries = 3;
};

}  // namespace Wren
