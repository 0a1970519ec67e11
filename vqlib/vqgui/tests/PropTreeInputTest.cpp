// Mouse and keys on a real property tree: hit tests at the row positions, clicks that focus,
// select and activate, the page's vetoes, expand boxes, check boxes, the divider drag with its
// limits, double clicks, the input lock, the arrow, Home, End and Return keys, and the wheel.
#include "VqguiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace PropTreeInputTest {

namespace {

using namespace vqguitest;
using PropTree::CPropTree;
using PropTree::CPropTreeItem;

// group (top level, expanded) { plain, check (check box), sub { deep } }, top2.
// Content rows: group 0, plain 21, check 42, sub 63, top2 84 (21 pixels each).
class PropTreeInput : public ::testing::Test {
protected:
    // The sub branch stays collapsed, so its child has no row at the start and five rows are
    // shown. The notices are cleared last, so that what building and expanding the tree reported
    // does not enter the counts of a test.
    void SetUp() override
    {
        ASSERT_TRUE(page.Open(300, 400));
        group = Add(tree, "Group");
        plain = Add(tree, "Plain", group);
        check = Add(tree, "Check", group);
        check->SetCheckBox();
        sub = Add(tree, "Sub", group);
        deep = Add(tree, "Deep", sub);
        top2 = Add(tree, "Top two");
        group->Expand();
        Pump();
        page.notices.clear();
    }

