// Pictures of a list view and of image lists: items show the small picture their iImage names
// and the state picture their state bits name, in column 0 where LVIR_ICON says; the state bits
// an item keeps (state picture, overlay, drop target) read back; image lists draw blended with
// the highlight colour and with an overlay picture.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ListImageTests {

using namespace uitest;

namespace {

constexpr UINT kSmallStrip = 31051;
constexpr UINT kStateStrip = 31052;
constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A strip of 16 x 16 pictures on the mask colour; each picture is one coloured square.
struct Square {
    COLORREF color;
    int left, top, right, bottom;  // pixels of the picture, right and bottom exclusive
};

void RegisterStrip(UINT id, const std::vector<Square>& squares)
{
    platform::ImageData strip;
    strip.width = 16 * static_cast<int>(squares.size());
    strip.height = 16;
    const auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    strip.pixels.assign(static_cast<size_t>(strip.width) * 16u, rgb(kMask));
    for (size_t i = 0; i < squares.size(); ++i) {
        const Square& s = squares[i];
        for (int y = s.top; y < s.bottom; ++y) {
            for (int x = s.left; x < s.right; ++x)
                strip.pixels[static_cast<size_t>(y * strip.width) + i * 16u + static_cast<size_t>(x)] = rgb(s.color);
        }
    }
    platform::RegisterBitmapResource(id, strip);
}

// Red, blue and a small green mark in the top-left corner (the overlay).
void RegisterSmallStrip()
{
    RegisterStrip(kSmallStrip, {{kRed, 4, 4, 12, 12}, {kBlue, 4, 4, 12, 12}, {kGreen, 0, 0, 3, 3}});
}

// How many pixels of the colour the rectangle of the picture holds.
int CountIn(const platform::ImageData& picture, const CRect& rect, COLORREF color)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            count += picture.Pixel(x, y) == color ? 1 : 0;
    }
    return count;
}

class ListImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterSmallStrip();
        RegisterStrip(kStateStrip, {{kBlack, 2, 2, 14, 14}, {kYellow, 2, 2, 14, 14}});
        ASSERT_TRUE(small.Create(kSmallStrip, 16, 0, kMask));
        ASSERT_TRUE(states.Create(kStateStrip, 16, 0, kMask));
        ASSERT_TRUE(parent.CreateTopLevel("list images", CRect(0, 0, 320, 200), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, CRect(0, 0, 300, 180), &parent, 45));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 140);
        list.InsertColumn(1, "Value", LVCFMT_LEFT, 100);
    }

    // The row's first 40 pixels of column 0 in a fresh picture of the list.
    CRect Front(int item) const
    {
        CRect bounds;
        EXPECT_TRUE(list.GetItemRect(item, &bounds, LVIR_BOUNDS));
        return CRect(bounds.left, bounds.top, bounds.left + 40, bounds.bottom);
    }

    CImageList small;
    CImageList states;
    RecordingWnd parent;
    CListCtrl list;
};

TEST_F(ListImages, ItemsShowTheSmallPictureTheyName)
{
    struct Row {
        UINT mask;
        int image;
        int readBack;
        COLORREF shown;  // kWhite: no picture
    };
    const std::vector<Row> rows = {
        {LVIF_TEXT, 0, 0, kRed},  // no LVIF_IMAGE: picture 0, as on Windows
        {LVIF_TEXT | LVIF_IMAGE, 1, 1, kBlue},
        {LVIF_TEXT | LVIF_IMAGE, I_IMAGENONE, I_IMAGENONE, kWhite},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        LVITEM item{};
        item.mask = rows[i].mask;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>("row");
        item.iImage = rows[i].image;
        ASSERT_EQ(list.InsertItem(&item), static_cast<int>(i));
    }
    // Without an image list the rows show no pictures.
    Pump();
    platform::ImageData picture = Picture(list.m_hWnd);
    EXPECT_EQ(CountIn(picture, Front(0), kRed), 0);

    EXPECT_EQ(list.SetImageList(&small, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &small);
    EXPECT_EQ(list.GetImageList(LVSIL_STATE), nullptr);
    Pump();
    picture = Picture(list.m_hWnd);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        LVITEM read{};
        read.mask = LVIF_IMAGE;
        read.iItem = static_cast<int>(i);
        ASSERT_TRUE(list.GetItem(&read));
        EXPECT_EQ(read.iImage, rows[i].readBack);
        const CRect front = Front(static_cast<int>(i));
        for (COLORREF color : {kRed, kBlue}) {
            if (color == rows[i].shown)
                EXPECT_EQ(CountIn(picture, front, color), 64);  // the whole 8 x 8 square
            else
                EXPECT_EQ(CountIn(picture, front, color), 0);
        }
        EXPECT_EQ(CountIn(picture, front, kMask), 0);  // the mask colour is see-through
    }

    // A picture set later shows too; taking the list away takes the pictures.
    LVITEM change{};
    change.mask = LVIF_IMAGE;
    change.iItem = 2;
    change.iImage = 1;
    ASSERT_TRUE(list.SetItem(&change));
    Pump();
    EXPECT_EQ(CountIn(Picture(list.m_hWnd), Front(2), kBlue), 64);
    EXPECT_EQ(list.SetImageList(nullptr, LVSIL_SMALL), &small);
    Pump();
    picture = Picture(list.m_hWnd);
    EXPECT_EQ(CountIn(picture, Front(0), kRed), 0);
    EXPECT_EQ(CountIn(picture, Front(1), kBlue), 0);
}

