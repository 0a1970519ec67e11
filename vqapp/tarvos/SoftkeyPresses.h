// CSoftkeyPresses: the container's key presses (SoftkeyEvent). A key locked at the access level
// does nothing; a module's key goes to the module, which then fills in its keys again (when it
// still owns the key); the control's own key is the model's control-key event; the keys shown
// change with what the press did. Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlModel;

class CSoftkeyPresses {
public:
    // The model outlives this object.
    explicit CSoftkeyPresses(CControlModel& model) : m_model(model) {}

    // SoftkeyEvent: 2 no such key (0..7), 1 the key is locked, 0 otherwise.
    SHORT Press(SHORT execState, LONG eventID, SHORT softkeyState);

private:
    CControlModel& m_model;
};
