// IPreBalProcedureHost: what the pre-balancing procedure asks of the page that runs it. The
// procedure works on the page's data parts itself (data set, module link, detection, correction,
// soft keys) and tells its screen (ProcedureScreen.h) what to show; the page keeps the tab shown,
// the grids' values and states, the arrow cursor's moves, the held value key, the set-name
// dialog, the warning line and its message boxes, and the procedure reaches those only through
// this interface. CPreBalWindow implements it.
//
// Thread: the page window's (the host's user-interface thread).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Trimpage {

class IPreBalProcedureHost {
public:
    virtual ~IPreBalProcedureHost() = default;

    // A message box over the page with the page's caption; the button pressed.
    virtual int ShowMessage(const CString& text, UINT type) = 0;

    // The tab shown (0 parameters, 1 calibration, 2 re-balancing); setting it starts nothing.
    virtual int GetCurrentTab() const = 0;
    virtual void SetCurrentTab(int tab) = 0;
    // The current tab started: tab control, the procedure's entry step, layout, values, menu.
    virtual void StartTab() = 0;
    // The tab control's selection taken as the tab shown, as when the operator picked it.
    virtual void OnTabSelected() = 0;

    // Labels and headers of tab `tab`'s grids.
    virtual void FillGrids(int tab) = 0;
    // Row 0..7: one row of the parameter grid (row + 1); -1 everything of the current tab.
    virtual void UpdateValues(int row) = 0;
    // The tabs of the set and the spins of the compensation method.
    virtual void UpdateControlStates() = 0;
    // The warning line: over limit, acceleration pickup, out of lock, limit 2, or empty.
    virtual void UpdateWarning(bool overLimit) = 0;
    // The data set compensates with weights (not screws).
    virtual bool IsWeightCompensation() const = 0;

    // The arrow cursor at the rows of the compensation grid shown.
    virtual void PlaceArrowCursor() = 0;
    // 0 down, 1 up, 2 back to the start.
    virtual void MoveArrowCursor(int direction) = 0;
    // The cell command of the arrow cursor's grid and row: 0 next, 1 previous.
    virtual void CellCommandAtCursor(int direction) = 0;
    // A held value key released.
    virtual void StopAutoRepeat() = 0;
    // The save-as dialog for the set name.
    virtual void EditSetName() = 0;

protected:
    IPreBalProcedureHost() = default;
    IPreBalProcedureHost(const IPreBalProcedureHost&) = default;
    IPreBalProcedureHost& operator=(const IPreBalProcedureHost&) = default;
};

}  // namespace Trimpage
