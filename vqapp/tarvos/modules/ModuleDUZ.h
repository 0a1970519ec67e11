// CModuleDUZ: the module object of a hydro balancer (device type code 3, label "   H:%02d"). A
// balancer (BalancerModule.h) with its own values: no N-position run, manual balancing chamber by
// chamber (the fourth chamber's key only when bit 3 of configuration byte 7 is clear), the pages
// hydroview1 and hydrobal, its event codes and its old pre-balancing menus (ModuleDUZ.cpp).
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/BalancerModule.h"

class CModuleDUZ : public CBalancerModule {
public:
    // Builds the module for `address` and creates its hidden tile window as child 1 of `parent`
    // (the control window); then builds the views of `currentPage` (none for -1).
    CModuleDUZ(CWnd* parent, int address, const CString& name, int currentPage = -1);

protected:
    void OnCurrentConfiguration(const BYTE* slot) override;
};
