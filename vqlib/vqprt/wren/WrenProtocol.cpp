#include "vqlib/vqprt/wren/WrenProtocol.h"

#include "vqlib/vqprt/core/TimedOutRequest.h"
#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

CWrenProtocol::CWrenProtocol() = default;

CWrenProtocol::~CWrenProtocol() = default;

void CWrenProtocol::AttachToModule(HWND hWnd, BYTE moduleAddress)
{
    m_hWnd = hWnd;
    m_ModuleAddress = moduleAddress;
}

int CWrenProtocol::SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries,
                                         HWND hWnd)
{
    return CProtocol::SendRequest(matchType, data, length, msTimeout, retries, hWnd);
}

int CWrenProtocol::GetRequestData(int transactionID, const BYTE** data, UINT* length)
{
    return CProtocol::GetRequestData(transactionID, data, length);
}

void CWrenProtocol::SetSwap(BOOL swap)
{
    WREN_LOG(PROTOCOL_LEVEL_INFORMATION, m_LogID, "Wren Swap: %d", swap);
    m_Swap = swap;
}

int CWrenProtocol::PutReceivedModuleData(const BYTE* data, UINT length)
{
    const int answered = CProtocol::PutReceivedModuleData(data, length);
    if (answered != 0)
        return answered;
    return PostIndicationHandler(data, length);
}

int CWrenProtocol::PostIndicationHandler(const BYTE* data, UINT length)
{
    int result = CModuleStates::PostIndicationHandler(data, length);
    if (result == 0)
        result = CSetStates::PostIndicationHandler(data, length);
    if (result == 0)
        result = CCommonStates::PostIndicationHandler(data, length);
    return result;
}

void CWrenProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    if (CModuleStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    if (CSetStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    if (CCommonStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    WREN_CHECK_LOG(m_LogID, "FALSE", "unhandled response!");
}

void CWrenProtocol::OnRequestTimeout(int transactionID)
{
    if (CModuleStates::PutRequestTimeoutProtocol(transactionID) != 0)
        return;
    if (EndTimedOutRequest(static_cast<CSetStates&>(*this), transactionID, CSetStates::eSetIdle, eTimeout) != 0)
        return;
    if (EndTimedOutRequest(static_cast<CCommonStates&>(*this), transactionID, CCommonStates::eIdle, eTimeout) != 0)
        return;
    WREN_CHECK_LOG(m_LogID, "FALSE", "unhandled timeout!");
}

}  // namespace Wren
