// Owner-drawn menu entries and the owner's preparation of a menu: entries keep their type, data
// and text through GetMenuItemInfo/SetMenuItemInfo; the owner gets WM_INITMENUPOPUP before a
// menu is tracked and may grey an entry there; an owner-drawn entry is as high as the owner's
// WM_MEASUREITEM answer, as wide as the widest answer, and shows what its WM_DRAWITEM (ODT_MENU)
// drew, greyed and selected states included; owner-drawn separators are the owner's too.
#include "UiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/testing/ui/DialogAnswers.h"

#include <QImage>

#include <gtest/gtest.h>

namespace MenuOwnerDrawTests {

using namespace uitest;

namespace {

// The tests run a popup menu against a RecordingWnd whose onMessage callback plays the menu's
// owner, returning true for the messages it answers and false for the rest. In the picture tests
// colour carries the result: the owner fills each entry's rectangle with one plain colour,
// RenderMenuToPng writes the menu to a file, and BoxOf turns each colour back into a rectangle.
// Sizes, order and item states are then checked as rectangle arithmetic. The callbacks capture the
// test's locals by reference, so the menu and the collecting vectors must outlive the tracking or
// rendering call.
constexpr UINT kDrawnFirst = 39501;
constexpr UINT kDrawnGreyed = 39502;
constexpr UINT kPlain = 39503;

TEST(MenuItemInfo, TypeDataAndTextRoundTrip)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendMenu(MF_STRING, kPlain, "Save\tCtrl+S"));
    // For an MF_OWNERDRAW entry the last argument is the item data and not a string, hence the
    // cast; it must come back unchanged as dwItemData.
    ASSERT_TRUE(menu.AppendMenu(MF_OWNERDRAW, kDrawnFirst, reinterpret_cast<LPCSTR>(uintptr_t{0x484D525A})));

    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
    // TRUE addresses the entry by position, so 1 is the second entry; the calls below with FALSE
    // address it by command identifier.
    ASSERT_TRUE(::GetMenuItemInfo(menu, 1, TRUE, &info));
    EXPECT_EQ(info.fType, MFT_OWNERDRAW);
    EXPECT_EQ(info.dwItemData, 0x484D525Au);
    EXPECT_EQ(info.wID, kDrawnFirst);

    // A plain entry made owner-drawn keeps its text.
    MENUITEMINFO change{};
    change.cbSize = sizeof change;
    // Only the members named in the mask are applied, so the text and the identifier are left out
    // of this change.
    change.fMask = MIIM_FTYPE | MIIM_DATA;
    change.fType = MFT_OWNERDRAW;
    change.dwItemData = 7;
    ASSERT_TRUE(::SetMenuItemInfo(menu, kPlain, FALSE, &change));
    EXPECT_NE(menu.GetMenuState(kPlain, MF_BYCOMMAND) & MF_OWNERDRAW, 0u);
    char text[64] = {};
    MENUITEMINFO read{};
    read.cbSize = sizeof read;
    read.fMask = MIIM_STRING | MIIM_DATA;
    read.dwTypeData = text;
    // cch goes in as the buffer size with its terminator and comes back as the full text length.
    // Here 5 leaves room for "Save" and the null, while 11 is returned: 4 letters, the tab and the
    // 6 characters of "Ctrl+S".
    read.cch = 5;
    ASSERT_TRUE(::GetMenuItemInfo(menu, kPlain, FALSE, &read));
    EXPECT_STREQ(text, "Save");  // cch - 1 characters
    EXPECT_EQ(read.cch, 11u);
    EXPECT_EQ(read.dwItemData, 7u);
    EXPECT_FALSE(::GetMenuItemInfo(menu, 99, TRUE, &read));
}

TEST(MenuTracking, OwnerPreparesTheMenuFirst)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("menu owner", CRect(0, 0, 200, 100), WS_POPUP | WS_VISIBLE));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, kPlain, "Plain");
    menu.AppendMenu(MF_STRING, kDrawnGreyed, "Greyed by the owner");
    // wParam holds the handle of the menu about to open. The entry is still enabled when
    // TrackPopupMenu is called, so only greying done in this callback can make the second row
    // return 0.
    owner.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_INITMENUPOPUP)
            return false;
        ::EnableMenuItem(reinterpret_cast<HMENU>(wParam), kDrawnGreyed, MF_BYCOMMAND | MF_GRAYED);
        result = 0;
        return true;
    };
    struct Row {
        UINT answer;
        BOOL chosen;
    };
    // The plain entry comes back as its own identifier, the greyed one as 0. The loop ends by
    // enabling the entry again, so the second row cannot pass on greying left over from the first.
    for (const Row row : {Row{kPlain, static_cast<BOOL>(kPlain)}, Row{kDrawnGreyed, 0}}) {
        owner.Clear();
        platform::ScopedTrackMenuAnswer answer(std::vector<UINT>{row.answer});
        EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), row.chosen) << row.answer;
        const std::vector<Seen> prepared = owner.Of(WM_INITMENUPOPUP);
        ASSERT_EQ(prepared.size(), 1u);
        EXPECT_EQ(prepared[0].wParam, reinterpret_cast<WPARAM>(menu.m_hMenu));
        ::EnableMenuItem(menu, kDrawnGreyed, MF_BYCOMMAND | MF_ENABLED);
    }
}

