// State pictures of a tree view: every item keeps its state index (bits 12-15); a check-box tree
// without state list shows indexes 1-4 as Qt check boxes (4 cannot be ticked by the user); with a
// state list the item shows picture `index` (0: none) where HitTest says TVHT_ONITEMSTATEICON; and a
// subclass sees the clicks on the rows before the control does.
#include "UiTestSupport.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace TreeStateImageTests {

using namespace uitest;

namespace {

constexpr UINT kTreeStateStrip = 31071;
constexpr COLORREF kTreeYellow = RGB(255, 255, 0);
constexpr COLORREF kTreeMagenta = RGB(255, 0, 255);
const COLORREF kTreePictureColours[] = {kBlack, kRed, kGreen, kBlue, kTreeYellow};

// Five 16 x 16 pictures on white (the see-through colour), each a full square of its colour
// inside a one-pixel white margin.
void RegisterTreeStateStrip()
{
    platform::ImageData strip;
    strip.width = 16 * 5;
    strip.height = 16;
    strip.pixels.assign(static_cast<size_t>(strip.width) * 16u, 0xFFFFFFu);
    for (int i = 0; i < 5; ++i) {
        const COLORREF c = kTreePictureColours[i];
        const uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        for (int y = 1; y < 15; ++y) {
            for (int x = 1; x < 15; ++x)
                strip.pixels[static_cast<size_t>(y * strip.width + i * 16 + x)] = rgb;
        }
    }
    platform::RegisterBitmapResource(kTreeStateStrip, strip);
}

// A tree that keeps clicks on state pictures from the control (as a check-box tree with its own
// rules does) and notes them.
class StateClickTree : public CTreeCtrl {
public:
    std::vector<HTREEITEM> stateClicks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LBUTTONDOWN) {
            UINT flags = 0;
            const HTREEITEM item = HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &flags);
            if (item && (flags & TVHT_ONITEMSTATEICON)) {
                stateClicks.push_back(item);
                return 0;
            }
        }
        return CTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

// A click on the tree's rows: they are the viewport's, a child widget of the tree's widget.
void ClickTreeRow(HWND tree, CPoint client)
{
    auto* widget = static_cast<QTreeWidget*>(WidgetOf(tree));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(client.x, client.y) - widget->viewport()->pos());
}

class TreeStateImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTreeStateStrip();
        ASSERT_TRUE(states.Create(kTreeStateStrip, 16, 0, RGB(255, 255, 255)));
        ASSERT_TRUE(parent.CreateTopLevel("tree states", CRect(0, 0, 320, 240), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(
            tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES,
                        CRect(0, 0, 300, 220), &parent, 61));
        tree.SetBkColor(kTreeMagenta);
        Pump();
    }

    // The state picture's columns on the item's row, found through HitTest; empty when none.
    CRect StatePicture(HTREEITEM item) const
    {
        CRect row;
        if (!tree.GetItemRect(item, &row, FALSE))
            return {};
        CRect found;
        for (int x = row.left; x < row.right; ++x) {
            UINT flags = 0;
            if (tree.HitTest(CPoint(x, row.CenterPoint().y), &flags) == item && (flags & TVHT_ONITEMSTATEICON)) {
                if (found.IsRectEmpty())
                    found = CRect(x, row.top, x + 1, row.bottom);
                found.right = x + 1;
            }
        }
        return found;
    }

    UINT IndexOf(HTREEITEM item) const { return tree.GetItemState(item, TVIS_STATEIMAGEMASK) >> 12; }

    CImageList states;
    RecordingWnd parent;
    StateClickTree tree;
};

TEST_F(TreeStateImages, ACheckBoxTreeKeepsFourIndexesInQtsCheckBoxes)
{
    const HTREEITEM item = tree.InsertItem("Spindle");
    EXPECT_EQ(IndexOf(item), 1u);  // a check-box tree starts every item unticked
    auto* qtItem = reinterpret_cast<QTreeWidgetItem*>(item);
    struct Case {
        UINT index;
        Qt::CheckState shown;
        bool userCheckable;
    };
    for (const Case& c : {Case{2, Qt::Checked, true}, Case{3, Qt::PartiallyChecked, true},
                          Case{4, Qt::Unchecked, false}, Case{1, Qt::Unchecked, true}}) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(tree.SetItemState(item, INDEXTOSTATEIMAGEMASK(c.index), TVIS_STATEIMAGEMASK));
        EXPECT_EQ(IndexOf(item), c.index);
        EXPECT_EQ(qtItem->checkState(0), c.shown);
        EXPECT_EQ((qtItem->flags() & Qt::ItemIsUserCheckable) != 0, c.userCheckable);
        EXPECT_EQ(tree.GetCheck(item), c.index == 2);
    }
    // A tick the user set with Qt's box is what the item reports, and what a state list shows.
    qtItem->setCheckState(0, Qt::Checked);
    EXPECT_EQ(IndexOf(item), 2u);
    tree.SetImageList(&states, TVSIL_STATE);
    EXPECT_EQ(IndexOf(item), 2u);
    EXPECT_FALSE(qtItem->data(0, Qt::CheckStateRole).isValid());  // the picture replaces the box
}

