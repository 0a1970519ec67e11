// The divider fitted to the labels (CPropTree::SetFittedColumn): where the preferred place would
// cut a label, the divider moves right as far as the widest label needs, measured with the tree's
// fonts (normal on lower rows, bold on top-level rows with a value; a heading's label runs across
// its row and does not count), within 16 pixels of the edges; it follows labels that change
// until SetColumn places it, and in-place controls move with it.
#include "VqguiTestSupport.h"

#include <gtest/gtest.h>

namespace PropTreeColumnFitTest {

namespace {

using namespace vqguitest;
using PropTree::CPropTree;
using PropTree::CPropTreeItem;

constexpr LONG kPreferred = 100;

LONG TextWidth(CFont* font, const char* text)
{
    CClientDC dc(nullptr);
    const HGDIOBJ previous = dc.SelectObject(font->m_hObject);
    const LONG width = dc.GetTextExtent(CString(text)).cx;
    dc.SelectObject(previous);
    return width;
}

// heading (plain item, top level) { child { grandchild } }, value (static item, top level).
class PropTreeColumnFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(page.Open(300, 400));
        heading = tree.InsertItem(new CPropTreeItem);
        heading->SetLabelText("H");
        child = Add(tree, "Child", heading);
        grandchild = Add(tree, "Deep", child);
        value = Add(tree, "Top");
        heading->Expand();
        child->Expand();
        tree.SetFittedColumn(kPreferred);
        Pump();
    }
    // The divider once the tree has painted.
    LONG PaintedColumn()
    {
        (void)Picture(page.m_hWnd);
        return tree.GetColumn();
    }

    LoopWatchdog watchdog;
    TreePage page;
    CPropTree& tree = page.tree;
    CPropTreeItem* heading = nullptr;
    RecordingItem* child = nullptr;
    RecordingItem* grandchild = nullptr;
    RecordingItem* value = nullptr;
};

TEST_F(PropTreeColumnFit, TheDividerMovesRightAsFarAsTheWidestLabelNeeds)
{
    EXPECT_EQ(PaintedColumn(), kPreferred) << "short labels leave the preferred place";
    const char* const longText = "Unwuchttoleranz der Ebene";
    const LONG normal = TextWidth(CPropTree::GetNormalFont(), longText);
    const LONG bold = TextWidth(CPropTree::GetBoldFont(), longText);
    ASSERT_GT(32 + 5 + normal + 5, kPreferred) << "the text is wider than the preferred column";
    struct Case {
        CPropTreeItem* item;
        const char* text;
        LONG column;
    };
    const Case cases[] = {
        {heading, longText, kPreferred},                   // a heading runs across its row
        {child, longText, 32 + 5 + normal + 5},            // below a top-level item
        {grandchild, longText, 16 + 32 + 5 + normal + 5},  // one level further in
        {value, longText, 16 + 5 + bold + 5},              // a top-level row with a value, bold
        {value, "A label far too long for a tree of three hundred pixels", 300 - 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        for (CPropTreeItem* item : {heading, static_cast<CPropTreeItem*>(child),
                                    static_cast<CPropTreeItem*>(grandchild), static_cast<CPropTreeItem*>(value)})
            item->SetLabelText("x");
        c.item->SetLabelText(c.text);
        tree.InvalidateTree();
        EXPECT_EQ(PaintedColumn(), c.column);
    }
}

TEST_F(PropTreeColumnFit, TheDividerFollowsTheLabelsUntilSetColumnPlacesIt)
{
    child->moves = 0;
    child->SetLabelText("Unwuchttoleranz der Ebene");
    tree.InvalidateTree();
    const LONG fitted = PaintedColumn();
    ASSERT_GT(fitted, kPreferred);
    EXPECT_GT(child->moves, 0) << "the in-place controls follow the divider";
    child->SetLabelText("Child");
    tree.InvalidateTree();
    EXPECT_EQ(PaintedColumn(), kPreferred) << "a shorter text lets it back";

    tree.SetColumn(120);
    child->SetLabelText("Unwuchttoleranz der Ebene");
    tree.InvalidateTree();
    EXPECT_EQ(PaintedColumn(), 120) << "placed by SetColumn, the divider stays";
}

}  // namespace

}  // namespace PropTreeColumnFitTest
