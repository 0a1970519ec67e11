// CPreBalGridValues: the grid values of the pre-balancing page. It writes the labels and values
// of the parameter tab's grids from the current data set and the modules' records (machine and
// slave module, set name and method, calibration, tolerances, directions, sensor adaptations,
// screw table, holes and radii, the reference screw weight, the scaling directions), the headers
// and mass or screw positions of the procedure tabs' position and value grids, and the states of
// the tabs and spin buttons (all disabled while the module locks its keys).
//
// Thread: the host's user-interface thread. Owned by CPreBalWindow, made with it; it writes into
// the window's views and reads the window's data set and module records, which outlive it.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"
#include "vqdlm/m_zuv/trimpage/page/Views.h"

namespace Trimpage {

class CPreBalGridValues {
public:
    CPreBalGridValues(CPreBalViews& views, CPreBalSet& set, const CPreBalModuleLink& link);
    CPreBalGridValues(const CPreBalGridValues&) = delete;
    CPreBalGridValues& operator=(const CPreBalGridValues&) = delete;

    // Labels and headers of tab 0, or of the position and value grids of tabs 1 and 2 with the
    // positions shown at procedure step `step`.
    void FillGrids(int tab, int step);
    // Row 0..7: one row of the parameter grid (row + 1), redrawn; -1: every value of tab `tab`
    // (other tabs: FillGrids), the editable rows' label and value cells in `window` colour.
    void UpdateValues(int row, int tab, int step, COLORREF window);
    // The tabs of the set (tab `tab` selected when it exists) and the spins of the compensation
    // method; `locked`: the spins and the tab control disabled.
    void UpdateControlStates(int tab, bool locked);
    // The data set compensates with weights (not screws).
    bool IsWeightCompensation() const;
    // " (H:nn)" for a hydro balancer (article R27530), else " (M:nn)".
    static CString ModuleTitleSuffix(const CMBAIdentification& ident, int address);

private:
    CPreBalViews& m_views;
    CPreBalSet& m_set;
    const CPreBalModuleLink& m_link;
};

}  // namespace Trimpage
