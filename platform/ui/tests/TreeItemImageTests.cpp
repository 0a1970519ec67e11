// A tree item keeps the picture indexes it was given (read back by GetItem, changed by SetItem),
// and expanding an item without children fails.
#include "UiTestSupport.h"

#include "platform/ui/TreeCtrl.h"

#include <gtest/gtest.h>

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
