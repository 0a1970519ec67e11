// Groups of a list view: the header bands stand between the rows but are no items (indices,
// item count, selection by click and hit tests on items are those of the same list without
// groups), a collapsed group keeps only its band, a click on a task link reaches the parent as
// LVN_LINKCLICK with the group id, and a list whose group view is off draws as a plain list.
#include "UiTestSupport.h"

#include "platform/core/Messages.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiServices.h"

#include <QImage>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ListGroupTests {

using namespace uitest;

namespace {

constexpr COLORREF kLinkBlue = RGB(0x00, 0x66, 0xCC);
constexpr COLORREF kRuleBlue = RGB(0x9D, 0xB9, 0xEB);

// Text is drawn smoothed: a pixel of the link is one near the link colour.
bool IsLinkInk(COLORREF c)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 40; };
    return near(GetRValue(c), GetRValue(kLinkBlue)) && near(GetGValue(c), GetGValue(kLinkBlue)) &&
           near(GetBValue(c), GetBValue(kLinkBlue));
}

// The LVN_LINKCLICK and NM_CLICK records the parent got.
struct GroupNote {
    UINT code;
    int item;
    int subItem;
};

class ListGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("list groups", CRect(0, 0, 360, 300), WS_POPUP | WS_VISIBLE));
        parent.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == WM_NOTIFY) {
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                if (header->code == LVN_LINKCLICK) {
                    const auto* link = reinterpret_cast<const NMLVLINK*>(lParam);
                    notes.push_back({header->code, link->iItem, link->iSubItem});
                } else if (header->code == NM_CLICK) {
                    notes.push_back({header->code, reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem, 0});
                }
            }
            return false;
        };
        ASSERT_TRUE(
            grouped.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 340, 280), &parent, 46));
        Fill(grouped);
    }

    // Six rows; with `groups` rows 0-2 are in group 10 and rows 3-5 in group 20.
    static void Fill(CListCtrl& list, bool groups = true)
    {
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
        list.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
        for (int row = 0; row < 6; ++row) {
            LVITEM item{};
            item.mask = LVIF_TEXT | (groups ? LVIF_GROUPID : 0u);
            item.iItem = row;
            const std::string text = "row " + std::to_string(row);
            item.pszText = const_cast<char*>(text.c_str());
            item.iGroupId = row < 3 ? 10 : 20;
            ASSERT_EQ(list.InsertItem(&item), row);
            list.SetItemText(row, 1, ("value " + std::to_string(row)).c_str());
        }
    }

    static LVGROUP Group(int id, const char* header, const char* task, UINT state = LVGS_NORMAL)
    {
        LVGROUP group{};
        group.cbSize = sizeof(group);
        group.mask = LVGF_GROUPID | LVGF_HEADER | LVGF_TASK | LVGF_STATE;
        group.iGroupId = id;
        group.pszHeader = const_cast<char*>(header);
        group.pszTask = const_cast<char*>(task);
        group.stateMask = LVGS_COLLAPSED | LVGS_COLLAPSIBLE;
        group.state = state | LVGS_COLLAPSIBLE;
        return group;
    }

    void GroupTheList()
    {
        LVGROUP first = Group(10, "First", "Hide");
        LVGROUP second = Group(20, "Second", "Hide");
        ASSERT_EQ(grouped.EnableGroupView(TRUE), 1);
        ASSERT_EQ(grouped.InsertGroup(-1, &first), 0);
        ASSERT_EQ(grouped.InsertGroup(-1, &second), 1);
        Pump();
    }

    CRect Bounds(const CListCtrl& list, int item) const
    {
        CRect rect;
        EXPECT_TRUE(list.GetItemRect(item, &rect, LVIR_BOUNDS));
        return rect;
    }

    static void ClickAt(CListCtrl& list, CPoint client)
    {
        auto* table = static_cast<QTableWidget*>(WidgetOf(list.m_hWnd));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(client.x, client.y) - table->viewport()->pos());
        Pump();
    }

    // The middle of the link-coloured pixels in the band above the item, in client coordinates.
    CPoint LinkOver(int item)
    {
        const CRect below = Bounds(grouped, item);
        const platform::ImageData picture = Picture(grouped.m_hWnd);
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
        for (int y = 0; y < below.top; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                if (!IsLinkInk(picture.Pixel(x, y)))
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        EXPECT_GE(right, 0) << "no link drawn above item " << item;
        // The band directly above the item: the lowest run of link pixels.
        return CPoint((left + right) / 2, bottom - 2);
    }

    RecordingWnd parent;
    CListCtrl grouped;
    std::vector<GroupNote> notes;
};

