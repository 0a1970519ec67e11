/*
 * Takes in the module's telegrams and keeps the swap flag. A telegram goes to the pending requests
 * first; only a result of 0 sends it on to the indication handlers.
 */
#include "vqlib/vqprt/wren/WrenProtocol.h"

#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

CWrenProtocol::CWrenProtocol() = default;

CWrenProtocol::~CWrenProtocol() = default;

void CWrenProtocol::AttachToModule(HWND hWnd, BYTE moduleAddress)
{
    m_hWnd = hWnd;
    m_ModuleAddress = moduleAddress;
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
    // A non-zero result ends the chain, so no later machine sees a telegram that an earlier one
    // took.
    if (result == 0)
        result = CSetStates::PostIndicationHandler(data, length);
    if (result == 0)
        result = CCommonStates::PostIndicationHandler(data, length);
    return result;
}

}  // namespace Wren
