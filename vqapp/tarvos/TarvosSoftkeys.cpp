// The soft keys: key presses from the container (a module's key goes to the module, the
// control's own to CControlKeyEvents). What modules and pages ask of the keys is
// CSoftkeyRequests'.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/BalancerModule.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

constexpr int kEventCodeMask = 0xFFFFFF;

}  // namespace

SHORT CTarvosCtrl::SoftkeyEvent(SHORT execState, LONG eventID, SHORT softkeyState)
{
    return m_impl->SoftkeyEvent(execState, eventID, softkeyState);
}

SHORT CTarvosCtrl::CImpl::SoftkeyEvent(SHORT execState, LONG eventID, SHORT softkeyState)
{
    CInterfaceCallLog call("SoftkeyEvent", "execState=%d, eventID=%d, softkeyState=%d", static_cast<int>(execState),
                           static_cast<int>(eventID), static_cast<int>(softkeyState));
    if (static_cast<ULONG>(eventID) > 7u)
        return static_cast<SHORT>(call.Returns(2));
    const int key = static_cast<int>(eventID);
    if (m_menu.IsLocked(key) != 0)
        return static_cast<SHORT>(call.Returns(1));
    const int code = m_softkeys.Codes()[key];
    if (code == kEmptySoftkey)
        return static_cast<SHORT>(call.Returns(0));
    if (CModule* owner = m_softkeys.Owners()[key]; owner != nullptr) {
        owner->ProcessEvent(execState, code & kEventCodeMask, softkeyState);
        if (CModule* still = m_softkeys.Owners()[key]; still != nullptr)
            still->GetMenu(m_softkeys.Codes(), m_softkeys.Captions(), m_softkeys.Owners());
    } else {
        m_keyEvents.Process(execState, code & kEventCodeMask, softkeyState);
    }
    m_menu.Show(0);
    return static_cast<SHORT>(call.Returns(0));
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
