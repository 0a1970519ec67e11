// The sequence picture: which resource a picture number chooses, and the framed copy of it.
#include "vqdlm/m_gaging/gaging/frame/MerlinBitmap.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

namespace MerlinBitmapTests {

using namespace Gaging;

TEST(MerlinBitmap, PictureNumbersChooseTheirResources)
{
    // The cases sit at the borders: 0 and 22 are the ends of the range, 8, 9 and 10 surround the
    // exception, and 23, 255 and -1 fall outside and give 14087. Number 10 continues the count as
    // 14088 + 10 = 14098.
    const struct {
        int number;
        UINT resource;
    } cases[] = {{0, 14088}, {8, 14096}, {9, 14018}, {10, 14098}, {22, 14110}, {23, 14087}, {255, 14087}, {-1, 14087}};
    for (const auto& c : cases)
        EXPECT_EQ(CMerlinBitmap::ResourceOf(c.number), c.resource) << c.number;
}

TEST(MerlinBitmap, DrawsThePictureInsideAFrame)
{
    platform::ImageData green;
    green.width = CMerlinBitmap::kWidth;
    green.height = CMerlinBitmap::kHeight;
    // Pure green occupies the middle byte, so the value is the same whether red or blue comes
    // first.
    green.pixels.assign(static_cast<size_t>(green.width) * green.height, 0x00FF00u);
    platform::RegisterBitmapResource(14018, green);

    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "picture host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr));
    CMerlinBitmap picture;
    // The child is 220 x 100, enough for the whole frame of 212 x 92.
    ASSERT_TRUE(picture.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 220, 100), &host, 1));
    picture.SetPicture(9);
    EXPECT_EQ(picture.GetResourceId(), 14018u);
    kvtest::ui::Pump();
    const platform::ImageData image = kvtest::ui::Picture(picture.GetSafeHwnd());
    // Opposite corners are checked for the frame, 0 and 211 by 0 and 91, and for the picture, 1
    // and 210 by 1 and 90, so a shifted or clipped copy would show.
    EXPECT_EQ(image.Pixel(0, 0), RGB(0, 0, 0));  // the frame
    EXPECT_EQ(image.Pixel(211, 91), RGB(0, 0, 0));
    EXPECT_EQ(image.Pixel(1, 1), RGB(0, 255, 0));  // the picture
    EXPECT_EQ(image.Pixel(210, 90), RGB(0, 255, 0));
    picture.DestroyWindow();
    host.DestroyWindow();
}

}  // namespace MerlinBitmapTests
