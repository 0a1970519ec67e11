// The function-key bar's pictures: each one drawn when it is first asked for, the same icon
// every time after, see-through around an inked picture; nothing for an id that is no bar icon.
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqapp/cockpit/MenuBarIcons.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuBarIconsTest, EachPictureIsDrawnOnceWhenFirstAskedFor)
{
    constexpr UINT kIds[] = {IDI_UP,   IDI_DEC,  IDI_DOWN,   IDI_INC,       IDI_LEFT,      IDI_RIGHT,
                             IDI_SBA1, IDI_SBA2, IDI_SBA3,   IDI_SBA4,      IDI_NEXT,      IDI_BACK,
                             IDI_INC2, IDI_DEC2, IDI_ROTATE, IDI_LEFTARROW, IDI_RIGHTARROW};
    for (const UINT id : kIds) {
        SCOPED_TRACE(id);
        const HICON icon = MenuBarIcon(id);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(MenuBarIcon(id), icon);
        EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(id)), icon);
        platform::ImageData picture;
        ASSERT_TRUE(platform::ReadBitmapPixels(platform::IconBitmap(icon), picture));
        ASSERT_EQ(picture.width, kMenuBarIconSize);
        ASSERT_EQ(picture.height, kMenuBarIconSize);
        int inked = 0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (picture.Pixel(x, y) != RGB(255, 0, 255))
                    ++inked;
            }
        }
        EXPECT_GT(inked, 20);
        EXPECT_EQ(picture.Pixel(0, 0), RGB(255, 0, 255));  // see-through in the corner
    }
    EXPECT_EQ(MenuBarIcon(IDI_UP + 1000), nullptr);
}

}  // namespace
