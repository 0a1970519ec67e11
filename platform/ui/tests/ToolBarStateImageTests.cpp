// Tool bars with hot and disabled image lists: the button under the pointer shows its hot
// picture until the pointer leaves, a disabled button its disabled picture as it is (embossed
// only without such a list), a disabled button never becomes hot; and DrawState's text kinds:
// the text in the context's colour, "&" marking the next character unless plain text is
// asked, and the disabled text embossed in the 3-D highlight and shadow colours.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ToolBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace ToolBarStateImageTests {

using namespace uitest;

namespace {

constexpr UINT kStateNormal = 39111;  // three 16 x 16 pictures each
constexpr UINT kStateHot = 39112;
constexpr UINT kStateDisabled = 39113;
constexpr UINT kStateFirst = 601;
constexpr int kStateWidth = 40;   // pixels per button
constexpr int kStateHeight = 30;  // pixels
constexpr COLORREF kStateNormalInk = RGB(0, 0, 0);
constexpr COLORREF kStateHotInk = RGB(220, 0, 0);
constexpr COLORREF kStateDisabledInk = RGB(0, 160, 0);

// Three pictures on magenta, each a square of `ink` from (4, 4) to (11, 11).
void RegisterStateStrip(UINT id, COLORREF ink)
{
    platform::ImageData strip;
    strip.width = 48;
    strip.height = 16;
    strip.pixels.assign(48u * 16u, 0xFF00FFu);
    const uint32_t rgb = (GetRValue(ink) << 16) | (GetGValue(ink) << 8) | GetBValue(ink);
    for (int image = 0; image < 3; ++image) {
        for (int y = 4; y < 12; ++y) {
            for (int x = 4; x < 12; ++x)
                strip.pixels[static_cast<size_t>(y * 48 + image * 16 + x)] = rgb;
        }
    }
    platform::RegisterBitmapResource(id, strip);
}

class ToolBarStateImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterStateStrip(kStateNormal, kStateNormalInk);
        RegisterStateStrip(kStateHot, kStateHotInk);
        RegisterStateStrip(kStateDisabled, kStateDisabledInk);
        ASSERT_TRUE(normal.Create(kStateNormal, 16, 0, RGB(255, 0, 255)));
        ASSERT_TRUE(hot.Create(kStateHot, 16, 0, RGB(255, 0, 255)));
        ASSERT_TRUE(disabled.Create(kStateDisabled, 16, 0, RGB(255, 0, 255)));
        ASSERT_TRUE(owner.CreateTopLevel("bar owner", CRect(0, 0, 200, 40), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, CRect(0, 0, 3 * kStateWidth, kStateHeight), &owner,
                               AFX_IDW_TOOLBAR));
        bar.SetImageList(&normal);
        EXPECT_EQ(bar.SetHotImageList(&hot), nullptr);
        EXPECT_EQ(bar.SetDisabledImageList(&disabled), nullptr);
        TBBUTTON buttons[3] = {};
        for (int i = 0; i < 3; ++i) {
            buttons[i].iBitmap = i;
            buttons[i].idCommand = static_cast<int>(kStateFirst) + i;
            buttons[i].fsState = i < 2 ? TBSTATE_ENABLED : 0;
        }
        ASSERT_TRUE(bar.AddButtons(3, buttons));
        bar.SetButtonSize(CSize(kStateWidth, kStateHeight));
        bar.SetBitmapSize(CSize(16, 16));
    }
    void TearDown() override
    {
        if (bar.m_hWnd)
            bar.DestroyWindow();
        owner.DestroyWindow();
    }

    // The colour at the middle of button i's picture.
    COLORREF InkOf(int i)
    {
        Pump();
        const platform::ImageData shown = Picture(bar.m_hWnd);
        const int left = i * kStateWidth + (kStateWidth - 16) / 2;
        const int top = (kStateHeight - 16) / 2;
        return shown.Pixel(left + 8, top + 8);
    }
    static POINT Centre(int i) { return POINT{i * kStateWidth + kStateWidth / 2, kStateHeight / 2}; }

    LoopWatchdog watchdog;
    CImageList normal;
    CImageList hot;
    CImageList disabled;
    RecordingWnd owner;
    CToolBarCtrl bar;
};

