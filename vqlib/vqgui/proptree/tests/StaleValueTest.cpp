// The stale look of an item's value in a real tree window rendered offscreen: for each item that
// draws its value as text (spin edit, index-range list, in-place text) a table of rows — normal,
// stale, selected and stale — whose value areas are read back pixel by pixel; the picture is
// written for people to look at.
#include "ProptreeTestSupport.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqgui/PropTreeDraw.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

// A namespace of its own: the test programs are built as one translation unit.
namespace stalevaluetest {

using namespace proptreetest;
using PropTree::CPropTreeItem;

constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Ink {
    int pixels = 0;     // not the white background nor the selection frame
    int dark = 0;       // darker than the grey text colour in any component (black text)
    int darkest = 255;  // the lowest component of any of them
};

// The text pixels of a value area (its frame lines left out).
int GreyTextLevel()
{
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    return std::min({GetRValue(grey), GetGValue(grey), GetBValue(grey)});
}

Ink ValueInk(const platform::ImageData& picture, const CRect& value)
{
    const int greyLevel = GreyTextLevel();
    Ink ink;
    for (int y = value.top + 1; y < value.bottom - 1; ++y) {
        for (int x = value.left; x < value.right - 5; ++x) {
            const COLORREF c = picture.Pixel(x, y);
            if (c == kWhite)
                continue;
            ++ink.pixels;
            ink.dark += std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) < greyLevel ? 1 : 0;
            ink.darkest = std::min({ink.darkest, int{GetRValue(c)}, int{GetGValue(c)}, int{GetBValue(c)}});
        }
    }
    return ink;
}

// The items that draw their value as text; each kind makes one item with its value set.
struct Kind {
    const char* name;
    CPropTreeItem* (*make)(PropTree::CPropTree& tree, CPropTreeItem* parent);
};

CPropTreeItem* MakeSpinEdit(PropTree::CPropTree& tree, CPropTreeItem* parent)
{
    auto* item = new PropTree::CPropTreeItemSpinEdit<unsigned short>(1, 100, 42, 1, "µm/s", TRUE, FALSE, nullptr);
    tree.InsertItem(item, parent);
    item->SetItemValue(static_cast<unsigned short>(42));
    return item;
}

CPropTreeItem* MakeChoice(PropTree::CPropTree& tree, CPropTreeItem* parent)
{
    auto* item = new PropTree::CPropTreeItemCombo(0, 1);
    tree.InsertItem(item, parent);
    item->CreateComboBox();
    item->AddString("CW");
    item->AddString("CCW");
    item->SetCurSel(1);
    return item;
}

CPropTreeItem* MakeText(PropTree::CPropTree& tree, CPropTreeItem* parent)
{
    auto* item = new PropTree::CPropTreeItemEdit;
    tree.InsertItem(item, parent);
    item->SetItemValue(reinterpret_cast<LPARAM>("Wheel 7"));
    return item;
}

// The rows of each kind.
enum class Look { Normal, Stale, SelectedStale };
struct Row {
    const char* name;
    Look look;
};
constexpr Row kRows[] = {{"normal", Look::Normal}, {"stale", Look::Stale}, {"selected, stale", Look::SelectedStale}};
const Kind kKinds[] = {{"spin edit", MakeSpinEdit}, {"index-range list", MakeChoice}, {"in-place text", MakeText}};

TEST(StaleValue, AStaleValueIsDrawnInTheGreyTextColourSelectedOrNot)
{
    kvtest::ui::LoopWatchdog watchdog{kvtest::ui::kBound, "stale value test loop"};
    TreePage page;
    ASSERT_TRUE(page.Open(320, 280));
    PropTree::CPropTree& tree = page.tree;
    struct Shown {
        const Kind* kind;
        const Row* row;
        CPropTreeItem* item;
    };
    std::vector<Shown> shown;
    for (const Kind& kind : kKinds) {
        CPropTreeItem* header = tree.InsertItem(new CPropTreeItem);
        header->SetLabelText(kind.name);
        for (const Row& row : kRows) {
            CPropTreeItem* item = kind.make(tree, header);
            item->SetLabelText(row.name);
            item->SetStale(row.look != Look::Normal ? TRUE : FALSE);
            item->Select(row.look == Look::SelectedStale ? TRUE : FALSE);
            shown.push_back({&kind, &row, item});
        }
        header->Expand();
    }
    tree.InvalidateTree();
    Pump();
    const platform::ImageData picture = kvtest::ui::Picture(page.List());
    const int greyLevel = GreyTextLevel();

    for (const Shown& s : shown) {
        SCOPED_TRACE(std::string(s.kind->name) + ", " + s.row->name);
        EXPECT_EQ(s.item->IsStale() != FALSE, s.row->look != Look::Normal);
        const CRect value = s.item->GetValueRect();
        ASSERT_FALSE(value.IsRectEmpty());
        const Ink ink = ValueInk(picture, value);
        EXPECT_GT(ink.pixels, 10) << "the value is drawn";
        if (s.row->look == Look::Normal) {
            EXPECT_GT(ink.dark, 10) << "a current value is black";
        } else {
            EXPECT_EQ(ink.dark, 0) << "nothing of a stale value is darker than the grey text colour";
            // Its darkest pixels are the grey text colour, give or take the text's smoothing.
            EXPECT_LE(ink.darkest, greyLevel + 16);
        }
        const COLORREF frame = picture.Pixel(value.left + 20, value.top);
        EXPECT_EQ(frame == PropTree::kSelectionColor, s.row->look == Look::SelectedStale) << "the selection's frame";
    }

    const std::filesystem::path folder = kvtest::BuildPath(KV_PROPTREE_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(page.m_hWnd, (folder / "proptree-stale.png").string()));

    // Cleared, every row looks as the normal row did before: a stale state that is gone leaves
    // nothing behind.
    for (const Shown& s : shown) {
        s.item->SetStale(FALSE);
        s.item->Select(FALSE);
    }
    tree.InvalidateTree();
    Pump();
    const platform::ImageData cleared = kvtest::ui::Picture(page.List());
    for (size_t first = 0; first < shown.size(); first += std::size(kRows)) {
        SCOPED_TRACE(shown[first].kind->name);
        const CRect normal = shown[first].item->GetValueRect();
        for (size_t row = 0; row < std::size(kRows); ++row) {
            const CRect other = shown[first + row].item->GetValueRect();
            int differing = 0;
            for (int y = 0; y < normal.Height(); ++y) {
                for (int x = 0; x < normal.Width(); ++x)
                    differing +=
                        cleared.Pixel(other.left + x, other.top + y) != picture.Pixel(normal.left + x, normal.top + y);
            }
            EXPECT_EQ(differing, 0) << kRows[row].name << " row, cleared";
        }
    }
}

}  // namespace stalevaluetest
