// The set switch the user functions ask for: the module at `address` goes to `set` (0..255)
// unless it is missing or busy (bit 15 of its state word). The set telegram of a balancer or an
// acoustic-emission module, the active-set selection of a Harrier or ZAZ module, nothing for
// another type. The control's user-interface thread.
#pragma once

class CSystemConfiguration;

void SwitchModuleSet(const CSystemConfiguration& modules, int address, int set);
