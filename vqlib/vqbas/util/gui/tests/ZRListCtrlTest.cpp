// The report list on an answering parent: columns from layout texts, rows from tab
// texts with the first row selected and reported, selection kept or given up, sort column on
// header clicks, clicks on the selected row asking the parent, keys, activation and right clicks.
#include "CtrlAnswerHost.h"
#include "UtilGuiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/GdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRListCtrl.h"

#include <QAbstractScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ZRListCtrlTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr UINT kZRListId = 703;

// Measures the text in the default GUI font, which the expected widths of columns without a
// percentage are built from. The old font goes back before the context is released.
int GuiWidth(CWnd* wnd, const char* text)
{
    CClientDC dc(wnd);
    const HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    const int width = dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
    ::SelectObject(dc.GetSafeHdc(), previous);
    return width;
}

// Mouse input where the user's pointer gives it: the list's viewport under the client point.
void ListMouse(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton, bool doubleClick = false)
{
    QWidget* widget = kvtest::ui::WidgetOf(hwnd);
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    // In a helper a failed ASSERT leaves just the helper; the calling test runs on without the
    // click.
    ASSERT_NE(area, nullptr);
    QWidget* viewport = area->viewport();
    // Two steps: the client point becomes a point of the widget, then one of the viewport, which
    // receives the click and has an origin of its own.
    const QPoint at = viewport->mapFrom(widget, kvtest::ui::WidgetPoint(hwnd, client));
    if (doubleClick)
        QTest::mouseDClick(viewport, button, Qt::NoModifier, at);
    else
        QTest::mouseClick(viewport, button, Qt::NoModifier, at);
}

class ListCtrl : public ::testing::Test {
protected:
    void SetUp() override { Make(); }
    // Also called in the middle of a test to start over with a fresh list. The old window goes
    // first, so the host does not hold two children with the same id. The host's recorded
    // notifications are kept; tests clear them where it matters.
    void Make()
    {
        if (list)
            list->DestroyWindow();
        list = std::make_unique<CZRListCtrl>();
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 400, 200), &host,
                                 kZRListId));
        Pump();
    }
    void TearDown() override
    {
        list->DestroyWindow();
        Pump();
    }
    std::vector<int> Widths() const
    {
        std::vector<int> widths;
        for (int i = 0; i < list->GetColumnCount(); ++i)
            widths.push_back(list->GetColumnWidth(i));
        return widths;
    }
    // Masks out everything but the alignment, so other format flags do not disturb the comparison.
    int Format(int column) const
    {
        LVCOLUMN info{};
        info.mask = LVCF_FMT;
        list->GetColumn(column, &info);
        return info.fmt & LVCFMT_JUSTIFYMASK;
    }
    std::string Title(int column) const
    {
        char text[64] = {};
        LVCOLUMN info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = sizeof text;
        list->GetColumn(column, &info);
        return text;
    }

    // Outlives the list, being declared before it, and is shared by all lists that Make creates
    // within one test.
    CAnswerHost host{500, 300};
    std::unique_ptr<CZRListCtrl> list;
};

TEST_F(ListCtrl, ColumnsFollowTheirLayout)
{
    CRect client;
    list->GetClientRect(client);
    // The percentages below are worked out on this width: 15 of 400 is 60, 11 is 44 and 60 is 240.
    ASSERT_EQ(client.Width(), 400);
    // Columns without a percentage get the width of "WW" added to that of their text; an empty
    // column is just this wide.
    const int ww = GuiWidth(list.get(), "WW");
    // The sign before # sets the alignment: - left, + right, * or no sign centred. Titles lose the
    // sign and outer blanks. Behind percentage columns, a last column without one takes the rest:
    // A@30 is 120, so B gets 280. The first layout adds up to 388 and its last column is not
    // stretched. The lone "+#Value" is measured with its sign included.
    struct Row {
        const char* layout;
        std::vector<int> widths;
        std::vector<int> formats;
        std::vector<std::string> titles;
    } const rows[] = {
        {"-#Type@15\t-#Date@11\t-#Time@11\t-#Description@60",
         {60, 44, 44, 240},
         {LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT, LVCFMT_LEFT},
         {"Type", "Date", "Time", "Description"}},
        {"A@30\tB", {120, 280}, {LVCFMT_CENTER, LVCFMT_CENTER}, {"A", "B"}},
        {"+#Value", {ww + GuiWidth(list.get(), "+#Value")}, {LVCFMT_RIGHT}, {"Value"}},
        {"  *#Mid  @25\t\t-#Last",
         {100, ww, 400 - 100 - ww},
         {LVCFMT_CENTER, LVCFMT_CENTER, LVCFMT_LEFT},
         {"Mid", "", "Last"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        ASSERT_TRUE(list->CreateColumns(row.layout, 1, 1));
        EXPECT_EQ(Widths(), row.widths);
        for (size_t i = 0; i < row.formats.size(); ++i) {
            EXPECT_EQ(Format(static_cast<int>(i)), row.formats[i]) << i;
            EXPECT_EQ(Title(static_cast<int>(i)), row.titles[i]) << i;
        }
        // Compared for equality, so no other extended style may be set either.
        EXPECT_EQ(list->GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT));
    }
}

TEST_F(ListCtrl, TheSameLayoutAgainKeepsTheRows)
{
    const char* layout = "-#Type@15\t-#Date@11\t-#Time@11\t-#Description@60";
    ASSERT_TRUE(list->CreateColumns(layout, 1, 1));
    list->AppendItem(-1, "Info\t1.1.\t10:00\tstarted", 0);
    // FALSE means nothing was rebuilt, which is why the row is still there.
    EXPECT_FALSE(list->CreateColumns(layout, 1, 1));
    EXPECT_EQ(list->GetItemCount(), 1);
    // A different layout replaces the columns and drops the rows with them.
    EXPECT_TRUE(list->CreateColumns("A\tB", 0, 1));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetColumnCount(), 2);
    // A null layout removes all columns and still counts as a change.
    EXPECT_TRUE(list->CreateColumns(nullptr, 0, 0));
    EXPECT_EQ(list->GetColumnCount(), 0);
}

