/*
 * Hands incoming module data to the inherited handlers, with CCommonStates as the fallback for
 * general data, while module state and set indications go directly to CModuleStates and
 * CSetStates.
 */
#include "vqlib/vqprt/tarvos/TarvosProtocol.h"

namespace Tarvos {

CTarvosProtocol::CTarvosProtocol() = default;

CTarvosProtocol::~CTarvosProtocol() = default;

void CTarvosProtocol::AttachToModule(BYTE moduleAddress, const char* moduleName)
{
    m_ModuleAddress = moduleAddress;
    m_ModuleName = moduleName != nullptr ? moduleName : "";
}

int CTarvosProtocol::PutReceivedModuleData(const BYTE* data, UINT length)
{
    const int answered = CProtocol::PutReceivedModuleData(data, length);
    // A nonzero result, negative ones included, ends the handling, so CCommonStates does not
    // process the same data again.
    if (answered != 0)
        return answered;
    return CCommonStates::PostIndicationHandler(data, length);
}

int CTarvosProtocol::ModuleStateIndication(const BYTE* data, UINT length)
{
    return CModuleStates::PostIndicationHandler(data, length);
}

int CTarvosProtocol::SetIndication(const BYTE* data, UINT length)
{
    return CSetStates::PostIndicationHandler(data, length);
}

}  // namespace Tarvos
