#include "vqlib/vqprt/harrier/Harrier.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

CHarrier::CHarrier(const char* name) : CCommonStates(name), m_ModuleName(name != nullptr ? name : "noID") {}

CHarrier::~CHarrier() = default;

void CHarrier::AttachToModule(HWND hWnd, BYTE moduleAddress)
{
    m_hWnd = hWnd;
    m_ModuleAddress = moduleAddress;
}

void CHarrier::SetModuleName(const char* name)
{
    m_ModuleName = name != nullptr ? name : "";
}

int CHarrier::SendRequestToProtocol(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries, HWND hWnd)
{
    return CProtocol::SendRequest(matchType, data, length, msTimeout, retries, hWnd);
}

int CHarrier::GetRequestData(int transactionID, const BYTE** data, UINT* length)
{
    return CProtocol::GetRequestData(transactionID, data, length);
}

int CHarrier::PutReceivedModuleData(const BYTE* data, UINT length)
{
    if (CProtocol::PutReceivedModuleData(data, length) != 0)
        return 1;
    // The module-state handler reports its indications but never consumes them.
    CModuleStates::PostIndicationHandler(data, length);
    if (CSetStates::PostIndicationHandler(data, length) != 0)
        return 1;
    return CCommonStates::PostIndicationHandler(data, length);
}

void CHarrier::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    if (CModuleStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    if (CSetStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    if (CCommonStates::PutResponseFromProtocol(transactionID, data, length) != 0)
        return;
    HARRIER_CHECK_LOG(m_ModuleName, "FALSE", "unhandled response!");
}

void CHarrier::OnRequestTimeout(int transactionID)
{
    if (CModuleStates::PutRequestTimeoutProtocol(transactionID) != 0)
        return;
    if (CSetStates::PutRequestTimeoutProtocol(transactionID) != 0)
        return;
    if (CCommonStates::PutRequestTimeoutProtocol(transactionID) != 0)
        return;
    HARRIER_CHECK_LOG(m_ModuleName, "FALSE", "unhandled timeout!");
}

}  // namespace Harrier
