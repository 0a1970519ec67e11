// The soft keys: the container's key presses (CSoftkeyPresses). What modules and pages ask of
// the keys is CSoftkeyRequests'.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

SHORT CTarvosCtrl::SoftkeyEvent(SHORT execState, LONG eventID, SHORT softkeyState)
{
    return m_impl->SoftkeyPresses().Press(execState, eventID, softkeyState);
}

LONG CTarvosCtrl::SoftkeyExecutionUp(LONG eventID)
{
    CInterfaceCallLog call("SoftkeyExecutionUp", "eventID=%d", static_cast<int>(eventID));
    return call.Returns(SoftkeyEvent(0, eventID, 0));
}

LONG CTarvosCtrl::SoftkeyExecutionDown(LONG eventID)
{
    CInterfaceCallLog call("SoftkeyExecutionDown", "eventID=%d", static_cast<int>(eventID));
    return call.Returns(SoftkeyEvent(0, eventID, 1));
}