    LoopWatchdog watchdog;
    TreePage page;
    // Refers to the tree inside the page, so it must be declared after the page.
    CPropTree& tree = page.tree;
    RecordingItem* group = nullptr;
    RecordingItem* plain = nullptr;
    RecordingItem* check = nullptr;
    RecordingItem* sub = nullptr;
    RecordingItem* deep = nullptr;
    RecordingItem* top2 = nullptr;
};

TEST_F(PropTreeInput, HitTestsFollowTheRowLayout)
{
    struct Case {
        const char* where;
        POINT point;
        LONG expected;
    };
    // The divider stands at 100. On second-level rows it can be gripped 3 pixels to either side,
    // but 6 pixels away the label is hit. On a top-level row the same 3 pixels to the right still
    // count as label. The y values pick the rows: 31 lies in the row from 21 to 42, 52 in the one
    // from 42 to 63, 70 in the one from 63 to 84.
    const Case cases[] = {
        {"3 px right of the divider, second level", {103, 31}, PropTree::HitColumn},
        {"3 px left of the divider, second level", {97, 31}, PropTree::HitColumn},
        {"6 px left of the divider, second level", {94, 31}, PropTree::HitLabel},
        {"3 px right of the divider, top level", {103, 10}, PropTree::HitLabel},
        {"10 px right of the divider, second level", {110, 31}, PropTree::HitAttribute},
        {"10 px right of the divider, top level", {110, 10}, PropTree::HitAttribute},
        {"expand box of a top-level item", {6, 6}, PropTree::HitExpand},
        {"expand box of a second-level item", {24, 70}, PropTree::HitExpand},
        {"where an unselected item's check box would be", {44, 52}, PropTree::HitLabel},
        {"below the last row", {50, 300}, PropTree::HitNowhere},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.HitTest(c.point), c.expected) << c.where;
    // Five rows of 21 pixels end at 105, so a point at y 300 belongs to no item and the lookup
    // gives null.
    EXPECT_EQ(tree.FindItem(POINT{50, 31}), plain);
    EXPECT_EQ(tree.FindItem(POINT{50, 300}), nullptr);

    // A selected check-box item shows its box at label left + 5 (37..51 × 46..60).
    check->Select();
    tree.InvalidateTree();
    Pump();
    EXPECT_EQ(check->GetCheckBoxRect(), CRect(37, 46, 51, 60));
    EXPECT_EQ(tree.HitTest(POINT{44, 52}), PropTree::HitCheckBox);
    // The right edge of a rectangle is exclusive: the box covers x 37 to 50, so 52 is label again.
    EXPECT_EQ(tree.HitTest(POINT{52, 52}), PropTree::HitLabel);
}

TEST_F(PropTreeInput, AClickActivatesOnceAndAnEditableValueAreaTwice)
{
    struct Case {
        const char* name;
        bool valueArea;
        bool onTopLevel;
        bool readOnly;
        LRESULT propClickAnswer;
        int activations;
        size_t propClicks;
    };
    // The table separates two activations. Every click here gives one. A second follows on the
    // value area of a lower row, provided that the page answers PTN_PROPCLICK with 0 and the item
    // is not read-only. A read-only item still sends the notice, and the top-level row sends none,
    // so it stays at one activation.
    const Case cases[] = {
        {"label", false, false, false, 0, 1, 0},
        {"value area", true, false, false, 0, 2, 1},
        {"read-only value area", true, false, true, 0, 1, 1},
        {"value area, page vetoes", true, false, false, 1, 1, 1},
        {"value area of a top-level item", true, true, false, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingItem* item = c.onTopLevel ? top2 : plain;
        item->SetReadOnly(c.readOnly);
        item->activations = 0;
        page.answers[PTN_PROPCLICK] = c.propClickAnswer;
        // With the focus gone, the click under test has to report exactly one focus change. This
        // click reports a change itself, which is why the notices are cleared after it and not
        // before.
        Click(page.List(), POINT{50, 300});  // nothing focused before each click
        page.notices.clear();

        // With the divider at 100, x 150 falls in the value area and x 60 in the label.
        Click(page.List(), RowPoint(tree, item, c.valueArea ? 150 : 60));
        EXPECT_EQ(item->activations, c.activations);
        EXPECT_EQ(tree.GetFocusedItem(), item);
        EXPECT_TRUE(item->IsSelected());
        ASSERT_EQ(page.Count(PTN_SELCHANGE), 1u);
        EXPECT_EQ(page.Of(PTN_SELCHANGE)[0].item, item);
        EXPECT_EQ(page.Count(PTN_PROPCLICK), c.propClicks);
        // Four of the cases share one item, so the read-only state must not reach the next case.
        item->SetReadOnly(FALSE);
    }
    // A second click on the focused item does not report a focus change.
    page.notices.clear();
    // The last case left the focus on the other top-level row. The first click therefore moves it
    // and reports, and the second finds it in place: one notice for two clicks.
    Click(page.List(), RowPoint(tree, plain, 60));
    Click(page.List(), RowPoint(tree, plain, 60));
    EXPECT_EQ(page.Count(PTN_SELCHANGE), 1u);
}

TEST_F(PropTreeInput, AClickBelowTheRowsClearsFocusAndSelectionEvenWithoutAFocus)
{
    Click(page.List(), RowPoint(tree, plain, 60));
    page.notices.clear();
    Click(page.List(), POINT{50, 300});
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_FALSE(plain->IsSelected());
    Click(page.List(), POINT{50, 300});
    // Both clicks report, the second although nothing had the focus any more, and both carry a
    // null item.
    const std::vector<Notice> changes = page.Of(PTN_SELCHANGE);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].item, nullptr);
    EXPECT_EQ(changes[1].item, nullptr);
}

