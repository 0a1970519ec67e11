// The tree on an answering parent: items by path, copies of subtrees, selection asked for or
// reported, expansion refused, the second click on the selected item, the right click reported
// 50 ms later, double clicks kept by the parent, and a tree whose notifications are off.
#include "CtrlAnswerHost.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqbas/util/gui/ZRTreeCtrl.h"

#include <QAbstractScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ZRTreeCtrlTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr UINT kTreeId = 804;

// Mouse input to the tree's viewport under the client point, as the user's pointer gives it.
void TreeMouse(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton, bool doubleClick = false)
{
    QWidget* widget = kvtest::ui::WidgetOf(hwnd);
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    ASSERT_NE(area, nullptr);
    QWidget* viewport = area->viewport();
    // Items take the mouse on the viewport, not on the scroll area's own widget, so the client
    // point is turned into a widget point and then into a viewport point.
    const QPoint at = viewport->mapFrom(widget, kvtest::ui::WidgetPoint(hwnd, client));
    if (doubleClick)
        QTest::mouseDClick(viewport, button, Qt::NoModifier, at);
    else
        QTest::mouseClick(viewport, button, Qt::NoModifier, at);
}

// Each test gets a fresh tree on a fresh answering host: the host records in notified what the
// tree sends and replies with the value set in answers for that code.
class TreeCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<CZRTreeCtrl>();
        ASSERT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 220), &host,
                                 kTreeId));
        Pump();
    }
    void TearDown() override
    {
        tree->DestroyWindow();
        Pump();
    }
    std::string Text(HTREEITEM item) const
    {
        return item ? std::string(tree->GetItemText(item).GetString()) : "<none>";
    }
    std::vector<std::string> Children(HTREEITEM parent) const
    {
        std::vector<std::string> texts;
        // TVI_ROOT is a marker and not an item, so the top level starts at the first root item.
        // Only direct children are listed, in display order.
        for (HTREEITEM child = parent == TVI_ROOT ? tree->GetRootItem() : tree->GetChildItem(parent); child;
             child = tree->GetNextSiblingItem(child))
            texts.push_back(Text(child));
        return texts;
    }
    POINT LabelPoint(HTREEITEM item) const
    {
        CRect label;
        // TRUE asks for the rectangle of the text alone, so that the centre hits the label and not
        // the expand button or the empty rest of the row.
        tree->GetItemRect(item, label, TRUE);
        return label.CenterPoint();
    }

    CAnswerHost host{400, 300};
    std::unique_ptr<CZRTreeCtrl> tree;
};

TEST_F(TreeCtrl, PathsFindAndInsertItems)
{
    const HTREEITEM c = tree->InsertItemByPath(0, 1, "A\\B\\C", 0x42);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Text(c), "C");
    const HTREEITEM a = tree->GetRootItem();
    const HTREEITEM b = tree->GetChildItem(a);
    EXPECT_EQ(Text(a), "A");
    EXPECT_EQ(Text(b), "B");
    // The images and the data go to every item made on the way, not just to C at the end.
    for (HTREEITEM item : {a, b, c}) {
        TVITEM read{};
        read.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        read.hItem = item;
        ASSERT_TRUE(tree->GetItem(&read));
        EXPECT_EQ(read.iImage, 0);
        EXPECT_EQ(read.iSelectedImage, 1);
        EXPECT_EQ(read.lParam, 0x42);
    }
    // A and B are reused, yet the last part is inserted even though a C exists, so B ends up with
    // two children of that name.
    const HTREEITEM again = tree->InsertItemByPath(0, 1, " A \\ b \\C", 0);
    EXPECT_EQ(tree->GetParentItem(again), b) << "the parts are found whatever their case and blanks";
    EXPECT_EQ(Children(b), (std::vector<std::string>{"C", "C"}));

    // A root-level B is not below A; a matching A without children is passed over.
    tree->InsertItem("B", TVI_ROOT, TVI_LAST);
    // Inserted in front, so the root level reads a, A, B and the searches below start at this
    // childless item.
    const HTREEITEM lonelyA = tree->InsertItem("a", TVI_ROOT, TVI_FIRST);
    // "A" ends at the first match, lonelyA, while "A\B" has to go on to the second root item. For
    // "a\b\c" the C inserted earlier is expected; an empty path or a missing part gives null.
    struct Row {
        const char* path;
        HTREEITEM found;
    } const rows[] = {{"A\\B", b}, {"a\\b\\c", c}, {"A", lonelyA}, {"B\\C", nullptr}, {"", nullptr}, {"A\\X", nullptr}};
    for (const Row& row : rows)
        EXPECT_EQ(tree->FindItemByPath(tree->GetRootItem(), row.path), row.found) << row.path;
}

