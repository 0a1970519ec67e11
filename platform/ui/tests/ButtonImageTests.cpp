// Pictures on push buttons (BM_SETIMAGE): an icon or bitmap shown in the button's middle, greyed
// while the button is disabled, the text hidden by BS_ICON/BS_BITMAP, and the previous picture
// handed back.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

namespace ButtonImageTests {

using namespace uitest;

namespace {

constexpr UINT kRedIcon = 31101;
constexpr UINT kBlueIcon = 31102;
constexpr int kSide = 16;  // pixels

HICON SolidIcon(UINT id, uint32_t rgb)
{
    platform::ImageData image;
    image.width = kSide;
    image.height = kSide;
    image.pixels.assign(static_cast<size_t>(kSide) * kSide, rgb);
    platform::RegisterIconResource(id, image);
    return LoadIcon(nullptr, MAKEINTRESOURCE(id));
}

// Pixels of `colour` within the square of the icon's size at the button's centre.
int CountInCentre(const platform::ImageData& picture, COLORREF colour)
{
    const int left = picture.width / 2 - kSide / 2;
    const int top = picture.height / 2 - kSide / 2;
    int count = 0;
    for (int y = top; y < top + kSide; ++y) {
        for (int x = left; x < left + kSide; ++x)
            count += picture.Pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Pixels of the whole picture that pass the test.
template <typename Test>
int Count(const platform::ImageData& picture, Test test)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            count += test(picture.Pixel(x, y)) ? 1 : 0;
    }
    return count;
}

auto IsColour(COLORREF colour)
{
    return [colour](COLORREF pixel) { return pixel == colour; };
}

// Text pixels: dark in every channel (the edges' shadow is grey).
bool IsDark(COLORREF pixel)
{
    return GetRValue(pixel) < 64 && GetGValue(pixel) < 64 && GetBValue(pixel) < 64;
}

class ButtonImage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parent.CreateTopLevel("Buttons", CRect(0, 0, 300, 200))); }
    void TearDown() override { parent.DestroyWindow(); }

    RecordingWnd parent;
};

TEST_F(ButtonImage, AnIconShowsInTheMiddleAndGreysWhenDisabled)
{
    const HICON red = SolidIcon(kRedIcon, 0xFF0000u);
    const HICON blue = SolidIcon(kBlueIcon, 0x0000FFu);
    ASSERT_NE(red, nullptr);
    CButton button;
    ASSERT_TRUE(
        button.Create("Text", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, CRect(10, 10, 60, 50), &parent, 7));
    EXPECT_EQ(button.SetIcon(red), nullptr);
    EXPECT_EQ(button.GetIcon(), red);
    EXPECT_EQ(button.GetBitmap(), nullptr);
    Pump();
    EXPECT_EQ(CountInCentre(Picture(button.m_hWnd), kRed), kSide * kSide);
    // BS_ICON: the text is not drawn.
    EXPECT_EQ(Count(Picture(button.m_hWnd), IsDark), 0);

    button.EnableWindow(FALSE);
    Pump();
    EXPECT_EQ(CountInCentre(Picture(button.m_hWnd), kRed), 0) << "a disabled button greys its picture";

    button.EnableWindow(TRUE);
    EXPECT_EQ(reinterpret_cast<HICON>(button.SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(blue))),
              red);
    Pump();
    EXPECT_EQ(CountInCentre(Picture(button.m_hWnd), kBlue), kSide * kSide);
    EXPECT_EQ(button.SendMessage(BM_SETIMAGE, 7, 0), 0) << "an unknown picture kind changes nothing";
    EXPECT_EQ(button.GetIcon(), blue);
}

TEST_F(ButtonImage, ABitmapReplacesTheIconAndNoneBringsTheTextBack)
{
    const HICON red = SolidIcon(kRedIcon, 0xFF0000u);
    CBitmap green;
    ASSERT_TRUE(green.CreateBitmap(kSide, kSide, 1, 32, nullptr));
    {
        CClientDC screen(nullptr);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        CBitmap* old = dc.SelectObject(&green);
        dc.FillSolidRect(0, 0, kSide, kSide, kGreen);
        dc.SelectObject(old);
    }
    CButton button;
    ASSERT_TRUE(button.Create("Wide text", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 50), &parent, 8));
    button.SetIcon(red);
    EXPECT_EQ(button.SetBitmap(static_cast<HBITMAP>(green)), nullptr);
    EXPECT_EQ(button.GetIcon(), nullptr) << "one picture at a time";
    Pump();
    // Without BS_BITMAP the picture stands beside the text.
    const platform::ImageData withBitmap = Picture(button.m_hWnd);
    EXPECT_EQ(Count(withBitmap, IsColour(kGreen)), kSide * kSide);
    EXPECT_GT(Count(withBitmap, IsDark), 0);

    EXPECT_EQ(button.SetBitmap(nullptr), static_cast<HBITMAP>(green));
    Pump();
    const platform::ImageData plain = Picture(button.m_hWnd);
    EXPECT_EQ(Count(plain, IsColour(kGreen)), 0);
    EXPECT_GT(Count(plain, IsDark), 0) << "the text stays";
}

TEST_F(ButtonImage, APictureListShowsItsFirstPictureAndItsFourthWhenDisabled)
{
    // Four solid pictures: green, red, red, blue.
    CBitmap strip;
    ASSERT_TRUE(strip.CreateBitmap(kSide * 4, kSide, 1, 32, nullptr));
    {
        CClientDC screen(nullptr);
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        CBitmap* old = dc.SelectObject(&strip);
        dc.FillSolidRect(0, 0, kSide, kSide, kGreen);
        dc.FillSolidRect(kSide, 0, 2 * kSide, kSide, kRed);
        dc.FillSolidRect(3 * kSide, 0, kSide, kSide, kBlue);
        dc.SelectObject(old);
    }
    const HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_COLOR32 | ILC_MASK, 4, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ImageList_AddMasked(list, static_cast<HBITMAP>(strip), RGB(255, 0, 255)), 0);
    CButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 60, 50), &parent, 9));
    BUTTON_IMAGELIST info{list, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
    EXPECT_TRUE(button.SetImageList(&info));
    BUTTON_IMAGELIST read{};
    EXPECT_TRUE(button.GetImageList(&read));
    EXPECT_EQ(read.himl, list);
    EXPECT_EQ(read.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_CENTER));
    EXPECT_FALSE(button.SetImageList(nullptr));
    Pump();
    EXPECT_EQ(CountInCentre(Picture(button.m_hWnd), kGreen), kSide * kSide);

    button.EnableWindow(FALSE);
    Pump();
    EXPECT_EQ(CountInCentre(Picture(button.m_hWnd), kBlue), kSide * kSide) << "the fourth picture";
    EXPECT_EQ(CountInCentre(Picture(button.m_hWnd), kGreen), 0);

    // A list without pictures takes the picture away.
    BUTTON_IMAGELIST none{nullptr, {0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    EXPECT_TRUE(button.SetImageList(&none));
    button.EnableWindow(TRUE);
    Pump();
    EXPECT_EQ(CountInCentre(Picture(button.m_hWnd), kGreen), 0);
    ImageList_Destroy(list);
}

}  // namespace

}  // namespace ButtonImageTests
