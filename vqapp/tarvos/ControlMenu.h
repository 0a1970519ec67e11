// CControlMenu: the soft keys as the control shows them. It makes a menu current, fires the
// current keys at the access level reached (through the container's events) and answers
// whether a key is locked at that level. The keys themselves are CSoftkeyBar's, the level
// CAccessLevel's. Owned with the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "vqapp/tarvos/SoftkeyBar.h"

class CAccessLevel;
class CSystemConfiguration;

class CControlMenu {
public:
    CControlMenu(CSoftkeyBar& softkeys, const CAccessLevel& access, CSoftkeyEvents& events)
        : m_softkeys(softkeys), m_access(access), m_events(events)
    {
    }

    // Fires the current keys to the container (reset, one AddSoftkey per shown key, update) when
    // they differ from the keys fired last, or always with `force`.
    void Show(int force);
    // Makes menu `menu` current and copies its eight keys into the current keys, no owner.
    void SetCurrent(int menu);
    // Menu 0 current, no module selected, the keys shown without force.
    void Reset(CSystemConfiguration& modules);
    // 2 for an index above 7, 1 when the access level is below the key's level byte, else 0.
    int IsLocked(int key) const;

private:
    CSoftkeyBar& m_softkeys;
    const CAccessLevel& m_access;
    CSoftkeyEvents& m_events;
};
