// The view tests' canvas: a 32-bit memory picture of width x height, filled with RGB(1, 2, 3),
// that a drawing paints on; the pixels afterwards. Test thread (the UI thread) only.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

namespace viewtest {

constexpr COLORREF kCanvas = RGB(1, 2, 3);

template <typename Draw>
platform::ImageData Drawn(int width, int height, Draw draw)
{
    CDC memory;
    EXPECT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.CreateBitmap(width, height, 1, 32, nullptr));
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, kCanvas);
    draw(memory);
    memory.SelectObject(previous);
    platform::ImageData image;
    EXPECT_TRUE(platform::ReadBitmapPixels(bitmap, image));
    return image;
}

}  // namespace viewtest
