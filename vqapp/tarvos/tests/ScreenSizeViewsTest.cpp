// Views arranged on a screen wider than the one shown: a row whose place this screen cannot show
// is shown moved into it or, where that place is taken, not at all; either way its row stays as
// it was through every change of screen, and only what the operator does to a view (move, delete)
// changes rows. The test desktop is the panel screen of 1280 x 1024 pixels, the control 400 x 150.
#include "ScreenViewsTestSupport.h"

#include "platform/ui/Menu.h"
#include "platform/testing/ui/DialogAnswers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace kvtest {

namespace {

constexpr int kScreenSizeOtherScreen = 8;
constexpr int kScreenSizeSecondTemp = 13;
constexpr POINT kScreenSizeFreeSpot{300, 60};

// A row's place as Rows() gives it.
CRect ScreenSizeRow(int x, int y, int width, int height)
{
    return CRect(x, y, x + width, y + height);
}

// Rows of a screen 1920 pixels wide (x, y, width, height).
const std::vector<CRect> kScreenSizeWideRows = {
    {10, 30, 50, 50},      // fits
    {1500, 30, 50, 50},    // shown at 1280, 30
    {1600, 30, 50, 50},    // 1280, 30 as well, which the view before takes: not shown
    {100, 100, 1600, 40},  // shown 1280 wide
};
const std::vector<CRect> kScreenSizeWidePlaces = {ScreenSizeRow(10, 30, 50, 50), ScreenSizeRow(1500, 30, 50, 50),
                                                  ScreenSizeRow(1600, 30, 50, 50), ScreenSizeRow(100, 100, 1600, 40)};

// Every field of a row that a view keeps.
using ScreenSizeStoredRow = std::tuple<std::string, int, int, int, int, int, int, std::string, std::string>;

class ScreenSizeViewsTest : public ScreenViewsTest {
protected:
    void TearDown() override
    {
        MDB_DeleteViews(kScreen, kScreenSizeSecondTemp, ModuleType_TEMP);
        ScreenViewsTest::TearDown();
    }

    // The module's rows of the screen, every field a view keeps, in their order.
    static std::vector<ScreenSizeStoredRow> StoredRows(int address)
    {
        std::vector<ScreenSizeStoredRow> rows;
        _DLLView_ record{};
        while (MDB_GetView(kScreen, address, ModuleType_TEMP, &record) == 0) {
            rows.emplace_back(record.DLLName, record.PosX, record.PosY, record.SizeX, record.SizeY, record.Config1,
                              record.Color6, record.Label1, record.Label4);
        }
        return rows;
    }

    // The wide rows, each with a name, a configuration word and a colour of its own.
    static void StoreWideRows()
    {
        MDB_DeleteViews(kScreen, kTemp, ModuleType_TEMP);
        for (size_t i = 0; i < kScreenSizeWideRows.size(); ++i) {
            _DLLView_ record{};
            record.PageID = kScreen;
            record.ModuleID = kTemp;
            record.ModuleType = ModuleType_TEMP;
            std::strcpy(record.DLLName, kTestPageDll);
            record.PosX = kScreenSizeWideRows[i].left;
            record.PosY = kScreenSizeWideRows[i].top;
            record.SizeX = kScreenSizeWideRows[i].right;
            record.SizeY = kScreenSizeWideRows[i].bottom;
            record.Config1 = static_cast<int>(i) + 1;
            record.Color6 = 0x102030 + static_cast<int>(i);
            std::snprintf(record.Label1, sizeof record.Label1, "view %zu", i + 1);
            std::strcpy(record.Label4, "fourth");
            ASSERT_EQ(MDB_AddView(&record), 0);
        }
    }

    void ShowWideRows()
    {
        StoreWideRows();
        m_temp = AddTemp(kTemp, "   T:12");
        ASSERT_EQ(SelectPage(kScreen), 0);
        ASSERT_EQ(m_temp->m_viewList.GetCount(), 3) << "test page not installed, or the taken place shown";
    }
};

TEST_F(ScreenSizeViewsTest, ChangingScreensKeepsTheRowsOfViewsThisScreenCannotShow)
{
    ShowWideRows();
    const std::vector<ScreenSizeStoredRow> stored = StoredRows(kTemp);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(ViewRect(1), CRect(1280, 30, 1330, 80)) << "moved into the screen";
    EXPECT_EQ(ViewRect(2).Width(), 1280) << "as wide as the screen";
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(SelectPage(kScreenSizeOtherScreen), 0);
        EXPECT_EQ(m_temp->m_viewList.GetCount(), 0);
        EXPECT_EQ(Rows(), kScreenSizeWidePlaces) << "round " << round;
        EXPECT_EQ(StoredRows(kTemp), stored) << "round " << round;
        ASSERT_EQ(SelectPage(kScreen), 0);
        EXPECT_EQ(m_temp->m_viewList.GetCount(), 3) << "round " << round;
    }
}

