// Tarvos::CSetStates: the set request machine of the balancer client (command 0x10 sub-code 0):
// one query of the active set at a time, the module's set indications, and OnSetRequest, which
// the owner overrides. Refusals (6 bytes) and failure answers (4 bytes) reach the callback with
// eError. The machine is idle again before its callback runs.
// Thread: the owner's user-interface thread, as part of Tarvos::CTarvosProtocol.
#pragma once

#include "vqlib/vqprt/core/RequestMachine.h"
#include "vqlib/vqprt/tarvos/TarvosRecords.h"
#include "vqlib/vqprt/tarvos/statemachine/StateBase.h"

namespace Tarvos {

class CSetStates : public CRequestMachine<CStateBase> {
public:
    enum State { eSetIdle = 0, eSet = 1 };

    // Sends [0x10][PC][module][0]; 1 when sent, 0 when busy or refused.
    int QueryActiveSet();
    // A set indication of the module (at least 9 bytes, byte 3 = 0): OnSetRequest(eIndication);
    // 1 when taken.
    int PostIndicationHandler(const BYTE* data, UINT length);
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    // The callback of a request that failed or timed out in `state`.
    void FailureHandler(int reason, int state);

    // "eSetIdle", "eSet"; any other: "invalid state!" after the box.
    static const char* SetStatesToString(int state);

protected:
    CSetStates() = default;
    ~CSetStates() = default;
    virtual void OnSetRequest(int reason, const CSet* set);

    const char* StateName(int state) override { return SetStatesToString(state); }

private:
    // Decodes the answer of the open request; true when it reached the callback.
    bool SetResponse(const BYTE* data, UINT length);
};

}  // namespace Tarvos
