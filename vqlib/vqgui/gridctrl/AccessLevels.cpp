// The access-level cells of a settings page.
#include "vqlib/vqgui/gridctrl/AccessLevels.h"

bool CAccessLevel::SetLevel(uint8_t level)
{
    // Levels 0 to 5 are accepted; a higher one leaves the old level in place.
    if (level > 5)
        return false;
    m_level = level;
    return true;
}

CPageAccessLevels::CPageAccessLevels()
    : m_cells{CAccessLevel(3), CAccessLevel(2), CAccessLevel(2), CAccessLevel(2),
              CAccessLevel(1), CAccessLevel(2), CAccessLevel(3)}
{
}

void CPageAccessLevels::SetLevel(uint8_t level)
{
    // Checked before anything is stored, so a refused level changes neither m_level nor the cells.
    if (level > 5)
        return;
    m_level = level;
    for (CAccessLevel& cell : m_cells)
        cell.SetLevel(level);
}
