#include "vqlib/vqbas/Q5Menu.h"

#include "vqlib/vqbas/BaseLog.h"

namespace {

bool IsKeyOnScreen(int key)
{
    const unsigned index = static_cast<unsigned>(key);
    return BASE_CHECK(index < MAX_BUTTONS_WITHOUT_ROTATION, "impossible");
}

const char* PagingCaption(int rotationMode)
{
    return rotationMode == 1 ? ">>" : "<<";
}

}  // namespace

int CQ5Menu::GetRotationMode() const
{
    for (int position = MAX_BUTTONS_WITHOUT_ROTATION + 1; position <= kPositions; ++position) {
        if (Position(position).occupied != 0)
            return m_nPage == 0 ? 1 : 2;
    }
    return 0;
}

const CQ5MenuEntry& CQ5Menu::EntryOfKey(int key) const
{
    const int firstPosition = GetRotationMode() == 2 ? MAX_BUTTONS_WITHOUT_ROTATION : 1;
    return Position(firstPosition + key);
}

CString CQ5Menu::getCaption(int key)
{
    const bool onScreen = IsKeyOnScreen(key);
    const int rotationMode = GetRotationMode();
    if (rotationMode != 0 && (!onScreen || key == MAX_BUTTONS_WITHOUT_ROTATION - 1))
        return PagingCaption(rotationMode);
    if (!onScreen)
        return CString();
    return EntryOfKey(key).caption;
}

int CQ5Menu::getIsEnabled(int key)
{
    const bool onScreen = IsKeyOnScreen(key);
    const int rotationMode = GetRotationMode();
    if (rotationMode != 0 && (!onScreen || key == MAX_BUTTONS_WITHOUT_ROTATION - 1))
        return 1;
    if (!onScreen)
        return 0;
    return EntryOfKey(key).enabled != 0 ? 1 : 0;
}
