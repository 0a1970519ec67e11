// The in-place text item and the two drop-down items in a real tree window: the value formats of
// the text item, its masked drawing and keys; the index ranges, placeholders, steps and Return of
// the index-range list; the owner-filled list's events and drawing; rows of the static item.
#include "ProptreeTestSupport.h"

#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemComboBox.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ChoiceAndTextItemTest {

namespace {

using namespace proptreetest;
using PropTree::CPropTreeItemCombo;
using PropTree::CPropTreeItemComboBox;
using PropTree::CPropTreeItemEdit;

// Exercises the items against a live tree: a test opens a page, hands the tree an item, creates or
// activates the item's window, then reads the item's fields and the notices the page has recorded.
// The order matters, because a drop-down item can create its list window only once it is in a
// tree, and a row gets its value rectangle when the tree list is painted. A failed SetUp keeps the
// test body from running, so the tests use the page without checking it.
class Items : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.Open(300, 200)); }
    TreePage page;
};

std::vector<std::string> Entries(CComboBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetLBText(i, text);
        texts.emplace_back(text.GetString());
    }
    return texts;
}

// A number is read from the start of the text: leading blanks are skipped, reading stops at the
// first other character ("  -17x" gives -17), and text without a leading number gives 0.
TEST_F(Items, TheTextItemReadsAndWritesItsValueInEachFormat)
{
    struct Case {
        int format;
        const char* text;
        long expectedNumber;  // value format 1
    };
    auto* item = new CPropTreeItemEdit;
    page.tree.InsertItem(item);
    for (const Case c :
         {Case{CPropTreeItemEdit::ValueAsNumber, "42abc", 42}, Case{CPropTreeItemEdit::ValueAsNumber, "abc", 0},
          Case{CPropTreeItemEdit::ValueAsNumber, "  -17x", -17}}) {
        item->m_nFormat = c.format;
        item->m_sEdit = c.text;
        EXPECT_EQ(item->GetItemValue(), c.expectedNumber) << c.text;
    }
    item->m_nFormat = CPropTreeItemEdit::ValueAsNumber;
    item->SetItemValue(-5);
    EXPECT_STREQ(item->m_sEdit.GetString(), "-5");

    item->m_nFormat = CPropTreeItemEdit::ValueAsFloat;
    // A float travels by address, since an LPARAM is an integer and would cut 1.5 to 1; the text
    // format passes its string the same way.
    const float half = 1.5f;
    item->SetItemValue(reinterpret_cast<LPARAM>(&half));
    EXPECT_STREQ(item->m_sEdit.GetString(), "1.500000");
    item->m_sEdit = "none";
    EXPECT_FLOAT_EQ(*reinterpret_cast<float*>(item->GetItemValue()), 1.5f);  // keeps the previous number
    item->m_sEdit = "2.25";
    EXPECT_FLOAT_EQ(*reinterpret_cast<float*>(item->GetItemValue()), 2.25f);

    item->m_nFormat = CPropTreeItemEdit::ValueAsText;
    item->SetItemValue(reinterpret_cast<LPARAM>("name"));
    item->SetItemValue(0);  // a null text changes nothing
    EXPECT_STREQ(reinterpret_cast<const char*>(item->GetItemValue()), "name");
}

TEST_F(Items, TheTextItemCommitsOnReturnAndOnUpMovesTheFocus)
{
    auto* above = new CPropTreeItemEdit;
    above->SetLabelText("above");
    page.tree.InsertItem(above);
    auto* item = new CPropTreeItemEdit;
    item->m_bPassword = TRUE;
    item->m_sEdit = "abc";
    InsertAndActivate(page.tree, item, "secret");
    ASSERT_TRUE(item->IsWindowVisible());
    EXPECT_EQ(item->GetPasswordChar(), '*');

    item->SetWindowText("typed");
    KeyClick(item->m_hWnd, VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return page.Count(PTN_ITEMCHANGED, item) >= 1; }));
    EXPECT_STREQ(item->m_sEdit.GetString(), "typed");
    EXPECT_FALSE(item->IsWindowVisible());

    // Return has hidden the field, so it is activated again before the next key.
    item->Activate();
    Pump();
    KeyClick(item->m_hWnd, VK_UP);
    ASSERT_TRUE(PumpUntil([&] { return page.tree.GetFocusedItem() == above; }));
}

