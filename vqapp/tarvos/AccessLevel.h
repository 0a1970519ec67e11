// CAccessLevel: the control's access level and what goes with it. The level code's top byte is
// the level (0 observer, 1 operator, 2 expert, 3 administrator, 4 and 5 service); pages and user
// functions name levels by security number (0..3). It keeps whether the level was last lowered
// without a password (the password change then asks no old one) and whether the NC decides the
// level (NC mode with its access-rights item connected), with the NC's table of control levels.
// It marks the access menu's keys that cannot be chosen. Asking for passwords, firing the level
// and telling the pages is the control's.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CMenuTable;

// Access level codes (the top byte is the level).
inline constexpr int kAccessOperator = 0x01000000;
inline constexpr int kAccessAdministrator = 0x03000000;
inline constexpr int kAccessServiceMax = 0x05000000;

class CAccessLevel {
public:
    // Both service levels.
    static bool IsService(int level);
    // The security number of a level: 1 operator, 2 expert, 3 administrator, 0 for the
    // observer, both service levels and any other code.
    static LONG SecurityOf(int level);
    // The level of a security number (0..3); any other number leaves `current`.
    static int LevelOfSecurity(LONG security, int current);
    // The level that key `key` (0..4) of the access menu chooses (key 4: the higher service level).
    static int LevelOfKey(int key);
    // The key of the access menu that stands for a level (both service levels share key 4); -1.
    static int KeyOfLevel(int level);
    // The name of a level as the access dialogs show it ("Service" for both service levels).
    static CString Name(int level);

    int Level() const { return m_nAccessLevel; }
    // The level as the module objects take it: operator to service, else 0.
    int ValidLevel() const;
    void SetLevel(int level) { m_nAccessLevel = level; }
    // A level granted from the access menu: with its password, or a lower one without.
    void Grant(int level, bool withPassword);
    bool LoweredWithoutPassword() const { return m_bLoweredWithoutPassword != 0; }

    // NC mode: the NC decides the level while its access-rights item is connected.
    bool FollowsNc() const { return m_bOpcAccessActive != 0; }
    void SetFollowsNc(bool follows) { m_bOpcAccessActive = follows ? 1 : 0; }
    // The control's access level of each of the NC's eight levels, as the start table gives it.
    int* NcRights() { return m_ncRights; }
    // The level the NC's level number asks for while the level follows the NC: the table's
    // control level (0..3) of an NC level 0..7, or -1 when nothing changes (not following, a
    // number outside 0..7, a table value outside 0..3, the level already set, or the higher
    // service level 0x05000000).
    int LevelFromNc(int ncLevel) const;
    // Whether the operator may choose a level now: not while the NC decides, unless the service
    // key is chosen or the level is a service level.
    bool MayChoose(bool serviceKey) const;

    // Keys 0 to 4 and 6 (the password) of the access menu: the current level's key disabled,
    // the password key disabled while the NC decides, the others enabled.
    void PrepareMenu(CMenuTable& menus) const;
    // Keys 0 to 4 of the access menu: the current level's key disabled, the others enabled.
    void MarkLevelKeys(CMenuTable& menus) const;

private:
    int m_nAccessLevel = kAccessAdministrator;
    int m_bLoweredWithoutPassword = 0;             // the level was lowered without a password
    int m_bOpcAccessActive = 0;                    // the access level follows the NC
    int m_ncRights[8] = {3, 3, 3, 2, 1, 1, 0, 0};  // control access level of each NC level
};
