// Drag and drop in the utility tree with the pointer's own input: the parent's three answers
// (drag, target, move) decide what happens; an accepted drop moves the item with its subtree
// below the target (first among the target's children when dropped on its own parent) and
// selects the copy without reporting it; the drag picture follows the pointer until the drop; a
// pointer near the bottom edge scrolls the tree.
#include "CtrlAnswerHost.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqbas/util/gui/ZRTreeCtrl.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using guitest::CAnswerHost;
using kvtest::ui::Pump;

namespace {

constexpr UINT kTreeDragId = 806;

// The tests play the user through Qt mouse events on the tree's viewport, while the host answers
// the tree's questions and records them. What is checked afterwards is the order of the codes, the
// items in the tree and the drag pictures.
class TreeDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<CZRTreeCtrl>();
        ASSERT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 220), &host,
                                 kTreeDragId));
        a = tree->InsertItem("A");
        a1 = tree->InsertItem("a1", a);
        a2 = tree->InsertItem("a2", a);
        a3 = tree->InsertItem("a3", a);
        tree->InsertItem("a3 child", a3);
        b = tree->InsertItem("B");
        // The rows a1 to a3 must be visible, because LabelPoint takes its point from the item's
        // rectangle on screen.
        tree->Expand(a, TVE_EXPAND);
        Pump();
    }
    void TearDown() override
    {
        // The first test also calls this pair by hand between its cases, so it replaces the tree
        // and leaves the host standing.
        tree->DestroyWindow();
        Pump();
    }

    QWidget* Viewport() const
    {
        // A scroll area gets its mouse input through its viewport, so events sent to the outer
        // widget would not take the user's path.
        auto* area = qobject_cast<QAbstractScrollArea*>(kvtest::ui::WidgetOf(tree->m_hWnd));
        return area != nullptr ? area->viewport() : nullptr;
    }
    QPoint InViewport(POINT client) const
    {
        // Two steps: the client point becomes a point of the tree's widget, then one of the
        // viewport, which may begin at another place.
        return Viewport()->mapFrom(kvtest::ui::WidgetOf(tree->m_hWnd), kvtest::ui::WidgetPoint(tree->m_hWnd, client));
    }
    POINT LabelPoint(HTREEITEM item) const
    {
        CRect label;
        // TRUE asks for the rectangle of the text alone, so the press lands on the label and not
        // on the button or the indent.
        tree->GetItemRect(item, label, TRUE);
        return label.CenterPoint();
    }
    void Press(HTREEITEM item)
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, InViewport(LabelPoint(item)));
    }
    void MoveTo(POINT client) { QTest::mouseMove(Viewport(), InViewport(client)); }
    void ReleaseAt(POINT client)
    {
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, InViewport(client));
    }
    // The drag pictures shown over the tree.
    std::vector<QLabel*> DragPictures() const
    {
        std::vector<QLabel*> shown;
        for (QLabel* label : kvtest::ui::WidgetOf(tree->m_hWnd)->findChildren<QLabel*>()) {
            // Hidden labels do not count, so one that is kept after a drag is no picture.
            if (label->isVisible())
                shown.push_back(label);
        }
        return shown;
    }
    // Drags `item` 12 pixels to the right, then over `target` and drops it there.
    void DragOnto(HTREEITEM item, HTREEITEM target)
    {
        Press(item);
        POINT start = LabelPoint(item);
        // The first move is long enough to start the drag but goes sideways, so the pointer stays
        // on the item's row; the second one reaches the target.
        start.x += 12;
        MoveTo(start);
        MoveTo(LabelPoint(target));
        // Highlight and picture are read before the button is released, because the drop clears
        // both.
        dropHilite = tree->GetDropHilightItem();
        picturesWhileDragging = DragPictures().size();
        ReleaseAt(LabelPoint(target));
        Pump();
    }
    std::vector<int> DragCodes() const
    {
        std::vector<int> codes;
        for (int code : host.Codes()) {
            // The drag codes are the ones from this value up, 15 to 17 in these tests. Lower
            // codes, such as selection changes caused by the press, drop out.
            if (code >= kZRTreeNotifyBeginDrag)
                codes.push_back(code);
        }
        return codes;
    }
    std::vector<std::string> Children(HTREEITEM parent) const
    {
        std::vector<std::string> texts;
        // The children are read in sibling order, so comparing the lists also checks where a
        // dropped item was put.
        for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child))
            texts.push_back(tree->GetItemText(child).GetString());
        return texts;
    }

    // Declared before tree, so the parent window outlives the control.
    CAnswerHost host{400, 300};
    std::unique_ptr<CZRTreeCtrl> tree;
    HTREEITEM a = nullptr, a1 = nullptr, a2 = nullptr, a3 = nullptr, b = nullptr;
    HTREEITEM dropHilite = nullptr;
    size_t picturesWhileDragging = 0;
};

