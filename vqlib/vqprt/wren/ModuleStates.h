// Wren::CModuleStates: the module-state request machine of the Wren protocol (command 8). It
// asks for the module state (QueryModuleState), one request at a time, passes the module's
// state indications on, and reports through OnModuleState, which the owner overrides (the record
// lives only during the call; null for reasons 2 and 3). The request logic is the devices'
// shared CModuleStateMachine; this family decodes its own state record (after the header, with
// the protocol's swap flag). The machine is idle again before the callback runs, so the
// callback may ask again.
//
// Thread: the owner's user-interface thread, as part of Wren::CWrenProtocol.
#pragma once

#include "vqlib/vqprt/core/ModuleStateMachine.h"
#include "vqlib/vqprt/wren/ModuleStateResponse.h"
#include "vqlib/vqprt/wren/StateBase.h"

namespace Wren {

class CModuleStates : public CModuleStateMachine<CStateBase, CModuleStateResponse> {
public:
    enum State { eModuleStateIdle = 0, eQueryModuleState = 1, eSetModuleState = 2 };

    // "eModuleStateIdle", "eQueryModuleState", "eSetModuleState"; any other value is the check
    // "invalid module state!!" (with the box) and gives that text.
    static const char* ModuleStateToString(int state);

protected:
    CModuleStates() = default;
    ~CModuleStates() = default;

    bool DecodeModuleState(CModuleStateResponse& record, const BYTE* data, UINT length, bool indication) override;
    const char* StateName(int state) override { return ModuleStateToString(state); }
    // A state write waits for its answer as a query does.
    bool IsRequestState(int state) override { return state == eQueryModuleState || state == eSetModuleState; }
};

}  // namespace Wren