// The bounding box of the pixels of one colour in a picture.
CRect BoxOf(const QImage& image, QRgb colour)
{
    // The box starts inside out, so the first matching pixel sets all four sides through min and
    // max. With no match, right stays at -1 and below left, and IsRectEmpty reports true.
    CRect box(image.width(), image.height(), -1, -1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, so only red, green and blue are compared.
            if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) {
                box.left = std::min(box.left, static_cast<LONG>(x));
                box.top = std::min(box.top, static_cast<LONG>(y));
                // Right and bottom are exclusive: a single pixel at (3, 5) gives the box (3, 5, 4,
                // 6), which is 1 by 1.
                box.right = std::max(box.right, static_cast<LONG>(x + 1));
                box.bottom = std::max(box.bottom, static_cast<LONG>(y + 1));
            }
        }
    }
    return box;
}

TEST(MenuPictures, OwnerDrawnEntriesAreMeasuredAndDrawnByTheOwner)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("menu owner", CRect(0, 0, 200, 100), WS_POPUP | WS_VISIBLE));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, kDrawnFirst, reinterpret_cast<LPCSTR>(uintptr_t{11}));
    menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, kDrawnGreyed, reinterpret_cast<LPCSTR>(uintptr_t{12}));
    std::vector<ULONG_PTR> drawnData;
    owner.onMessage = [&](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The two widths differ on purpose of the check: the entry that asks for 70 must still
            // be drawn 90 wide.
            measure->itemWidth = measure->itemID == kDrawnFirst ? 90 : 70;
            measure->itemHeight = 24;
            result = TRUE;
            return true;
        }
        if (message == WM_DRAWITEM) {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(draw->CtlType, ODT_MENU);
            // For a menu entry hwndItem carries the menu's handle instead of a window's.
            EXPECT_EQ(draw->hwndItem, reinterpret_cast<HWND>(menu.m_hMenu));
            drawnData.push_back(draw->itemData);
            // Blue appears only if ODS_GRAYED arrived in the item state, so finding the blue box
            // also proves that MF_GRAYED reached the owner.
            FillRecord(*draw, (draw->itemState & ODS_GRAYED) ? kBlue : kRed);
            result = TRUE;
            return true;
        }
        return false;
    };
    kvtest::TempDir temp;
    const std::string path = temp / "ownerdrawn.png";
    ASSERT_TRUE(platform::RenderMenuToPng(menu, path, owner.m_hWnd));
    const QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    const CRect red = BoxOf(picture, qRgb(255, 0, 0));
    const CRect blue = BoxOf(picture, qRgb(0, 0, 255));
    // The menu is as wide as the widest answer, and every entry is drawn across it.
    EXPECT_EQ(red.Size(), CSize(90, 24));
    EXPECT_EQ(blue.Size(), CSize(90, 24));
    EXPECT_EQ(blue.top, red.bottom);  // one under the other, in menu order
    // The data values are searched for instead of comparing the whole vector, so neither the
    // number nor the order of the draw calls matters.
    EXPECT_NE(std::find(drawnData.begin(), drawnData.end(), ULONG_PTR{11}), drawnData.end());
    EXPECT_NE(std::find(drawnData.begin(), drawnData.end(), ULONG_PTR{12}), drawnData.end());
}

TEST(MenuPictures, SelectedEntryAndOwnerDrawnSeparator)
{
    RecordingWnd owner;
    ASSERT_TRUE(owner.CreateTopLevel("menu owner", CRect(0, 0, 200, 100), WS_POPUP | WS_VISIBLE));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, kDrawnFirst, reinterpret_cast<LPCSTR>(uintptr_t{11}));
    menu.AppendMenu(MF_OWNERDRAW | MF_SEPARATOR, 0, reinterpret_cast<LPCSTR>(uintptr_t{13}));
    menu.AppendMenu(MF_OWNERDRAW, kDrawnGreyed, reinterpret_cast<LPCSTR>(uintptr_t{12}));
    owner.onMessage = [&](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measure->itemWidth = 80;
            // The separator was appended with identifier 0, so the owner recognises it by its item
            // data, 13.
            measure->itemHeight = measure->itemData == 13 ? 6 : 20;
            result = TRUE;
            return true;
        }
        if (message == WM_DRAWITEM) {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The separator test comes first, so the separator stays blue even when its state says
            // selected; green can come only from one of the two entries.
            const COLORREF color = draw->itemData == 13 ? kBlue : (draw->itemState & ODS_SELECTED) ? kGreen : kRed;
            FillRecord(*draw, color);
            result = TRUE;
            return true;
        }
        return false;
    };
    kvtest::TempDir temp;
    struct Row {
        int selected;
        bool firstSelected;
        bool lastSelected;
    };
    // The selection is a position that counts the separator: 0 is the first entry, 1 the
    // separator, 2 the last entry, and -1 selects nothing.
    const Row rows[] = {{-1, false, false}, {0, true, false}, {2, false, true}, {1, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.selected);
        const std::string path = temp / "selected.png";
        ASSERT_TRUE(platform::RenderMenuToPng(menu, path, owner.m_hWnd, row.selected));
        const QImage picture(QString::fromStdString(path));
        const CRect separator = BoxOf(picture, qRgb(0, 0, 255));
        EXPECT_EQ(separator.Size(), CSize(80, 6));  // the owner's own separator
        const CRect green = BoxOf(picture, qRgb(0, 255, 0));
        if (!row.firstSelected && !row.lastSelected) {
            EXPECT_TRUE(green.IsRectEmpty());
            continue;
        }
        EXPECT_EQ(green.Size(), CSize(80, 20));
        // With heights of 20, 6 and 20 and the first entry starting at y, the separator spans y+20
        // to y+26. A green box ending at y+20 is therefore the first entry, and one starting at
        // y+26 is the last.
        EXPECT_EQ(green.bottom == separator.top, row.firstSelected);
        EXPECT_EQ(green.top == separator.bottom, row.lastSelected);
    }
}

}  // namespace

}  // namespace MenuOwnerDrawTests
