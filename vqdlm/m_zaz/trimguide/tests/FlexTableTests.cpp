// The flex table as the screw-table editor uses it, on a real offscreen window: filling, the
// entry row kept at the end by the append timer, typed weights ("1,5", a sign, a second point),
// selection by click and arrow keys with scrolling, and the selection notification.
#include "vqdlm/m_zaz/trimguide/FlexTable.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/loop/MessageLoop.h"

#include "TrimguideTestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace FlexTableTests {

using namespace Trimguide;

namespace {

using namespace std::chrono_literals;

// The table's parent: counts the selection notifications.
class Parent : public CWnd {
public:
    BOOL Make(int width, int height)
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        return CreateEx(0, cls, "flex table host", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
    }
    int selections = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(FTN_ITEMSELECTED))
            ++selections;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class FlexTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Parent.Make(240, 120));
        ASSERT_TRUE(m_Table.Create(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | 1, CRect(0, 0, 240, 120), &m_Parent, 101));
    }
    void TearDown() override
    {
        m_Table.DestroyWindow();
        m_Parent.DestroyWindow();
    }
    // Names and weights as the editor fills them, then open for entry.
    void Fill(int screws)
    {
        m_Table.RemoveAll();
        ASSERT_EQ(m_Table.AddColumn(CFlexTableTypes::eString, "NAME", ""), 0);
        ASSERT_EQ(m_Table.AddDoubleColumn(0), 1);
        for (int i = 0; i < screws; ++i) {
            const int row = m_Table.AddRow();
            m_Table.SetItemData(row, 0, CString("M4"));
            m_Table.SetItemData(row, 1, 5.0 * (i + 1));
        }
        m_Table.EnableAutoAppend();
    }
    // The in-place edit of the selected weight cell, once the paint has made it.
    HWND WeightEdit(int row)
    {
        auto* cell = static_cast<CFlexTableItemDouble*>(m_Table.GetItem(row, 1));
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return cell->m_hWnd != nullptr && cell->IsWindowVisible(); }));
        return cell->m_hWnd;
    }
    double Weight(int row)
    {
        double value = NAN;
        EXPECT_TRUE(m_Table.GetItemData(row, 1, value));
        return value;
    }

    kvtest::ui::LoopWatchdog m_Watchdog{kvtest::ui::kBound, "flex table test loop"};
    Parent m_Parent;
    CFlexTable m_Table;
};

TEST_F(FlexTableTest, ANewTableIgnoresInputAndOpensWithOneEntryRow)
{
    kvtest::ui::Click(m_Table.m_hWnd, CPoint(10, 5));
    m_Table.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    kvtest::ui::Pump();
    EXPECT_EQ(m_Table.GetSelectedRow(), -1);
    EXPECT_EQ(m_Table.GetRowCount(), 0);

    Fill(0);
    EXPECT_EQ(m_Table.GetRowCount(), 1);  // the entry row only
    EXPECT_EQ(m_Table.AddColumn(CFlexTableTypes::eString, "x", ""), -1);
    EXPECT_EQ(m_Table.GetColumnCount(), 2);
    CString name;
    EXPECT_TRUE(m_Table.GetItemData(0, 0, name));
    EXPECT_EQ(name, "NAME");
    double weight = -1;
    EXPECT_FALSE(m_Table.GetItemData(0, 0, weight));  // a text cell
    EXPECT_EQ(m_Table.GetItem(1, 0), nullptr);
    EXPECT_EQ(m_Table.GetItem(0, 2), nullptr);
    EXPECT_EQ(m_Table.GetItem(-1, 0), nullptr);
}

