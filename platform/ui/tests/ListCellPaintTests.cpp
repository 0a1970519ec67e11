// The cells of a report list are painted by the list's own item delegate with the pixels the
// style's item painting gives them: left, right and centre aligned columns, a selected row,
// texts elided in narrow columns, a column narrower than the text margins, and the list in its
// own colours, scrolled, after its texts, a column's width and its font changed, disabled and
// enabled again (rows of text cells alone, which the list paints in one pass), then with grid
// lines, check boxes and the keyboard focus, and disabled with them (cells the table's own
// paint paints). Each list is painted once as it is and once with QStyledItemDelegate in place
// of its delegate, and the two pictures must agree in every pixel; so must a hard copy of the
// list into a clipped context, which shows the rows only inside the clip.
#include "UiTestSupport.h"

#include "platform/testing/TestTree.h"
#include "platform/ui/ListCtrl.h"

#include <QFontMetrics>
#include <QImage>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace ListCellPaintTests {

using namespace uitest;

namespace {

struct CellColumn {
    const char* heading;
    int format;
    int width;
};

const std::vector<CellColumn> kCellColumns = {
    {"Module", LVCFMT_LEFT, 120}, {"Value", LVCFMT_RIGHT, 90}, {"Unit", LVCFMT_CENTER, 70},
    {"Place", LVCFMT_LEFT, 64},   {"Gap", LVCFMT_RIGHT, 5},
};

// Per row the texts of the columns: short and long ones (the long ones do not fit their
// column and are elided), empty ones, trailing blanks, a tab, letters outside ASCII and a
// right-to-left word in a left-to-right list.
const std::vector<std::vector<const char*>> kCellRows = {
    {"Balancer 1", "1250", "mm/s", "Spindle 1, plane 2", "x"},
    {"Balancer 2 of the outer grinding wheel", "-0.125", "\xC2\xB5m", "", "yy"},
    {"Gauge", "98765432109876543210", "centre", "Plane 1", ""},
    {"Dresser  ", "7\t8", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 12", "z"},
    {"", "0", "", "Acoustic emission", "w"},
    {"Spindle", "3.14159", "rpm", "Ab", "v"},
};

QImage CellPictureImage(const platform::ImageData& picture)
{
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                  QImage::Format_RGB32)
        .copy();
}

class ListCellPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("list cells", CRect(0, 0, 440, 240), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 420, 220), &parent, 47));
        for (size_t c = 0; c < kCellColumns.size(); ++c)
            list.InsertColumn(static_cast<int>(c), kCellColumns[c].heading, kCellColumns[c].format,
                              kCellColumns[c].width);
        // Enough rows to scroll: the table of rows, again and again.
        for (int row = 0; row < 40; ++row) {
            const std::vector<const char*>& texts = kCellRows[static_cast<size_t>(row) % kCellRows.size()];
            ASSERT_EQ(list.InsertItem(row, texts[0]), row);
            for (size_t c = 1; c < texts.size(); ++c)
                list.SetItemText(row, static_cast<int>(c), texts[c]);
        }
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        table = static_cast<QTableWidget*>(WidgetOf(list.m_hWnd));
        ASSERT_NE(table, nullptr);
    }

    // The list's picture with its own delegate and with the style's item painting.
    void PaintBothWays(platform::ImageData& own, platform::ImageData& styled)
    {
        Pump();
        own = Picture(list.m_hWnd);
        WithStyledItemPainting([&] { styled = Picture(list.m_hWnd); });
    }
    // Runs `paint` with QStyledItemDelegate in place of the list's delegate.
    void WithStyledItemPainting(const std::function<void()>& paint)
    {
        QAbstractItemDelegate* delegate = table->itemDelegate();
        QStyledItemDelegate plain;
        table->setItemDelegate(&plain);
        paint();
        table->setItemDelegate(delegate);
    }

    RecordingWnd parent;
    CListCtrl list;
    QTableWidget* table = nullptr;
};

