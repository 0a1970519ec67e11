// CZRColor: the integer RGB-to-HLS conversion (hue wrapping in one byte), the way back through
// HueToChannel, and lighter or darker shades of a colour as tables of colours with known results.
#include "vqlib/vqbas/util/gui/ZRColor.h"

#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ZRColor, RgbToHlsInIntegers)
{
    struct Row {
        COLORREF color;
        int hue, lightness, saturation;
    };
    const Row rows[] = {
        {RGB(255, 0, 0), 0, 128, 255},      // red: hue 0
        {RGB(0, 255, 0), 85, 128, 255},     // green: a third of the scale
        {RGB(0, 0, 255), 170, 128, 255},    // blue: two thirds
        {RGB(192, 192, 192), 170, 192, 0},  // a grey: no saturation, hue 170
        {RGB(0, 0, 0), 170, 0, 0},
        {RGB(255, 0, 10), 254, 128, 255},   // red maximum with blue above green: -2 wraps to 254
        {RGB(212, 208, 200), 28, 206, 31},  // lightness above the middle: the other saturation form
        {RGB(100, 150, 200), 149, 150, 121},
    };
    for (const Row& row : rows) {
        BYTE h = 0, l = 0, s = 0;
        CZRColor::RGBToHLS(row.color, h, l, s);
        EXPECT_EQ(h, row.hue) << std::hex << row.color;
        EXPECT_EQ(l, row.lightness) << std::hex << row.color;
        EXPECT_EQ(s, row.saturation) << std::hex << row.color;
    }
}

TEST(ZRColor, HueToChannelOverTheCircle)
{
    struct Row {
        double hue;
        double expected;
    };
    // m1 0.2, m2 0.8: rising to 60 degrees, flat to 180, falling to 240, low after; -30 and 390
    // are taken into the circle once.
    const Row rows[] = {{0, 0.2},   {30, 0.5},  {60, 0.8},  {179, 0.8}, {210, 0.5},
                        {240, 0.2}, {359, 0.2}, {-30, 0.2}, {390, 0.5}, {420, 0.8}};
    for (const Row& row : rows)
        EXPECT_NEAR(CZRColor::HueToChannel(0.2, 0.8, row.hue), row.expected, 1e-9) << row.hue;
}

TEST(ZRColor, LightenedShades)
{
    struct Row {
        COLORREF color;
        double factor;
        COLORREF expected;
    };
    const Row rows[] = {
        {RGB(192, 192, 192), -0.1, RGB(172, 172, 172)},  // a grey stays grey: 192 -> 172.8, truncated
        {RGB(255, 0, 0), -0.2, RGB(204, 0, 0)},          // hue and saturation kept
        {RGB(0, 0, 255), 0.6, RGB(154, 154, 255)},
        {RGB(200, 200, 200), 1.0, RGB(255, 255, 255)},  // lightness above 127 doubled: white
        {RGB(255, 128, 0), 1.0, RGB(255, 255, 255)},
        {RGB(255, 255, 255), -1.0, RGB(0, 0, 0)},  // clamped at 0
        {RGB(0, 0, 0), 0.5, RGB(0, 0, 0)},
        {RGB(212, 208, 200), -0.1, RGB(193, 188, 176)},  // the button face one tenth darker
    };
    for (const Row& row : rows) {
        CZRColor color(0.0);
        EXPECT_EQ(color.SetLightened(row.color, row.factor), row.expected)
            << std::hex << row.color << " x (1 + " << row.factor << ")";
        EXPECT_EQ(color.GetColor(), row.expected);
    }
    // Factor 0 gives the colour back up to the rounding of the integer round trip.
    for (COLORREF original : {RGB(100, 150, 200), RGB(12, 250, 7), RGB(255, 128, 0), RGB(61, 118, 255)}) {
        CZRColor color(0.0);
        const COLORREF same = color.SetLightened(original, 0.0);
        EXPECT_LE(std::abs(GetRValue(same) - GetRValue(original)), 3) << std::hex << original;
        EXPECT_LE(std::abs(GetGValue(same) - GetGValue(original)), 3) << std::hex << original;
        EXPECT_LE(std::abs(GetBValue(same) - GetBValue(original)), 3) << std::hex << original;
    }
}

TEST(ZRColor, SystemColoursAndTheButtonFaceShade)
{
    EXPECT_EQ(static_cast<COLORREF>(CZRColor(COLOR_WINDOW)), ::GetSysColor(COLOR_WINDOW));
    CZRColor color(COLOR_WINDOW);
    EXPECT_EQ(color.FromSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(color.GetColor(), ::GetSysColor(COLOR_HIGHLIGHT));

    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    CZRColor expected(0.0);
    expected.SetLightened(face, -0.1);
    EXPECT_EQ(static_cast<COLORREF>(CZRColor(-0.1)), expected.GetColor());
    EXPECT_LT(GetRValue(CZRColor(-0.1).GetColor()), GetRValue(face)) << "darker";
}

}  // namespace
