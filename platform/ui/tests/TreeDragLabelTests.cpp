// The tree view's drag start and label editing as its parent sees them: TVN_BEGINDRAG after a
// press on an item and a move of the drag distance (moves after it leave the selection alone),
// the drop mark, the drag picture over the window; TVN_BEGINLABELEDIT, the field over the label
// and TVN_ENDLABELEDIT whose answer decides whether the text is taken.
#include "UiTestSupport.h"

#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TreeDragLabelTests {

using namespace uitest;

namespace {

// One notification, copied out while the parent handles it, because the structure behind lParam
// belongs to the sender and need not outlive the call.
struct TreeSeen {
    UINT code;
    HTREEITEM item;
    POINT drag;
    std::string text;
    // Tells a null pszText from an empty label, since both are stored in `text` as "".
    bool textNull;
};

class TreeDragLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("tree parent", CRect(0, 0, 320, 240)));
        // Returning true makes `result` the answer the tree gets. TVN_BEGINDRAG is only recorded
        // and then falls through to the default handling.
        parent.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message != WM_NOTIFY)
                return false;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == TVN_BEGINDRAG) {
                const auto* info = reinterpret_cast<const NMTREEVIEW*>(lParam);
                seen.push_back({header->code, info->itemNew.hItem, info->ptDrag, "", false});
            } else if (header->code == TVN_BEGINLABELEDIT || header->code == TVN_ENDLABELEDIT) {
                const auto* info = reinterpret_cast<const NMTVDISPINFO*>(lParam);
                seen.push_back({header->code, info->item.hItem, POINT{}, info->item.pszText ? info->item.pszText : "",
                                info->item.pszText == nullptr});
                // The two answers have opposite senses: nonzero refuses the edit at its begin but
                // accepts the text at its end, so the defaults 0 and 1 let an edit through.
                result = header->code == TVN_BEGINLABELEDIT ? refuseEdit : takeText;
                return true;
            }
            return false;
        };
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 300, 200), &parent, 9));
        one = tree.InsertItem("one");
        two = tree.InsertItem("two");
        tree.SelectItem(one);
        Pump();
    }
    void TearDown() override { Pump(); }

    QWidget* Viewport() { return qobject_cast<QAbstractScrollArea*>(kvtest::ui::WidgetOf(tree.m_hWnd))->viewport(); }
    // The centre of the item's label, shifted by dx, in the viewport's coordinates. GetItemRect
    // answers in client coordinates, so the point goes through the tree's widget first; the mouse
    // events are sent to the viewport, whose origin may differ from the widget's.
    QPoint At(HTREEITEM item, int dx = 0)
    {
        CRect label;
        tree.GetItemRect(item, label, TRUE);
        POINT client = label.CenterPoint();
        client.x += dx;
        return Viewport()->mapFrom(kvtest::ui::WidgetOf(tree.m_hWnd), kvtest::ui::WidgetPoint(tree.m_hWnd, client));
    }

    RecordingWnd parent;
    CTreeCtrl tree;
    HTREEITEM one = nullptr;
    HTREEITEM two = nullptr;
    std::vector<TreeSeen> seen;
    LRESULT refuseEdit = 0;
    LRESULT takeText = 1;
};

