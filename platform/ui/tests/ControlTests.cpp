// Controls as Qt widgets: user actions on the widgets notify the parent with WM_COMMAND and
// WM_NOTIFY (the right codes, ids and records), and the classes' methods and messages work
// on the widgets.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TreeCtrl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace ControlTests {

using namespace uitest;

namespace {

// What a notification said, copied while its record was valid.
struct Note {
    // Note records are built from braced lists, so the order of code, id and from must stay as it
    // is: both the WM_COMMAND and the WM_NOTIFY branch fill these three by position and leave the
    // rest at their defaults.
    UINT code;
    UINT_PTR id;
    HWND from;
    // The meaning depends on the code: a row for list notifications and for NM_CLICK from control
    // 40, but the new item's lParam for tree selections. It stays -1 for other codes.
    int item = -1;
    // The two states are filled from NMLISTVIEW for the three list codes; elsewhere they stay 0,
    // so a test on their bits says nothing about other controls.
    UINT oldState = 0;
    UINT newState = 0;
    int delta = 0;
};

// Gives each test a visible parent window that sorts what its controls report into commands and
// notes. Tests create their controls as locals on that parent, act on them through the class or
// the Qt widget, and compare the lists. Nothing clears the lists within a test except the test
// itself, so counts add up from the start of the test or from its last clear().
class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("Controls", CRect(0, 0, 500, 400)));
        // The handler is set after the window exists, so nothing sent during creation lands in the
        // lists. Returning false leaves the message to the normal handling; returning true makes
        // result the answer the control gets.
        parent.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (message == WM_COMMAND) {
                // WM_COMMAND packs the notification code into the high word and the control id
                // into the low word of wParam, with the control's handle in lParam. A click on
                // button 11 is stored as {BN_CLICKED, 11, its handle}.
                commands.push_back({HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam)});
                return false;
            }
            if (message != WM_NOTIFY)
                return false;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            Note note{header->code, header->idFrom, header->hwndFrom};
            // The code decides which larger record lies behind the NMHDR, so a cast is made only
            // after the code is known. A new code with a record of its own needs its own branch
            // here.
            if (header->code == LVN_ITEMCHANGED || header->code == LVN_INSERTITEM || header->code == LVN_DELETEITEM) {
                const auto* list = reinterpret_cast<const NMLISTVIEW*>(lParam);
                note.item = list->iItem;
                note.oldState = list->uOldState;
                note.newState = list->uNewState;
            } else if (header->code == TVN_SELCHANGING || header->code == TVN_SELCHANGED) {
                const auto* tree = reinterpret_cast<const NMTREEVIEW*>(lParam);
                // A tree item has no row number, so the item is identified by the value the test
                // stored with SetItemData. Spindle carries 2, which makes its selection arrive as
                // item 2.
                note.item = static_cast<int>(tree->itemNew.lParam);
            } else if (header->code == UDN_DELTAPOS) {
                note.delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
            } else if (header->code == NM_CLICK && header->idFrom == 40) {
                // Many controls send NM_CLICK, some with a bare NMHDR. The record is read as
                // NMITEMACTIVATE for id 40 alone, the id that the list control test uses; another
                // list under a different id would keep item at -1.
                note.item = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
            }
            // Stored before the veto is looked at, so a refused notification is counted as well.
            // The tab test relies on this when it expects two TCN_SELCHANGING for one refused and
            // one accepted click.
            notes.push_back(note);
            // For the notifications that ask first, TVN_SELCHANGING, TCN_SELCHANGING and
            // UDN_DELTAPOS, an answer of TRUE forbids the change.
            if (veto && header->code == *veto) {
                result = TRUE;
                return true;
            }
            return false;
        };
    }
    void TearDown() override
    {
        // Destroyed here, while the fixture is whole: members go in reverse order of declaration,
        // so commands and notes would already be gone when parent's destructor runs, and the
        // handler writes to both.
        parent.DestroyWindow();
        Pump();
    }

    // Returns copies in the order of arrival, so front() is the earliest and back() the latest,
    // and the result stays usable after notes.clear().
    std::vector<Note> NotesWith(UINT code) const
    {
        std::vector<Note> matching;
        for (const Note& note : notes)
            if (note.code == code)
                matching.push_back(note);
        return matching;
    }
    // Matches both code and id, so controls that share the parent do not disturb each other's
    // counts.
    size_t CommandsWith(UINT code, UINT id) const
    {
        size_t count = 0;
        for (const Note& c : commands)
            count += (c.code == code && c.id == id) ? 1 : 0;
        return count;
    }

    RecordingWnd parent;
    std::vector<Note> commands;
    std::vector<Note> notes;
    // Empty means that nothing is refused. Tests set it just before the action to be refused and
    // reset() it before repeating the action.
    std::optional<UINT> veto;  // a notification code the parent refuses
};