TEST_F(ListCellPaint, TextCellsHaveThePixelsOfTheStylesItemPainting)
{
    // The list's own delegate paints text cells itself under Fusion, the offscreen platform's style.
    QAbstractItemDelegate* delegate = table->itemDelegate();
    ASSERT_NE(delegate, nullptr);
    ASSERT_NE(std::string(typeid(*delegate).name()).find("ListCellDelegate"), std::string::npos);
    ASSERT_STREQ(table->style()->metaObject()->className(), "QFusionStyle");
    const QFontMetrics metrics(table->font());
    EXPECT_GT(metrics.horizontalAdvance(QString::fromUtf8(kCellRows[0][3])), kCellColumns[3].width)
        << "a text that must be elided";

    CFont bigger;
    ASSERT_TRUE(bigger.CreatePointFont(110, "DejaVu Sans"));
    // Each variant adds to the ones before it.
    struct Variant {
        const char* name;
        std::function<void(CListCtrl&)> prepare;
    };
    const std::vector<Variant> variants = {
        {"as created", [](CListCtrl&) {}},
        {"own colours",
         [](CListCtrl& l) {
             l.SetTextColor(RGB(0, 0, 160));
             l.SetBkColor(RGB(255, 255, 220));
         }},
        {"two rows selected", [](CListCtrl& l) { l.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED); }},
        // Rows whose cells all show text alone, painted by the list in one pass.
        {"scrolled", [](CListCtrl& l) { l.EnsureVisible(33, FALSE); }},
        // Texts, widths and the font change after the cells were painted.
        {"texts changed",
         [](CListCtrl& l) {
             l.SetItemText(30, 0, "Balancer 3 of the inner grinding wheel");
             l.SetItemText(31, 1, "42");
         }},
        {"column narrowed", [](CListCtrl& l) { l.SetColumnWidth(1, 48); }},
        {"font changed", [&bigger](CListCtrl& l) { l.SetFont(&bigger); }},
        {"disabled", [](CListCtrl& l) { l.EnableWindow(FALSE); }},
        {"enabled again", [](CListCtrl& l) { l.EnableWindow(TRUE); }},
        // Cells the list leaves to the table's own paint.
        {"grid lines", [](CListCtrl& l) { l.SetExtendedStyle(l.GetExtendedStyle() | LVS_EX_GRIDLINES); }},
        {"check boxes", [](CListCtrl& l) { l.SetExtendedStyle(l.GetExtendedStyle() | LVS_EX_CHECKBOXES); }},
        {"keyboard focus",
         [](CListCtrl& l) {
             l.SetFocus();
             l.SetItemState(33, LVIS_FOCUSED, LVIS_FOCUSED);
         }},
        {"disabled with grid lines and check boxes", [](CListCtrl& l) { l.EnableWindow(FALSE); }},
    };
    const std::string folder = kvtest::BuildPath(KV_PLATFORM_UI_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        variant.prepare(list);
        platform::ImageData own;
        platform::ImageData styled;
        PaintBothWays(own, styled);
        ASSERT_FALSE(own.IsEmpty());
        ASSERT_EQ(own.width, styled.width);
        ASSERT_EQ(own.height, styled.height);
        size_t differing = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = 0; y < own.height; ++y) {
            for (int x = 0; x < own.width; ++x) {
                if (own.Pixel(x, y) == styled.Pixel(x, y))
                    continue;
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        EXPECT_EQ(differing, 0u) << "first at " << firstX << "," << firstY;
        std::string stem = folder + "/list-cells-" + std::string(variant.name);
        std::replace(stem.begin(), stem.end(), ' ', '-');
        CellPictureImage(own).save(QString::fromStdString(stem + ".png"));
        if (differing != 0)
            CellPictureImage(styled).save(QString::fromStdString(stem + "-style.png"));
    }
}

// Count of the pixels in which two pictures of the same size differ.
size_t DifferingPixels(const platform::ImageData& a, const platform::ImageData& b)
{
    size_t differing = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x)
            differing += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    }
    return differing;
}

