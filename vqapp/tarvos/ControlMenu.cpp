// The soft keys as the control shows them.
#include "vqapp/tarvos/ControlMenu.h"

#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

// Passes the access level, read afresh at each call, to the key bar for showing keys and checking
// locks, so no copy of it can go stale.
void CControlMenu::Show(int force)
{
    m_softkeys.Show(force, m_access.Level(), m_events);
}

void CControlMenu::SetCurrent(int menu)
{
    m_softkeys.SetCurrentMenu(menu);
}

void CControlMenu::Reset(CSystemConfiguration& modules)
{
    modules.ResetModuleSelection();
    SetCurrent(kMenuMain);
    // SetCurrent fires nothing; the container gets the main menu only here.
    Show(0);
}

int CControlMenu::IsLocked(int key) const
{
    return m_softkeys.IsLocked(key, m_access.Level());
}