TEST_F(TreeDragLabel, DragBeginsAfterTheDragDistanceAndLeavesTheSelection)
{
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, At(two));
    QTest::mouseMove(Viewport(), At(two, 1));  // within the drag distance
    EXPECT_TRUE(seen.empty());
    QTest::mouseMove(Viewport(), At(two, 15));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].code, static_cast<UINT>(TVN_BEGINDRAG));
    EXPECT_EQ(seen[0].item, two);
    // Read after the drag has begun, so the test does not fix which item the press selects, only
    // that later moves and the drop mark leave it alone.
    const HTREEITEM selected = tree.GetSelectedItem();
    QTest::mouseMove(Viewport(), At(one));
    EXPECT_EQ(tree.GetSelectedItem(), selected);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, At(one));
    EXPECT_EQ(seen.size(), 1u);

    // The drop mark and the drag picture.
    EXPECT_TRUE(tree.SelectDropTarget(one));
    EXPECT_EQ(tree.GetDropHilightItem(), one);
    EXPECT_EQ(tree.GetSelectedItem(), selected);
    EXPECT_TRUE(tree.SelectDropTarget(nullptr));
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    // The caller owns the image list made for the drag, hence the unique_ptr.
    std::unique_ptr<CImageList> picture(tree.CreateDragImage(two));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetImageCount(), 1);
    ASSERT_TRUE(picture->BeginDrag(0, CPoint(-10, -10)));
    ASSERT_TRUE(CImageList::DragEnter(&tree, CPoint(40, 20)));
    const auto labels = kvtest::ui::WidgetOf(tree.m_hWnd)->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    // The picture's corner is the drag point minus the hot spot: (40, 20) - (-10, -10) = (50, 30).
    // The move to (60, 25) gives (70, 35) in the same way.
    EXPECT_EQ(labels[0]->pos(), QPoint(50, 30));
    CImageList::DragMove(CPoint(60, 25));
    EXPECT_EQ(labels[0]->pos(), QPoint(70, 35));
    CImageList::DragShowNolock(FALSE);
    EXPECT_FALSE(labels[0]->isVisible());
    EXPECT_TRUE(CImageList::DragLeave(&tree));
    CImageList::EndDrag();
    // The label may go by deferred deletion, so events are pumped before looking for it.
    Pump();
    EXPECT_TRUE(kvtest::ui::WidgetOf(tree.m_hWnd)->findChildren<QLabel*>().isEmpty());
    EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1)));
}

TEST_F(TreeDragLabel, LabelEditAsksTwiceAndTakesTheTextOnlyWhenAnswered)
{
    struct Case {
        LRESULT refuse;
        LRESULT take;
        Qt::Key key;
        const char* label;
        std::vector<UINT> codes;
    };
    // In turn: text accepted, text turned down at the end, edit cancelled, edit refused at the
    // start. The Escape row answers 1 and still expects "one", because a cancelled edit brings no
    // text to take.
    const Case cases[] = {
        {0, 1, Qt::Key_Return, "renamed", {TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT}},
        {0, 0, Qt::Key_Return, "one", {TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT}},
        {0, 1, Qt::Key_Escape, "one", {TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT}},
        {1, 1, Qt::Key_Return, "one", {TVN_BEGINLABELEDIT}},
    };
    for (const Case& c : cases) {
        // The first case leaves the item as "renamed", so each round restores the label before it
        // clears the record.
        tree.SetItemText(one, "one");
        seen.clear();
        refuseEdit = c.refuse;
        takeText = c.take;
        CEdit* field = tree.EditLabel(one);
        EXPECT_EQ(field != nullptr, c.refuse == 0);
        if (field != nullptr) {
            EXPECT_EQ(tree.GetEditControl(), field);
            field->SetWindowText("renamed");
            kvtest::ui::KeyClick(field->GetSafeHwnd(), c.key);
            Pump();
            // The key has ended the edit, so `field` is not used from here on.
            EXPECT_EQ(tree.GetEditControl(), nullptr);
        }
        std::vector<UINT> codes;
        for (const TreeSeen& s : seen)
            codes.push_back(s.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_STREQ(tree.GetItemText(one).GetString(), c.label);
        EXPECT_EQ(seen.front().text, "one");
        if (seen.size() == 2) {
            // Escape reports a null text. Return reports what was typed even in the second case,
            // where the parent's answer then keeps the old label.
            EXPECT_EQ(seen[1].textNull, c.key == Qt::Key_Escape);
            if (!seen[1].textNull) {
                EXPECT_EQ(seen[1].text, "renamed");
            }
        }
    }
}

}  // namespace

}  // namespace TreeDragLabelTests
