/*
 * Forces a view record's position and size into limits derived from a given screen size, and tells
 * by a before and after comparison whether any of the four values moved.
 */
#include "vqapp/tarvos/modules/pagehost/ViewPlaceBounds.h"

#include "platform/ui/UserApi.h"

#include <algorithm>
#include <iterator>

namespace {

// One extent of a view: -1 stays (the view keeps its own size), anything else lies in 0 .. limit.
int BoundViewExtent(int extent, int limit)
{
    return extent == -1 ? extent : std::clamp(extent, 0, limit);
}

}  // namespace

SIZE ViewScreenSize()
{
    SIZE screen{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    // GetSystemMetrics gives 0 on failure; the size of the primary monitor then stands in.
    if (screen.cx <= 0 || screen.cy <= 0)
        screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return screen;
}

bool BoundViewPlace(_DLLView_& record, SIZE screen)
{
    // Keeps the limits from being negative, which std::clamp needs. With width 1920, a PosX of
    // 5000 becomes 1920 and a SizeX of -7 becomes 0.
    const int width = static_cast<int>(std::clamp<LONG>(screen.cx, 0, 1 << 20));
    const int height = static_cast<int>(std::clamp<LONG>(screen.cy, 0, 1 << 20));
    const int before[] = {record.PosX, record.PosY, record.SizeX, record.SizeY};
    record.SizeX = BoundViewExtent(record.SizeX, width);
    record.SizeY = BoundViewExtent(record.SizeY, height);
    record.PosX = std::clamp(record.PosX, -width, width);
    record.PosY = std::clamp(record.PosY, -height, height);
    const int after[] = {record.PosX, record.PosY, record.SizeX, record.SizeY};
    return !std::equal(std::begin(before), std::end(before), std::begin(after));
}