TEST_F(PropTreeInput, ExpandBoxesToggleUnlessThePageVetoesAndCollapsingLosesAHiddenFocus)
{
    // The rows above this box do not change while the branch opens and closes, so the same point
    // works for each of its clicks.
    const POINT subBox{24, 70};
    // A nonzero answer vetoes. The page is still asked, so the notice is recorded although the
    // branch stays closed.
    page.answers[PTN_ITEMEXPANDING] = 1;
    Click(page.List(), subBox);
    EXPECT_FALSE(sub->IsExpanded());
    ASSERT_EQ(page.Count(PTN_ITEMEXPANDING), 1u);
    EXPECT_EQ(page.Of(PTN_ITEMEXPANDING)[0].item, sub);

    // Without an entry the page no longer vetoes, and the same click now expands the branch.
    page.answers.erase(PTN_ITEMEXPANDING);
    Click(page.List(), subBox);
    EXPECT_TRUE(sub->IsExpanded());
    EXPECT_TRUE(tree.IsItemVisible(deep));
    EXPECT_EQ(tree.HitTest(POINT{50, 94}), PropTree::HitLabel);  // "deep" at content row 84

    // Collapsing a branch that does not hold the focus says nothing about the focus.
    Click(page.List(), RowPoint(tree, plain, 60));
    // Cleared after the click that set the focus, so the count of zero below speaks for the
    // collapse alone.
    page.notices.clear();
    Click(page.List(), subBox);
    EXPECT_FALSE(sub->IsExpanded());
    EXPECT_EQ(page.Count(PTN_SELCHANGE), 0u);
    EXPECT_EQ(tree.GetFocusedItem(), plain);

    // Collapsing the parent of the focused item clears focus and selection.
    Click(page.List(), POINT{6, 6});
    EXPECT_FALSE(group->IsExpanded());
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_FALSE(plain->IsSelected());
    ASSERT_EQ(page.Count(PTN_SELCHANGE), 1u);
    EXPECT_EQ(page.Of(PTN_SELCHANGE)[0].item, nullptr);
    EXPECT_FALSE(tree.IsItemVisible(plain));
    EXPECT_TRUE(tree.IsItemVisible(top2));
}

TEST_F(PropTreeInput, TheCheckBoxOfASelectedItemTogglesAndNotifies)
{
    // The item must be selected and painted first: until then the point used below hits the label,
    // and a click there would not toggle anything.
    Click(page.List(), RowPoint(tree, check, 60));
    Pump();
    ASSERT_EQ(tree.HitTest(POINT{44, 52}), PropTree::HitCheckBox);
    Click(page.List(), POINT{44, 52});
    EXPECT_TRUE(check->IsChecked());
    Click(page.List(), POINT{44, 52});
    EXPECT_FALSE(check->IsChecked());
    // Checking and unchecking both notify, so two clicks give two notices.
    const std::vector<Notice> toggles = page.Of(PTN_CHECKCLICK);
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[0].item, check);
}

TEST_F(PropTreeInput, TheDividerIsDraggedWithCaptureAndStaysSixteenPixelsFromTheEdges)
{
    struct Case {
        LONG releaseX;
        LONG column;
    };
    // A release inside the limits is taken as it is. At 5 the column stops at 16, and at 296 it
    // stops at 284, which is the width of 300 less 16.
    const Case cases[] = {{150, 150}, {5, 16}, {296, 284}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseX);
        // Each round starts at 100 again, because the grip at 101 has to lie on the divider and
        // the round before left it elsewhere.
        tree.SetColumn(100);
        Pump();
        // The y value lies in a second-level row, where the divider can be gripped to the right of
        // its line.
        const POINT grip{101, 31};
        Press(page.List(), grip);
        EXPECT_TRUE(tree.GetList()->IsDragging());
        EXPECT_EQ(::GetCapture(), page.List());
        MoveWithButton(page.List(), POINT{c.releaseX, 31});
        Release(page.List(), POINT{c.releaseX, 31});
        EXPECT_FALSE(tree.GetList()->IsDragging());
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(tree.GetColumn(), c.column);
    }
    // One notice per press, three in all; moving and releasing add none. The item is null because
    // the divider belongs to no row.
    ASSERT_EQ(page.Count(PTN_COLUMNCLICK), 3u);
    EXPECT_EQ(page.Of(PTN_COLUMNCLICK)[0].item, nullptr);
    EXPECT_GT(plain->moves, 0);  // every item placed its control again

    // A page that vetoes the press gets no drag and no capture.
    page.answers[PTN_COLUMNCLICK] = 1;
    // The column is set back so that the press hits the divider again. The release at 150 must
    // then leave it at 100, since no drag was begun.
    tree.SetColumn(100);
    Press(page.List(), POINT{101, 31});
    EXPECT_FALSE(tree.GetList()->IsDragging());
    EXPECT_EQ(::GetCapture(), nullptr);
    Release(page.List(), POINT{150, 31});
    EXPECT_EQ(tree.GetColumn(), 100);
}

