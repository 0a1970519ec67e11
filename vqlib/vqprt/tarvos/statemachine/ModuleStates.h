// Tarvos::CModuleStates: the module-state request machine of the balancer client (command 0x08):
// one query at a time, the module's state indications, and OnModuleState, which the owner
// overrides. The request logic is the devices' shared CModuleStateMachine; this family decodes
// its own state record. The machine is idle again before its callback runs, so the callback may
// ask again.
// Thread: the owner's user-interface thread, as part of Tarvos::CTarvosProtocol.
#pragma once

#include "vqlib/vqprt/core/ModuleStateMachine.h"
#include "vqlib/vqprt/tarvos/TarvosRecords.h"
#include "vqlib/vqprt/tarvos/statemachine/StateBase.h"

namespace Tarvos {

class CModuleStates : public CModuleStateMachine<CStateBase, CModuleStateResponse> {
public:
    // "eModuleStateIdle", "eQueryModuleState"; any other: "invalid module state!!" after the box.
    static const char* ModuleStateToString(int state);

protected:
    CModuleStates() = default;
    ~CModuleStates() = default;

    // An answer decodes by its record; an indication of at least 8 bytes is reported whatever
    // its decoding gave.
    bool DecodeModuleState(CModuleStateResponse& record, const BYTE* data, UINT length, bool indication) override;
    const char* StateName(int state) override { return ModuleStateToString(state); }
};

}  // namespace Tarvos
