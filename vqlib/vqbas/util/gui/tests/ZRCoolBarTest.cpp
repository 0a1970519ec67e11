// The owner-drawn tool bar: items and picture numbering from command tables, tool-tip texts,
// captions from menu texts, the command update, the pointer (hot button, status prompts, idle
// text when it leaves), clicks (command posted, drop-down arrow notified, disabled buttons
// silent), no sizing strip on the frame's edge, and pictures of the hot and checked frames,
// the separators and the disabled and grey pictures, read back from PNG files.
#include "UtilGuiTestSupport.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Themes.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRColor.h"
#include "vqlib/vqbas/util/gui/ZRCoolBar.h"
#include "vqlib/vqbas/util/gui/ZRFrameWnd.h"
#include "vqlib/vqbas/util/gui/ZRStatusBar.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace ZRCoolBarTestCases {

using namespace guitest;
using kvtest::ui::Pump;
using kvtest::ui::PumpUntil;

namespace {

constexpr UINT kCoolStrip = 132;  // 13 pictures, 16 x 16
constexpr UINT kCoolSmall = 502;  // small pictures; 2 is the arrow
constexpr UINT kCoolBarId = 0xE800;
constexpr COLORREF kCoolMagenta = RGB(255, 0, 255);
constexpr COLORREF kCoolArrow = RGB(0, 0, 0);
// Colours of the theme table while a picture is taken: each part of the drawing its own.
constexpr COLORREF kCoolBackground = RGB(236, 233, 216);
constexpr COLORREF kCoolFrame = RGB(200, 0, 0);
constexpr COLORREF kCoolHotFill = RGB(0, 190, 0);
constexpr COLORREF kCoolLine = RGB(0, 0, 210);

uint32_t CoolRgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Picture i: magenta, a 8 x 8 block of its own colour at (4, 4), a white 2 x 2 block at (0, 14).
COLORREF CoolOwnColor(int i)
{
    return RGB(15 * i, 120, 240 - 12 * i);
}

void RegisterCoolStrip(UINT id, int count, bool arrows)
{
    platform::ImageData strip;
    strip.width = 16 * count;
    strip.height = 16;
    strip.pixels.assign(static_cast<size_t>(strip.width) * 16u, CoolRgb(kCoolMagenta));
    const auto fill = [&](int left, int top, int width, int height, COLORREF color) {
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                strip.pixels[static_cast<size_t>(y * strip.width + x)] = CoolRgb(color);
    };
    for (int i = 0; i < count; ++i) {
        fill(16 * i + 4, 4, 8, 8, arrows ? kCoolArrow : CoolOwnColor(i));
        fill(16 * i, 14, 2, 2, RGB(255, 255, 255));
    }
    platform::RegisterBitmapResource(id, strip);
}

COLORREF CoolGrey(COLORREF c)
{
    const int value = (77 * GetRValue(c) + 151 * GetGValue(c) + 28 * GetBValue(c)) / 256;
    return RGB(value, value, value);
}

// A host that keeps what the bar posts and sends to it.
class CoolHost : public CTestHost {
public:
    std::vector<UINT> commands;
    std::vector<UINT> prompts;
    std::vector<NMTOOLBAR> dropDowns;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        if (message == WM_SETMESSAGESTRING) {
            prompts.push_back(static_cast<UINT>(wParam));
            return 0;
        }
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TBN_DROPDOWN) {
            dropDowns.push_back(*reinterpret_cast<NMTOOLBAR*>(lParam));
            return TBDDRET_DEFAULT;
        }
        return CTestHost::WindowProc(message, wParam, lParam);
    }
};