TEST_F(ScreenSizeViewsTest, OnlyTheViewsTheOperatorMovesOrDeletesChangeTheirRows)
{
    ShowWideRows();
    Drag(POINT{5, 25}, POINT{15, 35});   // selects the view that fits
    Drag(POINT{30, 26}, POINT{50, 26});  // moves it 20 pixels right
    ASSERT_EQ(ViewRect(0), CRect(30, 30, 80, 80));
    std::vector<CRect> expected = kScreenSizeWidePlaces;
    expected[0] = ScreenSizeRow(30, 30, 50, 50);
    EXPECT_EQ(Rows(), expected) << "the moved view's row alone";

    EXPECT_EQ(DeleteSelectedElements(), 1);
    expected.erase(expected.begin());
    EXPECT_EQ(Rows(), expected) << "the deleted view's row alone";
    ASSERT_EQ(SelectPage(kScreenSizeOtherScreen), 0);
    ASSERT_EQ(SelectPage(kScreen), 0);
    EXPECT_EQ(Rows(), expected);

    // "Delete all views" deletes those too that this screen does not show.
    platform::ScopedTrackMenuAnswer answer({32768u});
    RightClick(kScreenSizeFreeSpot);
    EXPECT_EQ(m_temp->m_viewList.GetCount(), 0);
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(SelectPage(kScreenSizeOtherScreen), 0);
    ASSERT_EQ(SelectPage(kScreen), 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ScreenSizeViewsTest, AViewWithoutRoomComesBackWithItsModuleSelectableOnceThereIsRoom)
{
    // On a wide screen the two views stand side by side; here the second one's place, moved into
    // the screen, lies in the first one.
    StoreRows(kTemp, {{300, 30, 1200, 50}});
    StoreRows(kScreenSizeSecondTemp, {{1600, 30, 50, 50}});
    m_temp = AddTemp(kTemp, "   T:12");
    CModuleTemp* second = AddTemp(kScreenSizeSecondTemp, "   T:13");
    ASSERT_EQ(SelectPage(kScreen), 0);
    ASSERT_EQ(m_temp->m_viewList.GetCount(), 1);
    ASSERT_EQ(second->m_viewList.GetCount(), 0);
    EXPECT_EQ(SelectModule(kScreenSizeSecondTemp), 1) << "nothing of it to select here";
    EXPECT_EQ(second->m_bSelected, 0);

    ASSERT_EQ(SelectPage(kScreenSizeOtherScreen), 0);
    EXPECT_EQ(Rows(kScreenSizeSecondTemp), (std::vector<CRect>{ScreenSizeRow(1600, 30, 50, 50)}));
    ASSERT_EQ(SelectPage(kScreen), 0);
    EXPECT_EQ(Rows(kScreenSizeSecondTemp), (std::vector<CRect>{ScreenSizeRow(1600, 30, 50, 50)}));

    // The operator deletes the first view: the second one has its room.
    Drag(POINT{290, 25}, POINT{320, 40});
    ASSERT_EQ(DeleteSelectedElements(), 1);
    EXPECT_TRUE(Rows().empty());
    ASSERT_EQ(SelectPage(kScreenSizeOtherScreen), 0);
    ASSERT_EQ(SelectPage(kScreen), 0);
    ASSERT_EQ(second->m_viewList.GetCount(), 1);
    EXPECT_EQ(SelectModule(kScreenSizeSecondTemp), 0);
    EXPECT_EQ(second->m_bSelected, 1);
    EXPECT_EQ(Rows(kScreenSizeSecondTemp), (std::vector<CRect>{ScreenSizeRow(1600, 30, 50, 50)}));
}

}  // namespace

}  // namespace kvtest
