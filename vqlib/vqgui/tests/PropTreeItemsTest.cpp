// The property tree's items through a real tree window: insertion order and IDs, deletion with
// the page's vetoes (an item inside a deleted branch is never left behind), deferred deletion by
// a posted message, enumeration, focus moves over the visible items and the help hand-over.
#include "VqguiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace PropTreeItemsTest {

namespace {

using namespace vqguitest;
using PropTree::CPropTree;
using PropTree::CPropTreeItem;

using Log = std::shared_ptr<std::vector<std::string>>;

class PropTreeItems : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a page that
    // did not open.
    void SetUp() override { ASSERT_TRUE(page.Open(300, 400)); }

    LoopWatchdog watchdog;
    TreePage page;
    // A reference into page, so page has to be declared before it: members are initialised in
    // declaration order.
    CPropTree& tree = page.tree;
    // Items created with this log add their label to it when they are destroyed, so a test can
    // check what was freed without touching a dead pointer.
    Log destroyed = std::make_shared<std::vector<std::string>>();
};

TEST_F(PropTreeItems, ANewTreeStartsAtDividerHundredOffsetZeroAndIdOne)
{
    EXPECT_EQ(tree.GetColumn(), 100);
    EXPECT_EQ(tree.GetOrigin().y, 0);
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_TRUE(tree.GetRootItem()->IsExpanded());
    EXPECT_EQ(tree.GetRootItem()->GetHeight(), 21);

    CPropTreeItem* first = Add(tree, "first");
    Add(tree, "second");
    EXPECT_EQ(first->GetItemID(), 1u);
    // Emptying the tree also restarts the numbering: "first" had ID 1 and "second" ID 2, and the
    // next item gets 1 again, not 3.
    tree.DeleteAllItems();
    EXPECT_EQ(Add(tree, "again")->GetItemID(), 1u);
}

TEST_F(PropTreeItems, InsertionAppendsChildrenInOrderAndNotifiesThePage)
{
    CPropTreeItem* group = Add(tree, "group");
    CPropTreeItem* a = Add(tree, "a", group);
    CPropTreeItem* b = Add(tree, "b", group);
    CPropTreeItem* top = Add(tree, "top");

    EXPECT_EQ(tree.GetRootItem()->GetChild(), group);
    EXPECT_EQ(group->GetSibling(), top);
    EXPECT_EQ(group->GetChild(), a);
    EXPECT_EQ(a->GetSibling(), b);
    EXPECT_EQ(b->GetParent(), group);
    EXPECT_TRUE(group->IsRootLevel());
    EXPECT_FALSE(a->IsRootLevel());
    EXPECT_EQ(a->GetPropOwner(), &tree);
    EXPECT_EQ(std::vector<UINT>({group->GetItemID(), a->GetItemID(), b->GetItemID(), top->GetItemID()}),
              std::vector<UINT>({1, 2, 3, 4}));

    // The notices come in insertion order, so index 1 belongs to "a", the second item added.
    const std::vector<Notice> inserted = page.Of(PTN_INSERTITEM);
    ASSERT_EQ(inserted.size(), 4u);
    EXPECT_EQ(inserted[1].item, a);
    // Inserting null is refused: it returns null and sends no notice, so the count below stays at
    // 4.
    EXPECT_EQ(tree.InsertItem(nullptr), nullptr);
    EXPECT_EQ(page.Count(PTN_INSERTITEM), 4u);
}

