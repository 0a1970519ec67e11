// The push button with a drop-down arrow, as a PNG picture: the button's own look stays and the
// arrow picture (number 2 of the arrow list) lies over it, see-through, 1.5 picture widths from
// the right edge and centred vertically; without the flag or without a list nothing is added.
#include "UtilGuiTestSupport.h"

#include "vqlib/vqbas/util/gui/ZRButtonCtrl.h"

#include <gtest/gtest.h>

namespace ZRButtonCtrlTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr UINT kButtonArrowStrip = 7401;
constexpr UINT kButtonId = 341;
constexpr COLORREF kButtonMask = RGB(255, 0, 255);
constexpr COLORREF kButtonArrow = RGB(200, 0, 0);  // only in picture 2
constexpr COLORREF kButtonOther = RGB(0, 160, 0);  // pictures 0 and 1

// Three 16 x 16 pictures on the mask colour, each with an 8 x 6 block at (4, 5).
void RegisterArrowStrip()
{
    platform::ImageData strip;
    strip.width = 48;
    strip.height = 16;
    const auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    strip.pixels.assign(48u * 16u, rgb(kButtonMask));
    for (int image = 0; image < 3; ++image) {
        for (int y = 5; y < 11; ++y) {
            for (int x = 4; x < 12; ++x)
                strip.pixels[static_cast<size_t>(y * 48 + image * 16 + x)] =
                    rgb(image == 2 ? kButtonArrow : kButtonOther);
        }
    }
    platform::RegisterBitmapResource(kButtonArrowStrip, strip);
}

class ButtonCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterArrowStrip();
        ASSERT_TRUE(
            button.Create("Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 140, 50), &host, kButtonId));
        Pump();
    }
    void TearDown() override
    {
        button.DestroyWindow();
        Pump();
    }
    platform::ImageData Draw(const char* name)
    {
        button.Invalidate();
        Pump();
        return PngPicture(button.m_hWnd, name);
    }

    CTestHost host;
    CZRButtonCtrl button;
};

TEST_F(ButtonCtrl, ArrowLiesOverTheButtonsOwnLook)
{
    const platform::ImageData plain = Draw("button_plain");
    ASSERT_EQ(plain.width, 120);
    ASSERT_EQ(plain.height, 30);
    ASSERT_TRUE(button.m_arrowImages.Create(kButtonArrowStrip, 16, 0, kButtonMask));
    button.m_bArrow = 1;
    const platform::ImageData arrow = Draw("button_arrow");

    // Picture at x = 120 - 24 = 96, y = (30 - 16) / 2 = 7: its block covers (100..107, 12..17).
    const CRect block = InkBox(arrow, kButtonArrow);
    EXPECT_EQ(block, CRect(100, 12, 108, 18));
    EXPECT_EQ(CountColor(arrow, CRect(0, 0, 120, 30), kButtonOther), 0);
    EXPECT_EQ(CountColor(arrow, CRect(0, 0, 120, 30), kButtonMask), 0);
    // Everything else is the button as it painted itself: its face, frame and caption.
    int differing = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (!block.PtInRect(CPoint(x, y)) && arrow.Pixel(x, y) != plain.Pixel(x, y))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(arrow.Pixel(97, 8), plain.Pixel(97, 8));  // see-through corner of the picture
}

TEST_F(ButtonCtrl, FlagWithoutListOrListWithoutFlagAddsNothing)
{
    const platform::ImageData plain = Draw("button_plain");
    button.m_bArrow = 1;  // no list yet
    const platform::ImageData noList = Draw("button_flag_only");
    EXPECT_EQ(noList.pixels, plain.pixels);
    button.m_bArrow = 0;
    ASSERT_TRUE(button.m_arrowImages.Create(kButtonArrowStrip, 16, 0, kButtonMask));
    const platform::ImageData noFlag = Draw("button_list_only");
    EXPECT_EQ(noFlag.pixels, plain.pixels);
}

// The button strip of the program: picture 5 blue, every other picture green.
void RegisterButtonStrip()
{
    constexpr COLORREF blue = RGB(0, 0, 200);
    platform::ImageData strip;
    strip.width = 16 * 8;
    strip.height = 16;
    const auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    strip.pixels.assign(static_cast<size_t>(strip.width) * 16u, rgb(kButtonMask));
    for (int image = 0; image < 8; ++image) {
        for (int y = 2; y < 14; ++y) {
            for (int x = 2; x < 14; ++x)
                strip.pixels[static_cast<size_t>(y * strip.width + image * 16 + x)] =
                    rgb(image == 5 ? blue : kButtonOther);
        }
    }
    platform::RegisterBitmapResource(CZRButtonCtrl::kButtonImagesBitmap, strip);
}

int CountColour(const platform::ImageData& picture, COLORREF colour)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += picture.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

TEST_F(ButtonCtrl, SetImageShowsOnePictureOfTheStripInEveryState)
{
    RegisterButtonStrip();
    constexpr COLORREF blue = RGB(0, 0, 200);
    ASSERT_TRUE(button.SetImage(5, FALSE));
    EXPECT_EQ(button.m_imageList.GetImageCount(), CZRButtonCtrl::kStateImages);
    BUTTON_IMAGELIST info{};
    ASSERT_TRUE(button.GetImageList(&info));
    EXPECT_EQ(info.himl, button.m_imageList.GetSafeHandle());
    EXPECT_EQ(info.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_LEFT));
    EXPECT_EQ(info.margin.left, 8);
    CString text;
    button.GetWindowText(text);
    EXPECT_EQ(text, "Go");
    EXPECT_EQ(CountColour(Draw("zrbutton_image"), blue), 12 * 12);
    // Disabled: the fourth state picture, greyed.
    button.EnableWindow(FALSE);
    EXPECT_EQ(CountColour(Draw("zrbutton_image_disabled"), blue), 0);
    button.EnableWindow(TRUE);

    // Picture only: the text goes, the picture stands in the middle.
    ASSERT_TRUE(button.SetImage(5, TRUE));
    button.GetWindowText(text);
    EXPECT_EQ(text, "");
    ASSERT_TRUE(button.GetImageList(&info));
    EXPECT_EQ(info.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_CENTER));
    const platform::ImageData centred = Draw("zrbutton_image_only");
    EXPECT_EQ(centred.Pixel(centred.width / 2, centred.height / 2), blue);

    // 0 takes the picture away.
    ASSERT_TRUE(button.SetImage(0, FALSE));
    EXPECT_EQ(button.m_imageList.GetImageCount(), 0);
    EXPECT_EQ(CountColour(Draw("zrbutton_image_none"), blue), 0);
}

}  // namespace

}  // namespace ZRButtonCtrlTest