// A command target that enables, checks and captions 1, handles the command 2 and knows nothing
// of 3.
class CoolTarget : public CFrameWnd {
protected:
    afx_msg void OnUpdateOne(CCmdUI* state)
    {
        state->Enable(TRUE);
        state->SetCheck(1);
        state->SetText("One");
    }
    afx_msg void OnTwo() {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CoolTarget, CFrameWnd)
ON_UPDATE_COMMAND_UI(1, OnUpdateOne)
ON_COMMAND(2, OnTwo)
END_MESSAGE_MAP()

class ZRCoolBarTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterCoolStrip(kCoolStrip, 13, false);
        RegisterCoolStrip(kCoolSmall, 3, true);
        platform::RegisterStringResources({{1, "Opens a file\nOpen"}, {2, "Saves"}, {3, "Prints\nPrint\nmore"}});
    }

    void SetUp() override
    {
        saved = ThemeColors();
        ThemeColors().m_crBarBackground = kCoolBackground;
        ThemeColors().m_crBarButtonFrame = kCoolFrame;
        ThemeColors().m_crBarHotButtonFill = kCoolHotFill;
        ThemeColors().m_crBarLine = kCoolLine;
    }

    void TearDown() override
    {
        if (bar && bar->GetSafeHwnd() != nullptr)
            bar->DestroyWindow();
        bar.reset();
        Pump();
        ThemeColors() = saved;
    }

    // A bar along the host's top edge with the table's items, every button enabled.
    void MakeBar(std::vector<UINT> ids, int gradient)
    {
        bar = std::make_unique<CZRCoolBar>();
        ASSERT_TRUE(bar->Create(&host, CBRS_TOP, kCoolBarId, gradient, 0));
        ASSERT_TRUE(bar->LoadToolBar(kCoolStrip, ids.data(), static_cast<int>(ids.size()), kCoolMagenta, TRUE));
        for (int i = 0; i < bar->GetItemCount(); ++i)
            bar->GetItem(i)->bDisabled = 0;
        const CSize size = bar->CalcFixedLayout(FALSE, TRUE);
        bar->SetWindowPos(nullptr, 0, 0, 400, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }

    CRect RectOf(int index) const { return bar->GetItemRects()[static_cast<size_t>(index)]; }
    CPoint CentreOf(int index) const { return RectOf(index).CenterPoint(); }

    platform::ImageData Shot(const char* name)
    {
        bar->Invalidate();
        Pump();
        return PngPicture(bar->m_hWnd, name);
    }

    CZRThemeColors saved;
    CoolHost host;
    std::unique_ptr<CZRCoolBar> bar;
};

TEST_F(ZRCoolBarTest, TablesGiveButtonsSeparatorsAndPictureNumbers)
{
    MakeBar({1, 2, 0, 3}, 1);
    const UINT more[] = {4, 0, 5};
    ASSERT_TRUE(bar->LoadToolBar(kCoolStrip, more, 3, kCoolMagenta, TRUE));

    struct Expected {
        int id;
        int image;
        int width;
        const char* tip;
    };
    const Expected rows[] = {{1, 0, 24, "Open"}, {2, 1, 24, ""}, {0, -1, 6, ""}, {3, 2, 24, "Print\nmore"},
                             {4, 3, 24, ""},     {0, -1, 6, ""}, {5, 4, 24, ""}};
    ASSERT_EQ(bar->GetItemCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const CZRCoolBar::tag_BarItem* item = bar->GetItem(i);
        EXPECT_EQ(item->nID, rows[i].id) << i;
        EXPECT_EQ(item->nImage, rows[i].image) << i;
        EXPECT_EQ(item->nWidth, rows[i].width) << i;
        EXPECT_STREQ(item->strToolTip, rows[i].tip) << i;
    }
    // Widths: 1 + 5 x 24 + 2 x 6; height: the menu button (19) and a quarter of it.
    EXPECT_EQ(bar->GetBarSize(), CSize(133, 23));
    EXPECT_EQ(bar->CalcFixedLayout(FALSE, TRUE), CSize(133, 24));  // the bottom border
    EXPECT_EQ(bar->CalcFixedLayout(TRUE, TRUE), CSize(32767, 24));
    EXPECT_EQ(bar->CalcDynamicLayout(-1, LM_STRETCH), CSize(133, 32767));
    EXPECT_EQ(bar->GetImageWidth(), 16);
    EXPECT_EQ(ImageList_GetImageCount(bar->GetNormalImages()), 26);
    EXPECT_FALSE(bar->LoadToolBar(4711, more, 3, kCoolMagenta, TRUE));
}