TEST_F(PropTreeInput, ADragEndsWhenAnotherWindowTakesTheMouse)
{
    Press(page.List(), POINT{101, 31});
    ASSERT_TRUE(tree.GetList()->IsDragging());
    ::SetCapture(page.m_hWnd);
    // Windows tells the old capture window at once when another one takes the capture, so the drag
    // has ended without any message being pumped.
    EXPECT_FALSE(tree.GetList()->IsDragging());
    ::ReleaseCapture();
    // The mouse was never moved during the drag, so ending it this way leaves the column where it
    // was.
    EXPECT_EQ(tree.GetColumn(), 100);
}

TEST_F(PropTreeInput, ADoubleClickFocusesAnItemWithChildrenButNeverExpandsOrActivates)
{
    DoubleClick(page.List(), RowPoint(tree, group, 60));
    EXPECT_TRUE(group->IsExpanded());
    EXPECT_EQ(tree.GetFocusedItem(), group);
    EXPECT_TRUE(group->IsSelected());
    EXPECT_EQ(page.Count(PTN_SELCHANGE), 1u);
    EXPECT_EQ(group->activations, 0);

    // The double click message alone: on a leaf nothing happens, on a branch it focuses.
    struct Case {
        RecordingItem* item;
        LONG x;
        RecordingItem* focus;
    };
    // The label of the branch is the one place that takes the focus. Its value area does not, nor
    // does a leaf, whichever side is hit.
    const Case cases[] = {{plain, 60, nullptr}, {sub, 60, sub}, {sub, 150, nullptr}, {top2, 150, nullptr}};
    for (const Case& c : cases) {
        // Cleared for each case, so a null focus afterwards means that the message did nothing and
        // not that an old focus was kept.
        tree.SetFocusedItem(nullptr);
        const POINT point = RowPoint(tree, c.item, c.x);
        // Sent straight to the list with no press before it, so that the focus cannot come from
        // the handling of a single click.
        tree.GetList()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        EXPECT_EQ(tree.GetFocusedItem(), c.focus) << c.item->GetLabelText().GetString() << " at x " << c.x;
        EXPECT_FALSE(sub->IsExpanded());
    }
}

TEST_F(PropTreeInput, ALockedTreeIgnoresClicksDoubleClicksAndKeys)
{
    struct Lock {
        const char* name;
        std::function<void(bool)> apply;
    };
    // Two independent ways to lock. Each entry takes true to lock and false to unlock, so one loop
    // body serves both.
    const Lock locks[] = {
        {"input disabled", [this](bool on) { tree.DisableInput(on); }},
        {"window disabled", [this](bool on) { tree.EnableWindow(!on); }},
    };
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.name);
        tree.SetFocusedItem(nullptr);
        lock.apply(true);
        // Cleared once the lock is on, so that neither moving the focus nor locking counts as a
        // reaction to the input that follows.
        page.notices.clear();
        Click(page.List(), RowPoint(tree, plain, 60));
        const POINT onGroup = RowPoint(tree, group, 60);
        // A sent message reaches a window even when it is disabled, because the system holds back
        // just real input. The list itself therefore has to ignore the double click and the key.
        tree.GetList()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(onGroup.x, onGroup.y));
        tree.GetList()->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(tree.GetFocusedItem(), nullptr);
        EXPECT_TRUE(page.notices.empty());
        lock.apply(false);
    }
    // The same click works once both locks are off, which shows that the locks were what stopped
    // it.
    Click(page.List(), RowPoint(tree, plain, 60));
    EXPECT_EQ(tree.GetFocusedItem(), plain);
}

