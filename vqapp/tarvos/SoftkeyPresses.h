// CSoftkeyPresses: the container's key presses (SoftkeyEvent). A key locked at the access level
// does nothing; a module's key goes to the module, which then fills in its keys again (when it
// still owns the key); the control's own key goes to CControlKeyEvents; the keys shown change
// with what the press did. Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlKeyEvents;
class CControlMenu;
class CSoftkeyBar;

class CSoftkeyPresses {
public:
    // The parts are the control's; they outlive this object.
    CSoftkeyPresses(CSoftkeyBar& softkeys, CControlMenu& menu, CControlKeyEvents& keyEvents)
        : m_softkeys(softkeys), m_menu(menu), m_keyEvents(keyEvents)
    {
    }

    // SoftkeyEvent: 2 no such key (0..7), 1 the key is locked, 0 otherwise.
    SHORT Press(SHORT execState, LONG eventID, SHORT softkeyState);

private:
    CSoftkeyBar& m_softkeys;
    CControlMenu& m_menu;
    CControlKeyEvents& m_keyEvents;
};
