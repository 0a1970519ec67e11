// CCockpitGrid: the settings grid of the gauging settings page. Beside the library grid's
// behaviour its spin buttons report to the window given as the grid's parent, its notifications
// go to the grid's owner (or parent), a grid of several spins keeps its last spin disabled, and a
// scroll leaves the cell editor where it is.
// Thread: the page's user-interface thread. Owned by the page window.
#pragma once

#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

namespace Gaging {

class CCockpitGrid : public CCockpitGridBase {
public:
    explicit CCockpitGrid(int spins) : CCockpitGridBase(spins) {}

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style, UINT spinId, int spinCount) override;
    // All spins by the flag; with more than one spin the last stays disabled.
    BOOL EnableSpins(BOOL enable) override;
    // The first spin disabled, the second to the sixth enabled (the limit set's kind row).
    void EnableValueSpins();
    // To the owner, or the parent when the grid has none.
    LRESULT SendToPage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT NotifyOwner(UINT message, WPARAM wParam, LPARAM lParam) { return SendToPage(message, wParam, lParam); }

protected:
    bool MovesEditorOnScroll() const override { return false; }

private:
    int m_nSpins = 0;  // spins made by Create
};

}  // namespace Gaging