TEST_F(ListCtrl, AppendedRowsAreSplitAndTheFirstIsSelected)
{
    ASSERT_TRUE(list->CreateColumns("A\tB\tC", 1, 0));
    // The text is split at the tabs and each part loses its outer blanks.
    EXPECT_EQ(list->AppendItem(-1, " x \t y\tz ", 0), 0);
    EXPECT_EQ(std::string(list->GetItemText(0, 0).GetString()), "x");
    EXPECT_EQ(std::string(list->GetItemText(0, 1).GetString()), "y");
    EXPECT_EQ(std::string(list->GetItemText(0, 2).GetString()), "z");
    EXPECT_EQ(list->GetItemData(0), 0u);
    EXPECT_EQ(list->GetFirstSelected(), 0);
    ASSERT_EQ(host.notified.size(), 1u);
    EXPECT_EQ(host.notified[0].code, kZRListNotifySelected);
    EXPECT_EQ(host.notified[0].value, 0);
    // value is the newly selected row and value2 the one selected before; -1 says there was none.
    EXPECT_EQ(host.notified[0].value2, -1);

    EXPECT_EQ(list->InsertRow(0, 2, "first", 0x77), 0);
    EXPECT_EQ(list->GetItemData(0), 0x77u);
    // A position past the end appends: two rows exist, so the new one becomes row 2.
    EXPECT_EQ(list->InsertRow(99, -1, "last", 0), 2);
    EXPECT_EQ(host.notified.size(), 1u) << "a selection exists: new rows are not selected";
}

TEST_F(ListCtrl, SelectedItemDataIsThatOfTheFirstSelectedRowOrZero)
{
    ASSERT_TRUE(list->CreateColumns("A", 1, 1));
    EXPECT_EQ(list->GetSelectedItemData(), 0u);  // no rows
    list->AppendItem(-1, "one", 0x11);
    list->AppendItem(-1, "two", 0x22);
    // Appending "one" selected row 0 by itself; the selected state is taken away here to get a
    // list with rows but no selection.
    list->SetItemState(0, 0, LVIS_SELECTED);
    // Zero stands for no selection, so it cannot be told from a selected row whose data is 0.
    EXPECT_EQ(list->GetSelectedItemData(), 0u);  // rows, none selected
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectedItemData(), 0x22u);
}

