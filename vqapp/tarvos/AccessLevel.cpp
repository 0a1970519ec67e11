// The control's access level: codes, security numbers, names and the access menu's keys.
#include "vqapp/tarvos/AccessLevel.h"

#include "vqapp/tarvos/MenuTable.h"
#include "vqdll/lexicon/Lexicon.h"

#include <iterator>

namespace {

// Translates between the level code, the security number and the key of the access menu, and
// decides from the current level and the NC flag what may be chosen. The static functions are
// plain look-ups without state. LevelFromNc only answers a level and stores nothing, so its caller
// has to apply it. PrepareMenu sets the password key and leaves the level keys to MarkLevelKeys.
constexpr int kAccessLevelExpert = 0x02000000;
constexpr int kAccessLevelService = 0x04000000;
// Indexed by menu key, so the order is that of the menu; its length is also the bound that
// LevelOfKey checks.
constexpr int kAccessLevelOfKey[] = {0, kAccessOperator, kAccessLevelExpert, kAccessAdministrator, kAccessServiceMax};
constexpr int kAccessPasswordKey = 6;

}  // namespace

bool CAccessLevel::IsService(int level)
{
    return level == kAccessLevelService || level == kAccessServiceMax;
}

LONG CAccessLevel::SecurityOf(int level)
{
    // The way back is not exact: 0x05000000 gives 0 here, and LevelOfSecurity makes the observer
    // of 0.
    switch (level) {
    case kAccessOperator:
        return 1;
    case kAccessLevelExpert:
        return 2;
    case kAccessAdministrator:
        return 3;
    default:
        return 0;
    }
}

int CAccessLevel::LevelOfSecurity(LONG security, int current)
{
    switch (security) {
    case 0:
        return 0;
    case 1:
        return kAccessOperator;
    case 2:
        return kAccessLevelExpert;
    case 3:
        return kAccessAdministrator;
    default:
        return current;
    }
}

int CAccessLevel::LevelOfKey(int key)
{
    // A key outside the table, such as -1 or 5, gives 0, the lowest level.
    return key >= 0 && key < static_cast<int>(std::size(kAccessLevelOfKey)) ? kAccessLevelOfKey[key] : 0;
}

int CAccessLevel::KeyOfLevel(int level)
{
    switch (level) {
    case 0:
        return 0;
    case kAccessOperator:
        return 1;
    case kAccessLevelExpert:
        return 2;
    case kAccessAdministrator:
        return 3;
    case kAccessLevelService:
    case kAccessServiceMax:
        return 4;
    default:
        // Not 0, which is the observer's key: MarkLevelKeys relies on the negative value to
        // disable nothing.
        return -1;
    }
}

CString CAccessLevel::Name(int level)
{
    switch (level) {
    case 0:
        return GetText("OBSERVER");
    case kAccessOperator:
        return GetText("OPERATOR");
    case kAccessLevelExpert:
        return GetText("EXPERT");
    case kAccessAdministrator:
        return GetText("ADMINISTRATOR");
    case kAccessLevelService:
    case kAccessServiceMax:
        return CString("Service");
    default:
        return CString();
    }
}

int CAccessLevel::ValidLevel() const
{
    // A range test, not a list of the known codes: 0x06000000 gives 0, but a value between two
    // levels passes unchanged.
    return (m_nAccessLevel >= kAccessOperator && m_nAccessLevel <= kAccessServiceMax) ? m_nAccessLevel : 0;
}

void CAccessLevel::Grant(int level, bool withPassword)
{
    // Every grant rewrites the flag, so one with a password clears it again; SetLevel leaves it
    // alone.
    m_bLoweredWithoutPassword = withPassword ? 0 : 1;
    m_nAccessLevel = level;
}

bool CAccessLevel::MayChoose(bool serviceKey) const
{
    return !(m_bOpcAccessActive && !serviceKey && !IsService(m_nAccessLevel));
}

int CAccessLevel::LevelFromNc(int ncLevel) const
{
    if (!m_bOpcAccessActive || ncLevel < 0 || ncLevel >= static_cast<int>(std::size(m_ncRights)))
        return -1;
    const int security = m_ncRights[ncLevel];
    if (security < 0 || security > 3)
        return -1;
    // With the initial table, NC level 3 has security number 2 and so asks for 0x02000000, or for
    // nothing if that is the level already.
    const int level = LevelOfSecurity(security, m_nAccessLevel);
    if (level == m_nAccessLevel || m_nAccessLevel == kAccessServiceMax)
        return -1;
    return level;
}

void CAccessLevel::PrepareMenu(CMenuTable& menus) const
{
    // The disabled bit is part of the stored code, so it is stripped first; repeated calls then
    // give the same result whatever the key showed before.
    const int password = menus.Code(kMenuAccess, kAccessPasswordKey) & ~kSoftkeyDisabledBit;
    menus.SetCode(kMenuAccess, kAccessPasswordKey, m_bOpcAccessActive ? password | kSoftkeyDisabledBit : password);
    MarkLevelKeys(menus);
}

void CAccessLevel::MarkLevelKeys(CMenuTable& menus) const
{
    // The key marked last time is not remembered, so all five are enabled before the current one
    // is disabled.
    for (int key = 0; key <= 4; ++key)
        menus.SetCode(kMenuAccess, key, menus.Code(kMenuAccess, key) & ~kSoftkeyDisabledBit);
    if (const int current = KeyOfLevel(m_nAccessLevel); current >= 0)
        menus.SetCode(kMenuAccess, current, menus.Code(kMenuAccess, current) | kSoftkeyDisabledBit);
}