TEST_F(TreeCtrl, CopiesTakeTheirSubtreeFirstUnderTheOldParentLastElsewhere)
{
    const HTREEITEM leaf = tree->InsertItemByPath(3, 4, "P\\Q\\R", 9);
    const HTREEITEM q = tree->GetParentItem(leaf);
    const HTREEITEM p = tree->GetParentItem(q);
    tree->InsertItemByPath(0, 0, "P\\S", 0);
    const HTREEITEM other = tree->InsertItemByPath(0, 0, "T", 0);

    // The new parent comes first, the item to copy second. P is already Q's parent, so the copy
    // goes in front; placed last, the list would read Q, S, Q.
    const HTREEITEM toParent = tree->CopyItemTo(p, q);
    EXPECT_EQ(Children(p), (std::vector<std::string>{"Q", "Q", "S"}));
    EXPECT_EQ(Children(toParent), (std::vector<std::string>{"R"}));
    const HTREEITEM elsewhere = tree->CopyItemTo(other, q);
    EXPECT_EQ(tree->GetParentItem(elsewhere), other);
    const HTREEITEM copiedLeaf = tree->GetChildItem(elsewhere);
    TVITEM read{};
    read.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    read.hItem = copiedLeaf;
    ASSERT_TRUE(tree->GetItem(&read));
    EXPECT_EQ(Text(copiedLeaf), "R");
    EXPECT_EQ(read.iImage, 3);
    EXPECT_EQ(read.iSelectedImage, 4);
    EXPECT_EQ(read.lParam, 9);
}

TEST_F(TreeCtrl, SelectionIsReportedOrAskedFor)
{
    const HTREEITEM one = tree->InsertItem("one");
    const HTREEITEM two = tree->InsertItem("two");
    tree->SelectItem(one);
    host.notified.clear();
    tree->SelectItem(two);
    ASSERT_EQ(host.notified.size(), 1u);
    EXPECT_EQ(host.notified[0].code, kZRTreeNotifySelected);
    // value holds the newly selected item, value2 the one selected before.
    EXPECT_EQ(host.notified[0].value, reinterpret_cast<LPARAM>(two));
    EXPECT_EQ(host.notified[0].value2, reinterpret_cast<LPARAM>(one));

    // With this flag the same code turns into a question sent before the change, and the answer 1
    // keeps the old selection.
    tree->m_bAskBeforeSelect = 1;
    // The refusing row has to come first: two is then still selected, and the second row has a
    // real change to make. In the other order, one would already be selected when it is asked for
    // again.
    struct Row {
        LRESULT answer;
        HTREEITEM selected;
    } const rows[] = {{1, two}, {0, one}};
    for (const Row& row : rows) {
        host.answers[kZRTreeNotifySelected] = row.answer;
        host.notified.clear();
        tree->SelectItem(one);
        EXPECT_EQ(tree->GetSelectedItem(), row.selected) << row.answer;
        // One notification for each attempt, granted or not: the question is not followed by a
        // separate report.
        ASSERT_EQ(host.notified.size(), 1u);
        EXPECT_EQ(host.notified[0].value, reinterpret_cast<LPARAM>(one));
    }
}

