// CZRColor: the HLS lightness of a colour scaled by (1 + factor) and clamped, as a table of
// colours with known results; a factor of 0 gives every colour back unchanged.
#include "vqlib/vqbas/ZRColor.h"

#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

namespace {

TEST(ZRColor, LightnessIsScaledAndClamped)
{
    struct Row {
        COLORREF color;
        double factor;
        COLORREF expected;
    };
    const Row rows[] = {
        {RGB(192, 192, 192), -0.1, RGB(173, 173, 173)},  // grey: lightness 192 -> 172.8
        {RGB(255, 0, 0), -0.2, RGB(204, 0, 0)},          // red: lightness 127.5 -> 102, hue and saturation kept
        {RGB(0, 0, 255), 0.6, RGB(153, 153, 255)},       // blue: lightness 204, saturation 1
        {RGB(200, 200, 200), 1.0, RGB(255, 255, 255)},   // clamped at 255
        {RGB(255, 255, 255), -1.0, RGB(0, 0, 0)},        // and at 0
        {RGB(0, 0, 0), 0.5, RGB(0, 0, 0)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CZRColor::ScaleLightness(row.color, row.factor), row.expected)
            << std::hex << row.color << " x (1 + " << row.factor << ")";
    }
    for (COLORREF color : {RGB(100, 150, 200), RGB(12, 250, 7), RGB(255, 128, 0), RGB(61, 118, 255)})
        EXPECT_EQ(CZRColor::ScaleLightness(color, 0.0), color) << std::hex << color;
}

TEST(ZRColor, ASystemColourIsTakenFromTheUiLayer)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(static_cast<COLORREF>(CZRColor(COLOR_BTNFACE, -0.1)), CZRColor::ScaleLightness(face, -0.1));
    EXPECT_LT(GetRValue(CZRColor(COLOR_BTNFACE, -0.1).GetColor()), GetRValue(face)) << "darker";
}

}  // namespace