// What the rows show changes after they were painted (their texts, the selection, rows taken out
// and put in): the next paint shows the change, with the pixels of the style's item painting.
TEST_F(ListCellPaint, ChangesAfterAPaintShowInTheNextPaint)
{
    struct Change {
        const char* name;
        std::function<void(CListCtrl&)> apply;
    };
    const std::vector<Change> changes = {
        {"text of a cell", [](CListCtrl& l) { l.SetItemText(1, 0, "Balancer 7"); }},
        {"text of a right aligned cell", [](CListCtrl& l) { l.SetItemText(0, 1, "-99"); }},
        {"text emptied", [](CListCtrl& l) { l.SetItemText(5, 2, ""); }},
        {"row selected", [](CListCtrl& l) { l.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED); }},
        {"row deselected", [](CListCtrl& l) { l.SetItemState(2, 0, LVIS_SELECTED); }},
        {"first row taken out", [](CListCtrl& l) { l.DeleteItem(0); }},
        {"row put in first", [](CListCtrl& l) { l.InsertItem(0, "Inserted"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Pump();
        const platform::ImageData before = Picture(list.m_hWnd);
        change.apply(list);
        platform::ImageData own;
        platform::ImageData styled;
        PaintBothWays(own, styled);
        ASSERT_EQ(own.width, before.width);
        ASSERT_EQ(own.height, before.height);
        EXPECT_GT(DifferingPixels(own, before), 0u) << "the change shows";
        EXPECT_EQ(DifferingPixels(own, styled), 0u);
    }
}

// A hard copy of the list into a memory context with a clip of its own: the rows are drawn only
// inside that clip, and there with the pixels of the style's item painting.
TEST_F(ListCellPaint, RowsCopiedIntoAClippedContextStayInsideItsClip)
{
    constexpr COLORREF kMarker = RGB(0, 200, 0);
    const CRect clip(30, 20, 300, 130);  // across the selected row and into three columns
    const auto copyClipped = [&] {
        HDC memory = ::CreateCompatibleDC(nullptr);
        HBITMAP bitmap = ::CreateCompatibleBitmap(memory, 420, 220);
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        HBRUSH marker = ::CreateSolidBrush(kMarker);
        const RECT whole{0, 0, 420, 220};
        ::FillRect(memory, &whole, marker);
        HRGN region = ::CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
        ::SelectClipRgn(memory, region);
        EXPECT_TRUE(::PrintWindow(list.m_hWnd, memory, 0));
        ::SelectClipRgn(memory, nullptr);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 220; ++y) {
            for (int x = 0; x < 420; ++x)
                pixels.push_back(::GetPixel(memory, x, y));
        }
        ::SelectObject(memory, previous);
        ::DeleteObject(region);
        ::DeleteObject(marker);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        return pixels;
    };
    Pump();
    const std::vector<COLORREF> own = copyClipped();
    std::vector<COLORREF> styled;
    WithStyledItemPainting([&] { styled = copyClipped(); });
    ASSERT_EQ(own.size(), styled.size());
    size_t differing = 0;
    size_t outsideDrawn = 0;
    size_t insideDrawn = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        const CPoint at(static_cast<int>(i % 420), static_cast<int>(i / 420));
        differing += own[i] != styled[i] ? 1 : 0;
        (clip.PtInRect(at) ? insideDrawn : outsideDrawn) += own[i] != kMarker ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(outsideDrawn, 0u);
    EXPECT_EQ(insideDrawn, static_cast<size_t>(clip.Width() * clip.Height()));
}

// The picture shows what the rows hold: the selected row in the highlight colour, and ink in
// every column of a row, at the side each column aligns its text to.
TEST_F(ListCellPaint, CellsShowTheirTextAtTheirAlignment)
{
    Pump();
    const platform::ImageData picture = Picture(list.m_hWnd);
    const QColor highlight = table->palette().color(QPalette::Active, QPalette::Highlight);
    CRect selected;
    ASSERT_TRUE(list.GetItemRect(2, &selected, LVIR_BOUNDS));
    EXPECT_EQ(picture.Pixel(selected.right - 2, selected.top + 1),
              RGB(highlight.red(), highlight.green(), highlight.blue()));

    // Row 5: "Spindle" (left), "3.14159" (right), "rpm" (centre): ink only in the aligned third.
    const auto inkIn = [&](const CRect& cell, int from, int to) {
        int ink = 0;
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left + (cell.Width() * from) / 3; x < cell.left + (cell.Width() * to) / 3; ++x)
                ink += picture.Pixel(x, y) != kWhite ? 1 : 0;
        }
        return ink;
    };
    struct Expected {
        int column;
        int inkFrom, inkTo;      // thirds of the cell that hold ink
        int blankFrom, blankTo;  // thirds that hold none
    };
    for (const Expected& e : {Expected{0, 0, 1, 2, 3}, Expected{1, 2, 3, 0, 1}, Expected{2, 1, 2, 0, 1}}) {
        SCOPED_TRACE(e.column);
        CRect cell;
        ASSERT_TRUE(list.GetSubItemRect(5, e.column, LVIR_BOUNDS, cell));
        if (e.column == 0)
            cell.right = cell.left + kCellColumns[0].width;
        EXPECT_GT(inkIn(cell, e.inkFrom, e.inkTo), 0);
        EXPECT_EQ(inkIn(cell, e.blankFrom, e.blankTo), 0);
    }
}

}  // namespace

}  // namespace ListCellPaintTests
