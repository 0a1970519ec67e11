// The compensation sub-trees in a real offscreen property tree: the screw sub-tree without any
// stored table, with a vanished table, with a stored number of screws out of range, its defaults
// without a row and what they write; the service view's reference weight; the weight sub-tree's
// scaling direction and its change test; the items handed back for deferred deletion.
#include "vqdlm/m_zaz/trimguide/config/CompensationTrees.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"

#include "TrimguideTestHelpers.h"
#include "TrimguideTestSupport.h"

#include <gtest/gtest.h>

namespace CompensationTreeTests {

using namespace Trimguide;

namespace {

using PreBalDB::CTypeBase;

class CompensationTree : public testing::Test {
protected:
    void SetUp() override
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        ASSERT_TRUE(m_Page.CreateEx(0, cls, "tree page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
        ASSERT_TRUE(m_Tree.Create(CRect(0, 0, 300, 400), &m_Page));
        m_Parent = m_Tree.InsertItem(new PropTree::CPropTreeItem());
        auto& plane = m_Db.ReadConfiguration("P").CreateSinglePlane();
        m_Screws = &plane.CreateScrewCompensationTableEntry();
    }
    void TearDown() override
    {
        m_Tree.DestroyWindow();
        m_Page.DestroyWindow();
    }
    static int Selected(PropTree::CPropTreeItemCombo* choice) { return choice->GetCurSel(); }

    const kvtest::OdbcTestInstallation& m_Installation = trimguidetest::Installation();
    platform::ScopedMessageBoxAnswer m_Boxes;  // the "impossible" box is answered
    kvtest::ui::LoopWatchdog m_Watchdog{kvtest::ui::kBound, "compensation tree test loop"};
    CWnd m_Page;
    PropTree::CPropTree m_Tree;
    PropTree::CPropTreeItem* m_Parent = nullptr;
    PreBalDB::CPreBalDatabase m_Db{"Tree-1"};  // rows in memory only
    PreBalDB::CScrewCompensationTableEntry* m_Screws = nullptr;
};

TEST_F(CompensationTree, NoStoredScrewTableShowsErrorAndBlocksTheSave)
{
    CScrewCompensationTree tree(&m_Tree);
    tree.SetConfig(nullptr, 0, m_Parent, Base::CStringArray());
    ASSERT_NE(tree.GetScrewTableItem(), nullptr);
    EXPECT_EQ(tree.GetScrewTableItem()->GetCount(), 1);
    CString text;
    tree.GetScrewTableItem()->GetLBText(0, text);
    EXPECT_EQ(text, "ERROR");
    EXPECT_EQ(tree.GetConfig(*m_Screws), tree.GetScrewTableItem());
}

// A new sub-tree: table 0, 12 holes, 2 screws, no direction; written as it is, the direction is
// that of the first entry (cw).
TEST_F(CompensationTree, NewScrewSubTreeWritesItsDefaults)
{
    CScrewCompensationTree tree(&m_Tree);
    tree.SetConfig(nullptr, 1, m_Parent, trimguidetest::Names({"Default(M4)", "M6"}));
    EXPECT_EQ(Selected(tree.GetScrewTableItem()), 0);
    EXPECT_EQ(tree.GetHolesItem()->m_Value, 12);
    EXPECT_EQ(tree.GetScrewsItem()->m_Value, 2);
    EXPECT_EQ(Selected(tree.GetScalingDirectionItem()), -1);
    EXPECT_EQ(tree.GetReferenceWeightItem(), nullptr);  // not in the normal view

    m_Screws->SetScalingDirection(CTypeBase::eCCW);
    m_Screws->SetNumberOfScrews(3);
    EXPECT_EQ(tree.GetConfig(*m_Screws), nullptr);
    EXPECT_EQ(m_Screws->GetScrewTableName(), "Default(M4)");
    EXPECT_EQ(m_Screws->GetNumberOfHoles(), 12u);
    EXPECT_EQ(m_Screws->GetNumberOfScrews(), 2);
    EXPECT_EQ(m_Screws->GetScalingDirection(), CTypeBase::eCW);
    EXPECT_EQ(m_Screws->GetPlane(), CTypeBase::ePlane2);
}

TEST_F(CompensationTree, StoredRowsLoadWithTheirLimits)
{
    struct Case {
        const char* table;
        UINT holes;
        BYTE screws;
        int selected;      // entry of the screw-table choice; -1 none
        BYTE shownScrews;  // after the spin edit's clamping
        const char* written;
    };
    const Case cases[] = {
        {"M6", 36, 3, 1, 3, "M6"},
        {"Gone", 8, 5, -1, 3, "Default(M4)"},  // a vanished table selects nothing; the first is written
        {"Default(M4)", 3, 1, 0, 2, "Default(M4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        CScrewCompensationTree tree(&m_Tree);
        tree.SetServiceView(1);
        m_Screws->SetScrewTableName(c.table);
        m_Screws->SetNumberOfHoles(c.holes);
        m_Screws->SetNumberOfScrews(c.screws);
        m_Screws->SetScalingDirection(CTypeBase::eCCW);
        m_Screws->SetReferenceWeight(12.5);
        tree.SetConfig(m_Screws, 0, m_Parent, trimguidetest::Names({"Default(M4)", "M6"}));
        EXPECT_EQ(Selected(tree.GetScrewTableItem()), c.selected);
        EXPECT_EQ(tree.GetScrewsItem()->m_Value, c.shownScrews);
        EXPECT_EQ(tree.GetHolesItem()->m_Value, std::min<UINT>(c.holes, 24));
        EXPECT_EQ(Selected(tree.GetScalingDirectionItem()), 1);
        ASSERT_NE(tree.GetReferenceWeightItem(), nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(tree.GetReferenceWeightItem()->GetItemValue()), "12.500000 g");
        EXPECT_FALSE(tree.IsScalingDirectionChanged(*m_Screws));
        EXPECT_EQ(tree.GetConfig(*m_Screws), nullptr);
        EXPECT_EQ(m_Screws->GetScrewTableName(), c.written);
        tree.RemoveItems();
    }
}

TEST_F(CompensationTree, WeightScalingDirectionAndItsChange)
{
    auto& weights = m_Db.ReadConfiguration("P").CreateSinglePlane().CreateWeightCompensationTableEntry();
    weights.SetScalingDirection(CTypeBase::eCCW);
    CWeightCompensationTree tree(&m_Tree);
    tree.SetConfig(&weights, 0, m_Parent);
    EXPECT_EQ(Selected(tree.GetScalingDirectionItem()), 1);
    EXPECT_FALSE(tree.IsScalingDirectionChanged(weights));
    tree.GetScalingDirectionItem()->SetCurSel(0);
    EXPECT_TRUE(tree.IsScalingDirectionChanged(weights));
    tree.GetScalingDirectionItem()->SetCurSel(1);
    EXPECT_FALSE(tree.IsScalingDirectionChanged(weights));

    // Handed back to the tree, the item goes with the tree's next messages.
    const PropTree::CPropTreeItem* child = m_Parent->GetChild();
    ASSERT_EQ(child, tree.GetScalingDirectionItem());
    tree.RemoveItems();
    EXPECT_EQ(tree.GetScalingDirectionItem(), nullptr);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Parent->GetChild() == nullptr; }));
}

}  // namespace

}  // namespace CompensationTreeTests
