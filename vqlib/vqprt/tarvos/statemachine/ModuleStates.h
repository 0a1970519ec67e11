// Tarvos::CModuleStates: the module-state request machine of the balancer client (command 0x08):
// one query at a time, the module's state indications, and OnModuleState, which the owner
// overrides. The machine is idle again before its callback runs, so the callback may ask again.
// Thread: the owner's user-interface thread, as part of Tarvos::CTarvosProtocol.
#pragma once

#include "vqlib/vqprt/tarvos/TarvosRecords.h"
#include "vqlib/vqprt/tarvos/statemachine/StateBase.h"

namespace Tarvos {

class CModuleStates : public CStateBase {
public:
    enum State { eModuleStateIdle = 0, eQueryModuleState = 1 };

    // Sends [0x08][PC][module]; 1 when sent, 0 when busy or refused.
    int QueryModuleState();
    int IsCommandPossible();
    void ChangeState(int state);
    int GetState() const { return m_State; }
    int GetTransactionID() const { return m_TransactionID; }
    void SetTimeout(int msTimeout) { m_Timeout = msTimeout; }
    void SetRetries(int retries) { m_Retries = retries; }

    // A state indication of the module (at least 8 bytes) is delivered with eIndication, even
    // during an open request (with a warning); never takes the telegram (always 0).
    int PostIndicationHandler(const BYTE* data, UINT length);
    // 1 when the transaction is this machine's.
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    int PutRequestTimeoutProtocol(int transactionID);

    // "eModuleStateIdle", "eQueryModuleState"; any other: "invalid module state!!" after the box.
    static const char* ModuleStateToString(int state);

protected:
    CModuleStates() = default;
    ~CModuleStates() = default;
    virtual void OnModuleState(int reason, const CModuleStateResponse* response);

private:
    int m_State = eModuleStateIdle;
    int m_TransactionID = 0;  // of the open request; 0 when none
    int m_Timeout = 500;      // ms
    int m_Retries = 3;
};

}  // namespace Tarvos