TEST_F(ZRCoolBarTest, MenuTextsBecomeCaptions)
{
    MakeBar({1, 2, 3}, 1);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1, "&Open\tCtrl+O");
    menu.AppendMenu(MF_STRING, 2, "Save && &Close");
    menu.AppendMenu(MF_STRING, 9, "Nowhere");

    struct Row {
        UINT id;
        bool result;
        const char* caption;
    };
    const Row rows[] = {{1, true, "Open"}, {2, true, "Save & Close"}, {3, false, ""}, {9, false, ""}};
    for (const Row& row : rows) {
        CZRCoolBar::tag_BarItem* item = bar->FindItem(row.id);
        const int before = item != nullptr ? item->nWidth : 0;
        EXPECT_EQ(bar->SetButtonText(row.id, &menu) != FALSE, row.result) << row.id;
        if (item == nullptr)
            continue;
        EXPECT_STREQ(item->strCaption, row.caption) << row.id;
        if (row.result) {
            CClientDC dc(bar.get());
            const HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
            EXPECT_EQ(item->nWidth, before + dc.GetTextExtent(item->strCaption).cx + 6) << row.id;
            dc.SelectObject(old);
        } else {
            EXPECT_EQ(item->nWidth, before) << row.id;
        }
    }
    EXPECT_FALSE(bar->SetButtonText(1, static_cast<CMenu*>(nullptr)));
}

TEST_F(ZRCoolBarTest, PlainTextsWidenOrNarrowTheButton)
{
    MakeBar({1, 2}, 1);
    CZRCoolBar::tag_BarItem* item = bar->FindItem(1);
    ASSERT_NE(item, nullptr);
    const int bare = item->nWidth;
    CClientDC dc(bar.get());
    const HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    const int extent = dc.GetTextExtent(CString("Proxy")).cx;
    dc.SelectObject(old);
    struct Row {
        UINT id;
        const char* text;
        bool result;
        int width;  // of button 1 afterwards
    };
    const Row rows[] = {
        {1, "Proxy", true, bare + extent + 6},
        {1, "", true, bare + extent},  // an empty caption takes the padding off again
        {9, "Nowhere", false, bare + extent},
        {1, nullptr, true, bare + extent - 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text != nullptr ? row.text : "(null)");
        EXPECT_EQ(bar->SetButtonText(row.id, row.text) != FALSE, row.result);
        EXPECT_EQ(item->nWidth, row.width);
    }
    EXPECT_STREQ(item->strCaption, "");
}

TEST_F(ZRCoolBarTest, CommandUpdateEnablesChecksAndCaptions)
{
    MakeBar({1, 2, 0, 3}, 1);
    for (int i = 0; i < bar->GetItemCount(); ++i)
        bar->GetItem(i)->bDisabled = 1;
    CoolTarget target;
    bar->OnUpdateCmdUI(&target, TRUE);
    const CZRCoolBar::tag_BarItem* one = bar->FindItem(1);
    const CZRCoolBar::tag_BarItem* two = bar->FindItem(2);
    const CZRCoolBar::tag_BarItem* three = bar->FindItem(3);
    EXPECT_EQ(one->bDisabled, 0);
    EXPECT_EQ(one->bChecked, 1);
    EXPECT_STREQ(one->strCaption, "One");
    EXPECT_EQ(two->bDisabled, 0);  // a command handler exists
    EXPECT_EQ(two->bChecked, 0);
    EXPECT_EQ(three->bDisabled, 1);            // nobody handles it
    EXPECT_EQ(bar->GetItem(2)->bDisabled, 1);  // the separator is left alone
}

