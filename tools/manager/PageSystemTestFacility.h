// CPageSystemTestFacility ("System Test Facility", dialog 115): the box that marks the
// installation as a test facility (the marker file "cockpit.tfe" of the configuration folder).
// The box starts with the marker's state; a click creates or deletes the marker without telling
// the outcome.
//
// UI thread. Belongs to the view.
#pragma once

#include "tools/manager/ManagerPage.h"

inline constexpr UINT IDC_TEST_FACILITY = 1027;

class CPageSystemTestFacility : public CManagerPage {
public:
    CPageSystemTestFacility();
    ~CPageSystemTestFacility() override;

    // Registers the page's dialog (the constructor does it).
    static void RegisterTemplate();

protected:
    void OnInitPage() override;

    afx_msg void OnTestFacility();
    DECLARE_MESSAGE_MAP()
};
