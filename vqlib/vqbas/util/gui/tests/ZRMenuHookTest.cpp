// The menu hook and the popup menu: entries made owner-drawn when their popup opens (the window
// menu's system commands and other components' entries left alone), their sizes, and pictures of
// the drawn menus checked pixel by pixel from PNG files: the image column with the commands'
// images (and the check mark of standard image 8), the selection classic and themed, the greyed
// look, the accelerator right-aligned; the popup menu from a menu resource with the command
// state asked of its owner.
#include "UtilGuiTestSupport.h"

#include "platform/testing/TestTree.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Themes.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqlib/vqbas/util/gui/ZRMenuHook.h"
#include "vqlib/vqbas/util/gui/ZRPopupMenu.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZRMenuHookTestCases {

using namespace guitest;
using kvtest::ui::Pump;
using kvtest::ui::PumpUntil;

namespace {

constexpr UINT kCommandStrip = 132;  // 13 command images
constexpr UINT kSecondStrip = 133;   // 3 more, other colours
constexpr UINT kContextMenu = 128;
constexpr COLORREF kHookMagenta = RGB(255, 0, 255);

// Distinct colours of the test's theme table.
constexpr COLORREF kColumn = RGB(200, 200, 255);
constexpr COLORREF kBackground = RGB(250, 250, 230);
constexpr COLORREF kFrame = RGB(0, 120, 120);
constexpr COLORREF kSelection = RGB(255, 200, 100);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(130, 0, 130);
constexpr COLORREF kSelectedText = RGB(0, 0, 160);
constexpr COLORREF kCheckMark = RGB(0, 90, 0);  // standard image 8

uint32_t HookRgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
COLORREF StripColor(UINT strip, int i)
{
    return strip == kCommandStrip ? RGB(10 * i, 60, 200) : RGB(200, 10 * i, 40);
}
COLORREF GreyOf(COLORREF c)
{
    const int value = (GetRValue(c) * 77 + GetGValue(c) * 151 + GetBValue(c) * 28) / 256;
    return RGB(value, value, value);
}

// `count` 16 x 16 pictures on magenta, each a 10 x 10 block of its own colour at (3, 3).
void RegisterHookStrip(UINT id, int count, const std::function<COLORREF(int)>& colorOf)
{
    platform::ImageData strip;
    strip.width = 16 * count;
    strip.height = 16;
    strip.pixels.assign(static_cast<size_t>(strip.width) * 16u, HookRgb(kHookMagenta));
    for (int i = 0; i < count; ++i) {
        for (int y = 3; y < 13; ++y)
            for (int x = 3; x < 13; ++x)
                strip.pixels[static_cast<size_t>(y * strip.width + 16 * i + x)] = HookRgb(colorOf(i));
    }
    platform::RegisterBitmapResource(id, strip);
}

// The menu drawn as it shows, written as `<name>.png` to the artifacts and read back from it.
platform::ImageData MenuPng(HMENU menu, HWND owner, int selected, const std::string& name)
{
    constexpr UINT kMenuPngResource = 0x7E03;
    platform::ImageData image;
    const std::filesystem::path folder = kvtest::BuildPath(KV_VQUTILGUI_ARTIFACT_DIR);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string file = (folder / (name + ".png")).string();
    if (!platform::RenderMenuToPng(menu, file, owner, selected) ||
        !platform::RegisterBitmapResourceFile(kMenuPngResource, file))
        return image;
    if (const HBITMAP bitmap = platform::LoadBitmapResource(kMenuPngResource)) {
        platform::ReadBitmapPixels(bitmap, image);
        ::DeleteObject(bitmap);
    }
    return image;
}

class ZRMenuHookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterHookStrip(kCommandStrip, 13, [](int i) { return StripColor(kCommandStrip, i); });
        RegisterHookStrip(kSecondStrip, 3, [](int i) { return StripColor(kSecondStrip, i); });
        RegisterHookStrip(kZRMenuStandardBitmap, 10,
                          [](int i) { return i == kZRMenuCheckImage ? kCheckMark : RGB(1, 2, 3 + i); });
    }
    void SetUp() override
    {
        saved = ThemeColors();
        ThemeColors().m_crMenuImageColumn = kColumn;
        ThemeColors().m_crMenuBackground = kBackground;
        ThemeColors().m_crMenuFrame = kFrame;
        ThemeColors().m_crSelectionFill = kSelection;
        ThemeColors().m_crSelectionGradientEnd = kSelection;
        ThemeColors().m_crSelectionFrame = kFrame;
        ThemeColors().m_crMenuText = kText;
        ThemeColors().m_crMenuDisabledText = kGreyText;
        ThemeColors().m_crMenuSelectedText = kSelectedText;
    }
    void TearDown() override { ThemeColors() = saved; }
    // A popup of the entries; the hook prepares it as the popup opens.
    HMENU Prepared(const std::vector<std::pair<UINT, const char*>>& entries, UINT flags = MF_STRING)
    {
        HMENU menu = ::CreatePopupMenu();
        for (const auto& [id, text] : entries)
            ::AppendMenu(menu, id == 0 ? MF_SEPARATOR : flags, id, text);
        host.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
        return menu;
    }
    static MENUITEMINFO InfoOf(HMENU menu, UINT position)
    {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
        ::GetMenuItemInfo(menu, position, TRUE, &info);
        return info;
    }

    CZRThemeColors saved;
    CTestHost host;
    CZRMenuHook hook;
};

