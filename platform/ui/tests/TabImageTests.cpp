// The pictures of a tab control's tabs: the image list given to the control shows the picture
// each tab names (TCIF_IMAGE), its see-through colour not drawn; tabs inserted before the list
// get their pictures when it comes; a tab without a picture has none.
#include "UiTestSupport.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/TabCtrl.h"

#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace TabImageTests {

using namespace uitest;

namespace {

constexpr UINT kTabStrip = 31044;
constexpr COLORREF kTabMask = 0xCCFF00;

// Two 16 x 16 pictures on the mask colour: a red square and a blue square, (4, 4) to (11, 11).
void RegisterTabStrip()
{
    platform::ImageData strip;
    strip.width = 32;
    strip.height = 16;
    strip.pixels.assign(32u * 16u, 0x00FFCCu);  // 0xRRGGBB of the COLORREF 0xCCFF00
    for (int image = 0; image < 2; ++image) {
        for (int y = 4; y < 12; ++y) {
            for (int x = 4; x < 12; ++x)
                strip.pixels[static_cast<size_t>(y * 32 + image * 16 + x)] = image == 0 ? 0xFF0000u : 0x0000FFu;
        }
    }
    platform::RegisterBitmapResource(kTabStrip, strip);
}

}  // namespace

TEST(TabImages, TabsShowThePicturesTheyName)
{
    RegisterTabStrip();
    CImageList images;
    ASSERT_TRUE(images.Create(kTabStrip, 16, 3, kTabMask));
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("tabs", CRect(0, 0, 320, 220), WS_POPUP | WS_VISIBLE));
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &parent, 70));
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<char*>("Set");
    item.iImage = 1;
    tab.InsertItem(0, &item);  // before the list: the picture comes with it
    EXPECT_EQ(tab.SetImageList(&images), nullptr);
    EXPECT_EQ(tab.GetImageList(), &images);
    tab.InsertItem(TCIF_TEXT | TCIF_IMAGE, 1, "AE", 0, 0);
    tab.InsertItem(2, "Module");
    TCITEM read{};
    read.mask = TCIF_IMAGE;
    ASSERT_TRUE(tab.GetItem(0, &read));
    EXPECT_EQ(read.iImage, 1);

    auto* bar = WidgetOf(tab.m_hWnd)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->tabIcon(0).isNull());
    EXPECT_FALSE(bar->tabIcon(1).isNull());
    EXPECT_TRUE(bar->tabIcon(2).isNull());
    const QImage first = bar->tabIcon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(first.pixel(8, 8) & 0xFFFFFFu, 0x0000FFu);  // blue: picture 1
    EXPECT_EQ(qAlpha(first.pixel(1, 1)), 0);              // the mask colour is see-through
    const QImage second = bar->tabIcon(1).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(second.pixel(8, 8) & 0xFFFFFFu, 0xFF0000u);

    // The picture shows in the tab row.
    Pump();
    const platform::ImageData picture = Picture(tab.m_hWnd);
    CRect set;
    ASSERT_TRUE(tab.GetItemRect(0, &set));
    bool blue = false;
    for (int y = set.top; y < set.bottom && !blue; ++y) {
        for (int x = set.left; x < set.right && !blue; ++x)
            blue = picture.Pixel(x, y) == RGB(0, 0, 255);
    }
    EXPECT_TRUE(blue);
    // Without the list no tab has a picture.
    EXPECT_EQ(tab.SetImageList(nullptr), &images);
    EXPECT_TRUE(bar->tabIcon(0).isNull());
}

}  // namespace TabImageTests
