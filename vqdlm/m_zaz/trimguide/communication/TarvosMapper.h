// CTarvosMapper: one balancer module (Tarvos or Kestrel) of the guide page: the balancer client
// (module name "TMapper", 500 ms and 3 retries in every machine) mapped onto its plane handler,
// to which it reports every callback with its module address in front and through which it
// sends. Thread: the page window's user-interface thread. Ownership: created and deleted by its
// plane handler.
#pragma once

#include "vqdlm/m_zaz/trimguide/communication/CommunicationInterfaces.h"
#include "vqdlm/m_zaz/trimguide/communication/ProtocolMapper.h"

#include "vqlib/vqprt/tarvos/TarvosProtocol.h"

namespace Trimguide {

class CPlaneHandler;

class CTarvosMapper : public CProtocolMapper<IFToTarvosKestrel, Tarvos::CTarvosProtocol> {
public:
    CTarvosMapper(CPlaneHandler* handler, BYTE moduleAddress);
    ~CTarvosMapper() override;

protected:
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnQueryModuleIdentification(int reason, const Tarvos::CModuleIdentification* identification) override;
    void OnSetRequest(int reason, const Tarvos::CSet* set) override;
    void OnModuleState(int reason, const Tarvos::CModuleStateResponse* response) override;
    void OnRPMData(int reason, const WORD* rpm) override;
    void OnUnbalanceXYValues(int reason, const short* x, const short* y) override;

private:
    CPlaneHandler* m_pHandler;  // not owned
    BYTE m_ModuleAddress;
};

}  // namespace Trimguide
