// The screw-table tab on real offscreen windows, under a recording stand-in of the configuration
// tabs (the messages it is posted or sent) below a page and a host window (the keys it is told
// to enable): reading the grid into screws, stepping through the stored tables with the value
// keys, moving between the name field and the grid, a new name, and a name that is taken.
#include "vqdlm/m_zaz/trimguide/ScrewTableDlg.h"

#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_zaz/trimguide/TrimguideMessages.h"
#include "vqdll/lexicon/Lexicon.h"

#include "TrimguideTestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace ScrewTableDlgTests {

using namespace Trimguide;

namespace {

using namespace std::chrono_literals;

class Recorder : public CWnd {
public:
    BOOL Make(CWnd* parent, DWORD style, const CRect& rect)
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        return CreateEx(0, cls, "", style, rect, parent, 0);
    }
    std::vector<std::pair<UINT, WPARAM>> seen;  // (message, wParam) of WM_USER messages
    std::function<void(UINT)> onMessage;
    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const auto& s : seen)
            n += s.first == message;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER && message < 0x8000) {
            seen.emplace_back(message,
                              message == WM_ENABLEBUTTONSEX ? (wParam << 8) | static_cast<WPARAM>(lParam) : wParam);
            if (onMessage)
                onMessage(message);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

PreBalDB::CScrewArray Screws(const std::vector<std::pair<const char*, double>>& rows)
{
    PreBalDB::CScrewArray screws;
    for (const auto& [name, weight] : rows)
        screws.Add(PreBalDB::CScrew(name, weight));
    return screws;
}

class ScrewTableTab : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Host.Make(nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(m_Page.Make(&m_Host, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(m_Tabs.Make(&m_Page, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300)));
        // The stand-in tabs load what the editor names, as the real ones do.
        m_Tabs.onMessage = [this](UINT message) {
            if (message == WM_UPDATESCREWTABLE)
                m_Editor.SetConfig(Screws({{"M4", 5.0}}));
        };
        ASSERT_TRUE(m_Editor.Create(&m_Tabs));
        m_Editor.MoveWindow(0, 0, 300, 260);
        m_Editor.ShowWindow(SW_SHOW);
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        m_Editor.DestroyWindow();
        m_Host.DestroyWindow();
    }
    CString Name()
    {
        CString name;
        m_Editor.GetNameField().GetWindowText(name);
        return name;
    }
    std::vector<std::pair<std::string, double>> Read()
    {
        PreBalDB::CScrewArray screws;
        m_Editor.GetConfig(screws);
        std::vector<std::pair<std::string, double>> out;
        for (INT_PTR i = 0; i < screws.GetSize(); ++i)
            out.emplace_back(screws[i].GetScrewName(), screws[i].GetWeight());
        return out;
    }

    kvtest::ui::LoopWatchdog m_Watchdog{kvtest::ui::kBound, "screw table test loop"};
    Recorder m_Host;
    Recorder m_Page;
    Recorder m_Tabs;
    CScrewTableDlg m_Editor;
};

// Rows of weight 0 and the entry row are no screws; a weight at most twice; an untouched name
// cell gives an empty name.
TEST_F(ScrewTableTab, GridReadsIntoScrews)
{
    m_Editor.SetConfig(Screws({{"A", 5}, {"", 5}, {"C", 5}, {"D", 0}, {"E", 10}, {"F", 12.5}}));
    CFlexTable& grid = m_Editor.GetFlexTable();
    EXPECT_EQ(grid.GetRowCount(), 7);  // six screws and the entry row
    CString name;
    ASSERT_TRUE(grid.GetItemData(1, 0, name));
    EXPECT_EQ(name, GetText("NAME"));
    grid.SetItemData(6, 1, 3.0);  // the entry row is never read, even with a weight
    EXPECT_EQ(Read(), (std::vector<std::pair<std::string, double>>{{"A", 5}, {"", 5}, {"E", 10}, {"F", 12.5}}));
}

TEST_F(ScrewTableTab, ValueKeysSaveAndStepThroughTheStoredTablesWrapping)
{
    m_Editor.SetScrewTables(trimguidetest::Names({"Default(M4)", "T2", "T3"}), 0);
    EXPECT_EQ(Name(), "Default(M4)");
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Tabs.Count(WM_UPDATESCREWTABLE) == 1; }));
    ASSERT_TRUE(m_Editor.IsNameFieldActive());

    struct Step {
        int argument;  // 1 up (next), 2 down (previous)
        const char* name;
    };
    const Step steps[] = {{1, "T2"}, {1, "T3"}, {1, "Default(M4)"}, {2, "T3"}};
    size_t saves = m_Tabs.Count(WM_SAVESCREWTABLE);
    size_t loads = m_Tabs.Count(WM_UPDATESCREWTABLE);
    for (const Step& s : steps) {
        m_Editor.Navigate(2, s.argument);
        EXPECT_GT(m_Tabs.Count(WM_SAVESCREWTABLE), saves) << s.name;  // sent before the step
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Tabs.Count(WM_UPDATESCREWTABLE) == loads + 1; })) << s.name;
        EXPECT_EQ(Name(), s.name);
        saves = m_Tabs.Count(WM_SAVESCREWTABLE);
        loads = m_Tabs.Count(WM_UPDATESCREWTABLE);
    }
    // With a grid cell selected the value keys do nothing.
    m_Editor.Navigate(4, 1);
    ASSERT_FALSE(m_Editor.IsNameFieldActive());
    m_Editor.Navigate(2, 1);
    kvtest::PumpFor(100ms);
    EXPECT_EQ(Name(), "T3");
}

