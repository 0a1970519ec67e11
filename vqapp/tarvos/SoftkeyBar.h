// CSoftkeyBar: the control's eight soft keys. It holds the menu table, the number of the menu
// shown, the current keys (code, caption and owner of each: the module whose menu filled the key,
// or none for the control's own) and the keys fired to the container last, so that a key list
// goes out only when it changed. The control and its modules change the current keys; Show fires
// them through CSoftkeyEvents as reset, one AddSoftkey per shown key, update. What a key press
// does is the control's and its modules' business.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqapp/tarvos/MenuTable.h"

class CModule;

// The container's side of the soft keys: the events the control fires.
class CSoftkeyEvents {
public:
    virtual void ResetSoftkeyList() = 0;
    // `iconName` null for a key that shows its caption, else `caption` is empty.
    virtual void AddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position, SHORT visible,
                            SHORT enable, LONG eventId) = 0;
    virtual void UpdateSoftkeyList() = 0;

protected:
    ~CSoftkeyEvents() = default;
};

class CSoftkeyBar {
public:
    // The access level a key's code asks for (its top byte, in place).
    static int LevelOfCode(int code);

    CMenuTable& Menus() { return m_menus; }
    const CMenuTable& Menus() const { return m_menus; }
    int CurrentMenu() const { return m_nCurrentMenu; }

    // Makes menu `menu` current and copies its eight keys into the current keys, no owner.
    void SetCurrentMenu(int menu);
    // Makes menu `menu` current and lays its keys over the current ones: a key the menu leaves
    // empty keeps what a module filled in.
    void OverlayMenu(int menu);
    // Keys `first` to `last` empty, without owner.
    void EmptyKeys(int first, int last);
    // Empties the keys `owner` filled; false when it had none.
    bool EmptyKeysOf(const CModule* owner);
    // `module` fills its keys into the current keys.
    void FillFrom(CModule& module);
    // Whether `owner` filled one of the keys 0..`lastKey`.
    bool HasKeysOf(const CModule* owner, int lastKey) const;

    // 2 for a key outside 0..7, 1 when `accessLevel` is below the key's level byte, else 0.
    int IsLocked(int key, int accessLevel) const;

    // The current keys, kSoftkeyCount of each; the module menus fill them through these.
    int* Codes() { return m_currentCodes; }
    CString* Captions() { return m_currentCaptions; }
    CModule** Owners() { return m_currentOwners; }
    const int* Codes() const { return m_currentCodes; }
    const CString* Captions() const { return m_currentCaptions; }
    CModule* const* Owners() const { return m_currentOwners; }

    // Fires the current keys when they differ from the keys fired last, or always with `force`.
    // A key shows when it has a code and a caption; it is enabled when `accessLevel` reaches its
    // level byte and it is not marked disabled. A caption starting with "IDI" is an icon, fired
    // as "<caption>.ico" (enabled) or "<caption>X.ico" (disabled).
    void Show(int force, int accessLevel, CSoftkeyEvents& events);

private:
    CMenuTable m_menus;
    int m_nCurrentMenu = kMenuMain;
    int m_currentCodes[kMenuKeyCount] = {};
    CString m_currentCaptions[kMenuKeyCount];
    CModule* m_currentOwners[kMenuKeyCount] = {};  // none: the control's own key
    int m_firedCodes[kMenuKeyCount] = {};
    CString m_firedCaptions[kMenuKeyCount];
};