TEST_F(ZRCoolBarTest, PointerPromptsHotButtonAndIdleTextOnLeaving)
{
    MakeBar({1, 2, 0, 3}, 1);
    kvtest::ui::Move(bar->m_hWnd, CentreOf(0));
    ASSERT_TRUE(PumpUntil([&] { return !host.prompts.empty(); }));
    EXPECT_EQ(host.prompts.back(), 1u);
    EXPECT_EQ(bar->GetHotItem(), bar->FindItem(1));
    kvtest::ui::Move(bar->m_hWnd, CentreOf(2));  // the separator is no button
    ASSERT_TRUE(PumpUntil([&] { return host.prompts.size() >= 2; }));
    EXPECT_EQ(host.prompts.back(), static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
    EXPECT_EQ(bar->GetHotItem(), nullptr);

    kvtest::ui::Move(bar->m_hWnd, CentreOf(3));
    ASSERT_TRUE(PumpUntil([&] { return host.prompts.size() >= 3; }));
    EXPECT_EQ(host.prompts.back(), 3u);
    bar->SendMessage(WM_MOUSELEAVE);
    ASSERT_TRUE(PumpUntil([&] { return host.prompts.size() >= 4; }));
    EXPECT_EQ(host.prompts.back(), static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
    EXPECT_EQ(bar->GetHotItem(), nullptr);
}

TEST_F(ZRCoolBarTest, ReleaseSendsCommandOrDropDownAndNothingWhenDisabled)
{
    MakeBar({1, 2, 0, 3}, 1);
    bar->FindItem(1)->bDropDown = 1;
    bar->FindItem(3)->bDisabled = 1;
    const CRect one = RectOf(0);
    const int smallIcon = ::GetSystemMetrics(SM_CXSMICON);

    struct Row {
        CPoint point;
        UINT command;  // 0: none
        int dropDown;  // the notified command; 0: none
    };
    const Row rows[] = {
        {CPoint(one.right - 2, one.CenterPoint().y), 0, 1},              // the arrow part
        {CPoint(one.right - smallIcon, one.CenterPoint().y), 0, 1},      // its first column
        {CPoint(one.right - smallIcon - 1, one.CenterPoint().y), 1, 0},  // just left of it
        {CentreOf(1), 2, 0},
        {CentreOf(3), 0, 0},  // disabled
        {CentreOf(2), 0, 0},  // the separator
    };
    for (const Row& row : rows) {
        host.commands.clear();
        host.dropDowns.clear();
        kvtest::ui::Click(bar->m_hWnd, row.point);
        kvtest::ui::PumpFor(std::chrono::milliseconds(30));
        if (row.command != 0) {
            ASSERT_EQ(host.commands.size(), 1u) << row.point.x;
            EXPECT_EQ(host.commands[0], row.command);
        } else {
            EXPECT_TRUE(host.commands.empty()) << row.point.x;
        }
        if (row.dropDown != 0) {
            ASSERT_EQ(host.dropDowns.size(), 1u) << row.point.x;
            EXPECT_EQ(host.dropDowns[0].iItem, row.dropDown);
            EXPECT_EQ(host.dropDowns[0].hdr.hwndFrom, bar->m_hWnd);
            EXPECT_EQ(host.dropDowns[0].hdr.idFrom, kCoolBarId);
            EXPECT_EQ(CRect(host.dropDowns[0].rcButton), one);
        } else {
            EXPECT_TRUE(host.dropDowns.empty()) << row.point.x;
        }
    }
}

TEST_F(ZRCoolBarTest, HotAndCheckedFramesAndSeparatorsInGradientStyle)
{
    MakeBar({1, 2, 0, 3, 4}, 1);
    bar->FindItem(2)->bChecked = 1;
    bar->FindItem(4)->bDisabled = 1;
    kvtest::ui::Move(bar->m_hWnd, CentreOf(0));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetHotItem() != nullptr; }));
    const platform::ImageData shot = Shot("coolbar_gradient");
    ASSERT_GT(shot.width, 0);
    // Rows of the client: the bar's row starts one pixel down; the frames end one above the bottom.
    const CRect hot = RectOf(0);
    const CRect checked = RectOf(1);
    const CRect separator = RectOf(2);
    const CRect plain = RectOf(3);
    const CRect disabled = RectOf(4);
    const int y = hot.top + 10;
    EXPECT_EQ(shot.Pixel(hot.left, y), kCoolFrame);
    EXPECT_EQ(shot.Pixel(hot.right - 1, y), kCoolFrame);
    EXPECT_EQ(shot.Pixel(hot.left + 1, y), kCoolHotFill);
    EXPECT_EQ(shot.Pixel(hot.left + 8, hot.top), kCoolFrame);         // top edge
    EXPECT_EQ(shot.Pixel(hot.left + 8, hot.bottom - 2), kCoolFrame);  // bottom edge, one pixel up
    EXPECT_NE(shot.Pixel(hot.left + 8, hot.bottom - 1), kCoolFrame);
    EXPECT_EQ(shot.Pixel(checked.left, y), kCoolFrame);
    EXPECT_EQ(shot.Pixel(checked.left + 1, y), RGB(255, 255, 255));  // checked: white inside
    const int middle = (separator.left + separator.right) / 2;
    EXPECT_EQ(shot.Pixel(middle, separator.top + 2), kCoolLine);
    EXPECT_EQ(shot.Pixel(middle, separator.bottom - 4), kCoolLine);
    EXPECT_NE(shot.Pixel(middle, separator.top + 1), kCoolLine);
    EXPECT_NE(shot.Pixel(middle, separator.bottom - 3), kCoolLine);
    EXPECT_NE(shot.Pixel(middle - 1, y), kCoolLine);
    // No frame round a plain or disabled button.
    EXPECT_NE(shot.Pixel(plain.left, y), kCoolFrame);
    EXPECT_NE(shot.Pixel(disabled.left, y), kCoolFrame);

    // Pictures: 16 x 16 at left + 4, top (bottom - top - 16) / 2 + 3; the hot one a pixel up
    // and left over its button-shadow silhouette a pixel right and down.
    const int imageTop = (plain.bottom - 1 - plain.top - 16) / 2 + 3;
    EXPECT_EQ(shot.Pixel(plain.left + 4 + 4, imageTop + 4), CoolOwnColor(2));  // the separator takes no picture
    EXPECT_EQ(shot.Pixel(plain.left + 4, imageTop + 14), RGB(255, 255, 255));
    EXPECT_EQ(shot.Pixel(disabled.left + 4 + 4, imageTop + 4), CoolGrey(CoolOwnColor(3)));
    EXPECT_EQ(shot.Pixel(hot.left + 3 + 4, imageTop - 1 + 4), CoolOwnColor(0));
    EXPECT_EQ(shot.Pixel(hot.left + 5 + 11, imageTop + 1 + 11), ::GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(ZRCoolBarTest, DisabledButtonNeverLooksHot)
{
    MakeBar({1, 2}, 1);
    bar->FindItem(1)->bDisabled = 1;
    kvtest::ui::Move(bar->m_hWnd, CentreOf(0));
    ASSERT_TRUE(PumpUntil([&] { return !host.prompts.empty(); }));
    const platform::ImageData shot = Shot("coolbar_disabled_hot");
    const CRect rect = RectOf(0);
    EXPECT_EQ(CountColor(shot, rect, kCoolFrame), 0);
    EXPECT_EQ(CountColor(shot, rect, kCoolHotFill), 0);
    const int imageTop = (rect.bottom - 1 - rect.top - 16) / 2 + 3;
    EXPECT_EQ(shot.Pixel(rect.left + 8, imageTop + 4), CoolGrey(CoolOwnColor(0)));
}

TEST_F(ZRCoolBarTest, PlainStyleFramesHotWithFaceGradientsAndArrowPart)
{
    MakeBar({1, 2, 0, 3}, 0);
    bar->FindItem(2)->bChecked = 1;
    bar->FindItem(3)->bDropDown = 1;
    kvtest::ui::Move(bar->m_hWnd, CentreOf(3));
    ASSERT_TRUE(PumpUntil([&] { return bar->GetHotItem() != nullptr; }));
    const platform::ImageData shot = Shot("coolbar_plain");
    const CRect hot = RectOf(3);
    const CRect checked = RectOf(1);
    const CRect idle = RectOf(0);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF outline = CZRColor(face, -0.16);
    const int y = hot.top + 10;
    EXPECT_EQ(shot.Pixel(idle.left + 1, y), kCoolBackground);  // plain background
    EXPECT_EQ(shot.Pixel(hot.left, y), outline);
    EXPECT_EQ(shot.Pixel(hot.left + 2, hot.top + 1), face);  // the upper gradient starts at the face
    EXPECT_EQ(shot.Pixel(checked.left, y), kCoolFrame);
    EXPECT_EQ(shot.Pixel(checked.left + 1, y), RGB(255, 255, 255));
    // The arrow part: a frame-coloured line at right - small icon width and the arrow picture.
    const int x = hot.right - ::GetSystemMetrics(SM_CXSMICON);
    EXPECT_EQ(shot.Pixel(x, hot.top + 4), kCoolFrame);
    const int arrowTop = (hot.bottom - 1 - hot.top - 16) / 2 + 2;
    EXPECT_EQ(shot.Pixel(x + 6, arrowTop + 6), kCoolArrow);
}

}  // namespace