TEST_F(Controls, ButtonsNotifyClicksAndKeepTheirCheckState)
{
    CButton push;
    CButton check;
    CButton manual;
    ASSERT_TRUE(push.Create("&Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 35), &parent, 11));
    ASSERT_TRUE(check.Create("Auto", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 40, 120, 60), &parent, 12));
    ASSERT_TRUE(manual.Create("Manual", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, CRect(10, 70, 120, 90), &parent, 13));
    Pump();

    Click(push.m_hWnd, POINT{10, 10});
    EXPECT_EQ(CommandsWith(BN_CLICKED, 11), 1u);
    // A plain push button reports its click but has no check state to change.
    EXPECT_EQ(push.GetCheck(), BST_UNCHECKED);

    Click(check.m_hWnd, POINT{5, 5});
    EXPECT_EQ(CommandsWith(BN_CLICKED, 12), 1u);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // Reads the same state through the parent by id, which proves that the dialog functions find
    // the control and agree with its own GetCheck.
    EXPECT_EQ(::IsDlgButtonChecked(parent.m_hWnd, 12), static_cast<UINT>(BST_CHECKED));

    // A manual check box notifies but keeps its state until the program sets it.
    Click(manual.m_hWnd, POINT{5, 5});
    EXPECT_EQ(CommandsWith(BN_CLICKED, 13), 1u);
    EXPECT_EQ(manual.GetCheck(), BST_UNCHECKED);
    ::CheckDlgButton(parent.m_hWnd, 13, BST_CHECKED);
    EXPECT_EQ(manual.GetCheck(), BST_CHECKED);
    // Asks the Qt widget itself, since a state kept apart from the widget would pass GetCheck and
    // still show the wrong picture.
    EXPECT_TRUE(static_cast<QAbstractButton*>(WidgetOf(manual.m_hWnd))->isChecked());
}

TEST_F(Controls, AutoRadioButtonsAreExclusiveWithinTheirGroupOnly)
{
    CButton radios[4];
    // WS_GROUP opens a group that runs in creation order up to the next control with WS_GROUP. Ids
    // 21 and 22 form the first group, 23 and 24 the second, so the order of the Create calls
    // matters.
    const DWORD first = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP;
    const DWORD next = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    ASSERT_TRUE(radios[0].Create("A1", first, CRect(10, 10, 100, 30), &parent, 21));
    ASSERT_TRUE(radios[1].Create("A2", next, CRect(10, 35, 100, 55), &parent, 22));
    ASSERT_TRUE(radios[2].Create("B1", first, CRect(10, 60, 100, 80), &parent, 23));
    ASSERT_TRUE(radios[3].Create("B2", next, CRect(10, 85, 100, 105), &parent, 24));
    Pump();
    // B1 is chosen first on purpose of the check below: the two later clicks in the A group would
    // clear it if exclusion reached across groups. A1 then A2 shows the exclusion inside one
    // group.
    Click(radios[2].m_hWnd, POINT{5, 5});
    Click(radios[0].m_hWnd, POINT{5, 5});
    Click(radios[1].m_hWnd, POINT{5, 5});
    EXPECT_EQ(radios[0].GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(radios[1].GetCheck(), BST_CHECKED);
    EXPECT_EQ(radios[2].GetCheck(), BST_CHECKED);  // the other group keeps its choice
    EXPECT_EQ(radios[3].GetCheck(), BST_UNCHECKED);
    // Searches the ids 21 to 22 and returns the id of the checked button, not its index.
    EXPECT_EQ(parent.GetCheckedRadioButton(21, 22), 22);
}

TEST_F(Controls, EditReportsChangesAndWorksOnItsText)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 32), &parent, 31));
    Pump();
    TypeText(edit.m_hWnd, "abc");
    // Each typed character is a change of its own, so "abc" gives three notifications.
    EXPECT_EQ(CommandsWith(EN_CHANGE, 31), 3u);
    EXPECT_TRUE(edit.GetModify());
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "abc");

    commands.clear();
    edit.SetWindowText("12345");  // the program's text changes too, as on Windows
    EXPECT_EQ(CommandsWith(EN_CHANGE, 31), 1u);
    // Setting the text from the program clears the modified flag that the typing had set, although
    // EN_CHANGE is sent in both cases.
    EXPECT_FALSE(edit.GetModify());
    // The end is exclusive: 1 to 3 in "12345" selects "23", which ReplaceSel turns into "1xy45".
    edit.SetSel(1, 3);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    edit.ReplaceSel("xy");
    edit.GetWindowText(text);
    EXPECT_EQ(text, "1xy45");
    // The text has five characters at this point, so just one of the four typed z fits under the
    // limit of 6.
    edit.LimitText(6);
    TypeText(edit.m_hWnd, "zzzz");
    EXPECT_EQ(edit.GetWindowTextLength(), 6);

    // A read-only edit takes no typing.
    edit.SetReadOnly(TRUE);
    // Read-only stops the user, not the program: SetWindowText still replaces the text, and the
    // typed q that follows must leave it alone.
    edit.SetWindowText("fixed");
    TypeText(edit.m_hWnd, "q");
    edit.GetWindowText(text);
    EXPECT_EQ(text, "fixed");
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
}

