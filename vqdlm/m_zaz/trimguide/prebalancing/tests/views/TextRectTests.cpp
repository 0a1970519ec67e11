// The fitted text painter on a memory picture: the font follows the longer sizing text, a height
// limit caps it, too little space draws nothing (the rectangle stays as it was), and a drawn text
// fills its rectangle with the background first.
#include "vqlib/vqbas/TextRect.h"

#include "DrawnPicture.h"

#include <gtest/gtest.h>

namespace {

using viewtest::Drawn;

int HeightFor(const char* text, const char* sizing, CRect rect, int limit = 0)
{
    CTextRect field;
    field.m_Text = text;
    field.m_SizingText = sizing;
    int height = 0;
    Drawn(rect.right + 2, rect.bottom + 2, [&](CDC& dc) { height = field.Paint(&dc, rect, limit); });
    return height;
}

TEST(TextRect, TheLongerSizingTextSetsTheFont)
{
    const CRect rect(0, 0, 60, 60);  // "0000" is limited by the width, "7" alone by the height
    const int seven = HeightFor("7", "0000", rect);
    EXPECT_GT(seven, 0);
    EXPECT_EQ(HeightFor("1234", "0000", rect), seven);
    EXPECT_LT(seven, HeightFor("7", "", rect));  // alone, "7" fits a larger font
}

TEST(TextRect, HeightLimitCapsTheFittedFont)
{
    const CRect rect(0, 0, 400, 60);
    const int fitted = HeightFor("12", "", rect);
    ASSERT_GT(fitted, 20);
    EXPECT_EQ(HeightFor("12", "", rect, 20), 20);
    EXPECT_EQ(HeightFor("12", "", rect, 0), fitted);
    EXPECT_EQ(HeightFor("12", "", rect, fitted + 5), fitted);  // a limit above the fit changes nothing
}

TEST(TextRect, TooLittleSpaceDrawsNothing)
{
    CTextRect field;
    field.m_Text = "1234567890";
    field.m_BkColor = RGB(255, 255, 255);
    int height = 1;
    const platform::ImageData image = Drawn(20, 20, [&](CDC& dc) { height = field.Paint(&dc, CRect(0, 0, 1, 20)); });
    EXPECT_LT(height, 1);
    EXPECT_EQ(image.Pixel(0, 10), viewtest::kCanvas);  // not even the background was filled

    const platform::ImageData drawn = Drawn(60, 30, [&](CDC& dc) { field.Paint(&dc, CRect(0, 0, 60, 30)); });
    EXPECT_EQ(drawn.Pixel(59, 0), RGB(255, 255, 255));
}

}  // namespace
