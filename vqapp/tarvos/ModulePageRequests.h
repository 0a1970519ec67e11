// CModulePageRequests: what passes between the container and the pages and modules the control
// hosts, with the control only routing: the pre-balancing state of a balancer's page, the guide
// page's size on the settings page, the start-page option and the selected module's data rates.
// The pages' reports and requests are CPageNavigator's and CSoftkeyRequests'. Owned with the
// control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlModel;

class CModulePageRequests {
public:
    // The model outlives this object.
    explicit CModulePageRequests(CControlModel& model) : m_model(model) {}

    // The dispatch methods of the same names.
    SHORT SetPrebalancingState(LONG address, LONG newState);
    void SetStartPage(SHORT moduleID, SHORT Page);
    LONG GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4);
    LONG ConfigModuleDataRates();
    // WM_SIZE: the guide page of the pre-balancing runs sized with the control on page 110.
    void OnSize(int cx, int cy);

private:
    CControlModel& m_model;
};