TEST_F(ScrewTableTab, NextAndPreviousWalkTheCellsAndTheNameField)
{
    m_Editor.SetScrewTables(trimguidetest::Names({"T1"}), 0);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Editor.GetFlexTable().GetRowCount() == 2; }));
    CFlexTable& grid = m_Editor.GetFlexTable();
    const auto at = [&] { return std::make_pair(grid.GetSelectedRow(), grid.GetSelectedColumn()); };
    m_Editor.Navigate(4, 1);
    EXPECT_EQ(at(), std::make_pair(0, 0));
    EXPECT_FALSE(m_Editor.IsNameFieldActive());
    EXPECT_EQ(m_Host.seen.back().first, static_cast<UINT>(WM_ENABLEBUTTONS));
    EXPECT_EQ(m_Host.Count(WM_ENABLEBUTTONSEX), 1u);
    const std::pair<int, int> forward[] = {{0, 1}, {1, 0}, {1, 1}};
    for (const auto& cell : forward) {
        m_Editor.Navigate(4, 1);
        EXPECT_EQ(at(), cell);
    }
    m_Editor.Navigate(4, 1);  // from the last weight back to the name field
    EXPECT_TRUE(m_Editor.IsNameFieldActive());
    EXPECT_EQ(at(), std::make_pair(-1, -1));
    m_Editor.Navigate(4, 2);  // from the name field to the entry row's weight
    EXPECT_EQ(at(), std::make_pair(1, 1));
    const std::pair<int, int> backward[] = {{1, 0}, {0, 1}, {0, 0}};
    for (const auto& cell : backward) {
        m_Editor.Navigate(4, 2);
        EXPECT_EQ(at(), cell);
    }
    m_Editor.Navigate(4, 2);
    EXPECT_TRUE(m_Editor.IsNameFieldActive());
    // (12, 12) on the name field, (12, 0) on the grid.
    std::vector<WPARAM> masks;
    for (const auto& s : m_Host.seen)
        if (s.first == WM_ENABLEBUTTONSEX)
            masks.push_back(s.second);
    ASSERT_FALSE(masks.empty());
    EXPECT_EQ(masks.front(), static_cast<WPARAM>((12 << 8) | 0));
    EXPECT_EQ(masks.back(), static_cast<WPARAM>((12 << 8) | 12));
}

// A new name empties the grid on the way into it; the name of another stored table is refused
// and the table's content stays.
TEST_F(ScrewTableTab, NewNameStartsEmptyAndATakenNameIsRefused)
{
    m_Editor.SetScrewTables(trimguidetest::Names({"T1", "T2"}), 0);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Editor.GetFlexTable().GetRowCount() == 2; }));
    m_Editor.SetConfig(Screws({{"M4", 5}, {"M5", 8}}));

    m_Editor.GetNameField().SetWindowText("T2");
    m_Editor.Navigate(4, 1);
    EXPECT_EQ(Name(), "T1");
    EXPECT_EQ(m_Editor.GetFlexTable().GetRowCount(), 3);
    EXPECT_EQ(Read().size(), 2u);

    m_Editor.Navigate(4, 2);  // from the first name cell back to the name field
    ASSERT_TRUE(m_Editor.IsNameFieldActive());
    m_Editor.GetNameField().SetWindowText("Fresh's table");
    m_Editor.Navigate(4, 1);
    EXPECT_EQ(Name(), "Fresh's table");
    EXPECT_EQ(m_Editor.GetFlexTable().GetRowCount(), 1);  // the entry row only
    EXPECT_TRUE(Read().empty());
}

}  // namespace

}  // namespace ScrewTableDlgTests