TEST_F(TreeCtrl, TheParentMayRefuseAnExpansion)
{
    const HTREEITEM leaf = tree->InsertItemByPath(0, 0, "A\\B", 0);
    const HTREEITEM a = tree->GetParentItem(leaf);
    host.answers[kZRTreeNotifyExpanding] = 1;
    tree->SelectItem(a);
    tree->SetFocus();
    kvtest::ui::KeyClick(tree->m_hWnd, Qt::Key_Right);  // the user expands
    Pump();
    EXPECT_FALSE(tree->GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
    ASSERT_FALSE(host.notified.empty());
    // Selecting A was reported as well, so the last entry is checked and not the count.
    EXPECT_EQ(host.notified.back().code, kZRTreeNotifyExpanding);
    EXPECT_EQ(host.notified.back().value, reinterpret_cast<LPARAM>(a));
    EXPECT_EQ(host.notified.back().value2, static_cast<LPARAM>(TVE_EXPAND));
    EXPECT_EQ(host.notified.back().ctrlId, kTreeId);
    host.answers[kZRTreeNotifyExpanding] = 0;
    tree->ExpandItemUp(leaf);  // B cannot expand; A can
    EXPECT_TRUE(tree->GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(TreeCtrl, WithoutNotificationsEveryQuestionIsAnsweredZero)
{
    const HTREEITEM leaf = tree->InsertItemByPath(0, 0, "A\\B", 0);
    const HTREEITEM a = tree->GetParentItem(leaf);
    tree->m_bNotify = 0;
    tree->m_bAskBeforeSelect = 1;
    // Both answers would refuse if the parent were asked; the tree has to go ahead with the
    // selection and the expansion all the same.
    host.answers = {{kZRTreeNotifySelected, 1}, {kZRTreeNotifyExpanding, 1}};
    tree->SelectItem(a);
    tree->SetFocus();
    kvtest::ui::KeyClick(tree->m_hWnd, Qt::Key_Right);  // the user expands
    Pump();
    tree->SelectItem(leaf);
    EXPECT_TRUE(tree->GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(tree->GetSelectedItem(), leaf);
    EXPECT_TRUE(host.notified.empty());
}

TEST_F(TreeCtrl, ASecondClickOnTheSelectedItemAsksTheParent)
{
    const HTREEITEM one = tree->InsertItem("first item");
    tree->InsertItem("second item");
    // This click makes the selection and starts the 250 ms in which a further click is not
    // reported.
    TreeMouse(tree->m_hWnd, LabelPoint(one));
    Pump();
    EXPECT_EQ(tree->GetSelectedItem(), one);
    host.notified.clear();
    TreeMouse(tree->m_hWnd, LabelPoint(one));  // within 250 ms of the selection
    Pump();
    EXPECT_TRUE(host.notified.empty());

    // 300 ms lie beyond that limit. It counts from the selection and not from the last click, so
    // one wait serves both rows.
    kvtest::ui::PumpFor(std::chrono::milliseconds(300));
    struct Answer {
        // Answer 0 ends with code 10 alone; answer 1 is followed by a second notification, code
        // 11, with the same item and text.
        LRESULT answer;
        std::vector<int> codes;
    } const answers[] = {{0, {10}}, {1, {10, 11}}};
    for (const Answer& answer : answers) {
        host.answers[kZRTreeNotifyClicked] = answer.answer;
        host.notified.clear();
        TreeMouse(tree->m_hWnd, LabelPoint(one));
        Pump();
        EXPECT_EQ(host.Codes(), answer.codes);
        for (const NotifyCopy& copy : host.notified) {
            EXPECT_EQ(copy.value, reinterpret_cast<LPARAM>(one));
            EXPECT_EQ(copy.text, "first item");
        }
    }
}

TEST_F(TreeCtrl, ARightClickSelectsTheItemAndReportsItLater)
{
    tree->InsertItem("first");
    const HTREEITEM two = tree->InsertItem("second");
    TreeMouse(tree->m_hWnd, LabelPoint(two), Qt::RightButton);
    // No pump before this check: the selection has to change during the click itself, while the
    // report needs the event loop.
    EXPECT_EQ(tree->GetSelectedItem(), two);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        for (const NotifyCopy& copy : host.notified)
            if (copy.code == kZRTreeNotifyRightClick)
                return true;
        return false;
    }));
    EXPECT_EQ(host.notified.back().code, kZRTreeNotifyRightClick);
    EXPECT_EQ(host.notified.back().value, reinterpret_cast<LPARAM>(two));

    // Outside the items only with the right-click-anywhere flag.
    for (int anywhere : {0, 1}) {
        tree->m_bRightClickAnywhere = anywhere;
        host.notified.clear();
        TreeMouse(tree->m_hWnd, POINT{150, 200}, Qt::RightButton);
        // Waits well past the 50 ms delay, so an empty list in the first pass means no report, not
        // one still on its way.
        kvtest::ui::PumpFor(std::chrono::milliseconds(120));
        EXPECT_EQ(host.Codes(), anywhere ? std::vector<int>{kZRTreeNotifyRightClick} : std::vector<int>{}) << anywhere;
    }
}

TEST_F(TreeCtrl, ADoubleClickAnsweredOneKeepsTheItemAsItIs)
{
    const HTREEITEM leaf = tree->InsertItemByPath(0, 0, "Folder\\File", 0);
    const HTREEITEM folder = tree->GetParentItem(leaf);
    tree->SelectItem(folder);
    // Refusal comes first because the folder must still be collapsed for the second row to show
    // that answer 0 expands it.
    struct Row {
        LRESULT answer;
        bool expanded;
    } const rows[] = {{1, false}, {0, true}};
    for (const Row& row : rows) {
        host.answers[kZRTreeNotifyDoubleClick] = row.answer;
        host.notified.clear();
        TreeMouse(tree->m_hWnd, LabelPoint(folder), Qt::LeftButton, true);
        Pump();
        EXPECT_EQ((tree->GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED) != 0, row.expanded) << row.answer;
        bool asked = false;
        for (const NotifyCopy& copy : host.notified)
            asked = asked || (copy.code == kZRTreeNotifyDoubleClick && copy.value == reinterpret_cast<LPARAM>(folder));
        EXPECT_TRUE(asked);
    }
}

}  // namespace

}  // namespace ZRTreeCtrlTest
