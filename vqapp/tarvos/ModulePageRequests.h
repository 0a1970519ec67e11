// CModulePageRequests: what passes between the container and the pages and modules the control
// hosts, with the control only routing: the pre-balancing state of a balancer's page, the guide
// page's size on the settings page, the start-page option and the selected module's data rates.
// The pages' reports and requests are CPageNavigator's and CSoftkeyRequests'. Owned with the
// control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CModuleDetector;
class CPageNavigator;
class CSystemConfiguration;

class CModulePageRequests {
public:
    // The module list, the detector and the pages are the control's; they outlive this object.
    CModulePageRequests(CSystemConfiguration& modules, CModuleDetector& detector, const CPageNavigator& pages)
        : m_systemConfiguration(modules), m_detector(detector), m_pages(pages)
    {
    }

    // The dispatch methods of the same names.
    SHORT SetPrebalancingState(LONG address, LONG newState);
    void SetStartPage(SHORT moduleID, SHORT Page);
    LONG GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4);
    LONG ConfigModuleDataRates();
    // WM_SIZE: the guide page of the pre-balancing runs sized with the control on page 110.
    void OnSize(int cx, int cy);

private:
    CSystemConfiguration& m_systemConfiguration;
    CModuleDetector& m_detector;
    const CPageNavigator& m_pages;
};