// A separator keeps its own drawing when a submenu's entry, whose id is the separators', follows it.
TEST_F(ZRMenuHookTest, ASeparatorBeforeASubmenuStaysASeparator)
{
    ASSERT_TRUE(hook.Create(&host));
    HMENU menu = ::CreatePopupMenu();
    HMENU sub = ::CreatePopupMenu();
    ::AppendMenu(sub, MF_STRING, 11, "Inner");
    ::AppendMenu(menu, MF_STRING, 10, "Ten");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Advanced");
    EXPECT_EQ(host.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE)), 0);
    MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, kZRMenuHookMarker};
    EXPECT_EQ(host.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&separator)), 1);
    EXPECT_EQ(separator.itemHeight, UINT(::GetSystemMetrics(SM_CYMENU) / 2));
    EXPECT_EQ(separator.itemWidth, 0u);
    ::DestroyMenu(menu);
}

TEST_F(ZRMenuHookTest, OpeningAPopupMakesItsEntriesOwnerDrawn)
{
    ASSERT_TRUE(hook.Create(&host));
    EXPECT_TRUE(hook.IsActive());
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, 10, "Ten");
    ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(menu, MF_STRING, 0xF060, "Close");                                     // a system command
    ::AppendMenu(menu, MF_OWNERDRAW, 20, reinterpret_cast<LPCSTR>(uintptr_t{0x1234}));  // someone else's
    ::AppendMenu(menu, MF_STRING, 21, "Foreign data");
    MENUITEMINFO data{};
    data.cbSize = sizeof data;
    data.fMask = MIIM_DATA;
    data.dwItemData = 0x5678;
    ::SetMenuItemInfo(menu, 4, TRUE, &data);

    struct Row {
        BOOL windowMenu;
        bool drawn[5];
    };
    const Row rows[] = {
        {TRUE, {true, false, false, false, false}},  // the window menu: id 0 and system commands skipped
        {FALSE, {true, true, true, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.windowMenu);
        EXPECT_EQ(host.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, row.windowMenu)), 0);
        for (UINT i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const MENUITEMINFO info = InfoOf(menu, i);
            EXPECT_EQ(info.dwItemData == kZRMenuHookMarker, row.drawn[i]);
            EXPECT_EQ((info.fType & MFT_OWNERDRAW) != 0, row.drawn[i] || i == 3);
        }
    }
    EXPECT_EQ(InfoOf(menu, 3).dwItemData, ULONG_PTR{0x1234});
    EXPECT_EQ(InfoOf(menu, 4).dwItemData, ULONG_PTR{0x5678});

    // Sizes: a separator half a menu bar high and no width; an entry its text plus the column.
    MEASUREITEMSTRUCT separator{ODT_MENU, 0, 0, 0, 0, kZRMenuHookMarker};
    EXPECT_EQ(host.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&separator)), 1);
    EXPECT_EQ(separator.itemHeight, UINT(::GetSystemMetrics(SM_CYMENU) / 2));
    EXPECT_EQ(separator.itemWidth, 0u);
    MEASUREITEMSTRUCT entry{ODT_MENU, 0, 10, 0, 0, kZRMenuHookMarker};
    EXPECT_EQ(host.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&entry)), 1);
    CRect text(0, 0, 0, 0);
    HDC screen = ::GetDC(nullptr);
    ::DrawText(screen, "Ten", 3, &text, DT_SINGLELINE | DT_CALCRECT);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(entry.itemWidth, UINT(text.Width() + 24 + 33));
    EXPECT_EQ(entry.itemHeight, UINT(std::max(::GetSystemMetrics(SM_CYMENU), text.Height())));
    // Entries the hook does not draw are left to the window.
    MEASUREITEMSTRUCT foreign{ODT_MENU, 0, 20, 0, 0, 0x1234};
    EXPECT_EQ(host.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&foreign)), 0);

    hook.Reset();
    EXPECT_FALSE(hook.IsActive());
    EXPECT_EQ(host.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&entry)), 0);
    ::DestroyMenu(menu);
}

