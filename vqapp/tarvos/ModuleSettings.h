// CModuleSettings: the state and the settings of the selected module (GetModuleState,
// SetModuleState, SwitchToSet, ChangeModuleSettings, GetModuleSettings, SaveModuleSettings), the
// set switch of a module by address that the user functions run, and ShowScreen (the gauging
// module's screen switch). The settings go to the module as set telegrams (CSetTelegram) and are
// written into its settings table at once; the module classes update the table again when the
// device answers. A busy module (bit 15 of its state word) takes no change but the gauging state
// telegram; a gauging module's settings are its key sequences (CGagingKeys, owned here). Owned
// with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"
#include "vqapp/tarvos/GagingKeys.h"

class CControlModel;

class CModuleSettings {
public:
    // The model outlives this object; the gauging keys are its own, on `gagingHost`.
    // It carries out the model's requests of a set switch and of a gauging key sequence.
    CModuleSettings(CControlModel& model, CGagingKeyHost& gagingHost);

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

    // The gauging module's key sequences (their screen timer is the control's).
    CGagingKeys& GagingKeys() { return m_gagingKeys; }

private:
    CControlModel& m_model;
    CGagingKeys m_gagingKeys;
};