TEST_F(ToolBarStateImages, HotPictureFollowsThePointerAndDisabledShowsItsOwn)
{
    struct Step {
        POINT pointer;
        int hotItem;
        COLORREF inks[3];
    };
    const Step steps[] = {
        {Centre(0), 0, {kStateHotInk, kStateNormalInk, kStateDisabledInk}},
        {Centre(1), 1, {kStateNormalInk, kStateHotInk, kStateDisabledInk}},
        {Centre(2), -1, {kStateNormalInk, kStateNormalInk, kStateDisabledInk}},  // disabled: never hot
    };
    for (const Step& step : steps) {
        Move(bar.m_hWnd, step.pointer);
        ASSERT_TRUE(PumpUntil([&] { return bar.GetHotItem() == step.hotItem; })) << step.hotItem;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(InkOf(i), step.inks[i]) << "pointer at " << step.pointer.x << ", button " << i;
    }
    Move(bar.m_hWnd, Centre(0));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetHotItem() == 0; }));
    bar.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(bar.GetHotItem(), -1);
    EXPECT_EQ(InkOf(0), kStateNormalInk);

    // Without the lists: the normal picture when hot, the embossed one when disabled.
    EXPECT_EQ(bar.SetHotImageList(nullptr), &hot);
    EXPECT_EQ(bar.SetDisabledImageList(nullptr), &disabled);
    Move(bar.m_hWnd, Centre(1));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetHotItem() == 1; }));
    EXPECT_EQ(InkOf(1), kStateNormalInk);
    EXPECT_EQ(InkOf(2), ::GetSysColor(COLOR_3DSHADOW));
}

TEST(DrawStateText, PrefixPlainAndDisabledTexts)
{
    constexpr COLORREF kPaper = RGB(200, 200, 200);
    constexpr COLORREF kInk = RGB(0, 0, 160);
    const COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_3DHILIGHT);
    struct Row {
        const char* text;
        UINT flags;
        bool ink;        // drawn in the text colour
        bool embossed;   // drawn in the shadow colour with the highlight one pixel right and down
        bool ampersand;  // the "&" itself drawn: plain text is wider than the prefixed one
    };
    const Row rows[] = {
        {"&Open", DST_PREFIXTEXT, true, false, false},
        {"&Open", DST_TEXT, true, false, true},
        {"&Open", DST_PREFIXTEXT | DSS_DISABLED, false, true, false},
    };
    int prefixedWidth = 0;
    for (const Row& row : rows) {
        MemoryCanvas canvas(120, 30);
        RECT all{0, 0, 120, 30};
        HBRUSH paper = ::CreateSolidBrush(kPaper);
        ::FillRect(canvas.dc(), &all, paper);
        ::DeleteObject(paper);
        ::SetTextColor(canvas.dc(), kInk);
        ::SetBkMode(canvas.dc(), TRANSPARENT);
        ASSERT_TRUE(::DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(row.text),
                                static_cast<WPARAM>(std::strlen(row.text)), 5, 5, 0, 0, row.flags));
        platform::ImageData shown;
        ASSERT_TRUE(platform::ReadBitmapPixels(canvas.bitmap(), shown));
        int inkRight = 0;
        int shadowCount = 0;
        int lightRight = 0;
        int shadowRight = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                const COLORREF c = shown.Pixel(x, y);
                if (c == kInk)
                    inkRight = std::max(inkRight, x);
                if (c == shadow) {
                    ++shadowCount;
                    shadowRight = std::max(shadowRight, x);
                }
                if (c == light)
                    lightRight = std::max(lightRight, x);
            }
        }
        EXPECT_EQ(inkRight > 0, row.ink) << row.flags;
        EXPECT_EQ(shadowCount > 0, row.embossed) << row.flags;
        if (row.embossed) {
            EXPECT_GE(lightRight, shadowRight) << "the highlight lies one pixel right";
        }
        if (row.flags == DST_PREFIXTEXT)
            prefixedWidth = inkRight;
        if (row.ampersand) {
            EXPECT_GT(inkRight, prefixedWidth + 3);
        }
    }
    EXPECT_FALSE(::DrawState(nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, DST_TEXT));
}

}  // namespace

}  // namespace ToolBarStateImageTests
