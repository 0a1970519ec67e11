// The control's soft keys: the current keys, the menus laid over them and their firing.
#include "vqapp/tarvos/SoftkeyBar.h"

#include "vqapp/tarvos/modules/base/Module.h"

// The key arrays are sized with kMenuKeyCount but the loops run to kSoftkeyCount, so equal counts
// keep them in bounds.
static_assert(kMenuKeyCount == kSoftkeyCount, "a menu fills every soft key");

namespace {

constexpr unsigned kSoftkeyLevelMask = 0xFF000000u;

}  // namespace

int CSoftkeyBar::LevelOfCode(int code)
{
    // The level stays in the top byte: code 0x02000123 gives 0x02000000. Access levels compared
    // with it must have the same form.
    return static_cast<int>(static_cast<unsigned>(code) & kSoftkeyLevelMask);
}

void CSoftkeyBar::SetCurrentMenu(int menu)
{
    m_nCurrentMenu = menu;
    for (int key = 0; key < kSoftkeyCount; ++key) {
        m_currentCodes[key] = m_menus.Code(menu, key);
        m_currentCaptions[key] = m_menus.Caption(menu, key);
        // Without an owner, a press of the key goes to the control's own key event.
        m_currentOwners[key] = nullptr;
    }
}

void CSoftkeyBar::OverlayMenu(int menu)
{
    m_nCurrentMenu = menu;
    for (int key = 0; key < kSoftkeyCount; ++key) {
        const int code = m_menus.Code(menu, key);
        if (code == kEmptySoftkey)
            continue;  // a key a module filled stays
        m_currentCodes[key] = code;
        m_currentCaptions[key] = m_menus.Caption(menu, key);
        // A key taken over by the menu no longer counts as the module's, so EmptyKeysOf and
        // HasKeysOf skip it.
        m_currentOwners[key] = nullptr;
    }
}

void CSoftkeyBar::EmptyKeys(int first, int last)
{
    // Both ends are inclusive and unchecked; they must lie within 0..kSoftkeyCount - 1.
    for (int key = first; key <= last; ++key) {
        m_currentCodes[key] = kEmptySoftkey;
        m_currentCaptions[key].Empty();
        m_currentOwners[key] = nullptr;
    }
}

bool CSoftkeyBar::EmptyKeysOf(const CModule* owner)
{
    bool ownedKeys = false;
    for (int key = 0; key < kSoftkeyCount; ++key) {
        // A null `owner` would match the control's own keys.
        if (m_currentOwners[key] != owner)
            continue;
        EmptyKeys(key, key);
        ownedKeys = true;
    }
    return ownedKeys;
}

bool CSoftkeyBar::HasKeysOf(const CModule* owner, int lastKey) const
{
    for (int key = 0; key <= lastKey; ++key) {
        if (m_currentOwners[key] == owner)
            return true;
    }
    return false;
}

int CSoftkeyBar::IsLocked(int key, int accessLevel) const
{
    // The cast turns negative keys into large numbers, so one test guards the array access below.
    if (static_cast<unsigned>(key) > 7u)
        return 2;
    return accessLevel < LevelOfCode(m_currentCodes[key]) ? 1 : 0;
}

void CSoftkeyBar::Show(int force, int accessLevel, CSoftkeyEvents& events)
{
    // The access level is not compared: when only the level changed, `force` is needed to send the
    // new enabled states.
    if (!force) {
        bool changed = false;
        for (int key = 0; key < kSoftkeyCount && !changed; ++key)
            changed = m_currentCodes[key] != m_firedCodes[key] || m_currentCaptions[key] != m_firedCaptions[key];
        if (!changed)
            return;
    }
    events.ResetSoftkeyList();
    for (int key = 0; key < kSoftkeyCount; ++key) {
        const int code = m_currentCodes[key];
        const CString& caption = m_currentCaptions[key];
        // Skipped keys leave a gap, as the position comes from the key index: key 3 is fired at
        // position 4 even if key 2 is hidden.
        if (code == kEmptySoftkey || caption.IsEmpty())
            continue;
        const SHORT enabled = (accessLevel >= LevelOfCode(code) && (code & kSoftkeyDisabledBit) == 0) ? 1 : 0;
        CString keyId;
        keyId.Format("%d", key);
        if (caption.Left(3) == "IDI") {
            const CString icon = caption + (enabled ? ".ico" : "X.ico");
            events.AddSoftkey(keyId.GetString(), "", icon.GetString(), key + 1, 1, enabled, key);
        } else {
            events.AddSoftkey(keyId.GetString(), caption.GetString(), nullptr, key + 1, 1, enabled, key);
        }
    }
    events.UpdateSoftkeyList();
    // Hidden keys are recorded too, so the next unforced call compares against the complete set.
    for (int key = 0; key < kSoftkeyCount; ++key) {
        m_firedCodes[key] = m_currentCodes[key];
        m_firedCaptions[key] = m_currentCaptions[key];
    }
}

void CSoftkeyBar::FillFrom(CModule& module)
{
    // The module writes straight into the current keys; nothing reaches the container until Show
    // runs.
    module.GetMenu(m_currentCodes, m_currentCaptions, m_currentOwners);
}