TEST_F(TreeStateImages, ItemsShowThePictureOfTheirIndexWhereHitTestFindsIt)
{
    EXPECT_EQ(tree.SetImageList(&states, TVSIL_STATE), nullptr);
    EXPECT_EQ(tree.GetImageList(TVSIL_STATE), &states);
    const HTREEITEM root = tree.InsertItem("Machine");
    std::vector<HTREEITEM> items;
    for (const char* text : {"none", "one", "two", "three", "four"})
        items.push_back(tree.InsertItem(text, root));
    tree.Expand(root, TVE_EXPAND);
    for (UINT index = 0; index < items.size(); ++index)
        tree.SetItemState(items[index], INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
    Pump();
    const platform::ImageData picture = Picture(tree.m_hWnd);

    EXPECT_TRUE(StatePicture(items[0]).IsRectEmpty());  // index 0: no picture, nothing to hit
    for (UINT index = 1; index < items.size(); ++index) {
        SCOPED_TRACE(index);
        const CRect place = StatePicture(items[index]);
        ASSERT_FALSE(place.IsRectEmpty());
        // The picture closes the place (a few pixels of margin may stand before it).
        EXPECT_GE(place.Width(), 16);
        EXPECT_LE(place.Width(), 20);
        const CPoint centre(place.right - 8, place.CenterPoint().y);
        EXPECT_EQ(picture.Pixel(centre.x, centre.y), kTreePictureColours[index]);
        // White is see-through: the picture's own margin shows the tree's background.
        EXPECT_EQ(picture.Pixel(place.right - 16, centre.y), kTreeMagenta);
        EXPECT_EQ(picture.Pixel(place.right - 15, centre.y), kTreePictureColours[index]);
        // The label starts after the picture.
        CRect text;
        ASSERT_TRUE(tree.GetItemRect(items[index], &text, TRUE));
        EXPECT_GE(text.left, place.right);
        UINT flags = 0;
        EXPECT_EQ(tree.HitTest(CPoint(text.left + 2, centre.y), &flags), items[index]);
        EXPECT_EQ(flags, TVHT_ONITEMLABEL);
    }
    // A new index shows its picture at once.
    tree.SetItemState(items[1], INDEXTOSTATEIMAGEMASK(3), TVIS_STATEIMAGEMASK);
    Pump();
    const CRect moved = StatePicture(items[1]);
    EXPECT_EQ(Picture(tree.m_hWnd).Pixel(moved.right - 8, moved.CenterPoint().y), kTreePictureColours[3]);
}

TEST_F(TreeStateImages, ASubclassSeesClicksOnThePictureBeforeTheControl)
{
    tree.SetImageList(&states, TVSIL_STATE);
    const HTREEITEM first = tree.InsertItem("first");
    const HTREEITEM second = tree.InsertItem("second");
    Pump();
    ASSERT_TRUE(tree.SelectItem(first));
    const CRect place = StatePicture(second);
    ASSERT_FALSE(place.IsRectEmpty());

    ClickTreeRow(tree.m_hWnd, place.CenterPoint());
    ASSERT_EQ(tree.stateClicks.size(), 1u);
    EXPECT_EQ(tree.stateClicks[0], second);
    EXPECT_EQ(tree.GetSelectedItem(), first);  // kept from the control: no selection

    CRect text;
    ASSERT_TRUE(tree.GetItemRect(second, &text, TRUE));
    ClickTreeRow(tree.m_hWnd, CPoint(text.left + 3, text.CenterPoint().y));
    EXPECT_EQ(tree.stateClicks.size(), 1u);
    EXPECT_EQ(tree.GetSelectedItem(), second);  // the control's own handling selects
}

}  // namespace

}  // namespace TreeStateImageTests