TEST_F(ListGroups, BandsAreNoItems)
{
    CListCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 340, 280), &parent, 47));
    Fill(plain, false);
    std::vector<CRect> before;
    for (int item = 0; item < 6; ++item)
        before.push_back(Bounds(grouped, item));
    GroupTheList();

    EXPECT_EQ(grouped.GetItemCount(), 6);
    EXPECT_TRUE(grouped.IsGroupViewEnabled());
    EXPECT_EQ(grouped.GetGroupCount(), 2);
    // Each group's first row moves down by one band; the rows keep their height and indices.
    const int band = Bounds(grouped, 0).top - before[0].top;
    EXPECT_GT(band, 0);
    for (int item = 0; item < 6; ++item) {
        SCOPED_TRACE(item);
        const CRect now = Bounds(grouped, item);
        EXPECT_EQ(now.Height(), before[static_cast<size_t>(item)].Height());
        EXPECT_EQ(now.top, before[static_cast<size_t>(item)].top + (item < 3 ? band : 2 * band));
        EXPECT_EQ(grouped.GetItemText(item, 0), plain.GetItemText(item, 0));
        EXPECT_EQ(grouped.GetItemText(item, 1), plain.GetItemText(item, 1));
        LVITEM read{};
        read.mask = LVIF_GROUPID;
        read.iItem = item;
        ASSERT_TRUE(grouped.GetItem(&read));
        EXPECT_EQ(read.iGroupId, item < 3 ? 10 : 20);
        // Hit tests on items answer the item, a hit test in a band no item.
        UINT flags = 0;
        EXPECT_EQ(grouped.HitTest(now.CenterPoint(), &flags), item);
        EXPECT_EQ(flags, LVHT_ONITEMLABEL);
        LVHITTESTINFO sub{};
        sub.pt = CPoint(200, now.CenterPoint().y);
        EXPECT_EQ(grouped.SubItemHitTest(&sub), item);
        EXPECT_EQ(sub.iSubItem, 1);
    }
    UINT flags = 0;
    EXPECT_EQ(grouped.HitTest(CPoint(20, Bounds(grouped, 3).top - band / 2), &flags), -1);
    EXPECT_EQ(flags, LVHT_EX_GROUP_HEADER);

    // A click on an item selects that item; a click in a band selects nothing and is no NM_CLICK.
    ClickAt(grouped, Bounds(grouped, 4).CenterPoint());
    EXPECT_EQ(grouped.GetNextItem(-1, LVNI_SELECTED), 4);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, NM_CLICK);
    EXPECT_EQ(notes[0].item, 4);
    notes.clear();
    ClickAt(grouped, CPoint(20, Bounds(grouped, 3).top - band / 2));
    EXPECT_EQ(grouped.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_EQ(grouped.GetSelectedCount(), 1u);
    EXPECT_TRUE(notes.empty());

    // Deleting and inserting items keeps the bands where the runs begin.
    ASSERT_TRUE(grouped.DeleteItem(0));
    EXPECT_EQ(Bounds(grouped, 0).top, before[0].top + band);
    EXPECT_EQ(grouped.GetItemText(0, 0), "row 1");
    EXPECT_EQ(Bounds(grouped, 2).top, before[2].top + 2 * band);
}

