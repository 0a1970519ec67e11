// A group's task link on the report list: a click collapses an open group and offers "Show",
// the next click opens it again and offers "Hide"; only the clicked group changes, the rows
// keep their indices and the parent is told nothing.
#include "CtrlAnswerHost.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqbas/util/gui/ZRListCtrl.h"

#include <QAbstractScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using guitest::CAnswerHost;
using kvtest::ui::Pump;

namespace {

constexpr UINT kListGroupId = 809;

// A pixel of the task link (text drawn smoothed, so near the link colour).
bool ListGroupLinkInk(COLORREF c)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 40; };
    return near(GetRValue(c), 0x00) && near(GetGValue(c), 0x66) && near(GetBValue(c), 0xCC);
}

class ListGroupLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<CZRListCtrl>();
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 360, 260), &host,
                                 kListGroupId));
        ASSERT_TRUE(list->CreateColumns("-#Name@50\t-#Value@50", TRUE, TRUE));
        // Rows 0-1 in group 1, rows 2-4 in group 2.
        for (int row = 0; row < 5; ++row) {
            const std::string text = "row " + std::to_string(row) + "\t" + std::to_string(row);
            ASSERT_EQ(list->AppendItem(-1, text.c_str(), 0), row);
            LVITEM item{};
            item.mask = LVIF_GROUPID;
            item.iItem = row;
            item.iGroupId = row < 2 ? 1 : 2;
            ASSERT_TRUE(list->SetItem(&item));
        }
        ASSERT_EQ(list->EnableGroupView(TRUE), 1);
        for (int id : {1, 2}) {
            LVGROUP group{};
            group.cbSize = sizeof(group);
            group.mask = LVGF_GROUPID | LVGF_HEADER | LVGF_TASK | LVGF_STATE;
            group.iGroupId = id;
            group.pszHeader = const_cast<char*>(id == 1 ? "Errors" : "Messages");
            group.pszTask = const_cast<char*>("Hide");
            group.stateMask = LVGS_COLLAPSIBLE;
            group.state = LVGS_COLLAPSIBLE;
            ASSERT_GE(list->InsertGroup(-1, &group), 0);
        }
        Pump();
    }
    void TearDown() override
    {
        list->DestroyWindow();
        Pump();
    }

    CRect Bounds(int item) const
    {
        CRect rect;
        EXPECT_TRUE(list->GetItemRect(item, &rect, LVIR_BOUNDS));
        return rect;
    }

    // The middle of the link drawn in the band just above the item (client coordinates).
    CPoint LinkAbove(int item) const
    {
        const platform::ImageData picture = kvtest::ui::Picture(list->m_hWnd);
        const int bottom = Bounds(item).top;
        int left = INT_MAX, right = -1, lowest = -1;
        for (int y = 0; y < bottom; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (ListGroupLinkInk(picture.Pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    lowest = y;
                }
            }
        }
        EXPECT_GE(right, 0);
        return CPoint((left + right) / 2, lowest - 2);
    }

    void ClickAt(CPoint client)
    {
        QWidget* widget = kvtest::ui::WidgetOf(list->m_hWnd);
        auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        ASSERT_NE(area, nullptr);
        const QPoint at = area->viewport()->mapFrom(widget, kvtest::ui::WidgetPoint(list->m_hWnd, client));
        QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Pump();
    }

    struct GroupLook {
        bool collapsed;
        std::string task;
    };
    GroupLook Look(int id) const
    {
        char task[16] = {};
        LVGROUP group{};
        group.mask = LVGF_STATE | LVGF_TASK;
        group.stateMask = LVGS_COLLAPSED;
        group.pszTask = task;
        group.cchTask = sizeof(task);
        EXPECT_EQ(list->GetGroupInfo(id, &group), id);
        return {(group.state & LVGS_COLLAPSED) != 0, task};
    }

    CAnswerHost host{400, 300};
    std::unique_ptr<CZRListCtrl> list;
};

TEST_F(ListGroupLink, TheLinkTogglesItsGroupAlone)
{
    const int rowHeight = Bounds(0).Height();
    const CRect openSecond = Bounds(2);
    const CPoint firstLink = LinkAbove(0);
    host.notified.clear();

    struct Step {
        const char* what;
        bool firstCollapsed;
        const char* firstTask;
        int secondTop;  // of row 2, relative to the open list
    };
    const Step steps[] = {
        {"collapse", true, "Show", -2 * rowHeight},
        {"open again", false, "Hide", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ClickAt(firstLink);
        const GroupLook first = Look(1);
        EXPECT_EQ(first.collapsed, step.firstCollapsed);
        EXPECT_EQ(first.task, step.firstTask);
        const GroupLook second = Look(2);
        EXPECT_FALSE(second.collapsed);
        EXPECT_EQ(second.task, "Hide");
        EXPECT_EQ(Bounds(2).top, openSecond.top + step.secondTop);
        EXPECT_EQ(list->GetItemCount(), 5);
        EXPECT_STREQ(list->GetItemText(2, 0).GetString(), "row 2");
    }
    EXPECT_TRUE(host.notified.empty());

    // The second group's own link closes the second group only.
    ClickAt(LinkAbove(2));
    EXPECT_TRUE(Look(2).collapsed);
    EXPECT_EQ(Look(2).task, "Show");
    EXPECT_FALSE(Look(1).collapsed);
    EXPECT_TRUE(host.notified.empty());
}

TEST_F(ListGroupLink, RowSelectionIsThatOfThePlainList)
{
    // The first row was selected on insertion; a click on row 3 selects row 3 and reports it.
    EXPECT_EQ(list->GetFirstSelected(), 0);
    host.notified.clear();
    ClickAt(Bounds(3).CenterPoint());
    EXPECT_EQ(list->GetFirstSelected(), 3);
    EXPECT_EQ(list->GetCurrentSelection(), 3);
    ASSERT_FALSE(host.notified.empty());
    EXPECT_EQ(host.notified[0].code, kZRListNotifySelected);
    EXPECT_EQ(host.notified[0].value, 3);
    EXPECT_EQ(list->SelectItem(4), 4);
    EXPECT_EQ(list->GetFirstSelected(), 4);
}

}  // namespace
