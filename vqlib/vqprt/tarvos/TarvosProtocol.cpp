#include "vqlib/vqprt/tarvos/TarvosProtocol.h"

#include "vqlib/vqprt/core/TimedOutRequest.h"
#include "vqlib/vqprt/tarvos/TarvosLog.h"

namespace Tarvos {

CTarvosProtocol::CTarvosProtocol() = default;

CTarvosProtocol::~CTarvosProtocol() = default;

void CTarvosProtocol::AttachToModule(BYTE moduleAddress, const char* moduleName)
{
    m_ModuleAddress = moduleAddress;
    m_ModuleName = moduleName != nullptr ? moduleName : "";
}

int CTarvosProtocol::SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries,
                                           HWND hWnd)
{
    return CProtocol::SendRequest(matchType, data, length, msTimeout, retries, hWnd);
}

int CTarvosProtocol::GetRequestData(int transactionID, const BYTE** data, UINT* length)
{
    return CProtocol::GetRequestData(transactionID, data, length);
}

int CTarvosProtocol::PutReceivedModuleData(const BYTE* data, UINT length)
{
    const int answered = CProtocol::PutReceivedModuleData(data, length);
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

void CTarvosProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    if (CModuleStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    if (CSetStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    if (CCommonStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    TARVOS_CHECK_LOG(m_ModuleName, "FALSE", "unhandled response!");
}

void CTarvosProtocol::OnRequestTimeout(int transactionID)
{
    if (CModuleStates::PutRequestTimeoutProtocol(transactionID) != 0)
        return;
    if (EndTimedOutRequest(static_cast<CSetStates&>(*this), transactionID, CSetStates::eSetIdle, eTimeout) != 0)
        return;
    if (EndTimedOutRequest(static_cast<CCommonStates&>(*this), transactionID, CCommonStates::eIdle, eTimeout) != 0)
        return;
    TARVOS_CHECK_LOG(m_ModuleName, "FALSE", "unhandled timeout!");
}

}  // namespace Tarvos
