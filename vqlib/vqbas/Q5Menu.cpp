/*
 * Maps the six screen keys onto ten soft-key definitions and turns presses and releases into key
 * events or a page change. The rotation mode is worked out anew from the definitions and m_nPage
 * on each query, so captions, enabled states and events follow the same mapping. A release counts
 * only after an accepted press.
 */
#include "vqlib/vqbas/Q5Menu.h"

#include "vqlib/vqbas/BaseLog.h"

namespace {

bool IsKeyOnScreen(int key)
{
    // The cast turns a negative key into a huge number, so one comparison covers both ends of the
    // range.
    const unsigned index = static_cast<unsigned>(key);
    return BASE_CHECK(index < MAX_BUTTONS_WITHOUT_ROTATION, "impossible");
}

const char* PagingCaption(int rotationMode)
{
    return rotationMode == 1 ? ">>" : "<<";
}

constexpr int kPagingKey = MAX_BUTTONS_WITHOUT_ROTATION - 1;

}  // namespace

int CQ5Menu::GetRotationMode() const
{
    // Only the visible flag counts: a position from 7 to 10 defined as not visible does not start
    // rotation.
    for (int position = MAX_BUTTONS_WITHOUT_ROTATION + 1; position <= kPositions; ++position) {
        if (Position(position).occupied != 0)
            return m_nPage == 0 ? 1 : 2;
    }
    return 0;
}

const CQ5MenuEntry& CQ5Menu::EntryOfKey(int key) const
{
    // With rotation, keys 0 to 4 show positions 1 to 5 on the first page and 6 to 10 on the
    // second: key 0 there is position 6, key 4 position 10.
    const int firstPosition = GetRotationMode() == 2 ? MAX_BUTTONS_WITHOUT_ROTATION : 1;
    return Position(firstPosition + key);
}

CString CQ5Menu::getCaption(int key)
{
    const bool onScreen = IsKeyOnScreen(key);
    const int rotationMode = GetRotationMode();
    if (rotationMode != 0 && (!onScreen || key == kPagingKey))
        return PagingCaption(rotationMode);
    if (!onScreen)
        return CString();
    return EntryOfKey(key).caption;
}

int CQ5Menu::getIsEnabled(int key)
{
    const bool onScreen = IsKeyOnScreen(key);
    const int rotationMode = GetRotationMode();
    if (rotationMode != 0 && (!onScreen || key == kPagingKey))
        return 1;
    if (!onScreen)
        return 0;
    return EntryOfKey(key).enabled != 0 ? 1 : 0;
}

void CQ5Menu::resetSoftKeyList()
{
    BASE_LOG(BASE_LEVEL_DEBUG, "resetSoftKeyList");
    for (CQ5MenuEntry& entry : m_entries)
        entry.Reset();
}

int CQ5Menu::addSoftKey(int position, uint32_t eventId, const CString& caption, int visible, int enabled)
{
    BASE_LOG(BASE_LEVEL_DEBUG, "addSoftKey \"%s\" (position: %d, event id: %d)", caption.GetString(), position,
             static_cast<int>(eventId));
    if (position < 1 || position > kPositions) {
        BASE_LOG(BASE_LEVEL_ERROR, "invalid position %d (allowed range: [1, %d])", position, kPositions);
        return 0;
    }
    CQ5MenuEntry& entry = Position(position);
    entry.eventId = eventId;
    entry.caption = caption;
    entry.occupied = visible;
    entry.enabled = enabled;
    return 1;
}

void CQ5Menu::softKeyDown(int key)
{
    if (m_bActive == 0)
        return;
    IsKeyOnScreen(key);
    // Set for the paging key as well, which sends no event on the press; without it the release
    // would not turn the page.
    m_bKeyDown = 1;
    const int rotationMode = GetRotationMode();
    if (rotationMode == 0) {
        if (key >= 0 && key < MAX_BUTTONS_WITHOUT_ROTATION)
            onKeyDown(Position(key + 1).eventId);
    } else if (key >= 0 && key < kPagingKey) {
        onKeyDown(EntryOfKey(key).eventId);
    }
}

void CQ5Menu::softKeyUp(int key)
{
    if (m_bActive != 0 && m_bKeyDown != 0) {
        IsKeyOnScreen(key);
        const int rotationMode = GetRotationMode();
        if (rotationMode == 0) {
            if (key >= 0 && key < MAX_BUTTONS_WITHOUT_ROTATION)
                onKeyUp(Position(key + 1).eventId);
        } else if (key >= 0 && key < kPagingKey) {
            onKeyUp(EntryOfKey(key).eventId);
        } else {
            // The page turns on release, and m_nPage must change before onMenuChanged so that
            // captions read from there belong to the new page.
            m_nPage = m_nPage == 0 ? 1 : 0;
            onMenuChanged();
        }
    }
    m_bKeyDown = 0;
}