TEST_F(ZRMenuHookTest, ImagesGoToTheCommandsOfTheTableInOrder)
{
    ASSERT_TRUE(hook.Create(&host));
    const UINT first[] = {10, 0, 11};
    ASSERT_TRUE(hook.LoadImages(kCommandStrip, first, 3, kHookMagenta));
    // 11 keeps its image and uses up the second strip's first picture; 12 takes the next.
    const UINT second[] = {11, 12};
    ASSERT_TRUE(hook.LoadImages(kSecondStrip, second, 2, kHookMagenta));
    EXPECT_FALSE(hook.LoadImages(999, first, 3, kHookMagenta));
    HMENU menu = Prepared({{10, "Ten"}, {11, "Eleven"}, {12, "Twelve"}, {13, "Thirteen"}});
    const platform::ImageData picture = MenuPng(menu, host.m_hWnd, -1, "menuhook-images");
    ASSERT_FALSE(picture.IsEmpty());
    const CRect column = InkBox(picture, kColumn);
    EXPECT_EQ(column.Width(), 28);  // 1.5 images and 4 pixels

    struct Row {
        COLORREF color;
        int entry;  // the entry whose row shows it; -1: nowhere
    };
    const Row rows[] = {
        {StripColor(kCommandStrip, 0), 0}, {StripColor(kCommandStrip, 1), 1},  {StripColor(kSecondStrip, 1), 2},
        {StripColor(kSecondStrip, 0), -1}, {StripColor(kCommandStrip, 2), -1},
    };
    const int entryHeight = column.Height() / 4;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        const CRect block = InkBox(picture, row.color);
        if (row.entry < 0) {
            EXPECT_TRUE(block.IsRectEmpty());
            continue;
        }
        ASSERT_EQ(block.Size(), CSize(10, 10));
        // Centred in the column: the picture's left at the centre less 8, its block 3 further.
        EXPECT_EQ(block.left, column.left + 14 - 8 + 3);
        const int entryTop = column.top + row.entry * entryHeight;
        EXPECT_EQ(block.top, entryTop + entryHeight / 2 - 8 + 3);
    }
    ::DestroyMenu(menu);
}