TEST_F(Controls, ComboBoxKeepsItemsDataAndReportsTheUsersChoice)
{
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 150, 200), &parent, 41));
    Pump();
    CRect rect;
    combo.GetWindowRect(&rect);
    EXPECT_LT(rect.Height(), 40);  // the field; the rest of the height is the list's
    // AddString returns the index at which the item landed, which in a sorted box need not be the
    // end. "apple" goes in at 0 and moves "Pear" to 1, then "Zucchini" lands at 2.
    EXPECT_EQ(combo.AddString("Pear"), 0);
    EXPECT_EQ(combo.AddString("apple"), 0);  // sorted without regard to case
    EXPECT_EQ(combo.AddString("Zucchini"), 2);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // Index 1 is "Pear" after the sorting. Indexes taken before a later AddString can point to
    // another item in a sorted box.
    combo.SetItemData(1, 0xBEEF);
    EXPECT_EQ(combo.GetItemData(1), 0xBEEFu);
    // A start of -1 searches from the first item. The exact search wants the whole text and
    // FindString a beginning, both regardless of case: "PEAR" finds 1, "zu" finds 2, "Plum" gives
    // CB_ERR.
    EXPECT_EQ(combo.FindStringExact(-1, "PEAR"), 1);
    EXPECT_EQ(combo.FindString(-1, "zu"), 2);
    EXPECT_EQ(combo.FindStringExact(-1, "Plum"), CB_ERR);

    EXPECT_EQ(combo.SetCurSel(0), 0);
    EXPECT_TRUE(commands.empty());  // the program's choice is not announced
    // The arrow key stands for the user: it moves the selection from 0 to 1 and, unlike SetCurSel,
    // sends one CBN_SELCHANGE.
    KeyClick(combo.m_hWnd, Qt::Key_Down);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(CommandsWith(CBN_SELCHANGE, 41), 1u);
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    EXPECT_EQ(text, "Pear");
    // DeleteString returns how many items are left, here 3 - 1 = 2.
    EXPECT_EQ(combo.DeleteString(0), 2);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
}

TEST_F(Controls, ComboBoxListOpensInTheFieldsFont)
{
    CFont big;  // the fonts outlive the window that uses them
    ASSERT_TRUE(big.CreatePointFont(200, "Arial"));
    CFont small;
    ASSERT_TRUE(small.CreatePointFont(80, "Arial"));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 200), &parent, 42));
    for (const char* text : {"one", "two", "three"})
        combo.AddString(text);
    combo.SetFont(&big);
    Pump();
    auto* widget = qobject_cast<QComboBox*>(WidgetOf(combo.m_hWnd));
    ASSERT_NE(widget, nullptr);
    // The list is made when it first opens (most lists of a page never do).
    EXPECT_EQ(widget->findChild<QAbstractItemView*>(), nullptr);
    combo.ShowDropDown(TRUE);
    Pump();
    EXPECT_EQ(CommandsWith(CBN_DROPDOWN, 42), 1u);
    EXPECT_TRUE(combo.GetDroppedState());
    ASSERT_NE(widget->findChild<QAbstractItemView*>(), nullptr);
    // The big font was set before the list existed, so this shows that the list picks up the
    // field's font when it is made.
    EXPECT_EQ(widget->view()->font(), widget->font());
    EXPECT_EQ(widget->view()->model()->rowCount(), 3);
    combo.ShowDropDown(FALSE);
    Pump();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(CommandsWith(CBN_CLOSEUP, 42), 1u);
    // A font set while the list exists goes to the list too.
    combo.SetFont(&small);
    EXPECT_EQ(widget->view()->font(), widget->font());
    combo.DestroyWindow();
}

TEST_F(Controls, ListBoxReportsSelectionChangesWithLbsNotify)
{
    CListBox list;
    // Without LBS_NOTIFY a list box does not tell its parent about selection changes, and the
    // counts below would stay 0.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(10, 10, 150, 150), &parent, 51));
    Pump();
    for (const char* text : {"one", "two", "three"})
        list.AddString(text);
    auto* widget = static_cast<QListWidget*>(WidgetOf(list.m_hWnd));
    // visualItemRect gives viewport coordinates, so the clicks must go to the viewport and not to
    // the list widget itself.
    const QRect second = widget->visualItemRect(widget->item(1));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(CommandsWith(LBN_SELCHANGE, 51), 1u);
    list.SetCurSel(2);
    // Still one: a selection set by the program is not reported.
    EXPECT_EQ(CommandsWith(LBN_SELCHANGE, 51), 1u);
    // A click on the item that already is the selection (set by the program or by a click before)
    // reports it as well, as on Windows; each click once.
    const QRect third = widget->visualItemRect(widget->item(2));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(CommandsWith(LBN_SELCHANGE, 51), 2u);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(list.GetCurSel(), 1);
    // Two from before plus one for each of the two clicks on the second item, the latter of which
    // hits the item that is already selected.
    EXPECT_EQ(CommandsWith(LBN_SELCHANGE, 51), 4u);
    CString text;
    list.GetText(2, text);
    EXPECT_EQ(text, "three");
}