TEST_F(ListCtrl, SelectItemKeepsToTheRowsUnlessEmptySelectionsAreAllowed)
{
    // Three rows each time. Without empty selections the index is pulled into range: 9 becomes 2
    // and -5 becomes 0. With them, 9 is kept as the current selection although no row is selected;
    // -1 clears the selection.
    struct Row {
        int emptySelection;
        int asked;
        int result;
        int selected;
    } const rows[] = {{0, 9, 2, 2}, {0, -5, 0, 0}, {1, 9, 9, -1}, {1, -1, -1, -1}, {1, 1, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        // A new list for each case, so that no selection is carried over from the case before.
        Make();
        ASSERT_TRUE(list->CreateColumns("A", 0, row.emptySelection));
        for (const char* text : {"a", "b", "c"})
            list->AppendItem(-1, text, 0);
        EXPECT_EQ(list->SelectItem(row.asked), row.result);
        EXPECT_EQ(list->GetFirstSelected(), row.selected);
        EXPECT_EQ(list->GetCurrentSelection(), row.result);
    }
    Make();
    ASSERT_TRUE(list->CreateColumns("A", 0, 0));
    // With no row to fall back on the result is -1, even though empty selections are not allowed.
    EXPECT_EQ(list->SelectItem(0), -1) << "no rows";
}

TEST_F(ListCtrl, ALostSelectionComesBackWithoutEmptySelections)
{
    for (int emptySelection : {0, 1}) {
        SCOPED_TRACE(emptySelection);
        Make();
        ASSERT_TRUE(list->CreateColumns("A", 1, emptySelection));
        for (const char* text : {"a", "b", "c"})
            list->AppendItem(-1, text, 0);
        list->SelectItem(1);
        // Cleared after SelectItem, so what is recorded from here on comes from the click.
        host.notified.clear();
        // A click into the empty area below the rows takes the selection away.
        ListMouse(list->m_hWnd, POINT{100, 180});
        if (emptySelection) {
            // The list may settle the loss of the selection later than the click itself, so the
            // test waits for the outcome instead of reading it at once.
            ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return list->GetCurrentSelection() == -1; }));
            EXPECT_EQ(list->GetFirstSelected(), -1);
            ASSERT_FALSE(host.notified.empty());
            EXPECT_EQ(host.notified.back().code, kZRListNotifySelected);
            EXPECT_EQ(host.notified.back().value, -1);
            // The row that was selected before the click.
            EXPECT_EQ(host.notified.back().value2, 1);
        } else {
            // Row 1 is selected again, the row that was lost and not simply the first one.
            ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return list->GetFirstSelected() == 1; }));
            EXPECT_EQ(list->GetCurrentSelection(), 1);
        }
    }
}