// The box of the colour's pixels inside `within`; empty when there are none.
CRect MenuInkIn(const platform::ImageData& picture, const CRect& within, COLORREF color)
{
    CRect box(within.right, within.bottom, within.left, within.top);
    for (int y = within.top; y < within.bottom; ++y) {
        for (int x = within.left; x < within.right; ++x) {
            if (picture.Pixel(x, y) != color)
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    }
    return box;
}

TEST_F(ZRMenuHookTest, HookOutlivingItsWindowReleasesItsImages)
{
    // The window goes before any popup opened: the hook is no longer active, and its destructor
    // still releases the command images (a sanitizer run reports them otherwise).
    auto lateHook = std::make_unique<CZRMenuHook>();
    {
        CTestHost window;
        ASSERT_TRUE(lateHook->Create(&window));
        const UINT commands[] = {10, 11};
        ASSERT_TRUE(lateHook->LoadImages(kCommandStrip, commands, 2, kHookMagenta));
        window.DestroyWindow();
    }
    EXPECT_FALSE(lateHook->IsActive());
    lateHook.reset();
}

TEST_F(ZRMenuHookTest, EntriesDrawnClassicAndThemed)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    ASSERT_TRUE(hook.Create(&host));
    const UINT table[] = {10};
    ASSERT_TRUE(hook.LoadImages(kCommandStrip, table, 1, kHookMagenta));
    const COLORREF image = StripColor(kCommandStrip, 0);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const CPoint none(99, 99);

    struct Row {
        const char* name;
        UINT id;  // 10 has an image, 30 none
        UINT flags;
        bool selected;
        bool themed;
        bool columnShows;    // the column colour is seen, not covered by the selection
        int selectionLeft;   // where the selected area starts, from the item's left; -1: no fill
        CPoint imageOffset;  // the image block against its plain place; `none`: not drawn as it is
        bool greyImage;      // the image in grey instead
        bool shadowShown;    // the raised look's shadow
        bool checkMark;      // standard image 8
        COLORREF textColor;
    };
    const Row rows[] = {
        {"image", 10, MF_STRING, false, false, true, -1, CPoint(0, 0), false, false, false, kText},
        {"image selected: raised", 10, MF_STRING, true, false, true, 28, CPoint(-1, -1), false, true, false,
         kSelectedText},
        {"no image selected: whole item", 30, MF_STRING, true, false, false, 0, none, false, false, false,
         kSelectedText},
        {"checked without image", 30, MF_CHECKED, false, false, true, -1, none, false, false, true, kText},
        {"image greyed", 10, MF_GRAYED, false, false, true, -1, none, true, false, false, kGreyText},
        {"greyed selected: frame only", 10, MF_GRAYED, true, false, true, -1, none, true, false, false, kGreyText},
        {"themed selected: highlight over all", 10, MF_STRING, true, true, false, 0, CPoint(0, 0), false, false, false,
         kSelectedText},
        {"themed checked", 30, MF_CHECKED, false, true, true, -1, none, false, false, true, kText},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<platform::ScopedTestTheme> theme;
        if (row.themed)
            theme.emplace();
        ASSERT_EQ(::IsAppThemed() != FALSE, row.themed);
        HMENU menu = Prepared({{row.id, "Save\tCtrl+S"}}, MF_STRING | row.flags);
        const std::string name = std::string("menuhook-") + std::to_string(&row - rows);
        // The same entry unselected and plain shows where the item lies.
        const platform::ImageData plain = MenuPng(menu, host.m_hWnd, -1, name + "-plain");
        const platform::ImageData picture = MenuPng(menu, host.m_hWnd, row.selected ? 0 : -1, name);
        ASSERT_FALSE(picture.IsEmpty());
        const CRect plainColumn = InkBox(plain, kColumn);
        const CRect plainBackground = InkBox(plain, kBackground);
        CRect item;
        item.UnionRect(&plainColumn, &plainBackground);
        ASSERT_EQ(InkBox(plain, kColumn).Width(), 28);
        const CRect column(item.left, item.top, item.left + 28, item.bottom);
        const CRect text(column.right, item.top, item.right, item.bottom);

        EXPECT_EQ(!MenuInkIn(picture, column, kColumn).IsRectEmpty(), row.columnShows);
        const CRect selection = MenuInkIn(picture, item, kSelection);
        if (row.selectionLeft < 0 && !row.themed) {
            EXPECT_TRUE(selection.IsRectEmpty());
        } else if (row.selectionLeft >= 0) {
            // Classic: inside the one-pixel frame; themed: the highlight's rounded corners show
            // its fill in the item's corners.
            const int inset = row.themed ? 0 : 1;
            EXPECT_EQ(selection.left - item.left, row.selectionLeft + inset);
            EXPECT_EQ(selection.right, item.right - inset);
        }
        if (row.selected) {
            // The frame of the selected area (classic) or of the highlight (themed).
            EXPECT_GT(CountColor(picture, CRect(text.left + 4, item.top, text.right - 4, item.top + 1), kFrame), 0);
        }

        const CRect plainBlock = InkBox(plain, row.greyImage ? GreyOf(image) : image);
        const CRect block = MenuInkIn(picture, column, image);
        if (row.imageOffset == none) {
            EXPECT_TRUE(block.IsRectEmpty());
        } else {
            ASSERT_EQ(block.Size(), CSize(10, 10));
            EXPECT_EQ(block.TopLeft() - plainBlock.TopLeft(), CSize(row.imageOffset));
            EXPECT_EQ(plainBlock.left, column.left + 14 - 8 + 3);  // centred in the column
        }
        EXPECT_EQ(MenuInkIn(picture, column, GreyOf(image)).Size() == CSize(10, 10), row.greyImage);
        EXPECT_EQ(CountColor(picture, column, shadow) > 0, row.shadowShown);
        const CRect check = MenuInkIn(picture, column, kCheckMark);
        EXPECT_EQ(!check.IsRectEmpty(), row.checkMark);
        if (row.checkMark) {
            EXPECT_EQ(check.Size(), CSize(10, 10));
            EXPECT_EQ(check.left, column.left + 14 - 8 + 3);
            // Classic: a square frame around it; themed: the highlight behind it.
            EXPECT_GT(CountColor(picture, column, row.themed ? kSelection : kFrame), 0);
        }

        // The label from the text area's left, the accelerator against its right edge.
        const CRect ink = MenuInkIn(picture, text, row.textColor);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_GE(ink.left - (text.left + 5), 0);
        EXPECT_LE(ink.left - (text.left + 5), 3);
        EXPECT_GE((text.right - 5) - ink.right, 0);
        EXPECT_LE((text.right - 5) - ink.right, 3);
        ::DestroyMenu(menu);
    }
}

