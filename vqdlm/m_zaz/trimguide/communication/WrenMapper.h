// CWrenMapper: the guide page's communication object for a pre-balancer: the Wren protocol object
// (module name "trimpage", 500 ms and 3 retries in every machine) mapped onto the page's
// interfaces. It sends through the owner's SendDataToBus and turns the protocol's identification,
// set, module-state, speed and vector callbacks into the owner's.
// Thread: the page window's user-interface thread; time-outs are callback timers of it.
// Ownership: created and deleted by the page window.
#pragma once

#include "vqdlm/m_zaz/trimguide/communication/CommunicationInterfaces.h"
#include "vqdlm/m_zaz/trimguide/communication/ProtocolMapper.h"

#include "vqlib/vqprt/wren/WrenProtocol.h"

namespace Trimguide {

class CWrenMapper : public CProtocolMapper<IFToCommunication, Wren::CWrenProtocol> {
public:
    CWrenMapper(IFFromCommunication* owner, BYTE moduleAddress);
    ~CWrenMapper() override;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnQueryModuleIdentification(int reason, const Wren::CModuleIdentification* identification) override;
    void OnSetRequest(int reason, const Wren::CSet* set) override;
    void OnModuleState(int reason, const Wren::CModuleStateResponse* response) override;
    void OnRPMData(int reason, const UINT* plane, const WORD* rpm) override;
    void OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y) override;
};

}  // namespace Trimguide