TEST_F(PropTreeInput, ArrowKeysMoveAndActivateHomeAndEndOnlyMoveReturnActivates)
{
    tree.GetList()->SetFocus();
    // The group's count runs 1 for this key, 2 for the first Up from the row below, and 3 for the
    // second Up, which has no row to go to but activates again.
    KeyClick(page.List(), VK_DOWN);  // nothing focused: the first visible item
    EXPECT_EQ(tree.GetFocusedItem(), group);
    EXPECT_EQ(group->activations, 1);
    KeyClick(page.List(), VK_DOWN);
    EXPECT_EQ(tree.GetFocusedItem(), plain);
    EXPECT_EQ(plain->activations, 1);
    KeyClick(page.List(), VK_UP);
    KeyClick(page.List(), VK_UP);  // on the first row: stays, activated again
    EXPECT_EQ(tree.GetFocusedItem(), group);
    EXPECT_EQ(group->activations, 3);

    // The last visible row gets the focus without an activation, and on the way back the group's
    // count stays at 3.
    KeyClick(page.List(), VK_END);
    EXPECT_EQ(tree.GetFocusedItem(), top2);
    EXPECT_EQ(top2->activations, 0);
    KeyClick(page.List(), VK_HOME);
    EXPECT_EQ(tree.GetFocusedItem(), group);
    EXPECT_EQ(group->activations, 3);

    // Return activates and selects the focused item unless it is read-only.
    group->Select(FALSE);
    // The selection was taken away first, so it can be seen whether Return selects. On a read-only
    // item it neither selects nor activates; once the item is editable, the same key does both and
    // the count goes from 3 to 4.
    group->SetReadOnly();
    KeyClick(page.List(), VK_RETURN);
    EXPECT_EQ(group->activations, 3);
    EXPECT_FALSE(group->IsSelected());
    group->SetReadOnly(FALSE);
    KeyClick(page.List(), VK_RETURN);
    EXPECT_EQ(group->activations, 4);
    EXPECT_TRUE(group->IsSelected());

    // Arrow keys skip the activation of a read-only item (the focus still moves).
    plain->SetReadOnly();
    // The focus moves down from the group, and the count stays at the 1 from the first Down of
    // this test.
    KeyClick(page.List(), VK_DOWN);
    EXPECT_EQ(tree.GetFocusedItem(), plain);
    EXPECT_EQ(plain->activations, 1);

    // F5 belongs to the page's function keys: it passes without the pane's pre-translation.
    MSG f5{page.List(), WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
    // FALSE means that the list did not consume the message, so it goes on to normal dispatch.
    EXPECT_FALSE(tree.GetList()->PreTranslateMessage(&f5));
    KeyClick(page.List(), VK_F5);
    EXPECT_EQ(tree.GetFocusedItem(), plain);
}

TEST_F(PropTreeInput, TheWheelScrollsOneLinePerMessageOnlyWhenTheRowsDoNotFit)
{
    // Five rows fit: nothing scrolls.
    Wheel(page.List(), POINT{50, 50}, -120);
    // The five rows take 105 pixels, far less than the height of the page, so there is nothing to
    // scroll.
    EXPECT_EQ(tree.GetOrigin().y, 0);

    top2->Expand();  // before it has children: expanding does not scroll
    // With 30 more rows the content is 35 rows of 21 pixels, 735 in all, more than the page is
    // high.
    for (int i = 0; i < 30; ++i)
        Add(tree, "More", top2);
    Pump();
    // Three notches in one message still move by a single line of 21 pixels. The size of the turn
    // does not count, just its direction: the next single notch down gives 42 and one notch up
    // gives 21 again.
    Wheel(page.List(), POINT{50, 50}, -360);
    EXPECT_EQ(tree.GetOrigin().y, 21);
    Wheel(page.List(), POINT{50, 50}, -120);
    EXPECT_EQ(tree.GetOrigin().y, 42);
    Wheel(page.List(), POINT{50, 50}, 120);
    EXPECT_EQ(tree.GetOrigin().y, 21);
    // The scroll bar must agree with the origin of the content, otherwise its thumb would show
    // another place than the rows.
    EXPECT_EQ(tree.GetList()->GetScrollPos(SB_VERT), 21);
}

}  // namespace

}  // namespace PropTreeInputTest
