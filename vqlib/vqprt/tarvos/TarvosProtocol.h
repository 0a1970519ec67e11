// Tarvos::CTarvosProtocol: the PC side of a balancer module's (Tarvos, Kestrel) bus protocol for
// the five requests of the guide page: identification, active set, module state, speed and
// unbalance vector, and the telegrams the module sends about them on its own. It joins the three
// request machines (module state, set, common; each with one open request, all three may be open
// at once) with the request machinery of CProtocol, which pairs answers, resends on time-out and
// reports the final time-out; the protocol core's CMachineProtocol hands each answer and time-out
// to its machine.
//
//   class CMapper : public Tarvos::CTarvosProtocol {
//       int SendDataToModule(const BYTE* data, UINT length) override { ...send...; return 1; }
//       void OnRPMData(int reason, const WORD* rpm) override { ... }
//   };
//   mapper.AttachToModule(5, "TMapper");  mapper.QueryRPMData();
//   ... for each telegram of the module: mapper.PutReceivedModuleData(data, length)
//
// Abstract: the owner supplies SendDataToModule and overrides the callbacks. Thread: the owner's
// user-interface thread; time-outs are callback timers of that thread.
#pragma once

#include "vqlib/vqprt/core/MachineProtocol.h"
#include "vqlib/vqprt/tarvos/statemachine/CommonStates.h"
#include "vqlib/vqprt/tarvos/statemachine/ModuleStates.h"
#include "vqlib/vqprt/tarvos/statemachine/SetStates.h"

namespace Tarvos {

class CTarvosProtocol : public CMachineProtocol<CModuleStates, CSetStates, CCommonStates> {
public:
    CTarvosProtocol();
    ~CTarvosProtocol() override;

    // The module's bus address and the name its log lines carry; sends nothing.
    void AttachToModule(BYTE moduleAddress, const char* moduleName);

    BYTE GetModuleAddress() override { return m_ModuleAddress; }
    const char* GetLogID() override { return m_ModuleName; }

    // A telegram of the bus (from its command byte): the answer to an open request, else the
    // indication chain. Nonzero when a part of the client took it.
    int PutReceivedModuleData(const BYTE* data, UINT length);

    using CCommonStates::PostIndicationHandler;

protected:
    int ModuleStateIndication(const BYTE* data, UINT length) override;
    int SetIndication(const BYTE* data, UINT length) override;

private:
    BYTE m_ModuleAddress = 0;
    CString m_ModuleName;
};

}  // namespace Tarvos
