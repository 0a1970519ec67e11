/*
 * Moves and resizes windows through SetWindowPos, whose flags make it ignore the position or size
 * arguments passed as 0. Restoring first clamps each axis on its own, then takes the same path as
 * a plain move. A CWnd without a window handle is skipped like a null one.
 */
#include "vqlib/vqbas/util/gui/ZRWindowPosition.h"

#include "platform/ui/UserApi.h"

#include <algorithm>

namespace {

constexpr int kWindowSmallestStoredSize = 10;  // a stored size up to this counts as none
constexpr int kWindowAssumedSize = 320;

bool WindowUsable(CWnd* window)
{
    return window != nullptr && window->GetSafeHwnd() != nullptr;
}

// The stored position clamped into [0, screen - size].
int WindowClamp(int stored, int size, int screen)
{
    const int used = size <= kWindowSmallestStoredSize ? kWindowAssumedSize : size;
    int value = std::max(stored, 0);
    // Stored 1800 with size 400 on a 1920 screen gives 1520, so the far edge just fits.
    if (value >= screen - used)
        value = screen - used;
    return value;
}

}  // namespace

void RestoreWindowRect(CWnd* window, const CZRWndPosition& position)
{
    if (!WindowUsable(window) || IsWindowRectUnset(position))
        return;
    // One positive coordinate is enough to go on: (-50, 200) becomes x 0.
    if (position.m_nX <= 0 && position.m_nY <= 0)
        return;
    int screenWidth = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int screenHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // GetSystemMetrics returns 0 on failure; both values are replaced together so they describe
    // the same screen.
    if (screenWidth == 0 || screenHeight == 0) {
        screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
        screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    }
    MoveWindowTo(window, WindowClamp(position.m_nX, position.m_nWidth, screenWidth),
                 WindowClamp(position.m_nY, position.m_nHeight, screenHeight));
}

void MoveWindowTo(CWnd* window, int x, int y)
{
    if (WindowUsable(window))
        window->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void MoveWindowToPoint(CWnd* window, POINT point)
{
    MoveWindowTo(window, point.x, point.y);
}

void ResizeWindow(CWnd* window, int width, int height)
{
    if (WindowUsable(window))
        window->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}