TEST_F(Controls, ListCtrlReportsItemStateChangesAndClicks)
{
    CListCtrl list;
    // The id must be 40, because the fixture reads the clicked row out of NM_CLICK for that id
    // alone.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, CRect(10, 10, 300, 200),
                            &parent, 40));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    Pump();
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 100), 0);
    EXPECT_EQ(list.InsertColumn(1, "Value", LVCFMT_RIGHT, 80), 1);
    for (int i = 0; i < 3; ++i) {
        // The returned index is used for the subitem and the data, so these follow the row to
        // wherever it was inserted. Row 2 ends up as "item 2", "20" and data 102.
        const int item = list.InsertItem(i, ("item " + std::to_string(i)).c_str());
        list.SetItemText(item, 1, std::to_string(i * 10).c_str());
        list.SetItemData(item, 100 + i);
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(2, 1), "20");
    EXPECT_EQ(list.GetItemData(1), 101u);
    EXPECT_EQ(NotesWith(LVN_INSERTITEM).size(), 3u);

    notes.clear();
    // The second argument gives the new bits and the third says which bits may change; a state bit
    // missing from the mask is left as it was.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    std::vector<Note> changes = NotesWith(LVN_ITEMCHANGED);
    ASSERT_FALSE(changes.empty());
    // Selection and focus may be reported in one notification or several, so the test looks at the
    // last one instead of counting them.
    EXPECT_EQ(changes.back().item, 1);
    EXPECT_TRUE(changes.back().newState & LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);

    // The user clicks the third row: the second loses, the third gains, then NM_CLICK.
    notes.clear();
    auto* table = static_cast<QTableWidget*>(WidgetOf(list.m_hWnd));
    const QRect third = table->visualRect(table->model()->index(2, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    changes = NotesWith(LVN_ITEMCHANGED);
    // At least two, one for the row that loses the selection and one for the row that gains it;
    // further changes, such as focus, are allowed. The loss has to come first, with LVIS_SELECTED
    // in the old state and not in the new one.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.front().item, 1);
    EXPECT_TRUE(changes.front().oldState & LVIS_SELECTED);
    EXPECT_FALSE(changes.front().newState & LVIS_SELECTED);
    bool thirdSelected = false;
    for (const Note& note : changes)
        thirdSelected = thirdSelected || (note.item == 2 && (note.newState & LVIS_SELECTED));
    EXPECT_TRUE(thirdSelected);
    const std::vector<Note> clicks = NotesWith(NM_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, 2);
    EXPECT_EQ(clicks[0].id, 40u);

    // The position walks over the selected rows: each GetNextSelectedItem returns a row and moves
    // on, and after the last row the position becomes null.
    POSITION position = list.GetFirstSelectedItemPosition();
    EXPECT_EQ(list.GetNextSelectedItem(position), 2);
    EXPECT_EQ(position, nullptr);

    notes.clear();
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(NotesWith(LVN_DELETEITEM).size(), 1u);
    EXPECT_EQ(list.GetItemCount(), 2);
    // The rows behind a deleted one move up, so the former row 1 is now row 0.
    EXPECT_EQ(list.GetItemText(0, 0), "item 1");
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(Controls, TreeCtrlBuildsAHierarchyAndLetsTheParentRefuseASelection)
{
    CTreeCtrl tree;
    ASSERT_TRUE(
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(10, 10, 250, 250), &parent, 60));
    Pump();
    const HTREEITEM root = tree.InsertItem("Machine");
    const HTREEITEM spindle = tree.InsertItem("Spindle", root);
    const HTREEITEM axis = tree.InsertItem("Axis", root);
    // TVI_FIRST puts this item before the existing children although it is inserted last. The
    // order under root becomes First, Spindle, Axis, which the sibling checks follow to the null
    // after Axis.
    const HTREEITEM first = tree.InsertItem("First", root, TVI_FIRST);
    tree.SetItemData(spindle, 2);
    tree.SetItemData(axis, 3);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(root), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), spindle);
    EXPECT_EQ(tree.GetNextSiblingItem(axis), nullptr);
    EXPECT_EQ(tree.GetParentItem(axis), root);
    EXPECT_EQ(tree.GetItemText(axis), "Axis");
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_EQ(tree.GetCount(), 4u);
    // The mouse clicks further down depend on this: a child of a collapsed item has no visible
    // rectangle to click on.
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);

    ASSERT_TRUE(tree.SelectItem(spindle));
    // A tree reports the program's selection too, unlike the tab control and the combo box in this
    // suite.
    ASSERT_EQ(NotesWith(TVN_SELCHANGED).size(), 1u);
    EXPECT_EQ(NotesWith(TVN_SELCHANGED)[0].item, 2);
    EXPECT_EQ(tree.GetSelectedItem(), spindle);

    veto = TVN_SELCHANGING;
    // With the veto set, SelectItem returns FALSE, the old selection stays and no further
    // TVN_SELCHANGED follows.
    EXPECT_FALSE(tree.SelectItem(axis));
    EXPECT_EQ(tree.GetSelectedItem(), spindle);
    EXPECT_EQ(NotesWith(TVN_SELCHANGED).size(), 1u);

    // The user's choice can be refused too.
    auto* widget = static_cast<QTreeWidget*>(WidgetOf(tree.m_hWnd));
    // Relies on an HTREEITEM being the address of the QTreeWidgetItem. If the handles ever become
    // something else, this cast has to change with them.
    const QRect axisRow = widget->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(axis));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, axisRow.center());
    EXPECT_EQ(tree.GetSelectedItem(), spindle);
    veto.reset();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, Qt::NoModifier, axisRow.center());
    EXPECT_EQ(tree.GetSelectedItem(), axis);
    EXPECT_EQ(NotesWith(TVN_SELCHANGED).back().item, 3);

    // Deleting the root takes its three children along, so the count drops from 4 to 0.
    EXPECT_TRUE(tree.DeleteItem(root));
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetItemText(axis), "");  // the handle is dead and fails cleanly
}