TEST_F(ListCtrl, DeleteItemAndSelectTakesTheNextOrTheLastRow)
{
    ASSERT_TRUE(list->CreateColumns("A", 0, 0));
    for (const char* text : {"a", "b", "c", "d"})
        list->AppendItem(-1, text, 0);
    // Deleting b from a, b, c, d moves c up to index 1, and the selection goes to it.
    list->DeleteItemAndSelect(1);
    EXPECT_EQ(list->GetFirstSelected(), 1);
    EXPECT_EQ(std::string(list->GetItemText(1, 0).GetString()), "c");
    // Now d, the last of a, c, d, is deleted. Nothing follows it, so the selection goes to the new
    // last row, 1.
    list->DeleteItemAndSelect(2);
    EXPECT_EQ(list->GetFirstSelected(), 1);
    // There is no row 7: the call changes nothing.
    list->DeleteItemAndSelect(7);
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(ListCtrl, HeaderClicksSetTheSortColumnAndToggleItsDirection)
{
    ASSERT_TRUE(list->CreateColumns("A@50\tB@50", 0, 0));
    // A first click on a column sorts ascending and another click on the same one turns the
    // direction. Changing to column 1 starts ascending again, although column 0 was left
    // descending.
    struct Row {
        int column;
        int sort;
        bool descending;
    } const rows[] = {{0, 0, false}, {0, 0, true}, {1, 1, false}, {1, 1, true}, {1, 1, false}};
    for (const Row& row : rows) {
        host.notified.clear();
        NMLISTVIEW click{};
        click.hdr.hwndFrom = list->m_hWnd;
        click.hdr.idFrom = kZRListId;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iItem = -1;
        click.iSubItem = row.column;
        // Each column is 200 wide, half of 400, so the points are x = 10 and x = 210, inside the
        // clicked header.
        click.ptAction = POINT{10 + 200 * row.column, 5};
        // Sent to the parent, as a header click is reported, and the list has to get it from
        // there. Its handler then sends the host the notification checked below.
        host.SendMessage(WM_NOTIFY, kZRListId, reinterpret_cast<LPARAM>(&click));
        EXPECT_EQ(list->GetSortColumn(), row.sort);
        EXPECT_EQ(list->IsSortDescending(), row.descending);
        ASSERT_EQ(host.notified.size(), 1u);
        EXPECT_EQ(host.notified[0].code, kZRListNotifyColumnClick);
        EXPECT_EQ(host.notified[0].value, row.sort);
        EXPECT_EQ(host.notified[0].value3, row.sort);
        EXPECT_EQ(host.notified[0].point, CPoint(10 + 200 * row.column, 5));
    }
}

TEST_F(ListCtrl, AClickOnTheSelectedRowAsksAndMayBeAnsweredTwice)
{
    ASSERT_TRUE(list->CreateColumns("A@50\tB@50", 1, 0));
    list->AppendItem(-1, "a\tfirst", 0);
    list->AppendItem(-1, "b\tsecond", 0);
    CRect row;
    list->GetSubItemRect(0, 1, LVIR_BOUNDS, row);
    // Five pixels into the second column, so the column reported is 1 and the text is "first".
    const POINT inSecondColumn{row.left + 5, row.CenterPoint().y};

    // Right after the selection a click is not a second click.
    host.notified.clear();
    // Row 0 was selected by the append a moment ago. A click this soon counts as part of selecting
    // and must not ask the parent.
    ListMouse(list->m_hWnd, inSecondColumn);
    Pump();
    for (const NotifyCopy& copy : host.notified)
        EXPECT_NE(copy.code, kZRListNotifyClicked);

    // Lets that short time run out, so the clicks below count as clicks on a row that was already
    // selected.
    kvtest::ui::PumpFor(std::chrono::milliseconds(300));
    // 10 is the question to the parent, 11 the second notification. Only the answer 1 brings 11; 0
    // and 2 both end after the question.
    struct Answer {
        LRESULT answer;
        std::vector<int> codes;
    } const answers[] = {{0, {10}}, {1, {10, 11}}, {2, {10}}};
    for (const Answer& answer : answers) {
        host.answers[kZRListNotifyClicked] = answer.answer;
        host.notified.clear();
        ListMouse(list->m_hWnd, inSecondColumn);
        Pump();
        std::vector<int> codes;
        for (const NotifyCopy& copy : host.notified)
            if (copy.code == kZRListNotifyClicked || copy.code == kZRListNotifyClickedAgain) {
                codes.push_back(copy.code);
                EXPECT_EQ(copy.value, 0);
                EXPECT_EQ(copy.value3, 1);
                EXPECT_EQ(copy.text, "first");
                EXPECT_EQ(copy.point, CPoint(inSecondColumn));
            }
        EXPECT_EQ(codes, answer.codes);
    }
}

TEST_F(ListCtrl, KeysActivationAndRightClicksNameTheSelectedRow)
{
    ASSERT_TRUE(list->CreateColumns("A@50\tB@50", 1, 0));
    list->AppendItem(-1, "a\tfirst", 0);
    list->AppendItem(-1, "b\tsecond", 0);
    list->SelectItem(1);
    // The key is meant for the list, so it takes the focus first.
    list->SetFocus();
    host.notified.clear();
    kvtest::ui::KeyClick(list->m_hWnd, Qt::Key_F2);
    Pump();
    // Other notifications may arrive as well, so the loop picks out its own code and the flag
    // proves that it came at least once. The two checks further down work the same way.
    bool key = false;
    for (const NotifyCopy& copy : host.notified)
        if (copy.code == kZRListNotifyKey) {
            key = true;
            EXPECT_EQ(copy.value, 1);
            EXPECT_EQ(copy.key, VK_F2);
        }
    EXPECT_TRUE(key);

    CRect row;
    list->GetSubItemRect(1, 1, LVIR_BOUNDS, row);
    host.notified.clear();
    // A double click activates the row; value3 and the text name the column under the pointer,
    // here 1 and "second".
    ListMouse(list->m_hWnd, POINT{row.left + 5, row.CenterPoint().y}, Qt::LeftButton, true);
    Pump();
    bool activated = false;
    for (const NotifyCopy& copy : host.notified)
        if (copy.code == kZRListNotifyActivated) {
            activated = true;
            EXPECT_EQ(copy.value, 1);
            EXPECT_EQ(copy.value3, 1);
            EXPECT_EQ(copy.text, "second");
        }
    EXPECT_TRUE(activated);

    host.notified.clear();
    ListMouse(list->m_hWnd, POINT{row.left + 5, row.CenterPoint().y}, Qt::RightButton);
    Pump();
    bool right = false;
    for (const NotifyCopy& copy : host.notified)
        if (copy.code == kZRListNotifyRightClick) {
            right = true;
            EXPECT_EQ(copy.value, 1);
        }
    EXPECT_TRUE(right);
}

TEST(ListCtrlArrows, TheArrowStripGivesSixPictures)
{
    // Six 16 x 16 arrows on magenta, as the program registers them.
    platform::ImageData strip;
    strip.width = 96;
    strip.height = 16;
    // Here the pixels are written directly as 0xRRGGBB, and 0xFF00FF is magenta.
    strip.pixels.assign(96u * 16u, 0xFF00FFu);
    for (int image = 0; image < 6; ++image)
        strip.pixels[static_cast<size_t>(8 * 96 + image * 16 + 8)] = 0x000000u;
    // Has to come before the list is asked for its arrows, since they are made from this bitmap.
    platform::RegisterBitmapResource(kZRListArrowBitmap, strip);
    CZRListCtrl list;
    // Six pictures from 96 pixels of width at 16 each. The list has no window at this point; the
    // arrows do not need one.
    EXPECT_EQ(list.GetArrowImages().GetImageCount(), 6);
}

}  // namespace

}  // namespace ZRListCtrlTest