// A window that answers the commands of the context menu: 10 has a handler, 11 is greyed by its
// update handler, 99 has neither.
class HookMenuOwner : public CTestHost {
public:
    std::vector<UINT> commands;

protected:
    afx_msg void OnTen() { commands.push_back(10); }
    afx_msg void OnUpdateEleven(CCmdUI* ui) { ui->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HookMenuOwner, CTestHost)
ON_COMMAND(10, OnTen)
ON_UPDATE_COMMAND_UI(11, OnUpdateEleven)
END_MESSAGE_MAP()

TEST_F(ZRMenuHookTest, PopupMenuTracksASubMenuWithImages)
{
    using Item = platform::MenuTemplateItem;
    platform::RegisterMenuResource(kContextMenu,
                                   {Item{MF_POPUP, 0, "A", {Item{MF_STRING, 10, "Ten", {}}}},
                                    Item{MF_POPUP, 0, "B", {Item{MF_STRING, 10, "Ten", {}}}},
                                    Item{MF_POPUP,
                                         0,
                                         "Links",
                                         {Item{MF_STRING, 10, "Ten\tCtrl+T", {}}, Item{MF_STRING, 11, "Eleven", {}},
                                          Item{MF_SEPARATOR, 0, "", {}}, Item{MF_STRING, 99, "Nobody", {}}}}});
    HookMenuOwner owner;
    const UINT commands[] = {10, 11};
    HMENU shown = nullptr;
    platform::ImageData picture;
    std::vector<UINT> states;
    platform::ScopedTrackMenuAnswer answer([&](const platform::TrackMenuRequest& request) -> UINT {
        shown = request.menu;
        EXPECT_EQ(request.owner, owner.m_hWnd);
        EXPECT_EQ(request.x, 300);
        EXPECT_EQ(request.y, 200);
        for (int i = 0; i < ::GetMenuItemCount(request.menu); ++i) {
            states.push_back(::GetMenuState(request.menu, static_cast<UINT>(i), MF_BYPOSITION));
            EXPECT_EQ(InfoOf(request.menu, static_cast<UINT>(i)).dwItemData, kZRMenuHookMarker);
        }
        picture = MenuPng(request.menu, request.owner, -1, "popupmenu-links");
        return 10;
    });

    CZRPopupMenu popup(TRUE, kHookMagenta);
    EXPECT_FALSE(popup.SetOwner(nullptr, POINT{0, 0}, 0, nullptr, 0));
    EXPECT_FALSE(popup.Track(kContextMenu, 2));  // no owner yet
    ASSERT_TRUE(popup.SetOwner(&owner, POINT{300, 200}, kCommandStrip, commands, 2));
    EXPECT_FALSE(popup.Track(kContextMenu, 7));  // no such sub-menu
    EXPECT_FALSE(popup.Track(4711, 0));          // no such menu
    EXPECT_EQ(shown, nullptr);
    ASSERT_TRUE(popup.Track(kContextMenu, 2));

    ASSERT_EQ(states.size(), 4u);
    EXPECT_FALSE(states[0] & MF_GRAYED);
    EXPECT_TRUE(states[1] & MF_GRAYED);  // its update handler
    EXPECT_TRUE(states[3] & MF_GRAYED);  // no handler at all
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(InkBox(picture, StripColor(kCommandStrip, 0)).Size(), CSize(10, 10));
    EXPECT_EQ(InkBox(picture, GreyOf(StripColor(kCommandStrip, 1))).Size(), CSize(10, 10));  // greyed 11
    EXPECT_TRUE(PumpUntil([&] { return !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands, std::vector<UINT>{10});
    // The hook and the menu were for the time of the menu only.
    EXPECT_FALSE(::IsMenu(shown));
    MEASUREITEMSTRUCT entry{ODT_MENU, 0, 10, 0, 0, kZRMenuHookMarker};
    EXPECT_EQ(owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&entry)), 0);
    popup.Reset();
    EXPECT_FALSE(popup.Track(kContextMenu, 2));
}

}  // namespace

}  // namespace ZRMenuHookTestCases