// group1 { a { a1 }, b }, group2 { c }: which items survive the deletion of one item when the
// page keeps some of them.
TEST_F(PropTreeItems, TheDeletionVetoKeepsTopLevelBranchesButNeverLeavesAnOrphan)
{
    struct Case {
        const char* name;
        const char* deleted;                 // label of the item deleted, "" for DeleteAllItems
        std::vector<std::string> kept;       // labels the page vetoes
        std::vector<std::string> survivors;  // labels left in the tree, depth first
        size_t deleteNotices;
    };
    // The notice counts show whom the page is asked about. With group1 kept, the notices are for
    // group1, group2 and c, because a kept top-level item shields its subtree without further
    // questions. When group1 itself is deleted, the page hears of group1, a, a1 and b (4), and its
    // veto for a has no effect, since a would be left without a parent. A veto for the item being
    // deleted does count, as the leaf b shows with its single notice.
    const std::vector<Case> cases = {
        {"all, nothing kept", "", {}, {}, 6},
        {"all, group1 kept with its subtree", "", {"group1"}, {"group1", "a", "a1", "b"}, 3},
        {"group1 with a veto for its child a", "group1", {"a"}, {"group2", "c"}, 4},
        {"a with a veto for its child a1", "a", {"a1"}, {"group1", "b", "group2", "c"}, 2},
        {"a leaf that the page keeps", "b", {"b"}, {"group1", "a", "a1", "b", "group2", "c"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vetoes of the previous case must go before the tree is emptied, or an item kept
        // there would survive into this case.
        page.keep.clear();
        tree.DeleteAllItems();
        // Emptying the tree may have destroyed leftovers of the previous case, and their labels
        // must not count towards this one.
        destroyed->clear();
        std::map<std::string, CPropTreeItem*> items;
        items["group1"] = Add(tree, "group1", nullptr, destroyed);
        items["a"] = Add(tree, "a", items["group1"], destroyed);
        items["a1"] = Add(tree, "a1", items["a"], destroyed);
        items["b"] = Add(tree, "b", items["group1"], destroyed);
        items["group2"] = Add(tree, "group2", nullptr, destroyed);
        items["c"] = Add(tree, "c", items["group2"], destroyed);
        for (const std::string& label : c.kept)
            page.keep.push_back(items[label]);
        // Drops the notices of the setup, among them the deletions of the previous case's
        // leftovers, which would spoil the count of delete notices.
        page.notices.clear();

        if (*c.deleted)
            tree.DeleteItem(items[c.deleted]);
        else
            tree.DeleteAllItems();

        std::vector<std::string> survivors;
        // EnumItems walks one branch from its starting item, so the loop calls it for each
        // top-level item in turn; the root itself is not listed.
        for (CPropTreeItem* top = tree.GetRootItem()->GetChild(); top; top = top->GetSibling()) {
            tree.EnumItems(
                top,
                [](CPropTree*, CPropTreeItem* item, LPARAM list) -> BOOL {
                    // The callback captures nothing, so that it converts to a plain function
                    // pointer; the result list travels through the LPARAM instead.
                    reinterpret_cast<std::vector<std::string>*>(list)->push_back(
                        static_cast<const char*>(item->GetLabelText()));
                    // FALSE would end the walk at the first item.
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&survivors));
        }
        EXPECT_EQ(survivors, c.survivors);
        EXPECT_EQ(page.Count(PTN_DELETEITEM), c.deleteNotices);
        // Everything that left the tree was destroyed: 6 items in all.
        EXPECT_EQ(destroyed->size() + survivors.size(), 6u);
    }
}

TEST_F(PropTreeItems, WithoutTheNotifyStyleNothingIsSentAndNothingCanBeKept)
{
    CPropTreeItem* kept = Add(tree, "kept", nullptr, destroyed);
    page.keep.push_back(kept);
    // The page's veto is its answer to a notification, so once the style is removed the entry in
    // page.keep can no longer save the item.
    tree.ModifyStyle(PropTree::PTS_NOTIFY, 0);
    page.notices.clear();
    Add(tree, "other", nullptr, destroyed);
    tree.DeleteAllItems();
    EXPECT_TRUE(page.notices.empty());
    EXPECT_EQ(tree.GetRootItem()->GetChild(), nullptr);
    EXPECT_EQ(destroyed->size(), 2u);
    // With the style off, a direct call yields 0 as well, the same as an answer that objects to
    // nothing.
    EXPECT_EQ(tree.SendNotify(PTN_SELCHANGE), 0);
}

TEST_F(PropTreeItems, ItemsKeptByThePageKeepTheirIdsUnique)
{
    Add(tree, "one");
    CPropTreeItem* kept = Add(tree, "kept");
    page.keep.push_back(kept);
    tree.DeleteAllItems();
    // The kept item still holds ID 2, so the numbering must not restart at 1 as it does for an
    // emptied tree: the next item gets 3. A restart would hand out ID 2 a second time.
    ASSERT_EQ(tree.GetRootItem()->GetChild(), kept);
    EXPECT_EQ(Add(tree, "new")->GetItemID(), kept->GetItemID() + 1);
}

TEST_F(PropTreeItems, DeletingTheFocusedItemClearsTheFocusWithoutANotification)
{
    CPropTreeItem* group = Add(tree, "group");
    CPropTreeItem* child = Add(tree, "child", group);
    group->Expand();
    tree.SetFocusedItem(child);
    ASSERT_EQ(tree.GetFocusedItem(), child);
    page.notices.clear();
    // Deletes the parent, not the focused item itself: the focus has to be cleared for an item
    // that goes down with its branch too.
    tree.DeleteItem(group);
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_EQ(page.Count(PTN_SELCHANGE), 0u);
    // child is destroyed by now and only its old address is passed; the visible chain must no
    // longer contain it.
    EXPECT_FALSE(tree.IsItemVisible(child));
}

TEST_F(PropTreeItems, TheTreeDestroysEveryRemainingItemEvenWhenThePageWouldKeepIt)
{
    // A second tree beside the fixture's, so that it can be destroyed while the page is still
    // there to receive its notices.
    auto own = std::make_unique<CPropTree>();
    ASSERT_TRUE(own->Create(CRect(0, 0, 200, 200), &page));
    // The tree takes ownership of inserted items; the test never deletes them, and the log shows
    // that the tree's destructor does.
    CPropTreeItem* group = new RecordingItem("group", destroyed);
    own->InsertItem(group);
    own->InsertItem(new RecordingItem("child", destroyed), group);
    page.keep.push_back(group);
    page.notices.clear();
    own.reset();
    EXPECT_EQ(destroyed->size(), 2u);
    EXPECT_EQ(page.Count(PTN_DELETEITEM), 2u);  // the page is told, but cannot keep them
}

TEST_F(PropTreeItems, APostedDeletionMovesTheSelectionOfALowerLevelItemToItsParent)
{
    CPropTreeItem* group = Add(tree, "group", nullptr, destroyed);
    auto* child = Add(tree, "child", group, destroyed);
    auto* top = Add(tree, "top", nullptr, destroyed);
    group->Expand();
    Pump();

    // A selected second-level item: the parent takes focus and selection and is activated first.
    const int parentActivations = static_cast<RecordingItem*>(group)->activations;
    // Selection and focus are separate states, and both are set here so that the handler has both
    // to hand to the parent.
    child->Select();
    tree.SetFocusedItem(child);
    tree.PostMessage(WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(child), 0);
    // PostMessage only queues the request. The item lives until the message loop runs, so the test
    // pumps until the log shows the destruction.
    ASSERT_TRUE(PumpUntil([&] { return destroyed->size() == 1; }));
    EXPECT_EQ(destroyed->front(), "child");
    EXPECT_EQ(tree.GetFocusedItem(), group);
    EXPECT_TRUE(group->IsSelected());
    EXPECT_TRUE(group->IsActivated());
    // Compared with the count taken before, since earlier steps may already have activated the
    // group; exactly one activation may be added.
    EXPECT_EQ(static_cast<RecordingItem*>(group)->activations, parentActivations + 1);

    // A selected top-level item is only deleted (the deletion clears its focus).
    top->Select();
    tree.SetFocusedItem(top);
    tree.PostMessage(WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(top), 0);
    // Posted twice: the second message finds the item gone and does nothing.
    tree.PostMessage(WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(top), 0);
    ASSERT_TRUE(PumpUntil([&] { return destroyed->size() == 2; }));
    // PumpUntil may return as soon as the first deletion is logged. This extra round makes sure
    // the second message has been handled before the checks.
    Pump();
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_EQ(destroyed->size(), 2u);
    EXPECT_EQ(tree.GetRootItem()->GetChild(), group);
}

// The same steps as for a second-level item in the normal mode, but here the parent gets neither
// the selection nor the focus.
TEST(PropTreeDisplayOnly, APostedDeletionOnlyDeletes)
{
    LoopWatchdog watchdog;
    TreePage page(PropTree::CPropTreeList::ModeDisplayOnly);
    ASSERT_TRUE(page.Open(300, 20));
    CPropTreeItem* group = Add(page.tree, "group");
    CPropTreeItem* child = Add(page.tree, "child", group);
    group->Expand();
    child->Select();
    page.tree.PostMessage(WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(child), 0);
    // These items have no destruction log, so the wait watches the group lose its only child.
    ASSERT_TRUE(PumpUntil([&] { return group->GetChild() == nullptr; }));
    EXPECT_FALSE(group->IsSelected());
    EXPECT_EQ(page.tree.GetFocusedItem(), nullptr);
}

TEST_F(PropTreeItems, EnumerationVisitsABranchDepthFirstAndStopsOnFalse)
{
    CPropTreeItem* group = Add(tree, "group");
    CPropTreeItem* a = Add(tree, "a", group);
    Add(tree, "a1", a);
    CPropTreeItem* b = Add(tree, "b", group);
    // A sibling of the branch that is walked below, so it lies outside that walk.
    Add(tree, "other");

    EXPECT_EQ(tree.FindItemById(b->GetItemID()), b);
    EXPECT_EQ(tree.FindItemById(99), nullptr);
    // FindItemIdProc stops the walk at a match, so FALSE means found and TRUE means that the whole
    // branch was visited in vain.
    EXPECT_FALSE(tree.EnumItems(group, CPropTree::FindItemIdProc, static_cast<LPARAM>(b->GetItemID())));
    EXPECT_TRUE(tree.EnumItems(group, CPropTree::FindItemIdProc, 99));
    // Without a starting item the result is FALSE, which for a search looks the same as a match.
    EXPECT_FALSE(tree.EnumItems(nullptr, CPropTree::RefreshItemProc));

    EXPECT_TRUE(tree.EnumItems(group, CPropTree::RefreshItemProc));
    EXPECT_EQ(static_cast<RecordingItem*>(a)->refreshes, 1);
    a->Select();
    // This callback stops at the first selected item: FALSE says that something in the branch is
    // selected, TRUE that nothing is.
    EXPECT_FALSE(tree.EnumItems(group, CPropTree::IsNotSelectedProc));
    tree.DeselectAll();
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(tree.EnumItems(group, CPropTree::IsNotSelectedProc));

    // Earlier steps may already have moved the item, so only the difference is checked.
    const int moves = static_cast<RecordingItem*>(b)->moves;
    tree.UpdateMoveAllItems();
    EXPECT_EQ(static_cast<RecordingItem*>(b)->moves, moves + 1);
}

TEST_F(PropTreeItems, FocusMovesWalkTheVisibleItemsAndReportChanges)
{
    CPropTreeItem* first = Add(tree, "first");
    CPropTreeItem* second = Add(tree, "second");
    CPropTreeItem* third = Add(tree, "third");
    // Painting builds the chain of visible items that the focus moves follow, so the new rows must
    // be drawn before the first move.
    Pump();
    ASSERT_TRUE(tree.IsItemVisible(third));
    page.notices.clear();

    EXPECT_EQ(tree.FocusNext(), first);  // nothing focused: the first visible item
    // A focus move carries the selection along: the new item is selected and the old one
    // deselected.
    EXPECT_EQ(tree.FocusNext(), second);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(tree.FocusLast(), third);
    EXPECT_EQ(tree.FocusNext(), nullptr);  // past the end: the focus stays
    EXPECT_EQ(tree.GetFocusedItem(), third);
    EXPECT_EQ(tree.FocusFirst(), first);

    // On the first item, FocusPrev keeps the focus, selects it again, sends nothing.
    first->Select(FALSE);
    const size_t sent = page.Count(PTN_SELCHANGE);
    EXPECT_EQ(tree.FocusPrev(), nullptr);
    EXPECT_EQ(tree.GetFocusedItem(), first);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_EQ(page.Count(PTN_SELCHANGE), sent);

    const std::vector<Notice> changes = page.Of(PTN_SELCHANGE);
    // Four of the six moves changed the focus. FocusNext past the end and FocusPrev on the first
    // item found no target and reported nothing.
    ASSERT_EQ(changes.size(), 4u);  // first, second, third, first
    EXPECT_EQ(changes[2].item, third);
}

// Deleting the last visible item leaves a chain that the next appended item continues, and a
// repaint builds the chain anew in row order.
TEST_F(PropTreeItems, TheVisibleChainStaysWholeWhenItsLastItemIsDeleted)
{
    CPropTreeItem* first = Add(tree, "first");
    CPropTreeItem* second = Add(tree, "second");
    CPropTreeItem* third = Add(tree, "third");
    Pump();
    ASSERT_TRUE(tree.IsItemVisible(third));
    tree.DeleteItem(third);
    EXPECT_EQ(tree.FocusLast(), second);
    CPropTreeItem* fourth = Add(tree, "fourth");
    // Appends by hand, without a repaint, so that the link from second to fourth shows that the
    // chain's end went back to second when third was deleted.
    tree.AddToVisibleList(fourth);
    EXPECT_EQ(tree.FocusLast(), fourth);
    EXPECT_EQ(second->GetNextVisible(), fourth);
    tree.DeleteItem(first);
    tree.DeleteItem(second);
    tree.DeleteItem(fourth);
    // Deleted from the front until nothing is left, the chain must forget its end as well as its
    // head, or fifth would be linked behind a destroyed item instead of becoming the new head.
    EXPECT_EQ(tree.GetVisibleList(), nullptr);
    CPropTreeItem* fifth = Add(tree, "fifth");
    tree.AddToVisibleList(fifth);
    EXPECT_EQ(tree.GetVisibleList(), fifth);
    EXPECT_EQ(fifth->GetNextVisible(), nullptr);

    CPropTreeItem* sixth = Add(tree, "sixth");
    // Invalidate marks the whole list and UpdateWindow paints it at once, without the message
    // loop. sixth was never added by hand, so only this paint can have put it into the chain.
    tree.GetList()->Invalidate(FALSE);
    tree.GetList()->UpdateWindow();
    EXPECT_EQ(tree.GetVisibleList(), fifth);
    EXPECT_EQ(fifth->GetNextVisible(), sixth);
    EXPECT_EQ(sixth->GetNextVisible(), nullptr);
}

TEST_F(PropTreeItems, ActivationHandsTheHelpTextOrTheDefaultToTheHelpInterface)
{
    // Records each text handed over, so the final comparison also proves that the first two
    // activations passed on nothing.
    struct HelpWindow : PropTree::CDynamicHelpIF {
        std::vector<std::string> shown;
        void ShowHelp(const char* text) override { shown.emplace_back(text); }
    } help;
    CPropTreeItem* withText = Add(tree, "with");
    withText->SetHelpText("Help of the item");
    CPropTreeItem* without = Add(tree, "without");

    without->Activate();  // no interface yet: nothing
    tree.SetDynamicHelpIF(&help);
    without->Activate();  // no texts at all: nothing
    tree.SetDefaultHelpText("Default help");
    // The item's own text takes precedence over the default, which serves only the item that has
    // none.
    withText->Activate();
    without->Activate();
    EXPECT_EQ(help.shown, std::vector<std::string>({"Help of the item", "Default help"}));
    EXPECT_TRUE(without->IsActivated());
}

}  // namespace

}  // namespace PropTreeItemsTest
