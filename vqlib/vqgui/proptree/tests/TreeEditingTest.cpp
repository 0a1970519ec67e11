// The tree's editing operations through real windows: a commit with and without the notify style,
// refreshing a subtree or the whole tree, locking a tree during an edit, and the synthetic click
// on the row at the top of a scrolled list.
#include "ProptreeTestSupport.h"

#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <gtest/gtest.h>

namespace TreeEditingTest {

namespace {

using namespace proptreetest;
using PropTree::CPropTreeItem;

// Counts what the tree does to it.
class CountingItem : public PropTree::CPropTreeItemStatic {
public:
    // The label is set in the constructor body, so a row has its text before it is inserted into a
    // tree.
    explicit CountingItem(const char* label) { SetLabelText(label); }
    void OnCommit() override { ++commits; }
    void OnRefresh() override { ++refreshes; }
    int commits = 0;
    int refreshes = 0;
};

// Hands back the inserted item so that a test can read its counters. Without a parent a null
// pointer goes to InsertItem, which the tests use for the outer rows.
CountingItem* Add(PropTree::CPropTree& tree, const char* label, CPropTreeItem* parent = nullptr)
{
    auto* item = new CountingItem(label);
    tree.InsertItem(item, parent);
    return item;
}

TEST(TreeEditing, ACommitNotifiesOnlyATreeWithTheNotifyStyle)
{
    struct Case {
        DWORD style;
        size_t notices;
    };
    // A fresh page per case starts the counters and the recorded notices at zero. The commit
    // itself runs the same either way: one OnCommit, one OnRefresh and the end of the activation.
    // The style decides just whether the parent hears of it, 1 notice with PTS_NOTIFY and 0
    // without.
    for (const Case c : {Case{PropTree::PTS_NOTIFY, 1}, Case{0, 0}}) {
        TreePage page;
        ASSERT_TRUE(page.Open(300, 200, c.style));
        CountingItem* item = Add(page.tree, "item");
        item->Activate();
        EXPECT_TRUE(item->IsActivated());
        item->Commit();
        EXPECT_FALSE(item->IsActivated());
        EXPECT_EQ(item->commits, 1);
        EXPECT_EQ(item->refreshes, 1);
        EXPECT_EQ(page.Count(PTN_ITEMCHANGED, item), c.notices);
    }
}

TEST(TreeEditing, RefreshReachesTheGivenSubtreeOrEveryItemButTheRoot)
{
    TreePage page;
    ASSERT_TRUE(page.Open(300, 200));
    CountingItem* group = Add(page.tree, "group");
    CountingItem* child = Add(page.tree, "child", group);
    CountingItem* grandchild = Add(page.tree, "grandchild", child);
    CountingItem* other = Add(page.tree, "other");

    // The given item belongs to its own subtree: child and grandchild go to 1, while the parent
    // above and the unrelated row stay at 0.
    page.tree.RefreshItems(child);
    EXPECT_EQ(group->refreshes, 0);
    EXPECT_EQ(child->refreshes, 1);
    EXPECT_EQ(grandchild->refreshes, 1);
    EXPECT_EQ(other->refreshes, 0);

    // The counters are not reset in between, so this call adds one to each: the two rows already
    // refreshed reach 2, the other two reach 1.
    page.tree.RefreshItems();
    EXPECT_EQ(group->refreshes, 1);
    EXPECT_EQ(child->refreshes, 2);
    EXPECT_EQ(grandchild->refreshes, 2);
    EXPECT_EQ(other->refreshes, 1);
}

TEST(TreeEditing, DisablingEndsTheEditLocksTheTreeAndItsParentUntilEnabledAgain)
{
    TreePage page;
    ASSERT_TRUE(page.Open(300, 200));
    auto* item = new PropTree::CPropTreeItemSpinEdit<unsigned char>(0, 50, 7, 1, "", TRUE, FALSE, "");
    InsertAndActivate(page.tree, item, "value");
    ASSERT_TRUE(item->IsWindowVisible());
    // Counted after the activation, so a notice raised while the edit was opened is not taken for
    // one raised by disabling.
    const size_t before = page.Count(PTN_ITEMCHANGED, item);

    page.tree.SetDisabled(TRUE);
    EXPECT_FALSE(item->IsWindowVisible());
    EXPECT_GE(page.Count(PTN_ITEMCHANGED, item), before + 1);
    EXPECT_TRUE(page.tree.IsDisabled());
    EXPECT_TRUE(page.tree.IsGreyed());
    EXPECT_FALSE(page.IsWindowEnabled());

    page.tree.SetDisabled(FALSE);
    EXPECT_FALSE(page.tree.IsDisabled());
    EXPECT_FALSE(page.tree.IsGreyed());
    EXPECT_TRUE(page.IsWindowEnabled());
}

TEST(TreeEditing, ClickTopItemClicksTheRowAtTheTopOfAScrolledList)
{
    TreePage page;
    ASSERT_TRUE(page.Open(300, 100));
    CPropTreeItem* rows[12] = {};
    char label[16];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(label, sizeof label, "row %d", i);
        rows[i] = Add(page.tree, label);
    }
    // Three lines down, the first row is no longer at the top, so a click that ignored the scroll
    // position would show.
    page.tree.GetList()->ScrollTo(3 * PropTree::CPropTreeList::kScrollLine);
    Pump();
    page.tree.ClickTopItem();
    // The focus is awaited rather than read at once, so the test also holds if the click arrives
    // through the message queue. The expected row is then looked up at the same top corner instead
    // of being computed from row heights.
    ASSERT_TRUE(PumpUntil([&] { return page.tree.GetFocusedItem() != nullptr; }));
    // One root row (21 pixels) precedes the first item in the content.
    EXPECT_EQ(page.tree.GetFocusedItem(), page.tree.FindItem(CPoint(1, 1)));
    EXPECT_NE(page.tree.GetFocusedItem(), rows[0]);
}

}  // namespace

}  // namespace TreeEditingTest
