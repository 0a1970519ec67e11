// Harrier::CModuleStates: the request machine of a Harrier module's state (command 0x08): asks
// for the state, starts or stops the AE supervision, and sets the state with an envelope
// correction (answered or not: 300 ms of silence count as success). Every answer and every
// module-state indication of the module is reported through OnModuleState (the record lives only
// during the call; null for eTimeout, eError and a silent success of the envelope correction).
// The query, answers, indications and time-outs are the devices' shared CModuleStateMachine;
// this family adds its two writes, decodes its own state record (from byte 3 on) and logs no
// callback calls. One request at a time; the machine is idle again before the callback runs.
// Thread: the owner's thread, as part of Harrier::CHarrier.
#pragma once

#include "vqlib/vqprt/core/ModuleStateMachine.h"
#include "vqlib/vqprt/harrier/ChangeEnvelopeRange.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"
#include "vqlib/vqprt/harrier/StateBase.h"

namespace Harrier {

class CModuleStates : public CModuleStateMachine<CStateBase, CModuleStateResponse> {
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
    // (QueryModuleState comes with the shared machine.)
    int SetModuleState(const CModuleStateRequest& request);
    int SetModuleStateAndCorrectEnvelope(const CChangeEnvelopeRange& request);

    // The state names; any other value is the check "invalid module state!!".
    static const char* ModuleStateToString(int state);

protected:
    CModuleStates() : CModuleStateMachine(false) {}
    ~CModuleStates() = default;

    bool DecodeModuleState(CModuleStateResponse& record, const BYTE* data, UINT length, bool indication) override;
    const char* StateName(int state) override { return ModuleStateToString(state); }
    // Both writes wait for their answer as a query does.
    bool IsRequestState(int state) override
    {
        return state == eQueryModuleState || state == eSetModuleState || state == eSetModuleStateAndCorrect;
    }
    // The module need not answer the correction: silence is success.
    int TimeoutReason(int state) override { return state == eSetModuleStateAndCorrect ? eSuccess : eTimeout; }
};

}  // namespace Harrier