TEST_F(Controls, TabCtrlAnnouncesTheUsersTabChangeButNotTheProgramsOnes)
{
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 210), &parent, 70));
    Pump();
    tab.InsertItem(0, "General");
    tab.InsertItem(1, "Limits");
    tab.InsertItem(2, "Sensors");
    EXPECT_EQ(tab.GetItemCount(), 3);
    EXPECT_EQ(tab.GetCurSel(), 0);
    // SetCurSel returns the tab that was selected before, here 0, the first tab, which became
    // current without a call.
    EXPECT_EQ(tab.SetCurSel(2), 0);
    EXPECT_TRUE(notes.empty());

    auto* bar = WidgetOf(tab.m_hWnd)->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    veto = TCN_SELCHANGING;
    // The veto holds for this click, so tab 2 stays selected. The same click after reset() goes
    // through and gives the one TCN_SELCHANGE.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(tab.GetCurSel(), 2);
    veto.reset();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(tab.GetCurSel(), 1);
    EXPECT_EQ(NotesWith(TCN_SELCHANGE).size(), 1u);
    EXPECT_EQ(NotesWith(TCN_SELCHANGING).size(), 2u);

    // The display area lies below the tabs, inside the frame; the larger rectangle comes back.
    CRect area(0, 0, 300, 200);
    // FALSE turns the rectangle of the whole control into the display area, TRUE does the reverse.
    // The two must undo each other exactly, which the last comparison checks.
    tab.AdjustRect(FALSE, &area);
    EXPECT_GT(area.top, 10);
    EXPECT_LT(area.Width(), 300);
    tab.AdjustRect(TRUE, &area);
    EXPECT_EQ(area, CRect(0, 0, 300, 200));
}

// A tab control whose class draws its owner-drawn tabs: blue, the selected one red.
class ColouredTabs : public CTabCtrl {
public:
    // Reached when the parent leaves WM_DRAWITEM unanswered. The fill covers the whole item
    // rectangle, so the test can sample its centre without meeting a label.
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        drawn.emplace_back(item->itemID, item->itemState);
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem,
                                                  (item->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
    std::vector<std::pair<UINT, UINT>> drawn;  // item, state
};

TEST_F(Controls, OwnerDrawnTabsAreDrawnByTheParentOrElseByTheControlsClass)
{
    ColouredTabs tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, CRect(10, 10, 310, 210), &parent, 71));
    tab.ModifyStyle(0, TCS_OWNERDRAWFIXED);  // set after creation, as a class's Create does
    tab.InsertItem(0, "General");
    tab.InsertItem(1, "Limits");
    tab.SetCurSel(1);
    CRect first;
    CRect second;
    ASSERT_TRUE(tab.GetItemRect(0, &first));
    ASSERT_TRUE(tab.GetItemRect(1, &second));
    // The control is 200 high, so a tab whose top lies below 100 cannot be on the upper edge.
    ASSERT_GT(first.top, 100) << "the tabs lie along the bottom edge";
    Pump();
    platform::ImageData picture = Picture(tab.m_hWnd);
    ASSERT_EQ(picture.width, 300);
    EXPECT_EQ(picture.Pixel(first.CenterPoint().x, first.CenterPoint().y), RGB(0, 0, 255));
    EXPECT_EQ(picture.Pixel(second.CenterPoint().x, second.CenterPoint().y), RGB(255, 0, 0));
    // The tabs may be painted several times and in any order, so the test searches for the item
    // and state pair instead of comparing the whole list.
    EXPECT_NE(std::find(tab.drawn.begin(), tab.drawn.end(), std::make_pair(1u, ODS_SELECTED)), tab.drawn.end());
    EXPECT_NE(std::find(tab.drawn.begin(), tab.drawn.end(), std::make_pair(0u, 0u)), tab.drawn.end());

    // A parent that draws the items itself gets the record with the control's id and rectangle.
    std::vector<DRAWITEMSTRUCT> records;
    // Replaces the fixture's handler, so notes and commands receive nothing more for the rest of
    // this test.
    parent.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_DRAWITEM)
            return false;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(wParam, 71u);
        // Copied, because the structure behind lParam is valid just for the duration of the
        // message.
        records.push_back(*item);
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(0, 255, 0));
        // Answering TRUE marks the item as drawn. The control's own DrawItem must then stay out of
        // it, which the empty drawn list confirms.
        result = TRUE;
        return true;
    };
    tab.drawn.clear();
    picture = Picture(tab.m_hWnd);
    EXPECT_TRUE(tab.drawn.empty());
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().CtlType, ODT_TAB);
    EXPECT_EQ(records.front().hwndItem, tab.m_hWnd);
    EXPECT_EQ(picture.Pixel(first.CenterPoint().x, first.CenterPoint().y), RGB(0, 255, 0));
    for (const DRAWITEMSTRUCT& record : records) {
        const CRect drawnRect(record.rcItem);
        // Checks the centre of each reported rectangle and not its edges, so the record may differ
        // slightly from GetItemRect but must belong to the right tab.
        EXPECT_TRUE((record.itemID == 0 ? first : second).PtInRect(drawnRect.CenterPoint())) << record.itemID;
    }
}

