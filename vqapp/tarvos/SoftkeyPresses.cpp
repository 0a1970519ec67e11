// The container's key presses.
#include "vqapp/tarvos/SoftkeyPresses.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/modules/base/Module.h"

namespace {

// Strips the level byte, so the handlers get the bare event: 0x02000123 becomes 0x000123.
constexpr int kEventCodeMask = 0xFFFFFF;

}  // namespace

SHORT CSoftkeyPresses::Press(SHORT execState, LONG eventID, SHORT softkeyState)
{
    CInterfaceCallLog call("SoftkeyEvent", "execState=%d, eventID=%d, softkeyState=%d", static_cast<int>(execState),
                           static_cast<int>(eventID), static_cast<int>(softkeyState));
    // Must come before the key arrays are indexed; as an unsigned value a negative id is also
    // above 7.
    if (static_cast<ULONG>(eventID) > 7u)
        return static_cast<SHORT>(call.Returns(2));
    const int key = static_cast<int>(eventID);
    if (m_model.Menu().IsLocked(key) != 0)
        return static_cast<SHORT>(call.Returns(1));
    const int code = m_model.Softkeys().Codes()[key];
    if (code == kEmptySoftkey)
        return static_cast<SHORT>(call.Returns(0));
    if (CModule* owner = m_model.Softkeys().Owners()[key]; owner != nullptr) {
        owner->ProcessEvent(execState, code & kEventCodeMask, softkeyState);
        // The owner is read again because handling the event may have emptied the key or given it
        // to another module. Whichever module owns it now refills the keys.
        if (CModule* still = m_model.Softkeys().Owners()[key]; still != nullptr)
            still->GetMenu(m_model.Softkeys().Codes(), m_model.Softkeys().Captions(), m_model.Softkeys().Owners());
    } else {
        m_model.controlKeyEvent(execState, code & kEventCodeMask, softkeyState);
    }
    // Runs after either branch, since both may have changed the current keys.
    m_model.Menu().Show(0);
    return static_cast<SHORT>(call.Returns(0));
}
