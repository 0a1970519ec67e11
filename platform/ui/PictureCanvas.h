// platform::CPictureCanvas: a small raster for pictures that programs draw in code (tool-bar
// strips, tree and list images): solid rectangles, frames, thick lines by Bresenham steps, discs
// and one-pixel rings, then handed over as ImageData for the bitmap and icon registrations.
// Points outside the picture are left out.
//
//   platform::CPictureCanvas canvas(48, 16, 0xC0C0C0);
//   canvas.Line(2, 8, 6, 12, 0x00A000, 2);
//   platform::RegisterBitmapResource(130, canvas.Take());
//
// Any thread; one canvas per thread.
#pragma once

#include "platform/ui/UiServices.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace platform {

class CPictureCanvas {
public:
    CPictureCanvas(int width, int height, uint32_t background)
    {
        m_Image.width = width;
        m_Image.height = height;
        m_Image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), background);
    }
    void Set(int x, int y, uint32_t colour)
    {
        if (x >= 0 && y >= 0 && x < m_Image.width && y < m_Image.height)
            m_Image.pixels[static_cast<size_t>(y) * static_cast<size_t>(m_Image.width) + static_cast<size_t>(x)] =
                colour;
    }
    void Fill(int left, int top, int width, int height, uint32_t colour)
    {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                Set(x, y, colour);
    }
    // The outline of the rectangle, one pixel wide.
    void Frame(int left, int top, int width, int height, uint32_t colour)
    {
        Line(left, top, left + width - 1, top, colour);
        Line(left, top + height - 1, left + width - 1, top + height - 1, colour);
        Line(left, top, left, top + height - 1, colour);
        Line(left + width - 1, top, left + width - 1, top + height - 1, colour);
    }
    // Both end points included; every step is a square of `thickness` pixels.
    void Line(int x0, int y0, int x1, int y1, uint32_t colour, int thickness = 1)
    {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        for (;;) {
            Fill(x0, y0, thickness, thickness, colour);
            if (x0 == x1 && y0 == y1)
                break;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += sx;
            }
            if (twice <= dx) {
                error += dx;
                y0 += sy;
            }
        }
    }
    void Disc(int cx, int cy, int radius, uint32_t colour)
    {
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
                if (x * x + y * y <= radius * radius)
                    Set(cx + x, cy + y, colour);
    }
    void Ring(int cx, int cy, int radius, uint32_t colour)
    {
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x) {
                const int d = x * x + y * y;
                if (d <= radius * radius && d >= (radius - 1) * (radius - 1))
                    Set(cx + x, cy + y, colour);
            }
    }
    ImageData Take() { return std::move(m_Image); }

private:
    ImageData m_Image;
};

}  // namespace platform
