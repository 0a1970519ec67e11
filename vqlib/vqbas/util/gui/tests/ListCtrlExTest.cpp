// The rows CListCtrlEx draws, in a real list on the offscreen platform: window and highlight
// colours by selection, focus and LVS_SHOWSELALWAYS, the grey sub-item cells with their grid, a
// one-column list without either, and the state and small pictures.
#include "UtilGuiTestSupport.h"

#include "platform/ui/ImageList.h"
#include "vqlib/vqbas/util/gui/ListCtrlEx.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ListCtrlExTest {

using namespace guitest;
using kvtest::ui::Picture;
using kvtest::ui::Pump;

namespace {

constexpr COLORREF kGrid = RGB(192, 192, 192);
constexpr COLORREF kSubItem = RGB(240, 240, 240);
constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr UINT kSmallPictures = 31101;
constexpr UINT kStatePictures = 31102;
constexpr UINT kListId = 301;

// Two 16 x 16 pictures on the mask colour, each a square of its colour at (2, 2)-(13, 13).
void RegisterPictures(UINT id, COLORREF first, COLORREF second)
{
    platform::ImageData strip;
    strip.width = 32;
    strip.height = 16;
    const auto rgb = [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
    strip.pixels.assign(32u * 16u, rgb(kMask));
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 14; ++x) {
            strip.pixels[static_cast<size_t>(y * 32 + x)] = rgb(first);
            strip.pixels[static_cast<size_t>(y * 32 + 16 + x)] = rgb(second);
        }
    }
    platform::RegisterBitmapResource(id, strip);
}

class ListCtrlExRows : public ::testing::Test {
protected:
    // A list as a dialog template makes it, taken over by CListCtrlEx; columns 100, 120 (right
    // aligned) and 100 pixels wide unless `oneColumn`; three rows, the middle one with an empty
    // second cell.
    void MakeList(DWORD style, bool oneColumn = false)
    {
        CListCtrl plain;
        ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED | style,
                                 CRect(0, 0, 380, 160), &host, kListId));
        plain.UnsubclassWindow();
        list = std::make_unique<CListCtrlEx>();
        ASSERT_TRUE(list->SubclassDlgItem(kListId, &host));
        list->SetFont(&font);  // unsmoothed text: no stray shades of grey
        list->InsertColumn(0, "Module", LVCFMT_LEFT, 100);
        if (!oneColumn) {
            list->InsertColumn(1, "German", LVCFMT_RIGHT, 120);
            list->InsertColumn(2, "English", LVCFMT_LEFT, 100);
        }
        const char* const cells[3][3] = {
            {"ZUV 5", "Auswuchten", "Balance"}, {"DUZ 6", "", "Gauge"}, {"AE 7", "Hub", "Lift"}};
        for (int row = 0; row < 3; ++row) {
            list->InsertItem(row, cells[row][0]);
            for (int column = 1; !oneColumn && column < 3; ++column)
                list->SetItemText(row, column, cells[row][column]);
        }
    }

    CRect Row(int item) const
    {
        CRect bounds;
        EXPECT_TRUE(list->GetItemRect(item, &bounds, LVIR_BOUNDS));
        return bounds;
    }

    platform::ImageData Draw()
    {
        list->Invalidate();
        Pump();
        return PngPicture(list->m_hWnd, "listctrlex-rows");
    }

    void TearDown() override
    {
        if (list)
            list->DestroyWindow();
        Pump();
    }

    void SetUp() override { MakeSharpFont(font); }

    CTestHost host;
    CFont font;
    std::unique_ptr<CListCtrlEx> list;
};

TEST_F(ListCtrlExRows, SelectionShowsOnlyWithFocusOrShowSelAlways)
{
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    struct SelectionCase {
        const char* name;
        DWORD style;
        UINT state;  // of row 1
        bool focus;
        COLORREF label;  // behind the label, away from its text
        COLORREF cell;   // in the second column, away from its text
    };
    const std::vector<SelectionCase> cases = {
        {"unselected", 0, 0, false, window, kSubItem},
        {"selected, no focus", 0, LVIS_SELECTED, false, window, kSubItem},
        {"selected, focus", 0, LVIS_SELECTED, true, highlight, highlight},
        {"selected, always shown", LVS_SHOWSELALWAYS, LVIS_SELECTED, false, highlight, highlight},
        {"drop target", 0, LVIS_DROPHILITED, false, highlight, highlight},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeList(c.style);
        list->SetItemState(1, c.state, LVIS_SELECTED | LVIS_DROPHILITED);
        // The window's activation may have given the list the focus: each case says where it is.
        Pump();
        if (c.focus)
            list->SetFocus();
        else
            host.SetFocus();
        ASSERT_EQ(::GetFocus() == list->m_hWnd, c.focus);
        const platform::ImageData picture = Draw();
        ASSERT_EQ(::GetFocus() == list->m_hWnd, c.focus);
        const CRect row = Row(1);
        EXPECT_EQ(picture.Pixel(row.left + 90, row.top + 1), c.label);
        EXPECT_EQ(picture.Pixel(row.left + 105, row.top + 1), c.cell);
        EXPECT_EQ(picture.Pixel(row.left + 310, row.top + 1), c.cell);
        // The grid is drawn whatever the selection.
        EXPECT_EQ(picture.Pixel(row.left + 150, row.bottom - 1), kGrid);
        EXPECT_EQ(picture.Pixel(row.left + 219, row.top + 2), kGrid);
        // The rows around stay unselected.
        EXPECT_EQ(picture.Pixel(row.left + 90, Row(0).top + 1), window);
        EXPECT_EQ(picture.Pixel(row.left + 105, Row(2).top + 1), kSubItem);
        list->DestroyWindow();
        list.reset();
    }
}

