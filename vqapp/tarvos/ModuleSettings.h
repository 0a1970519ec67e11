// CModuleSettings: the state and the settings of the selected module (GetModuleState,
// SetModuleState, SwitchToSet, ChangeModuleSettings, GetModuleSettings, SaveModuleSettings), the
// set switch of a module by address that the user functions run, and ShowScreen (the gauging
// module's screen switch). The settings go to the module as set telegrams (CSetTelegram) and are
// written into its settings table at once; the module classes update the table again when the
// device answers. A busy module (bit 15 of its state word) takes no change but the gauging state
// telegram; a gauging module's settings are its key sequences (CGagingKeys). Owned with the
// control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CGagingKeys;
class CSystemConfiguration;

class CModuleSettings {
public:
    // The module list and the gauging keys are the control's; they outlive this object.
    CModuleSettings(CSystemConfiguration& modules, CGagingKeys& gagingKeys)
        : m_systemConfiguration(modules), m_gagingKeys(gagingKeys)
    {
    }

    // The dispatch methods of the same names on the selected module.
    SHORT ShowScreen(SHORT nScreen);
    LONG GetModuleState();
    SHORT SetModuleState(SHORT state);
    SHORT SwitchToSet(SHORT set);
    LONG ChangeModuleSettings(LONG parameter, LONG value);
    LONG GetModuleSettings(LONG parameter);
    LONG SaveModuleSettings(LONG set);

    // The module at `address` goes to `set` (0..255) unless it is missing or busy: the set
    // telegram of a balancer or an acoustic-emission module, the active-set selection of a
    // Harrier or ZAZ module, nothing for another type.
    void SwitchModuleSet(int address, int set);

private:
    CSystemConfiguration& m_systemConfiguration;
    CGagingKeys& m_gagingKeys;
};
