/*
 * Routes the grid's spin buttons and notifications to the page and controls which spins are
 * usable. Create must run first, since it sets the spin count that both enabling methods loop
 * over.
 */
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"

#include <algorithm>

namespace Gaging {

BOOL CCockpitGrid::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style, UINT spinId, int spinCount)
{
    const BOOL created = CCockpitGridBase::Create(rect, parent, id, style, spinId, spinCount);
    // Limited to the grid's capacity, so the loops over m_nSpins never ask for a spin beyond it.
    m_nSpins = std::clamp(spinCount, 0, GetSpinCapacity());
    for (int i = 0; i < m_nSpins; ++i) {
        if (CCockpitSpin* spin = GetSpin(i))
            spin->SetTarget(parent);
    }
    return created;
}

BOOL CCockpitGrid::EnableSpins(BOOL enable)
{
    for (int i = 0; i < m_nSpins; ++i)
        EnableSpin(enable, i);
    // Runs after the loop because that enables the last spin too: of seven spins, 0 to 5 stay
    // enabled. A single spin follows the flag.
    if (m_nSpins > 1)
        EnableSpin(FALSE, m_nSpins - 1);
    if (::IsWindow(m_hWnd))
        Invalidate();
    return TRUE;
}

void CCockpitGrid::EnableValueSpins()
{
    EnableSpin(FALSE, 0);
    // Of seven spins this enables 1 to 5 and leaves spin 6 in its previous state.
    for (int i = 1; i < 6 && i < m_nSpins; ++i)
        EnableSpin(TRUE, i);
    if (::IsWindow(m_hWnd))
        Invalidate();
}

LRESULT CCockpitGrid::SendToPage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
    return target != nullptr ? target->SendMessage(message, wParam, lParam) : 0;
}

}  // namespace Gaging
