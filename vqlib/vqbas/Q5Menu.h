// CQ5Menu: the soft-key menu of the page that hosts a group's HMI control for a Q5 unit. The unit
// defines up to ten soft keys; the screen shows six. With any of positions 7 to 10 occupied the menu
// rotates between two pages and the sixth key on screen becomes the paging key (">>" / "<<").
// The page fills the definitions (addSoftKey), turns the function keys into executions
// (softKeyDown / softKeyUp, which call back onKeyDown / onKeyUp) and switches pages; the Q5 module
// reads captions and enabled states through getCaption / getIsEnabled while it handles
// WM_SETQ5MENU. UI thread; owned by the page, which keeps it alive as long as it is handed out.
#pragma once

#include "platform/core/CString.h"

#include <array>
#include <cstdint>

// Keys on screen without rotation; with rotation the last of them pages.
constexpr int MAX_BUTTONS_WITHOUT_ROTATION = 6;

// One soft key as the unit defines it.
struct CQ5MenuEntry {
    uint32_t eventId = 0;
    CString caption;
    int occupied = 0;  // the visible flag
    int enabled = 0;

    void Reset() { *this = CQ5MenuEntry(); }
};

class CQ5Menu {
public:
    static constexpr int kPositions = 10;

    virtual ~CQ5Menu() = default;

    // The page's three operations, in this order.
    // A released key: the unit executes the key's event (up).
    virtual void onKeyUp(uint32_t eventId) = 0;
    // A pressed key: the unit executes the key's event (down).
    virtual void onKeyDown(uint32_t eventId) = 0;
    // The keys on screen changed: the page hands the menu to the control.
    virtual void onMenuChanged() = 0;

    // Caption of key 0..5 as shown now; a key outside 0..5 fails the check (logged) and reads as
    // the paging key with rotation, empty without.
    CString getCaption(int key);
    // Non-zero when key 0..5 may be used now (the paging key always).
    int getIsEnabled(int key);

    // Empties all ten definitions.
    void resetSoftKeyList();
    // Defines position 1..10; 0 (logged) for a position outside.
    int addSoftKey(int position, uint32_t eventId, const CString& caption, int visible, int enabled);
    // Key 0..5 pressed / released on the function keys (see the source for the rotation).
    void softKeyDown(int key);
    void softKeyUp(int key);

    // Definition at position 1..10.
    CQ5MenuEntry& Position(int position) { return m_entries[static_cast<size_t>(position - 1)]; }
    const CQ5MenuEntry& Position(int position) const { return m_entries[static_cast<size_t>(position - 1)]; }

    // 0 shows the first page, anything else the second.
    int m_nPage = 0;
    // Key presses count only while set (the page's view is the selected one).
    int m_bActive = 0;
    // Set by an accepted press, cleared by the release.
    int m_bKeyDown = 0;

    // 0 without rotation (positions 7..10 all free), 1 on the first page, 2 on the second.
    int GetRotationMode() const;

private:
    // Definition behind key 0..4 in the current rotation mode.
    const CQ5MenuEntry& EntryOfKey(int key) const;

    std::array<CQ5MenuEntry, kPositions> m_entries;
};