TEST_F(Controls, SpinButtonAsksBeforeStepsAndShowsThePositionInItsBuddy)
{
    CEdit buddy;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &parent, 81));
    ASSERT_TRUE(
        spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 22), &parent, 82));
    // Attaching the buddy places the spin at its right side (UDS_ALIGNRIGHT) and narrows it.
    // UDS_SETBUDDYINT then writes each position into it as text, so the buddy has to be set before
    // SetPos32(9) for "9" to appear.
    spin.SetBuddy(&buddy);
    spin.SetRange32(0, 10);
    spin.SetPos32(9);
    CString text;
    buddy.GetWindowText(text);
    EXPECT_EQ(text, "9");
    CRect buddyRect;
    buddy.GetWindowRect(&buddyRect);
    EXPECT_EQ(buddyRect.Width(), 100 - 16);  // the spin took its width out of the buddy

    auto buttons = WidgetOf(spin.m_hWnd)->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The two arrows are told apart by their type, so the test does not depend on the order in
    // which findChildren returns them.
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    // Empties the messages recorded by the window, not the fixture's notes. The single
    // UDN_DELTAPOS expected below therefore also shows that SetPos32(9) sent none.
    parent.Clear();
    QTest::mouseClick(up, Qt::LeftButton);
    ASSERT_EQ(NotesWith(UDN_DELTAPOS).size(), 1u);
    EXPECT_EQ(NotesWith(UDN_DELTAPOS)[0].delta, 1);
    EXPECT_EQ(spin.GetPos32(), 10);
    const std::vector<Seen> scrolls = parent.Of(WM_VSCROLL);
    ASSERT_FALSE(scrolls.empty());
    // An up-down reports its new position with WM_VSCROLL: the code in the low word, the position
    // (9 + 1 = 10) in the high word and the spin's handle in lParam.
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(scrolls[0].wParam), 10);
    EXPECT_EQ(reinterpret_cast<HWND>(scrolls[0].lParam), spin.m_hWnd);
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(spin.GetPos32(), 10);  // stays at the upper end without UDS_WRAP

    veto = UDN_DELTAPOS;
    spin.SetPos32(5);
    QTest::mouseClick(up, Qt::LeftButton);
    // UDN_DELTAPOS comes before the step, so a refusal keeps the position at 5.
    EXPECT_EQ(spin.GetPos32(), 5);
}

// A program posts button presses to an up-down (an auto-repeat step of its owner): a press in
// the upper half steps up, one at the bottom edge steps down, both wrap with UDS_WRAP; a real
// pointer click on an arrow still steps once.
TEST_F(Controls, SpinButtonStepsOnPostedButtonPressesByTheHalfUnderThePoint)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_WRAP, CRect(0, 0, 15, 20), &parent, 83));
    spin.SetRange32(1, 8);
    spin.SetPos32(8);
    parent.Clear();
    struct Case {
        int y;
        int delta;
        int position;
    };
    // Each case starts where the one before ended. From 8 in the range 1 to 8, up wraps to 1, down
    // wraps back to 8, and down again gives 7. The control is 20 high, so y = 20 lies just past
    // its last row and must still count as the lower half.
    for (const Case c : {Case{0, 1, 1}, Case{20, -1, 8}, Case{19, -1, 7}}) {
        const size_t before = NotesWith(UDN_DELTAPOS).size();
        spin.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, c.y));
        spin.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, c.y));
        // Posted messages are handled when the queue runs, so the test pumps until one more
        // notification has arrived than before this press.
        ASSERT_TRUE(PumpUntil([&] { return NotesWith(UDN_DELTAPOS).size() == before + 1; }));
        EXPECT_EQ(NotesWith(UDN_DELTAPOS).back().delta, c.delta);
        EXPECT_EQ(spin.GetPos32(), c.position);
    }
    auto buttons = WidgetOf(spin.m_hWnd)->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    QToolButton* up = buttons[0]->arrowType() == Qt::UpArrow ? buttons[0] : buttons[1];
    const size_t before = NotesWith(UDN_DELTAPOS).size();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(NotesWith(UDN_DELTAPOS).size(), before + 1);
    // The last case left 7, so one real click gives 8 without wrapping; a click handled twice
    // would have gone on to 1.
    EXPECT_EQ(spin.GetPos32(), 8);
}

