// CCockpitSpin: the spin button of one parameter row of the settings grid. It changes no value
// itself; it tells its target (the page) which half was pressed (WM_SPINUP / WM_SPINDOWN with
// the row and the grid), when it was released (WM_SPINRELEASE) and whether the pointer stays on
// it (WM_SPININSIDE / WM_SPINOUTSIDE); the page steps the parameter.
// Threads: GUI thread. Ownership: created and deleted by the grid; the target is not owned.
#pragma once

#include "platform/ui/RangeCtrls.h"

#include <cstdint>

class CCockpitSpin : public CSpinButtonCtrl {
public:
    CCockpitSpin() = default;

    // Creates the control (WS_CHILD | UDS_ARROWKEYS | UDS_WRAP; `style` is not used) as a child
    // of `parent`, then sets the target and the row (1 for the first parameter row).
    BOOL CreateSpin(DWORD style, const RECT& rect, CWnd* parent, UINT id, int row, CWnd* target);

    int GetRow() const { return m_row; }
    CWnd* GetTarget() const { return m_target; }
    // The window the spin reports to from now on (not owned).
    void SetTarget(CWnd* target) { m_target = target; }

protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

private:
    LRESULT Tell(UINT message, WPARAM wParam, LPARAM lParam) const;

    int16_t m_row = 0;
    CWnd* m_target = nullptr;
};
