// Scrolling of the property tree's list pane: lines and pages clamped to the range, the offset
// kept inside a range that shrank, scrolling an item into view, the scroll that follows an
// expansion near the bottom, and the display-only mode that never scrolls.
#include "VqguiTestSupport.h"

#include <gtest/gtest.h>

namespace PropTreeScrollTest {

namespace {

using namespace vqguitest;
using PropTree::CPropTree;
using PropTree::CPropTreeItem;

void Scroll(CPropTree& tree, UINT code, UINT pos = 0)
{
    tree.GetList()->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0);
}

// Fills the tree with `count` top-level rows; returns them.
std::vector<CPropTreeItem*> Rows(CPropTree& tree, int count, CPropTreeItem* parent = nullptr)
{
    std::vector<CPropTreeItem*> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(Add(tree, "Row", parent));
    return rows;
}

TEST(PropTreeScroll, LinesAndPagesAreClampedToTheRangeMinusThePage)
{
    LoopWatchdog watchdog;
    TreePage page;
    ASSERT_TRUE(page.Open(300, 60));
    // Range maximum 100: the root's 21 pixels and one item of 79.
    auto* tall = Add(page.tree, "Tall");
    tall->SetHeight(79);
    page.tree.UpdateLayout();
    Pump();
    EXPECT_EQ(page.tree.GetList()->GetScrollMax(), 100);

    Scroll(page.tree, SB_LINEDOWN);
    EXPECT_EQ(page.tree.GetOrigin().y, 21);
    Scroll(page.tree, SB_LINEDOWN);
    EXPECT_EQ(page.tree.GetOrigin().y, 39);  // 100 - (60 + 1)
    EXPECT_EQ(page.tree.GetList()->GetScrollPos(SB_VERT), 39);
    Scroll(page.tree, SB_PAGEUP);
    EXPECT_EQ(page.tree.GetOrigin().y, 0);
    Scroll(page.tree, SB_THUMBTRACK, 30);
    EXPECT_EQ(page.tree.GetOrigin().y, 30);
    Scroll(page.tree, SB_ENDSCROLL);
    EXPECT_EQ(page.tree.GetOrigin().y, 30);

    // Once everything fits, every update of the range brings the offset back to 0.
    tall->SetHeight(21);
    page.tree.UpdateLayout();
    EXPECT_EQ(page.tree.GetOrigin().y, 0);
}

TEST(PropTreeScroll, AnOffsetPastTheEndOfAShrunkenRangeIsPulledBack)
{
    LoopWatchdog watchdog;
    TreePage page;
    ASSERT_TRUE(page.Open(300, 100));
    CPropTreeItem* group = Add(page.tree, "Group");
    group->Expand();
    Rows(page.tree, 20, group);
    Rows(page.tree, 3);
    page.tree.UpdateLayout();
    Pump();
    Scroll(page.tree, SB_THUMBTRACK, 500);
    // 21 + 24 rows of 21 = 525; page 101.
    EXPECT_EQ(page.tree.GetOrigin().y, 525 - 101);

    // Collapsed, the content is 21 + 4 rows = 105 pixels: the offset is 105 - 101, not 424.
    group->Expand(FALSE);
    page.tree.UpdateLayout();
    EXPECT_EQ(page.tree.GetOrigin().y, 4);
    EXPECT_EQ(page.tree.GetList()->GetScrollPos(SB_VERT), 4);
}

TEST(PropTreeScroll, EnsureVisibleScrollsAnItemBelowToOneRowAboveTheBottomAndAnItemAboveToTheTop)
{
    LoopWatchdog watchdog;
    TreePage page;
    ASSERT_TRUE(page.Open(300, 100));
    std::vector<CPropTreeItem*> rows = Rows(page.tree, 30);
    CPropTreeItem* hidden = Add(page.tree, "Hidden", rows[25]);  // below a collapsed row
    page.tree.UpdateLayout();
    Pump();

    page.tree.EnsureVisible(rows[2]);  // already in view
    EXPECT_EQ(page.tree.GetOrigin().y, 0);
    page.tree.EnsureVisible(rows[10]);  // row top 210: 210 - 100 + 2 × 21
    EXPECT_EQ(page.tree.GetOrigin().y, 152);
    page.tree.EnsureVisible(rows[3]);  // row top 63, above the view
    EXPECT_EQ(page.tree.GetOrigin().y, 63);
    EXPECT_EQ(::GetFocus(), page.List());

    page.tree.EnsureVisible(hidden);  // its parent is expanded first
    EXPECT_TRUE(rows[25]->IsExpanded());
    EXPECT_TRUE(page.tree.IsItemVisible(hidden));
    const LONG top = hidden->GetLocation().y - page.tree.GetOrigin().y;
    EXPECT_GE(top, 0);
    EXPECT_LE(top + 21, 100);

    // Focusing an item scrolls it into view as well.
    page.tree.SetFocusedItem(rows[0]);
    EXPECT_EQ(page.tree.GetOrigin().y, 0);
}

// Expanding an item whose new rows would end below the tree window scrolls one line per child's
// share of the overflow plus one, at most one line per child.
TEST(PropTreeScroll, ExpandingNearTheBottomScrollsTheNewRowsIntoView)
{
    struct Case {
        int treeHeight;  // pixels
        int rowsBefore;  // top-level rows above the expanded item
        int children;
        LONG overflow;  // pixels the children would end below the tree window
        LONG lines;
    };
    const Case cases[] = {
        {180, 7, 3, 30, 3},    // min(30 / 3 + 1, 3)
        {842, 2, 40, 40, 2},   // min(40 / 40 + 1, 40)
        {400, 2, 3, -295, 0},  // fits: no scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        LoopWatchdog watchdog;
        TreePage page;
        ASSERT_TRUE(page.Open(300, c.treeHeight));
        Rows(page.tree, c.rowsBefore);
        CPropTreeItem* parent = Add(page.tree, "Parent");
        Rows(page.tree, c.children, parent);
        Rows(page.tree, 10);
        page.tree.UpdateLayout();
        Pump();
        ASSERT_EQ(parent->GetLocation().y + c.children * 21 - c.treeHeight, c.overflow);

        parent->Expand();
        EXPECT_EQ(page.tree.GetOrigin().y, c.lines * 21);
    }
}

TEST(PropTreeScroll, ADisplayOnlyListNeverScrolls)
{
    LoopWatchdog watchdog;
    TreePage page(PropTree::CPropTreeList::ModeDisplayOnly);
    ASSERT_TRUE(page.Open(300, 20));
    std::vector<CPropTreeItem*> rows = Rows(page.tree, 10);
    rows[4]->Select();
    page.tree.UpdateLayout();
    Pump();
    Wheel(page.List(), POINT{50, 10}, -120);
    Scroll(page.tree, SB_LINEDOWN);
    EXPECT_EQ(page.tree.GetOrigin().y, 0);
    EXPECT_EQ(page.tree.GetStyle() & WS_VSCROLL, 0u);
    EXPECT_EQ(page.tree.GetList()->GetStyle() & WS_VSCROLL, 0u);
}

}  // namespace

}  // namespace PropTreeScrollTest
