/*
 * Draws the pointer into a pixel buffer filled with a key colour, then passes the buffer, the hot
 * spot and the key to the platform under the caller's number.
 */
#include "vqlib/vqgui/xyplot/MagnifierCursor.h"

#include "platform/ui/UiServices.h"

#include <cmath>

namespace XYPlot {

void RegisterMagnifierCursor(UINT id)
{
    constexpr int kSize = 32;
    // The key marks see-through pixels, so the drawing itself must not use this colour.
    constexpr uint32_t kClear = 0xFF00FFu;
    constexpr uint32_t kWhite = 0xFFFFFFu;
    constexpr uint32_t kBlack = 0x000000u;
    platform::ImageData cursor;
    cursor.width = kSize;
    cursor.height = kSize;
    cursor.pixels.assign(static_cast<size_t>(kSize) * kSize, kClear);
    const auto put = [&](int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize)
            cursor.pixels[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = colour;
    };
    const POINT c = kMagnifierHotSpot;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double r = std::hypot(x - c.x, y - c.y);
            // By distance from the hot spot, 7 is black, 8 white and 9 black.
            if (r >= 6.5 && r < 9.5)
                put(x, y, r < 7.5 || r >= 8.5 ? kBlack : kWhite);  // the ring, edged in black
        }
    }
    // The ninth step is centred on (29, 27) and its stroke reaches column 31, the last one; a hot
    // spot further right would have the handle clipped by put.
    for (int i = 0; i < 9; ++i) {  // the handle
        const int x = c.x + 7 + i;
        const int y = c.y + 7 + i;
        for (int w = -2; w <= 2; ++w)
            put(x + w, y - w, w == -2 || w == 2 ? kBlack : kWhite);
    }
    platform::RegisterCursorResource(id, cursor, c, kClear);
}

}  // namespace XYPlot