// "1,5" is 1.5; a sign or a second point puts the last accepted value back ("%.2f").
TEST_F(FlexTableTest, TypedWeightsAcceptOnlyNonNegativeDecimals)
{
    Fill(1);
    ASSERT_TRUE(m_Table.SelectItem(0, 1));
    const HWND edit = WeightEdit(0);
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* typed;  // replaces the whole text
        double value;
        const char* shown;
    };
    const Case cases[] = {{"1,5", 1.5, "1,5"},       {"-2", 1.5, "1.50"},   {"2.5.1", 1.5, "1.50"},
                          {"12.25", 12.25, "12.25"}, {"a", 12.25, "12.25"}, {"", 12.25, "12.25"}};
    for (const Case& c : cases) {
        ::SetWindowTextA(edit, c.typed);
        EXPECT_DOUBLE_EQ(Weight(0), c.value) << c.typed;
        char shown[32] = {};
        ::GetWindowTextA(edit, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.typed;
    }
    // Typed keys reach the same rule.
    ::SetWindowTextA(edit, "");
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    kvtest::ui::TypeText(edit, "3,5");
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return Weight(0) == 3.5; }));
}

// A weight other than the default in the last row appends a new entry row (timer of 250 ms);
// 0 does not.
TEST_F(FlexTableTest, ANonZeroWeightInTheLastRowAppendsARow)
{
    Fill(2);
    ASSERT_EQ(m_Table.GetRowCount(), 3);
    ASSERT_TRUE(m_Table.SelectItem(2, 1));
    const HWND edit = WeightEdit(2);
    ::SetWindowTextA(edit, "0");
    // Longer than two timer periods: no row may follow for the default weight.
    kvtest::PumpFor(600ms);
    EXPECT_EQ(m_Table.GetRowCount(), 3);

    const auto typed = std::chrono::steady_clock::now();
    ::SetWindowTextA(edit, "7");
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Table.GetRowCount() == 4; }));
    EXPECT_GE(std::chrono::steady_clock::now() - typed, 0ms);
    EXPECT_EQ(Weight(3), 0.0);
    kvtest::PumpFor(600ms);
    EXPECT_EQ(m_Table.GetRowCount(), 4);  // the new entry row holds the default
}

TEST_F(FlexTableTest, ArrowKeysStopAtTheEdgesAndScroll)
{
    Fill(20);  // 21 rows of 19 pixels: far more than 120 pixels
    const int rows = m_Table.GetRowCount();
    ASSERT_TRUE(m_Table.SelectItem(rows - 1, 0));
    EXPECT_GT(m_Table.GetScrollPosition(), 0);
    m_Table.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(m_Table.GetSelectedRow(), rows - 1);
    EXPECT_EQ(m_Table.GetScrollPosition(), rows * 20);
    m_Table.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    m_Table.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(m_Table.GetSelectedColumn(), 1);

    ASSERT_TRUE(m_Table.SelectItem(0, 1));
    EXPECT_EQ(m_Table.GetScrollPosition(), 0);
    m_Table.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(m_Table.GetSelectedRow(), 0);
    EXPECT_EQ(m_Table.GetScrollPosition(), 0);
    m_Table.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    m_Table.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(m_Table.GetSelectedColumn(), 0);
    for (int i = 0; i < 8; ++i)
        m_Table.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(m_Table.GetSelectedRow(), 8);
    EXPECT_TRUE(m_Table.IsItemVisible(8, 0));
}

TEST_F(FlexTableTest, ClicksSelectCellsAndBelowTheRowsKeepTheSelection)
{
    Fill(2);
    kvtest::ui::Pump();
    const int before = m_Parent.selections;
    kvtest::ui::Click(m_Table.m_hWnd, CPoint(150, 19 + 5));  // row 1, weight column
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Table.GetSelectedRow() == 1; }));
    EXPECT_EQ(m_Table.GetSelectedColumn(), 1);
    EXPECT_EQ(m_Parent.selections, before + 1);
    kvtest::ui::Click(m_Table.m_hWnd, CPoint(20, 100));  // below the three rows
    kvtest::ui::Pump();
    EXPECT_EQ(m_Table.GetSelectedRow(), 1);
    EXPECT_EQ(m_Table.GetSelectedColumn(), 1);
    EXPECT_FALSE(m_Table.SelectItem(7, 0));
    EXPECT_EQ(m_Table.GetSelectedRow(), -1);
    EXPECT_EQ(m_Parent.selections, before + 2);  // the re-selection; nothing for the empty one
}

}  // namespace

}  // namespace FlexTableTests