// Both bounds are inclusive and count the strings fed, not the entries kept. With 2..3, "a" and
// "b" (0 and 1) and "e" (4) are dropped, leaving "c" and "d". Placeholders then fill up to the
// upper bound, so 0..4 with two strings gains <2> to <4>, while the upper bound 0xFFFFFFFF adds
// none.
TEST_F(Items, TheIndexRangeListTakesItsRangeAndFillsPlaceholders)
{
    struct Case {
        DWORD first, last;
        std::vector<const char*> fed;
        std::vector<std::string> afterFeeding;
        std::vector<std::string> afterPlaceholders;
    };
    const Case cases[] = {
        {2, 3, {"a", "b", "c", "d", "e"}, {"c", "d"}, {"c", "d"}},
        {0, 4, {"a", "b"}, {"a", "b"}, {"a", "b", "<2>", "<3>", "<4>"}},
        {0, 0xFFFFFFFFu, {"a", "b", "c"}, {"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        auto* item = new CPropTreeItemCombo(c.first, c.last);
        page.tree.InsertItem(item);
        ASSERT_TRUE(item->CreateComboBox());
        for (const char* text : c.fed)
            item->AddString(text);
        EXPECT_EQ(Entries(*item), c.afterFeeding);
        item->AddPlaceholders();
        EXPECT_EQ(Entries(*item), c.afterPlaceholders);
        // Item data is the index within the range, not the list position: for 2..3 the entries
        // carry 2 and 3.
        for (int i = 0; i < item->GetCount(); ++i)
            EXPECT_EQ(static_cast<CComboBox*>(item)->GetItemData(i), c.first + static_cast<DWORD>(i));
    }
    auto* ranged = new CPropTreeItemCombo(2, 3);
    page.tree.InsertItem(ranged);
    ranged->CreateComboBox();
    for (const char* text : {"a", "b", "c", "d", "e"})
        ranged->AddString(text);
    // The argument is a range index too: 3 in the range 2..3 is list position 1, which is what
    // GetCurSel returns.
    ranged->SetCurSel(3);
    EXPECT_EQ(ranged->GetCurSel(), 1);
    EXPECT_EQ(ranged->m_lValue, 3);
    EXPECT_EQ(ranged->GetCurSelData(), 3u);
}

TEST_F(Items, AStepWithThePointerOutsideWrapsToTheFirstEntryAndNotifies)
{
    auto* item = new CPropTreeItemCombo(0, 0xFFFFFFFFu);
    item->SetLabelText("choice");
    page.tree.InsertItem(item);
    ASSERT_TRUE(item->CreateComboBox());
    for (const char* text : {"PASSIVE", "ACTIVE"})
        item->AddString(text);
    item->SetCurSel(1);
    page.tree.GetList()->PaintNow();
    Pump();
    // The pointer rests at a point outside the field (the offscreen desktop's corner far away).
    item->OnIncrement();
    Pump();
    // From entry 1 of two, a forward step wraps to 0; the step back below wraps to 1 again.
    EXPECT_EQ(item->m_nSelection, 0);
    EXPECT_EQ(item->m_lValue, 0);
    // Exactly one notice also shows that SetCurSel above sent none.
    EXPECT_EQ(page.Count(PTN_ITEMCHANGED, item), 1u);
    item->OnDecrement();
    EXPECT_EQ(item->m_lValue, 1);
}

TEST_F(Items, AnUpKeyWithoutRepeatCountScrollsTheListInsteadOfMovingTheFocus)
{
    // The filler rows make the content taller than the page, so that the list has room to scroll.
    for (int i = 0; i < 15; ++i) {
        auto* filler = new PropTree::CPropTreeItemStatic;
        filler->SetLabelText("filler");
        page.tree.InsertItem(filler);
    }
    auto* item = new CPropTreeItemCombo(0, 0xFFFFFFFFu);
    item->SetLabelText("choice");
    page.tree.InsertItem(item);
    ASSERT_TRUE(item->CreateComboBox());
    item->AddString("one");
    page.tree.GetList()->UpdateScrollbar();
    // Starting two lines down leaves a full line to scroll up before the top would stop the
    // movement.
    page.tree.GetList()->ScrollTo(2 * PropTree::CPropTreeList::kScrollLine);
    page.tree.SetFocusedItem(item);
    const LONG offset = page.tree.GetOrigin().y;

    // The low word of lParam is the repeat count. With 0 the item commits, which gives the one
    // notice, and scrolls the list itself, so the results can be checked without pumping.
    item->SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(page.tree.GetOrigin().y, offset - PropTree::CPropTreeList::kScrollLine);
    EXPECT_EQ(page.tree.GetFocusedItem(), item);
    EXPECT_EQ(page.Count(PTN_ITEMCHANGED, item), 1u);

    // With a count of 1 the key is posted to the tree list instead, and the focus moves only once
    // that message has been pumped.
    item->SendMessage(WM_KEYDOWN, VK_UP, 1);
    ASSERT_TRUE(PumpUntil([&] { return page.tree.GetFocusedItem() != item; }));
}

// Records the owner-filled list's events.
class Owner : public PropTree::CIFPropTreeItemComboBoxEvents {
public:
    void OnAddStringsComboBox(int id, CComboBox* list) override
    {
        filled.push_back(id);
        // Filling only an empty list keeps a second request from doubling the entries; each
        // request is recorded either way.
        if (list->GetCount() == 0) {
            for (const char* text : {"CHANGE", "first", "second"}) {
                const int index = list->AddString(text);
                list->SetItemData(index, static_cast<DWORD_PTR>(index));
            }
        }
    }
    void OnCommitted(int id, LONGLONG data) override { committed.emplace_back(id, data); }
    std::vector<int> filled;
    std::vector<std::pair<int, LONGLONG>> committed;
};

TEST_F(Items, TheOwnerFilledListAsksItsOwnerOnActivationAndTellsEveryCommit)
{
    Owner owner;
    auto* group = new PropTree::CPropTreeItemStatic;
    group->SetLabelText("group");
    page.tree.InsertItem(group);
    auto* item = new CPropTreeItemComboBox(7, TRUE);
    item->m_pEvents = &owner;
    item->SetLabelText("node");
    page.tree.InsertItem(item, group);
    // The item is a child row, so its group has to be open before the painting below can reach it.
    group->Expand();
    ASSERT_TRUE(item->CreateComboBox());
    page.tree.GetList()->PaintNow();
    Pump();

    item->Activate();
    // One request in total: creating the window and painting the list did not ask the owner, only
    // the activation did.
    EXPECT_EQ(owner.filled, std::vector<int>{7});
    item->SetCurSel(2);
    item->Commit();
    ASSERT_EQ(owner.committed.size(), 1u);
    EXPECT_EQ(owner.committed[0], std::make_pair(7, LONGLONG{2}));
    EXPECT_EQ(item->m_nSelection, 2);
    EXPECT_FALSE(item->IsWindowVisible());

    // The value is matched against item data, here equal to the index, and moves only the list's
    // selection.
    item->SetItemValue(1);
    EXPECT_EQ(item->GetCurSel(), 1);
    EXPECT_EQ(item->m_nSelection, 2);  // a refresh does not change the committed entry
}

// The height comes from the constructor argument alone, so these items need neither a tree nor a
// window.
TEST_F(Items, AStaticRowOfHeightTwentyEightIsTallerThanAnOrdinaryRow)
{
    PropTree::CPropTreeItemStatic tall(28);
    PropTree::CPropTreeItemStatic ordinary(21);
    EXPECT_EQ(tall.GetHeight(), 28);
    EXPECT_EQ(ordinary.GetHeight(), 21);
}

}  // namespace

}  // namespace ChoiceAndTextItemTest