TEST_F(TreeDrag, TheParentsAnswersDecideDragTargetAndMove)
{
    struct Case {
        const char* name;
        std::map<int, LRESULT> answers;
        int notify;
        std::vector<int> codes;
        bool highlighted;
        bool moved;
    };
    // The questions build on each other: 15 may the drag start, 16 is this a target, 17 may the
    // item move. Code 16 is expected twice because DragOnto moves over b and then releases there.
    // A refusal ends the chain, so 17 is missing when the target was refused.
    const Case cases[] = {
        {"drag refused", {{15, 0}}, 1, {15}, false, false},
        {"target refused", {{15, 1}, {16, 0}}, 1, {15, 16, 16}, false, false},
        {"move refused", {{15, 1}, {16, 1}, {17, 0}}, 1, {15, 16, 16, 17}, true, false},
        {"moved", {{15, 1}, {16, 1}, {17, 1}}, 1, {15, 16, 16, 17}, true, true},
        {"notify off: no drag", {{15, 1}, {16, 1}, {17, 1}}, 0, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // A successful move changes the tree, so each case gets a new one. The host is shared, so
        // its answers and its record are set again afterwards.
        SetUp();
        host.answers = c.answers;
        host.notified.clear();
        tree->m_bNotify = c.notify;
        DragOnto(a3, b);
        EXPECT_EQ(DragCodes(), c.codes);
        EXPECT_EQ(dropHilite, c.highlighted ? b : nullptr);
        // One picture is expected as soon as the drag was accepted, even when the target or the
        // move is refused later.
        EXPECT_EQ(picturesWhileDragging, c.codes.empty() || c.answers.at(15) == 0 ? 0u : 1u);
        EXPECT_TRUE(DragPictures().empty());
        EXPECT_EQ(tree->GetDraggedItem(), nullptr);
        EXPECT_EQ(tree->GetDropHilightItem(), nullptr);
        if (c.moved) {
            EXPECT_EQ(Children(a), (std::vector<std::string>{"a1", "a2"}));
            ASSERT_EQ(Children(b), (std::vector<std::string>{"a3"}));
            // The moved item is a new one with its own handle, so it is looked up below b instead
            // of through a3.
            const HTREEITEM copy = tree->GetChildItem(b);
            EXPECT_EQ(Children(copy), (std::vector<std::string>{"a3 child"}));
            EXPECT_EQ(tree->GetSelectedItem(), copy);
            // The copy was selected without a report; notification has to be on again afterwards.
            EXPECT_EQ(tree->m_bNotify, 1);
        } else {
            EXPECT_EQ(Children(a), (std::vector<std::string>{"a1", "a2", "a3"}));
            EXPECT_TRUE(Children(b).empty());
        }
        // A drop reports where it went: target first, dragged item second.
        for (const auto& copy : host.notified) {
            if (copy.code == kZRTreeNotifyDropTarget || copy.code == kZRTreeNotifyDrop) {
                EXPECT_EQ(copy.value, reinterpret_cast<LPARAM>(b));
                // After a move a3 no longer names an item in the tree. Here it is just compared as
                // a value, not passed back to the tree.
                EXPECT_EQ(copy.value2, reinterpret_cast<LPARAM>(a3));
            }
        }
    }
}

TEST_F(TreeDrag, DroppedOnItsOwnParentTheItemComesFirst)
{
    host.answers = {{15, 1}, {16, 1}, {17, 1}};
    DragOnto(a3, a);
    // Added at the end, a3 would stand where it was before and the drop would leave no trace; in
    // first place the move can be seen.
    EXPECT_EQ(Children(a), (std::vector<std::string>{"a3", "a1", "a2"}));
    EXPECT_EQ(Children(tree->GetChildItem(a)), (std::vector<std::string>{"a3 child"}));
    // Selecting the copy was not reported (taking the dragged item away may move the selection
    // elsewhere first, which is).
    const HTREEITEM copy = tree->GetChildItem(a);
    EXPECT_EQ(tree->GetSelectedItem(), copy);
    for (const auto& notified : host.notified)
        EXPECT_FALSE(notified.code == kZRTreeNotifySelected && notified.value == reinterpret_cast<LPARAM>(copy));
}

TEST_F(TreeDrag, DroppedOnItselfOrNowhereNothingIsAsked)
{
    host.answers = {{15, 1}, {16, 1}, {17, 1}};
    // The drag itself is accepted, but the item is no target for itself, so neither 16 nor 17
    // follows.
    DragOnto(a2, a2);
    EXPECT_EQ(DragCodes(), (std::vector<int>{15}));
    host.notified.clear();
    Press(a2);
    MoveTo(POINT{LabelPoint(a2).x + 12, LabelPoint(a2).y});
    // DragOnto needs a target item, so this drop on empty space is put together from the single
    // steps.
    ReleaseAt(POINT{150, 200});  // below the last row
    Pump();
    EXPECT_EQ(DragCodes(), (std::vector<int>{15}));
    EXPECT_EQ(Children(a), (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST_F(TreeDrag, PicturesFollowThePointerAndTheBottomEdgeScrolls)
{
    // Forty more rows make the content higher than the 220 pixels of the tree, so that there is
    // something to scroll.
    for (int i = 0; i < 40; ++i)
        tree->InsertItem(("row " + std::to_string(i)).c_str());
    Pump();
    // With the target refused, the release at the end moves nothing.
    host.answers = {{15, 1}, {16, 0}};
    Press(a1);
    POINT at = LabelPoint(a1);
    at.x += 12;
    MoveTo(at);
    ASSERT_EQ(DragPictures().size(), 1u);
    const QLabel* picture = DragPictures().front();
    const QPoint pointer = kvtest::ui::WidgetPoint(tree->m_hWnd, at);
    // The picture hangs 10 pixels to the right of the pointer and 10 below it, measured in the
    // tree's widget.
    EXPECT_EQ(picture->pos(), pointer + QPoint(10, 10));
    EXPECT_GT(picture->width(), 10);

    const HTREEITEM firstVisible = tree->GetFirstVisibleItem();
    CRect client;
    tree->GetClientRect(client);
    // A single move to 4 pixels above the bottom edge has to scroll; no further movement is
    // needed.
    MoveTo(POINT{60, client.bottom - 4});
    EXPECT_NE(tree->GetFirstVisibleItem(), firstVisible);
    // The picture is looked up again, so the check does not depend on the same label being used
    // after scrolling.
    EXPECT_EQ(DragPictures().front()->pos(),
              kvtest::ui::WidgetPoint(tree->m_hWnd, POINT{60, client.bottom - 4}) + QPoint(10, 10));
    ReleaseAt(POINT{60, client.bottom - 4});
    Pump();
    EXPECT_TRUE(DragPictures().empty());
}

}  // namespace
