// A tree item keeps the picture indexes it was given (read back by GetItem, changed by SetItem),
// a normal image list shows each item's picture before its label, and expanding an item without
// children fails.
#include "UiTestSupport.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"

#include <gtest/gtest.h>

namespace TreeItemImageTests {

using namespace uitest;

TEST(TreeItemImages, IndexesAreKeptAndLeavesDoNotExpand)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("tree images", CRect(0, 0, 300, 200), WS_POPUP | WS_VISIBLE));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 280, 180), &parent, 6));
    const HTREEITEM root = tree.InsertItem("root", 3, 5);
    const HTREEITEM leaf = tree.InsertItem("leaf", root);
    TVITEM read{};
    read.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    read.hItem = root;
    ASSERT_TRUE(tree.GetItem(&read));
    EXPECT_EQ(read.iImage, 3);
    EXPECT_EQ(read.iSelectedImage, 5);
    read.hItem = leaf;
    ASSERT_TRUE(tree.GetItem(&read));
    EXPECT_EQ(read.iImage, 0) << "no picture given: picture 0";
    TVITEM change{};
    change.mask = TVIF_HANDLE | TVIF_IMAGE;
    change.hItem = leaf;
    change.iImage = 7;
    ASSERT_TRUE(tree.SetItem(&change));
    ASSERT_TRUE(tree.GetItem(&read));
    EXPECT_EQ(read.iImage, 7);
    EXPECT_EQ(read.iSelectedImage, 0);

    EXPECT_FALSE(tree.Expand(leaf, TVE_EXPAND));
    EXPECT_FALSE(tree.Expand(leaf, TVE_TOGGLE));
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.Expand(leaf, TVE_COLLAPSE));
}

TEST(TreeItemImages, ANormalListShowsTheItemsPictureBeforeItsLabel)
{
    // Three 16 x 16 pictures on magenta (see-through): red, green, blue squares.
    constexpr UINT kStrip = 31072;
    const COLORREF colours[] = {kRed, kGreen, kBlue};
    platform::ImageData strip;
    strip.width = 48;
    strip.height = 16;
    strip.pixels.assign(48u * 16u, 0xFF00FFu);
    for (int i = 0; i < 3; ++i)
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x)
                strip.pixels[static_cast<size_t>(y * 48 + 16 * i + x)] =
                    (GetRValue(colours[i]) << 16) | (GetGValue(colours[i]) << 8) | GetBValue(colours[i]);
    platform::RegisterBitmapResource(kStrip, strip);
    CImageList images;
    ASSERT_TRUE(images.Create(kStrip, 16, 0, RGB(255, 0, 255)));

    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("tree pictures", CRect(0, 0, 300, 200), WS_POPUP | WS_VISIBLE));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                            CRect(0, 0, 280, 180), &parent, 7));
    const HTREEITEM root = tree.InsertItem("root", 0, 0);
    const HTREEITEM leaf = tree.InsertItem("leaf", 1, 1, root);
    tree.Expand(root, TVE_EXPAND);
    EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);
    Pump();

    // The picture's colour in the 16 pixels before the label, on the label's row.
    auto pictureCount = [&](HTREEITEM item, COLORREF colour) {
        const platform::ImageData picture = Picture(tree.m_hWnd);
        CRect text;
        EXPECT_TRUE(tree.GetItemRect(item, &text, TRUE));
        int count = 0;
        for (int x = text.left - 20; x < text.left; ++x)
            count += picture.Pixel(x, text.CenterPoint().y) == colour ? 1 : 0;
        return count;
    };
    EXPECT_GE(pictureCount(root, kRed), 8);
    // The selected row shows its picture untinted.
    ASSERT_TRUE(tree.SelectItem(root));
    Pump();
    EXPECT_GE(pictureCount(root, kRed), 8);
    EXPECT_GE(pictureCount(leaf, kGreen), 8);
    EXPECT_EQ(pictureCount(leaf, kRed), 0);

    // A new index shows its picture at once.
    TVITEM change{};
    change.mask = TVIF_HANDLE | TVIF_IMAGE;
    change.hItem = leaf;
    change.iImage = 2;
    ASSERT_TRUE(tree.SetItem(&change));
    Pump();
    EXPECT_GE(pictureCount(leaf, kBlue), 8);
    EXPECT_EQ(pictureCount(leaf, kGreen), 0);
}

}  // namespace TreeItemImageTests
