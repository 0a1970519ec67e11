/*
 * Keeps the name and bus address that the request machines read back through GetLogID and
 * GetModuleAddress, and passes each received telegram along a chain of handlers.
 */
#include "vqlib/vqprt/harrier/Harrier.h"

namespace Harrier {

CHarrier::CHarrier(const char* name) : CMachineProtocol(name), m_ModuleName(name != nullptr ? name : "noID") {}

CHarrier::~CHarrier() = default;

void CHarrier::AttachToModule(HWND hWnd, BYTE moduleAddress)
{
    m_hWnd = hWnd;
    m_ModuleAddress = moduleAddress;
}

void CHarrier::SetModuleName(const char* name)
{
    // Unlike the constructor, which turns null into "noID", this leaves the log ID empty.
    m_ModuleName = name != nullptr ? name : "";
}

int CHarrier::PutReceivedModuleData(const BYTE* data, UINT length)
{
    // An answer to a pending request ends here, so no indication handler sees it.
    if (CProtocol::PutReceivedModuleData(data, length) != 0)
        return 1;
    // The module-state handler reports its indications but never consumes them.
    CModuleStates::PostIndicationHandler(data, length);
    if (CSetStates::PostIndicationHandler(data, length) != 0)
        return 1;
    return CCommonStates::PostIndicationHandler(data, length);
}

}  // namespace Harrier