TEST_F(ListCtrlExRows, GridAndGreyCellsOnlyBehindSubItems)
{
    MakeList(0);
    platform::ImageData picture = Draw();
    const CRect row = Row(0);
    // The bottom line runs from the left edge under every column; vertical lines close the
    // sub-item columns only.
    EXPECT_EQ(picture.Pixel(row.left + 5, row.bottom - 1), kGrid);
    EXPECT_EQ(picture.Pixel(row.left + 319, row.bottom - 1), kGrid);
    EXPECT_EQ(picture.Pixel(row.left + 219, row.top + 2), kGrid);
    EXPECT_EQ(picture.Pixel(row.left + 319, row.top + 2), kGrid);
    EXPECT_NE(picture.Pixel(row.left + 99, row.top + 2), kGrid);
    EXPECT_NE(picture.Pixel(row.left + 5, row.top + 2), kSubItem);

    // A cell with text holds more than background and grid; an empty one nothing else.
    const auto others = [&](const CRect& cell) {
        return cell.Width() * cell.Height() - CountColor(picture, cell, kSubItem) - CountColor(picture, cell, kGrid);
    };
    EXPECT_GT(others(CRect(row.left + 100, Row(0).top, row.left + 220, Row(0).bottom)), 0);
    EXPECT_EQ(others(CRect(row.left + 100, Row(1).top, row.left + 220, Row(1).bottom)), 0);

    // One column: neither grid nor grey.
    list->DestroyWindow();
    list.reset();
    MakeList(0, true);
    picture = Draw();
    const CRect single(Row(0).left, Row(0).top, Row(2).left + 100, Row(2).bottom);
    EXPECT_EQ(CountColor(picture, single, kGrid), 0);
    EXPECT_EQ(CountColor(picture, single, kSubItem), 0);
    EXPECT_EQ(picture.Pixel(single.left + 90, Row(1).top + 1), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(ListCtrlExRows, StateAndSmallPictures)
{
    RegisterPictures(kSmallPictures, kRed, RGB(0, 0, 255));
    RegisterPictures(kStatePictures, kYellow, kBlack);
    CImageList small;
    CImageList states;
    ASSERT_TRUE(small.Create(kSmallPictures, 16, 0, kMask));
    ASSERT_TRUE(states.Create(kStatePictures, 16, 0, kMask));
    MakeList(LVS_SHOWSELALWAYS);
    list->SetImageList(&states, LVSIL_STATE);
    list->SetImageList(&small, LVSIL_SMALL);
    list->SetItemState(0, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);  // state picture 0
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    const platform::ImageData picture = Draw();

    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const auto half = [](int own, int other) { return (own * 128 + other * 128) / 256; };
    const COLORREF blendedRed =
        RGB(half(255, GetRValue(highlight)), half(0, GetGValue(highlight)), half(0, GetBValue(highlight)));
    struct PictureCase {
        int row;
        COLORREF state;  // at the state picture's place, kMask: none drawn
        COLORREF small;  // at the small picture's place
    };
    for (const PictureCase& c :
         {PictureCase{0, kYellow, kRed}, PictureCase{1, kMask, kRed}, PictureCase{2, kMask, blendedRed}}) {
        SCOPED_TRACE(c.row);
        const CRect row = Row(c.row);
        CRect icon;
        ASSERT_TRUE(list->GetItemRect(c.row, &icon, LVIR_ICON));
        EXPECT_EQ(icon.left, row.left + 16);
        const CRect statePlace(row.left, row.top, row.left + 16, row.top + 16);
        if (c.state == kMask) {
            EXPECT_EQ(CountColor(picture, statePlace, kYellow), 0);
            EXPECT_EQ(CountColor(picture, statePlace, kBlack), 0);
        } else {
            EXPECT_EQ(CountColor(picture, statePlace, c.state), 144);
        }
        EXPECT_EQ(CountColor(picture, CRect(icon.left, icon.top, icon.left + 16, icon.top + 16), c.small), 144);
        EXPECT_EQ(CountColor(picture, row, kMask), 0);
    }
}

}  // namespace

}  // namespace ListCtrlExTest
