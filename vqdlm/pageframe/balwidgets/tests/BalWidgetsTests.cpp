// The display widgets of the balancer live pages in real windows on the offscreen platform: the
// bar graph's scale hysteresis, bar and limit marks; the symbol box; the segment column; the mode
// picture. Pictures are registered as plain white bitmap resources, so an inverted one is black.
#include "vqdlm/pageframe/balwidgets/BALMode.h"
#include "vqdlm/pageframe/balwidgets/BALSymbols.h"
#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"
#include "vqdlm/pageframe/balwidgets/BarGraph.h"
#include "vqdlm/pageframe/balwidgets/SBAMode.h"

#include "platform/testing/ui/HostWindow.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

namespace {

// Initialised at namespace scope, so the application is there before the first test opens a
// window; nothing reads the value.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("balwidgets_tests");

constexpr COLORREF kBack = RGB(236, 233, 216);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

void RegisterWhite(UINT id, int width, int height)
{
    platform::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFu);
    platform::RegisterBitmapResource(id, image);
}

// A widget in a visible host window, ready to be photographed. The background colour is set before
// Create so that the first painting already uses it.
template <class Widget>
struct Shown {
    explicit Shown(const CRect& rect)
    {
        widget.SetBkColor(kBack);
        EXPECT_TRUE(widget.Create(WS_CHILD | WS_VISIBLE, rect, &host, 101));
    }
    platform::ImageData Picture()
    {
        // Lets the pending paint messages through first, so the picture shows the latest state.
        kvtest::ui::Pump();
        return kvtest::ui::Picture(widget.GetSafeHwnd());
    }
    // Declared before the widget, so it is built first and destroyed last; the widget's window is
    // its child.
    kvtest::ui::CHostWindow host{"widget host", 300, 300};
    Widget widget;
};

TEST(BarGraph, TheScaleSwitchesWithHysteresis)
{
    Shown<CBarGraph> bar(CRect(20, 45, 250, 100));
    struct Step {
        int value;
        bool coarse;
    };
    // The order matters, as each step starts from the scale the one before left: 190 is fine at
    // first but coarse after 191 and 160.
    const Step steps[] = {{190, false}, {191, true}, {160, true}, {190, true}, {159, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        bar.widget.SetValue(step.value);
        // Has to come before IsCoarse is asked, because the bar graph switches its scale only when
        // it paints.
        const platform::ImageData picture = bar.Picture();
        EXPECT_EQ(bar.widget.IsCoarse() != 0, step.coarse);
        // The last black column: 195 for 190 in the fine scale, 43 for 191 in the coarse one (191
        // / 5 = 38). Row 27 runs through the middle of the bar.
        const int end = 5 + bar.widget.DrawnLength(step.value);
        EXPECT_EQ(picture.Pixel(end, 27), kBlack);
        EXPECT_EQ(picture.Pixel(end + 1, 27), kBack);
    }
}

TEST(BarGraph, AFineLimitPastTheScaleIsMarkedAtTheFarRight)
{
    Shown<CBarGraph> bar(CRect(20, 45, 250, 100));
    bar.widget.SetLimit1(10);
    bar.widget.SetLimit2(800);
    // The tip of a mark lies 5 columns right of its position, so 220 is looked for at 225 and 10
    // at 15. Row 17 is just above the tip and row 19 just below it.
    const platform::ImageData picture = bar.Picture();
    EXPECT_EQ(bar.widget.DrawnLimit(800), 220);
    EXPECT_EQ(picture.Pixel(225, 17), kBlack);  // the tip column
    EXPECT_EQ(picture.Pixel(15, 17), kBlack);   // L1 at 10
    EXPECT_EQ(picture.Pixel(225, 19), kBack);
}

TEST(BALSymbols, TheSpeedSymbolFollowsBitsTwelveAndThirteen)
{
    CBALSymbols symbols;
    symbols.SetDefaultBitmaps();
    // Bit 13 alone decides for 5005, whatever bit 12 is; with bit 13 clear, bit 12 chooses between
    // 5006 and 5004.
    const std::pair<WORD, WORD> cases[] = {{0x0008, 5004}, {0x1008, 5006}, {0x3008, 5005}, {0x2008, 5005}};
    for (const auto& [flags, picture] : cases) {
        symbols.SetFlags(flags);
        EXPECT_EQ(symbols.SpeedSymbol(), picture) << flags;
    }
}

TEST(BALSymbols, OnlyErrorBitsFillTheBoxRed)
{
    Shown<CBALSymbols> box(CRect(145, 194, 265, 267));
    // Red and background alternate, so every case needs a change of colour and a box that was not
    // redrawn cannot pass.
    const std::pair<WORD, COLORREF> cases[] = {{0x0001, kRed},  {0x0020, kBack}, {0x0040, kRed},
                                               {0x1000, kBack}, {0x0010, kRed},  {0x2000, kBack}};
    for (const auto& c : cases) {
        box.widget.SetFlags(c.first);
        const COLORREF colour = c.second;
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return box.Picture().Pixel(115, 70) == colour; })) << c.first;
    }
}

