// The column headings of a report list paint their sections from pictures kept of them once they
// painted themselves: a second paint of unchanged headings draws every section from its
// picture, the one cut by the list's edge too, with the pixels of the headings' own painting
// (a grab, which never uses the pictures). After each change of what a heading shows (its text,
// its width, its alignment, the list's font, the list disabled, a column put in) the next paint
// shows the change, and the one after it draws it from the new pictures, with the same pixels.
#include "UiTestSupport.h"

#include "platform/ui/ListCtrl.h"

#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ListHeadingPictureTests {

using namespace uitest;

namespace {

// The property in which the headings tell how many sections their last paint drew from pictures.
constexpr const char* kPicturedProperty = "kvPicturedSections";

struct Change {
    const char* name;
    std::function<void(CListCtrl&)> apply;
};

// A list in a window of its own with three columns and a few rows; the last column reaches past
// the list's right edge.
class HeadedList {
public:
    HeadedList()
    {
        EXPECT_TRUE(parent.CreateTopLevel("headings", CRect(0, 0, 340, 160), WS_POPUP | WS_VISIBLE));
        EXPECT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 320, 140), &parent, 51));
        list.InsertColumn(0, "Module", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Value", LVCFMT_RIGHT, 90);
        list.InsertColumn(2, "Place of the measurement", LVCFMT_LEFT, 160);
        for (int row = 0; row < 4; ++row) {
            list.InsertItem(row, "Balancer");
            list.SetItemText(row, 1, "1250");
            list.SetItemText(row, 2, "Spindle 1");
        }
        auto* table = static_cast<QTableWidget*>(WidgetOf(list.m_hWnd));
        headings = table != nullptr ? table->horizontalHeader() : nullptr;
    }
    ~HeadedList() { parent.DestroyWindow(); }
    HeadedList(const HeadedList&) = delete;
    HeadedList& operator=(const HeadedList&) = delete;

    int Pictured() const { return headings != nullptr ? headings->property(kPicturedProperty).toInt() : -1; }

    RecordingWnd parent;
    CListCtrl list;
    QHeaderView* headings = nullptr;
};

// Count of the pixels of the headings' area of the list's picture `shown` that differ from the
// headings' own painting.
size_t DifferingFromOwnPainting(const platform::ImageData& shown, QHeaderView& headings)
{
    const QImage own = headings.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage list(reinterpret_cast<const uchar*>(shown.pixels.data()), shown.width, shown.height,
                      QImage::Format_RGB32);
    const QWidget& table = *headings.parentWidget();
    const QPoint at = headings.mapTo(&table, QPoint(0, 0));
    size_t differing = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x)
            differing += (list.pixel(at.x() + x, at.y() + y) & 0xFFFFFFu) != (own.pixel(x, y) & 0xFFFFFFu) ? 1 : 0;
    }
    return differing;
}

// Count of the pixels of the headings' area in which two pictures of the list differ.
size_t DifferingHeadings(const platform::ImageData& a, const platform::ImageData& b, const QHeaderView& headings)
{
    size_t differing = 0;
    for (int y = 0; y < headings.height(); ++y) {
        for (int x = 0; x < headings.width(); ++x)
            differing += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    }
    return differing;
}

}  // namespace

TEST(ListHeadingPictures, UnchangedHeadingsPaintFromPicturesWithTheirOwnPixels)
{
    HeadedList shown;
    ASSERT_NE(shown.headings, nullptr);
    Pump();
    Picture(shown.list.m_hWnd);
    const platform::ImageData again = Picture(shown.list.m_hWnd);
    ASSERT_FALSE(again.IsEmpty());
    EXPECT_EQ(shown.Pictured(), 3) << "every section from its picture";
    EXPECT_EQ(DifferingFromOwnPainting(again, *shown.headings), 0u);
}

TEST(ListHeadingPictures, ChangedHeadingsShowTheChangeWithTheirOwnPixels)
{
    CFont bigger;
    ASSERT_TRUE(bigger.CreatePointFont(110, "DejaVu Sans"));
    // Each change adds to the ones before it.
    const std::vector<Change> changes = {
        {"heading text",
         [](CListCtrl& l) {
             LVCOLUMN column{};
             column.mask = LVCF_TEXT;
             column.pszText = const_cast<char*>("Balancer");
             l.SetColumn(0, &column);
         }},
        {"column width", [](CListCtrl& l) { l.SetColumnWidth(1, 60); }},
        {"heading alignment",
         [](CListCtrl& l) {
             LVCOLUMN column{};
             column.mask = LVCF_FMT | LVCF_TEXT;
             column.fmt = LVCFMT_CENTER;
             column.pszText = const_cast<char*>("Value");
             l.SetColumn(1, &column);
         }},
        {"font", [&bigger](CListCtrl& l) { l.SetFont(&bigger); }},
        {"disabled", [](CListCtrl& l) { l.EnableWindow(FALSE); }},
        {"column put in", [](CListCtrl& l) { l.InsertColumn(1, "Unit", LVCFMT_LEFT, 50); }},
    };
    HeadedList shown;
    ASSERT_NE(shown.headings, nullptr);
    Pump();
    Picture(shown.list.m_hWnd);
    platform::ImageData before = Picture(shown.list.m_hWnd);
    ASSERT_GT(shown.Pictured(), 0);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(shown.list);
        Pump();
        const platform::ImageData changed = Picture(shown.list.m_hWnd);
        const platform::ImageData again = Picture(shown.list.m_hWnd);
        EXPECT_GT(shown.Pictured(), 0);
        ASSERT_EQ(changed.width, before.width);
        ASSERT_EQ(changed.height, before.height);
        EXPECT_GT(DifferingHeadings(changed, before, *shown.headings), 0u) << "the change shows";
        EXPECT_EQ(DifferingFromOwnPainting(changed, *shown.headings), 0u);
        EXPECT_EQ(DifferingFromOwnPainting(again, *shown.headings), 0u);
        before = again;
    }
}

}  // namespace ListHeadingPictureTests