TEST_F(ListGroups, CollapsedGroupsKeepTheirBand)
{
    std::vector<CRect> open;
    GroupTheList();
    for (int item = 0; item < 6; ++item)
        open.push_back(Bounds(grouped, item));
    const int rowHeight = open[0].Height();

    LVGROUP collapse{};
    collapse.cbSize = sizeof(collapse);
    collapse.mask = LVGF_STATE;
    collapse.stateMask = LVGS_COLLAPSED;
    collapse.state = LVGS_COLLAPSED;
    EXPECT_EQ(grouped.SetGroupInfo(10, &collapse), 10);
    EXPECT_EQ(grouped.SetGroupInfo(99, &collapse), -1);
    Pump();
    EXPECT_EQ(grouped.GetItemCount(), 6);
    // Group 20 moves up by its first group's three rows.
    for (int item = 3; item < 6; ++item)
        EXPECT_EQ(Bounds(grouped, item).top, open[static_cast<size_t>(item)].top - 3 * rowHeight) << item;
    // The collapsed group's rows are hit by nothing; its band stays.
    UINT flags = 0;
    EXPECT_EQ(grouped.HitTest(CPoint(20, open[0].top - 2), &flags), -1);
    EXPECT_EQ(flags, LVHT_EX_GROUP_HEADER);

    LVGROUP read{};
    read.mask = LVGF_STATE;
    read.stateMask = LVGS_COLLAPSED | LVGS_COLLAPSIBLE;
    EXPECT_EQ(grouped.GetGroupInfo(10, &read), 10);
    EXPECT_EQ(read.state, LVGS_COLLAPSED | LVGS_COLLAPSIBLE);

    collapse.state = LVGS_NORMAL;
    EXPECT_EQ(grouped.SetGroupInfo(10, &collapse), 10);
    for (int item = 0; item < 6; ++item)
        EXPECT_EQ(Bounds(grouped, item), open[static_cast<size_t>(item)]) << item;
}

TEST_F(ListGroups, KeysPassOverCollapsedGroups)
{
    GroupTheList();
    const auto collapse = [this](int id, bool collapsed) {
        LVGROUP state{};
        state.mask = LVGF_STATE;
        state.stateMask = LVGS_COLLAPSED;
        state.state = collapsed ? LVGS_COLLAPSED : LVGS_NORMAL;
        ASSERT_EQ(grouped.SetGroupInfo(id, &state), id);
    };
    struct Case {
        const char* what;
        int collapsed;  // group id
        int start;
        Qt::Key key;
        int selected;
    };
    const std::vector<Case> cases = {
        {"down into a closed group", 20, 2, Qt::Key_Down, 2},
        {"up into a closed group", 10, 3, Qt::Key_Up, 3},
        {"up past hidden rows", 20, 2, Qt::Key_Up, 1},
        {"down in an open group", 10, 3, Qt::Key_Down, 4},
    };
    grouped.SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        collapse(10, c.collapsed == 10);
        collapse(20, c.collapsed == 20);
        grouped.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        grouped.SetItemState(c.start, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Pump();
        KeyClick(grouped.m_hWnd, c.key);
        Pump();
        EXPECT_EQ(grouped.GetNextItem(-1, LVNI_SELECTED), c.selected);
        EXPECT_EQ(grouped.GetSelectedCount(), 1u);
    }
}

TEST_F(ListGroups, GroupRecordsReadBack)
{
    struct Case {
        const char* what;
        int index;
        int id;
        LRESULT answer;
    };
    LVGROUP first = Group(10, "First", "Hide");
    const std::vector<Case> cases = {
        {"first group", -1, 10, 0}, {"same id again", -1, 10, -1},    {"in front", 0, 30, 0},
        {"past the end", 7, 40, 2}, {"no id", -1, I_GROUPIDNONE, -1},
    };
    for (const Case& c : cases) {
        first.iGroupId = c.id;
        EXPECT_EQ(grouped.InsertGroup(c.index, &first), c.answer) << c.what;
    }
    EXPECT_EQ(grouped.GetGroupCount(), 3);
    first.iGroupId = 20;
    first.mask = LVGF_HEADER | LVGF_GROUPID;
    EXPECT_EQ(grouped.InsertGroup(-1, &first), 3);

    char header[4] = {};
    char task[16] = {};
    LVGROUP read{};
    read.mask = LVGF_HEADER | LVGF_TASK | LVGF_GROUPID;
    read.pszHeader = header;
    read.cchHeader = sizeof(header);
    read.pszTask = task;
    read.cchTask = sizeof(task);
    EXPECT_EQ(grouped.GetGroupInfo(30, &read), 30);
    EXPECT_STREQ(header, "Fir");  // cut to the buffer
    EXPECT_STREQ(task, "Hide");
    EXPECT_EQ(grouped.GetGroupInfo(20, &read), 20);
    EXPECT_STREQ(task, "");  // inserted without a task
    EXPECT_EQ(grouped.GetGroupInfo(55, &read), -1);

    EXPECT_EQ(grouped.RemoveGroup(30), 0);
    EXPECT_EQ(grouped.RemoveGroup(30), -1);
    EXPECT_FALSE(grouped.HasGroup(30));
    EXPECT_TRUE(grouped.HasGroup(40));
    grouped.RemoveAllGroups();
    EXPECT_EQ(grouped.GetGroupCount(), 0);
    EXPECT_EQ(grouped.EnableGroupView(FALSE), 0);  // it was never on
}