TEST_F(ListImages, StatePicturesAndTheRectanglesOfColumnZero)
{
    list.InsertItem(0, "first");
    list.InsertItem(1, "second");
    CRect column0;
    ASSERT_TRUE(list.GetSubItemRect(0, 0, LVIR_BOUNDS, column0));
    CRect bounds;
    ASSERT_TRUE(list.GetItemRect(0, &bounds, LVIR_BOUNDS));

    // Rectangles by the lists present: the small picture stands behind the state picture, the
    // label behind the small picture.
    struct Layout {
        bool smallList;
        bool stateList;
        int iconLeft;  // from column 0's left edge
        int iconWidth;
    };
    for (const Layout& c : {Layout{false, false, 0, 0}, Layout{true, false, 0, 16}, Layout{true, true, 16, 16},
                            Layout{false, true, 16, 0}}) {
        SCOPED_TRACE(testing::Message() << "small " << c.smallList << ", state " << c.stateList);
        list.SetImageList(c.smallList ? &small : nullptr, LVSIL_SMALL);
        list.SetImageList(c.stateList ? &states : nullptr, LVSIL_STATE);
        CRect icon;
        CRect label;
        ASSERT_TRUE(list.GetItemRect(0, &icon, LVIR_ICON));
        ASSERT_TRUE(list.GetItemRect(0, &label, LVIR_LABEL));
        ASSERT_TRUE(list.GetItemRect(0, &bounds, LVIR_BOUNDS));
        EXPECT_EQ(icon.left, bounds.left + c.iconLeft);
        EXPECT_EQ(icon.Width(), c.iconWidth);
        EXPECT_EQ(label.left, icon.right);
        EXPECT_EQ(label.right, bounds.left + 140);
        EXPECT_EQ(bounds.Width(), 240);
        EXPECT_EQ(icon.top, bounds.top);
        EXPECT_EQ(icon.bottom, bounds.bottom);
    }

    // State picture index 2 is picture 1 of the state list (yellow); the second row, without a
    // state picture, shows none.
    list.SetImageList(&states, LVSIL_STATE);
    list.SetImageList(&small, LVSIL_SMALL);
    EXPECT_TRUE(list.SetItemState(0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK));
    EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    Pump();
    const platform::ImageData picture = Picture(list.m_hWnd);
    EXPECT_EQ(CountIn(picture, Front(0), kYellow), 144);  // the whole 12 x 12 square
    EXPECT_EQ(CountIn(picture, Front(0), kRed), 64);
    EXPECT_EQ(CountIn(picture, Front(1), kYellow), 0);
    EXPECT_EQ(CountIn(picture, Front(1), kBlack), 0);
    EXPECT_EQ(CountIn(picture, Front(1), kRed), 64);

    // The bits an item keeps read back with the view's own selection bits, each under its mask.
    EXPECT_TRUE(list.SetItemState(1, INDEXTOOVERLAYMASK(3) | LVIS_DROPHILITED | LVIS_SELECTED,
                                  LVIS_OVERLAYMASK | LVIS_DROPHILITED | LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(1, 0xFFFF), INDEXTOOVERLAYMASK(3) | LVIS_DROPHILITED | LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(1, LVIS_OVERLAYMASK), INDEXTOOVERLAYMASK(3));
    EXPECT_TRUE(list.SetItemState(1, 0, LVIS_DROPHILITED));
    EXPECT_EQ(list.GetItemState(1, 0xFFFF), INDEXTOOVERLAYMASK(3) | LVIS_SELECTED);
    EXPECT_EQ(list.GetItemState(0, 0xFFFF), INDEXTOSTATEIMAGEMASK(2));
}

// A row is as high as its font's text or its tallest picture: a font set after the creation
// changes the rows already there and those inserted later, both ways.
TEST_F(ListImages, RowsTakeTheHeightOfTheirFontOrTheirTallestPicture)
{
    list.InsertItem(0, "first");
    const auto rowHeight = [this](int item) {
        CRect bounds;
        EXPECT_TRUE(list.GetItemRect(item, &bounds, LVIR_BOUNDS));
        return bounds.Height();
    };
    const auto textHeight = [this](CFont& font) {
        CClientDC dc(&list);
        CFont* previous = dc.SelectObject(&font);
        const int height = dc.GetTextExtent("Xg").cy;
        dc.SelectObject(previous);
        return height;
    };
    CFont big;
    CFont tiny;
    ASSERT_TRUE(big.CreatePointFont(240, "Arial"));
    ASSERT_TRUE(tiny.CreatePointFont(60, "Arial"));
    const int before = rowHeight(0);

    list.SetFont(&big);
    list.InsertItem(1, "second");
    const int bigRow = rowHeight(0);
    EXPECT_GT(bigRow, before);
    EXPECT_GE(bigRow, textHeight(big));
    EXPECT_EQ(rowHeight(1), bigRow);
    CRect first;
    CRect second;
    ASSERT_TRUE(list.GetItemRect(0, &first, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &second, LVIR_BOUNDS));
    EXPECT_EQ(second.top, first.bottom);

    list.SetFont(&tiny);
    const int tinyRow = rowHeight(0);
    EXPECT_LT(tinyRow, before);
    EXPECT_GE(tinyRow, textHeight(tiny));
    // The 16-pixel pictures are taller than the tiny text: they set the height.
    list.SetImageList(&small, LVSIL_SMALL);
    EXPECT_EQ(rowHeight(0), std::max(tinyRow, 18));
    EXPECT_EQ(rowHeight(1), rowHeight(0));
    list.SetFont(&big);
    EXPECT_EQ(rowHeight(1), bigRow);
}

TEST(ImageListDraw, BlendsWithTheHighlightAndDrawsTheOverlay)
{
    RegisterSmallStrip();
    CImageList images;
    ASSERT_TRUE(images.Create(kSmallStrip, 16, 0, kMask));
    EXPECT_FALSE(images.SetOverlayImage(3, 1));  // no picture 3
    EXPECT_FALSE(images.SetOverlayImage(2, 0));  // overlays are 1..15
    EXPECT_FALSE(images.SetOverlayImage(2, 16));
    EXPECT_TRUE(images.SetOverlayImage(2, 1));

    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const auto half = [](int own, int other) { return (own * 128 + other * 128) / 256; };
    const COLORREF blended =
        RGB(half(255, GetRValue(highlight)), half(0, GetGValue(highlight)), half(0, GetBValue(highlight)));
    struct DrawCase {
        UINT style;
        COLORREF centre;  // (8, 8): the red square
        COLORREF corner;  // (1, 1): see-through, or the overlay mark
    };
    for (const DrawCase& c :
         {DrawCase{ILD_TRANSPARENT, kRed, kWhite}, DrawCase{ILD_TRANSPARENT | ILD_BLEND50, blended, kWhite},
          DrawCase{ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), kRed, kGreen},
          DrawCase{ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2), kRed, kWhite}}) {  // overlay 2 unset
        SCOPED_TRACE(c.style);
        MemoryCanvas canvas(16, 16);
        CDC* dc = CDC::FromHandle(canvas.dc());
        ASSERT_TRUE(images.Draw(dc, 0, POINT{0, 0}, c.style));
        EXPECT_EQ(GetPixel(canvas.dc(), 8, 8), c.centre);
        EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), c.corner);
    }
}

}  // namespace

}  // namespace ListImageTests