// Runs one column through both modes. The cell expected is the segment itself in mode 4 and one
// further down in mode 3, with segment 0 marking none.
TEST(SBAMode, SegmentsHighlightTheirCells)
{
    RegisterWhite(9101, 38, 33);
    Shown<CSBAMode> column(CRect(20, 125, 62, 267));
    column.widget.SetBitmaps(9101, 9101, 9101, 9101);
    struct Case {
        int mode;
        int segment;
        int cell;  // 0: none
    };
    const Case cases[] = {{4, 1, 1}, {4, 4, 4}, {3, 0, 0}, {3, 1, 2}, {3, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.segment);
        column.widget.SetMode(c.mode);
        column.widget.SetSegment(c.segment);
        // SetMode does not redraw, and SetSegment does so only when the cell changes, so the whole
        // column is invalidated here.
        column.widget.Invalidate(TRUE);
        const platform::ImageData picture = column.Picture();
        // Starts at cell 2, because mode 3 does not draw cell 1; the case with cell 1 therefore
        // checks that the other three stay unmarked. The samples lie in rows 52, 87 and 122.
        for (int cell = 2; cell <= 4; ++cell)
            EXPECT_EQ(picture.Pixel(20, 2 + 35 * (cell - 1) + 15),
                      cell == c.cell ? kBlack : kBack);  // white AND background
    }
    // The last case left mode 3, and a refused 5 must not change it.
    column.widget.SetMode(5);
    EXPECT_EQ(column.widget.GetMode(), 3);
}

TEST(BALMode, IndexZeroDrawsNothingAndElevenIsIgnored)
{
    RegisterWhite(5001, 76, 68);
    Shown<CBALMode> mode(CRect(62, 195, 140, 267));
    mode.widget.SetDefaultBitmaps();
    mode.widget.SetMode(1, 1);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return mode.Picture().Pixel(30, 30) == kBlack; }));
    // The black picture from the step before must disappear, so index 0 has to clear the old
    // drawing as well as draw nothing new.
    mode.widget.SetMode(0, 0);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        const platform::ImageData picture = mode.Picture();
        return picture.Pixel(30, 30) == kBack && picture.Pixel(40, 0) == kBack;
    }));
    // Out of range: the mode stays at the 0 set before.
    mode.widget.SetMode(11, 1);
    EXPECT_EQ(mode.widget.GetMode(), 0);
}

TEST(BackgroundWnd, FrameAndOfflineState)
{
    Shown<CBackgroundWnd> background(CRect(0, 0, 290, 290));
    background.widget.SetActive(TRUE);
    const platform::ImageData picture = background.Picture();
    EXPECT_EQ(picture.Pixel(100, 3), RGB(255, 255, 255));
    EXPECT_EQ(picture.Pixel(290 - 4, 100), CBackgroundWnd::kShadow);
    EXPECT_EQ(picture.Pixel(1, 100), CBackgroundWnd::kOrange);
    // The widget counts as offline until SetOffline(FALSE) is called.
    EXPECT_FALSE(background.widget.IsOnline());
    background.widget.SetOffline(FALSE);
    EXPECT_TRUE(background.widget.IsOnline());
    // Online: the speed symbol's arrow head is filled black.
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        const platform::ImageData online = background.Picture();
        return online.Pixel(102, 161) == kBlack && online.Pixel(150, 120) == kBack;
    }));
}

}  // namespace