TEST_F(Controls, SpinButtonStepsByTheIncrementOfItsAccelerationFromThePressOn)
{
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(0, 0, 15, 20), &parent, 84));
    spin.SetRange32(200, 20000);
    spin.SetPos32(5000);
    // The first value is the number of seconds the button must be held before the increment
    // applies. With 0 the step is 1000 from the very first press instead of 1.
    UDACCEL accel{0, 1000};
    ASSERT_TRUE(spin.SetAccel(1, &accel));
    parent.Clear();
    struct Case {
        int y;
        int position;
    };
    // Starting at 5000, two presses in the upper half give 6000 and 7000, two in the lower half
    // lead back to 5000. The range of 200 to 20000 leaves room, so no step is cut short.
    for (const Case c : {Case{0, 6000}, Case{0, 7000}, Case{19, 6000}, Case{19, 5000}}) {
        const size_t before = NotesWith(UDN_DELTAPOS).size();
        spin.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, c.y));
        spin.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, c.y));
        ASSERT_TRUE(PumpUntil([&] { return NotesWith(UDN_DELTAPOS).size() == before + 1; }));
        // Checks the size of the step alone; its direction follows from the position in the next
        // line.
        EXPECT_EQ(std::abs(NotesWith(UDN_DELTAPOS).back().delta), 1000);
        EXPECT_EQ(spin.GetPos32(), c.position);
    }
}

TEST_F(Controls, ScrollBarControlReportsToItsParentWithItsHandle)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(10, 10, 210, 27), &parent, 90));
    // The values are size, mask, minimum 0, maximum 99, page 10, position 50 and track position.
    // The page shortens the reachable range, so the scroll limit is 99 - (10 - 1) = 90.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 99, 10, 50, 0};
    bar.SetScrollInfo(&info);
    EXPECT_EQ(bar.GetScrollPos(), 50);
    EXPECT_EQ(bar.GetScrollLimit(), 90);
    parent.Clear();
    auto* widget = static_cast<QScrollBar*>(WidgetOf(bar.m_hWnd));
    // Three pixels from the right end, at half height, lies on the arrow that moves to the right,
    // which is reported as SB_LINEDOWN.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() - 3, widget->height() / 2));
    const std::vector<Seen> scrolls = parent.Of(WM_HSCROLL);
    ASSERT_GE(scrolls.size(), 1u);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(reinterpret_cast<HWND>(scrolls[0].lParam), bar.m_hWnd);
    // The bar reports the request and stays at 50. Moving it is up to the owner, who has to set
    // the new position in answer to WM_HSCROLL.
    EXPECT_EQ(bar.GetScrollPos(), 50);
}

TEST_F(Controls, SliderAndProgressKeepTheirPositions)
{
    CSliderCtrl slider;
    CProgressCtrl progress;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &parent, 91));
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 210, 70), &parent, 92));
    slider.SetRange(0, 20);
    slider.SetPos(5);
    EXPECT_EQ(slider.GetPos(), 5);
    parent.Clear();
    KeyClick(slider.m_hWnd, Qt::Key_Right);
    EXPECT_EQ(slider.GetPos(), 6);
    ASSERT_FALSE(parent.Of(WM_HSCROLL).empty());
    EXPECT_EQ(LOWORD(parent.Of(WM_HSCROLL)[0].wParam), TB_LINEDOWN);

    progress.SetRange32(0, 50);
    progress.SetStep(20);
    // StepIt returns the position before the step: 0, then 20, while the bar itself has reached
    // 40.
    EXPECT_EQ(progress.StepIt(), 0);
    EXPECT_EQ(progress.StepIt(), 20);
    EXPECT_EQ(progress.GetPos(), 40);
    progress.StepIt();  // past the end it starts over
    // 40 + 20 = 60 runs past the end of 50, and the excess of 10 is carried on from the start; the
    // bar does not stop at 50 or fall back to 0.
    EXPECT_EQ(progress.GetPos(), 10);
}

// A parent that colours its statics red through WM_CTLCOLORSTATIC.
class ColouringParent : public CWnd {
public:
    // A member, because the handler gives out just the handle: the brush has to live as long as
    // the statics are painted with it.
    CBrush red{RGB(255, 0, 0)};

protected:
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind)
    {
        // Picks out one control by kind and id. The static with id 6 falls through to the base
        // class and so serves as the comparison.
        if (kind == CTLCOLOR_STATIC && wnd->GetDlgCtrlID() == 5) {
            dc->SetTextColor(RGB(255, 255, 255));
            return red;
        }
        return CWnd::OnCtlColor(dc, wnd, kind);
    }
    DECLARE_MESSAGE_MAP()
};

