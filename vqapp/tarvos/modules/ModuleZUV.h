// CModuleZUV: the module object of a mechanical balancer (device type code 1, label "   M:%02d").
// A balancer (BalancerModule.h) with its own values: the N-position run, manual balancing with
// four keys, the pages mechview1 and mechbal, its event codes and its old pre-balancing menus
// (ModuleZUV.cpp). Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/BalancerModule.h"

class CModuleZUV : public CBalancerModule {
public:
    // Builds the module for `address` and creates its hidden tile window as child 1 of `parent`
    // (the control window); then builds the views of `currentPage` (none for -1).
    CModuleZUV(CWnd* parent, int address, const CString& name, int currentPage = -1);
};