TEST_F(ListGroups, TaskLinkClickReachesTheParent)
{
    GroupTheList();
    const CPoint link = LinkOver(3);
    ClickAt(grouped, link);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].code, LVN_LINKCLICK);
    EXPECT_EQ(notes[0].item, -1);
    EXPECT_EQ(notes[0].subItem, 20);
    EXPECT_EQ(grouped.GetSelectedCount(), 0u);

    // Beside the link: nothing; a press on the link let go elsewhere: nothing.
    notes.clear();
    ClickAt(grouped, CPoint(20, link.y));
    auto* table = static_cast<QTableWidget*>(WidgetOf(grouped.m_hWnd));
    const QPoint offset = table->viewport()->pos();
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(link.x, link.y) - offset);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, link.y) - offset);
    Pump();
    EXPECT_TRUE(notes.empty());

    // A group without a task has no link to click.
    LVGROUP noTask{};
    noTask.mask = LVGF_TASK;
    noTask.pszTask = const_cast<char*>("");
    ASSERT_EQ(grouped.SetGroupInfo(20, &noTask), 20);
    Pump();
    ClickAt(grouped, link);
    EXPECT_TRUE(notes.empty());
}

TEST_F(ListGroups, HeaderBandDrawsItsTextRuleAndLink)
{
    GroupTheList();
    kvtest::TempDir folder;
    const std::string path = folder / "groups.png";
    ASSERT_TRUE(platform::RenderWindowToPng(&grouped, path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    const auto at = [&image](int x, int y) {
        const QColor c(image.pixel(x, y));
        return RGB(c.red(), c.green(), c.blue());
    };
    const CRect second = Bounds(grouped, 3);
    const CRect last = Bounds(grouped, 2);
    // The band between row 2 and row 3: the link's pixels sit right, the rule between header
    // and link at the band's middle, the left margin is background.
    int linkPixels = 0, linkLeft = image.width(), rulePixels = 0;
    const int middle = last.bottom + (second.top - last.bottom) / 2;
    for (int y = last.bottom; y < second.top; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsLinkInk(at(x, y))) {
                ++linkPixels;
                linkLeft = std::min(linkLeft, x);
            }
        }
    }
    for (int x = 0; x < image.width(); ++x)
        rulePixels += at(x, middle) == kRuleBlue ? 1 : 0;
    EXPECT_GT(linkPixels, 10);
    EXPECT_GT(linkLeft, image.width() / 2);
    EXPECT_GT(rulePixels, 40);
    EXPECT_EQ(at(2, middle), at(2, second.CenterPoint().y));
    // No link colour inside the rows.
    int inRows = 0;
    for (int y = second.top; y < second.bottom; ++y) {
        for (int x = 0; x < image.width(); ++x)
            inRows += IsLinkInk(at(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(inRows, 0);
}

TEST_F(ListGroups, WithoutTheGroupViewTheListDrawsAsPlain)
{
    CListCtrl plain;
    ASSERT_TRUE(
        plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 340, 280), &parent, 47));
    Fill(plain, false);
    plain.ShowWindow(SW_HIDE);
    const auto same = [&] {
        plain.ShowWindow(SW_SHOW);
        grouped.ShowWindow(SW_HIDE);
        Pump();
        const platform::ImageData a = Picture(plain.m_hWnd);
        plain.ShowWindow(SW_HIDE);
        grouped.ShowWindow(SW_SHOW);
        Pump();
        const platform::ImageData b = Picture(grouped.m_hWnd);
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    };
    // Groups given but the view off; then on and off again.
    LVGROUP first = Group(10, "First", "Hide");
    ASSERT_EQ(grouped.InsertGroup(-1, &first), 0);
    EXPECT_TRUE(same());
    ASSERT_EQ(grouped.EnableGroupView(TRUE), 1);
    EXPECT_FALSE(same());
    ASSERT_EQ(grouped.EnableGroupView(FALSE), 1);
    EXPECT_TRUE(same());
    for (int item = 0; item < 6; ++item)
        EXPECT_EQ(Bounds(grouped, item), Bounds(plain, item)) << item;
}

}  // namespace

}  // namespace ListGroupTests
