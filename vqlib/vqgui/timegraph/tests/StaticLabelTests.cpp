// The set dialog's painted title bar, drawn offscreen: each look flat or shaded, and the text
// only with a font.
#include "GraphTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqgui/timegraph/StaticLabel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using graphtest::CHost;

// Each colour has a channel below 60, so shading by 60 must stop at 0 instead of wrapping: blue 50
// here and red 10 in the other both become 0.
constexpr COLORREF kNormal = RGB(200, 100, 50);
constexpr COLORREF kHighlighted = RGB(10, 220, 120);

TEST(StaticLabel, PaintsTheChosenLookFlatOrShadedAndTextOnlyWithAFont)
{
    struct Case {
        int highlighted;
        int normalShaded;
        int highlightedShaded;
        COLORREF top;     // row 0
        COLORREF bottom;  // last row (height 30: the 20th line below the top third, 60 units darker)
    };
    // The two shading flags are opposite in every case, so a label that consulted the flag of the
    // wrong look would fail.
    const Case cases[] = {
        {1, 1, 0, kHighlighted, kHighlighted},
        {0, 0, 1, kNormal, kNormal},
        {0, 1, 0, kNormal, RGB(140, 40, 0)},
        {1, 0, 1, kHighlighted, RGB(0, 160, 60)},
    };
    CHost host;
    for (const Case& c : cases) {
        CStaticLabel label;
        ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &host, 102));
        label.m_NormalColor = kNormal;
        label.m_HighlightedColor = kHighlighted;
        label.m_bHighlighted = c.highlighted;
        label.m_bNormalShaded = c.normalShaded;
        label.m_bHighlightedShaded = c.highlightedShaded;
        label.m_sText = "SET 3";
        // The fields are written directly, so the repaint is requested by hand; pumping the
        // messages lets it happen before the picture is taken.
        label.Invalidate();
        graphtest::Pump();
        const platform::ImageData picture = kvtest::ui::Picture(label.m_hWnd);
        EXPECT_EQ(picture.Pixel(100, 0), c.top);
        EXPECT_EQ(picture.Pixel(100, 29), c.bottom);
        // No font: no text anywhere on the middle row.
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(picture.Pixel(x, 15), picture.Pixel(199, 15)) << x;
    }
}

TEST(StaticLabel, DrawsItsTextInBlackTenPixelsFromTheLeftWithAFont)
{
    CHost host;
    CStaticLabel label;
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 30), &host, 102));
    CFont font;
    // The size is in tenths of a point: 120 is 12 points.
    ASSERT_TRUE(font.CreatePointFont(120, "DejaVu Sans"));
    label.m_NormalColor = RGB(255, 255, 255);
    label.m_pFont = &font;
    label.m_sText = "WWWW";
    label.Invalidate();
    graphtest::Pump();
    const platform::ImageData picture = kvtest::ui::Picture(label.m_hWnd);
    bool dark = false;
    // 200 lies one past the last column, so a label without any black pixel fails the upper bound
    // as well.
    int first = 200;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (picture.Pixel(x, y) == RGB(0, 0, 0)) {
                dark = true;
                first = std::min(first, x);
            }
        }
    }
    EXPECT_TRUE(dark);
    // Columns 10 to 13 are accepted because the glyph's left edge may be blank or blended, and the
    // scan counts pure black alone.
    EXPECT_GE(first, 10);
    EXPECT_LT(first, 14);
}

}  // namespace
