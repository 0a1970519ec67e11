// Tarvos::CCommonStates: the common request machine of the balancer client: identification
// (0x11-8), speed (0x1C) and unbalance vector (0x1E), one at a time; the speed and vector
// indications; and the client's indication chain (module state, set, common), which the owner
// calls for every telegram that answered no request. Callbacks: OnQueryModuleIdentification,
// OnRPMData, OnUnbalanceXYValues; the machine is idle again before each runs.
// Thread: the owner's user-interface thread, as part of Tarvos::CTarvosProtocol.
#pragma once

#include "vqlib/vqprt/core/RequestMachine.h"
#include "vqlib/vqprt/tarvos/TarvosRecords.h"
#include "vqlib/vqprt/tarvos/statemachine/StateBase.h"

namespace Tarvos {

class CCommonStates : public CRequestMachine<CStateBase> {
public:
    enum State { eIdle = 0, eQueryModuleIdentification = 1, eQueryRPMData = 2, eQueryUnbalanceCoordinates = 3 };

    int QueryModuleIdentification();
    int QueryRPMData();
    int QueryUnbalanceXYValues();

    // The indications of all three machines of the client; nonzero when one took the telegram.
    int PostIndicationHandler(const BYTE* data, UINT length);
    int PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length);
    void FailureHandler(int reason, int state);

    // The state names; any other: "invalid state" after the box.
    static const char* StateToString(int state);

protected:
    CCommonStates() : CRequestMachine("New CommonState: %s (OldState: %s)") {}
    ~CCommonStates() = default;
    virtual void OnQueryModuleIdentification(int reason, const CModuleIdentification* identification);
    virtual void OnRPMData(int reason, const WORD* rpm);
    virtual void OnUnbalanceXYValues(int reason, const short* x, const short* y);

    // The module-state and set parts of the indication chain (the client routes them).
    virtual int ModuleStateIndication(const BYTE* data, UINT length) = 0;
    virtual int SetIndication(const BYTE* data, UINT length) = 0;

    const char* StateName(int state) override { return StateToString(state); }

private:
    int CommonIndication(const BYTE* data, UINT length);
    bool ModuleIdentificationResponse(const BYTE* data, UINT size);
};

}  // namespace Tarvos