// Without this map entry OnCtlColor would not be called at all, as it is an ordinary method and
// not an override.
BEGIN_MESSAGE_MAP(ColouringParent, CWnd)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(Controls, IconStaticShowsTheIconLoadedByNumber)
{
    platform::ImageData red;
    red.width = 8;
    red.height = 8;
    // Pixels are written as 0xRRGGBB, whereas a COLORREF has red in its low byte, so this value
    // corresponds to RGB(255, 0, 0) in the comparison below.
    red.pixels.assign(64, 0xFF0000u);
    platform::RegisterIconResource(31001, red);
    const HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(31001));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(31001)), icon) << "a loaded icon is shared";
    // No icon is registered under this number, so loading gives null.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(31002)), nullptr);
    CStatic arrow;
    ASSERT_TRUE(arrow.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(10, 10, 42, 42), &parent, 61));
    // SetIcon returns the icon shown before, which is null the first time. Setting null at the end
    // of the test returns the red icon by the same rule.
    EXPECT_EQ(arrow.SetIcon(icon), nullptr);
    EXPECT_EQ(arrow.GetIcon(), icon);
    Pump();
    EXPECT_EQ(Picture(arrow.m_hWnd).Pixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(reinterpret_cast<HICON>(arrow.SendMessage(STM_SETICON, 0, 0)), icon);
}

TEST_F(Controls, IconStaticLeavesTheIconsSeeThroughPixelsToWhatLiesBehind)
{
    // A blue bar on a magenta ground that the icon's mask leaves out.
    constexpr uint32_t kClear = 0xFF00FFu;
    platform::ImageData bar;
    bar.width = 16;
    bar.height = 16;
    bar.pixels.assign(256, kClear);
    // The bar covers rows 6 to 9 over the full width; the rows above and below it keep the colour
    // that the mask leaves out.
    for (int y = 6; y < 10; ++y) {
        for (int x = 0; x < 16; ++x)
            bar.pixels[static_cast<size_t>(y * 16 + x)] = 0x0000A0u;
    }
    platform::RegisterIconResource(31003, bar, kClear);
    const HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(31003));
    ASSERT_NE(icon, nullptr);
    CStatic marker;
    ASSERT_TRUE(marker.Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(10, 60, 42, 92), &parent, 62));
    marker.SetIcon(icon);
    Pump();
    const platform::ImageData shown = Picture(marker.m_hWnd);
    // The 16 x 16 icon is drawn at its own size from the top left corner of the 32 x 32 static, so
    // (4, 8) falls into the bar. Stretched to twice its size, the icon would show row 4 there,
    // which is see-through.
    EXPECT_EQ(shown.Pixel(4, 8), RGB(0, 0, 0xA0)) << "the icon's own pixels";
    // (28, 28) lies outside the icon and shows the bare ground, whatever colour that is, so the
    // comparison needs no fixed value.
    EXPECT_EQ(shown.Pixel(4, 2), shown.Pixel(28, 28)) << "a see-through pixel shows the static's ground";
    EXPECT_NE(shown.Pixel(4, 2), RGB(255, 0, 255));
    // Asked for a bitmap, a static that holds an icon hands out the bitmap of that icon.
    EXPECT_EQ(marker.SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(platform::IconBitmap(icon)));
}

TEST(ControlColours, StaticTakesItsParentsCtlColorBrush)
{
    // Uses a parent of its own instead of the fixture's, because the colour has to come from a
    // class with a message map.
    ColouringParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Colours", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 200, 100), nullptr, 0));
    CStatic coloured;
    CStatic plain;
    ASSERT_TRUE(coloured.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), &parent, 5));
    ASSERT_TRUE(plain.Create("", WS_CHILD | WS_VISIBLE, CRect(70, 10, 120, 30), &parent, 6));
    Pump();
    // (25, 10) is the centre of the 50 x 20 static. Its text is empty, so nothing but the brush
    // can show there.
    EXPECT_EQ(Picture(coloured.m_hWnd).Pixel(25, 10), RGB(255, 0, 0));
    EXPECT_EQ(Picture(plain.m_hWnd).Pixel(25, 10), GetSysColor(COLOR_3DFACE));
    parent.DestroyWindow();
}

TEST_F(Controls, MultiLineEditScrollsByLines)
{
    CEdit text;
    ASSERT_TRUE(
        text.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                    CRect(10, 10, 200, 110), &parent, 32));
    CString lines;
    for (int i = 0; i < 50; ++i)
        lines.AppendFormat("line %d\r\n", i);
    text.SetWindowText(lines);
    Pump();
    EXPECT_EQ(text.GetFirstVisibleLine(), 0);
    // LineScroll moves relative to the present top line: 0 + 10 = 10, then 10 - 4 = 6.
    EXPECT_TRUE(text.LineScroll(10));
    EXPECT_EQ(text.GetFirstVisibleLine(), 10);
    EXPECT_TRUE(text.LineScroll(-4));
    EXPECT_EQ(text.GetFirstVisibleLine(), 6);
    // Scrolling by the line count shows the last lines; the top stops where they fill the view.
    EXPECT_TRUE(text.LineScroll(text.GetLineCount()));
    // The view is 100 pixels high and shows only part of the fifty lines, so the last possible top
    // line lies well below the start but before the end. The exact number depends on the font,
    // hence the loose limits.
    EXPECT_GT(text.GetFirstVisibleLine(), 30);
    EXPECT_LT(text.GetFirstVisibleLine(), text.GetLineCount());

    CEdit single;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 120, 200, 140), &parent, 33));
    // A single-line edit has no lines to scroll and reports this with FALSE.
    EXPECT_FALSE(single.LineScroll(1));
}

}  // namespace

}  // namespace ControlTests