namespace {

TEST_F(ZRCoolBarTest, HiddenItemKeepsItsPlaceUndrawn)
{
    MakeBar({1, 2, 3}, 1);
    bar->FindItem(2)->bHidden = 1;
    const platform::ImageData shot = Shot("coolbar_hidden");
    const CRect hidden = RectOf(1);
    EXPECT_EQ(hidden.left, RectOf(0).right);
    EXPECT_EQ(RectOf(2).left, hidden.right);
    EXPECT_EQ(CountColor(shot, hidden, CoolOwnColor(1)), 0);
    EXPECT_EQ(CountColor(shot, RectOf(2), CoolOwnColor(2)), 64);
}

TEST_F(ZRCoolBarTest, ThemeChangeOpensTheButtonThemeAgain)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    MakeBar({1}, 1);
    const int before = platform::OpenThemeHandleCount();
    platform::ScopedTestTheme theme;
    bar->SendMessage(WM_THEMECHANGED);
    EXPECT_EQ(platform::OpenThemeHandleCount(), before + 1);
    bar->SendMessage(WM_THEMECHANGED);  // closed and opened again
    EXPECT_EQ(platform::OpenThemeHandleCount(), before + 1);
    bar->DestroyWindow();
    bar.reset();
    EXPECT_EQ(platform::OpenThemeHandleCount(), before);
}

}  // namespace

namespace {

constexpr UINT kCoolFrameOpen = 1;  // "Opens a file\nOpen"
constexpr UINT kCoolIndicators[] = {ID_SEPARATOR};

// The tool programs' frame with both bars: the prompts of the tool bar reach the status bar.
class CoolFrame : public CZRFrameWnd {
public:
    CZRCoolBar toolBar;
    CZRStatusBar statusBar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        if (CZRFrameWnd::OnCreate(create) == -1)
            return -1;
        const UINT ids[] = {kCoolFrameOpen, 0, 2};
        if (!toolBar.Create(this, CBRS_TOP) || !toolBar.LoadToolBar(kCoolStrip, ids, 3) || !statusBar.Create(this) ||
            !statusBar.InitIndicators(kCoolIndicators, 1))
            return -1;
        return 0;
    }
    afx_msg void OnOpen() {}
    afx_msg void OnUpdateOpen(CCmdUI* state) { state->Enable(TRUE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CoolFrame, CZRFrameWnd)
ON_WM_CREATE()
ON_COMMAND(kCoolFrameOpen, OnOpen)
ON_UPDATE_COMMAND_UI(kCoolFrameOpen, OnUpdateOpen)
END_MESSAGE_MAP()

TEST_F(ZRCoolBarTest, FrameStatusBarShowsPromptsAndIdleText)
{
    platform::RegisterStringResource(AFX_IDS_IDLEMESSAGE, "Ready");
    auto* frame = new CoolFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "cool", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    frame->RecalcLayout();
    // The frame's idle update enables the button it handles and leaves the other disabled.
    ASSERT_TRUE(PumpUntil([&] { return frame->toolBar.FindItem(kCoolFrameOpen)->bDisabled == 0; }));
    EXPECT_EQ(frame->toolBar.FindItem(2)->bDisabled, 1);

    const CRect open = frame->toolBar.GetItemRects()[0];
    kvtest::ui::Move(frame->toolBar.m_hWnd, open.CenterPoint());
    EXPECT_TRUE(PumpUntil([&] { return frame->statusBar.GetPaneText(0) == "Opens a file"; }))
        << frame->statusBar.GetPaneText(0);
    frame->toolBar.SendMessage(WM_MOUSELEAVE);
    EXPECT_TRUE(PumpUntil([&] { return frame->statusBar.GetPaneText(0) == "Ready"; }))
        << frame->statusBar.GetPaneText(0);
    frame->DestroyWindow();
    Pump();
}

// Docked at the top with its bottom border, the style that gives a control bar its sizing strip,
// the tool bar keeps no strip: its bottom edge answers no HTSIZE, shows no sizing cursor, starts
// no drag on a press, and the frame's layout gives it the height of its buttons.
TEST_F(ZRCoolBarTest, FrameToolBarHasNoSizingStrip)
{
    auto* frame = new CoolFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "cool", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
    frame->RecalcLayout();
    Pump();
    CZRCoolBar& toolBar = frame->toolBar;
    CRect window;
    toolBar.GetWindowRect(&window);
    EXPECT_EQ(window.Height(), toolBar.CalcFixedLayout(TRUE, TRUE).cy);

    CRect client;
    toolBar.GetClientRect(&client);
    const CPoint edge(client.right - 3, client.bottom - 2);
    CPoint screen = edge;
    toolBar.ClientToScreen(&screen);
    EXPECT_NE(toolBar.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTSIZE);
    const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
    ::SetCursor(arrow);
    kvtest::ui::Move(toolBar.m_hWnd, edge);
    EXPECT_EQ(::GetCursor(), arrow);
    kvtest::ui::Press(toolBar.m_hWnd, edge);
    EXPECT_FALSE(toolBar.m_bTracking);
    EXPECT_NE(::GetCapture(), toolBar.m_hWnd);
    kvtest::ui::Release(toolBar.m_hWnd, edge);
    frame->DestroyWindow();
    Pump();
}

// Created through the control bar's Create, the bar is still a complete tool bar: no sizing
// strip, and its arrow pictures are there for a drop-down button.
TEST_F(ZRCoolBarTest, ControlBarCreateMakesAToolBar)
{
    bar = std::make_unique<CZRCoolBar>();
    CZRCtrlBar& base = *bar;
    ASSERT_TRUE(base.Create(&host, CBRS_TOP, kCoolBarId));
    EXPECT_EQ(bar->m_bSizable, 0);
    const UINT ids[] = {1};
    ASSERT_TRUE(bar->LoadToolBar(kCoolStrip, ids, 1));
    bar->GetItem(0)->bDisabled = 0;
    bar->GetItem(0)->bDropDown = 1;
    bar->SetWindowPos(nullptr, 0, 0, 400, bar->CalcFixedLayout(FALSE, TRUE).cy, SWP_NOZORDER | SWP_NOACTIVATE);
    const platform::ImageData shot = Shot("coolbar_ctrlbar_create");
    const CRect button = RectOf(0);
    const int x = button.right - ::GetSystemMetrics(SM_CXSMICON);
    const int arrowTop = (button.bottom - 1 - button.top - 16) / 2 + 2;
    EXPECT_EQ(shot.Pixel(x + 6, arrowTop + 6), kCoolArrow);
}

}  // namespace

}  // namespace ZRCoolBarTestCases
