// The LED bar graph and the numeric label in real child windows on the offscreen platform,
// checked at known pixels: the segment areas and colours of both layouts, the threshold marker,
// the peak segment and its hold, and the number label's font that follows its box.
#include "vqlib/vqgui/bargraph/ArialFont.h"
#include "vqlib/vqgui/bargraph/LEDBarGraph.h"
#include "vqlib/vqgui/bargraph/NumericLabel.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_bargraph_tests");

constexpr COLORREF kLow = RGB(162, 208, 37);
constexpr COLORREF kHigh = RGB(222, 65, 33);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPageBackground = RGB(236, 233, 216);

class CBarHost : public CWnd {
public:
    CBarHost()
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, cls, "bar host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 450, nullptr, nullptr);
    }
    ~CBarHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
};

class LEDBar : public ::testing::Test {
protected:
    // A bar as the sensor page sets it up, `width` x `height` at (10, 10) of the host.
    void Make(int width, int height, int layout, BOOL scale)
    {
        bar.SetMaximum(30);
        bar.SetBkColor(kPageBackground);
        bar.SetColors(kLow, kHigh);
        bar.SetLayout(layout);
        bar.ShowScale(scale);
        ASSERT_TRUE(bar.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + width, 10 + height), &host, 100));
        kvtest::ui::Pump();
    }
    platform::ImageData Picture() { return kvtest::ui::Picture(bar.GetSafeHwnd()); }
    // The colour in the middle of segment `c` of the 55 x 370 vertical bar with its scale
    // (pitch 12, segment c filled at (29, (30 - c) x 12 + 6, 15, 11)).
    static COLORREF Segment(const platform::ImageData& picture, int c) { return picture.Pixel(36, (30 - c) * 12 + 11); }

    CBarHost host;
    CLEDBarGraph bar;
};

TEST_F(LEDBar, SegmentsUpToTheThresholdLightLowAboveItHighAndUnlitOnesStayWhite)
{
    ASSERT_NO_FATAL_FAILURE(Make(55, 370, CLEDBarGraph::kVertical, TRUE));
    struct Case {
        int value;
        int lit;  // segments 1..lit are lit
    } const cases[] = {{0, 0}, {1, 1}, {10, 10}, {11, 11}, {29, 29}, {30, 30}, {45, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        bar.SetValue(c.value);
        const platform::ImageData picture = Picture();
        for (int segment = 1; segment <= 30; ++segment) {
            const COLORREF expected = segment > c.lit ? kWhite : segment <= 10 ? kLow : kHigh;
            EXPECT_EQ(Segment(picture, segment), expected) << "segment " << segment;
        }
    }
    EXPECT_EQ(bar.GetValue(), 30) << "a level above the maximum stores the maximum";
}

TEST_F(LEDBar, SegmentOneOfA55By370BarWithScaleFillsItsAreaInsideTheGreyOutline)
{
    ASSERT_NO_FATAL_FAILURE(Make(55, 370, CLEDBarGraph::kVertical, TRUE));
    bar.SetValue(1);
    const platform::ImageData picture = Picture();
    for (int x : {29, 36, 43}) {
        for (int y : {354, 359, 364})
            EXPECT_EQ(picture.Pixel(x, y), kLow) << x << "," << y;
    }
    EXPECT_EQ(picture.Pixel(28, 359), kGrey) << "outline left";
    EXPECT_EQ(picture.Pixel(36, 353), kGrey) << "outline top";
    EXPECT_EQ(picture.Pixel(36, 365), kGrey) << "outline bottom";
    EXPECT_EQ(picture.Pixel(44, 359), kPageBackground) << "right of the outline";
    EXPECT_EQ(picture.Pixel(36, 352), kWhite) << "segment 2 unlit";
    // The scale: the long tick at the top and the threshold marker (30 %: y 245) filled black.
    EXPECT_EQ(picture.Pixel(25, 5), kBlack);
    EXPECT_EQ(picture.Pixel(47, 245), kBlack);
    EXPECT_EQ(picture.Pixel(52, 245), kPageBackground);
    const std::string folder = kvtest::BuildPath(KV_BARGRAPH_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(bar.GetSafeHwnd(), folder + "/ledbargraph.png"));
}

TEST_F(LEDBar, HorizontalAndScalelessLayoutsPlaceSegmentOneAtTheLeftAndTheBottom)
{
    struct Case {
        const char* name;
        int width, height, layout;
        BOOL scale;
        POINT segment1, segment2;  // inside the fill of segments 1 and 2
        POINT outline;             // on segment 1's grey outline
    } const cases[] = {
        // R = 290, pitch 9: segment 1 filled at (6, 29, 8, 15), segment 2 at (15, 29, ...).
        {"horizontal with scale", 300, 55, CLEDBarGraph::kHorizontal, TRUE, {6, 30}, {16, 30}, {5, 35}},
        // R = 290, pitch 9: filled at (6, 1, 8, 53).
        {"horizontal without scale", 300, 55, CLEDBarGraph::kHorizontal, FALSE, {10, 1}, {16, 52}, {5, 20}},
        // B = 390, pitch 13: segment 1 filled at (1, 383, 58, 12).
        {"vertical without scale", 60, 400, CLEDBarGraph::kVertical, FALSE, {1, 383}, {30, 371}, {30, 382}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (bar.GetSafeHwnd() != nullptr)
            bar.DestroyWindow();
        ASSERT_NO_FATAL_FAILURE(Make(c.width, c.height, c.layout, c.scale));
        bar.SetValue(1);
        const platform::ImageData picture = Picture();
        EXPECT_EQ(picture.Pixel(c.segment1.x, c.segment1.y), kLow);
        EXPECT_EQ(picture.Pixel(c.segment2.x, c.segment2.y), kWhite);
        EXPECT_EQ(picture.Pixel(c.outline.x, c.outline.y), kGrey);
    }
}

TEST_F(LEDBar, AShownPeakLightsItsSegmentUntilThe50thUpdateAfterItWasTaken)
{
    ASSERT_NO_FATAL_FAILURE(Make(55, 370, CLEDBarGraph::kVertical, TRUE));
    bar.ShowPeak(TRUE);
    bar.SetValue(12);
    bar.SetValue(5);
    ASSERT_EQ(bar.GetPeak(), 12);
    platform::ImageData picture = Picture();
    for (int segment = 1; segment <= 30; ++segment) {
        const COLORREF expected = segment <= 5 ? kLow : segment == 12 ? kHigh : kWhite;
        EXPECT_EQ(Segment(picture, segment), expected) << "segment " << segment;
    }
    for (int update = 2; update < 50; ++update)
        bar.SetValue(5);
    EXPECT_EQ(Segment(Picture(), 12), kHigh) << "49 updates after the peak";
    bar.SetValue(5);
    EXPECT_EQ(Segment(Picture(), 12), kWhite) << "the 50th update drops it";
    bar.SetValue(7);
    EXPECT_EQ(bar.GetPeak(), 7) << "a rise is taken at once";
}

// The rows of the label's picture that hold the number's ink (anything but the white box).
struct InkBox {
    int top = 1 << 20, bottom = -1;
};
InkBox InkOf(const platform::ImageData& picture)
{
    InkBox box;
    for (int y = 2; y < picture.height - 2; ++y) {
        for (int x = 2; x < picture.width - 2; ++x) {
            if (picture.Pixel(x, y) != kWhite) {
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

TEST(NumericLabel, DrawsAFramedBoxAndTheNumberInAFontThatFollowsTheBox)
{
    CBarHost host;
    struct Case {
        int width, height;
        int fontHeight;  // the smaller side of the box less 12
    } const cases[] = {{40, 30, 18}, {20, 60, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CNumericLabel label;
        label.SetBkColor(kWhite);
        label.SetFrameColor(kGrey);
        label.SetValue(8);
        ASSERT_TRUE(
            label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 5 + c.width, 5 + c.height), &host, 101));
        kvtest::ui::Pump();
        const platform::ImageData picture = kvtest::ui::Picture(label.GetSafeHwnd());
        EXPECT_EQ(picture.Pixel(0, 0), kGrey);
        EXPECT_EQ(picture.Pixel(1, 1), kGrey);
        EXPECT_EQ(picture.Pixel(c.width - 1, c.height - 1), kGrey);
        EXPECT_EQ(picture.Pixel(2, 2), kWhite);
        // A digit's ink is at most the cell height and at least half of it.
        const InkBox ink = InkOf(picture);
        const int inkHeight = ink.bottom - ink.top + 1;
        EXPECT_LE(inkHeight, c.fontHeight);
        EXPECT_GE(inkHeight, c.fontHeight / 2);
        EXPECT_NEAR((ink.top + ink.bottom) / 2.0, c.height / 2.0, 2.0) << "centred vertically";
    }
}

TEST(ArialFontEx, FillsOnlyAnEmptyFontObject)
{
    CFont font;
    EXPECT_TRUE(CreateArialFontEx(&font, 18, FW_BOLD));
    LOGFONT description{};
    ASSERT_NE(font.GetLogFont(&description), 0);
    EXPECT_STREQ(description.lfFaceName, "Arial");
    EXPECT_EQ(description.lfHeight, 18);
    EXPECT_EQ(description.lfWeight, FW_BOLD);
    EXPECT_FALSE(CreateArialFontEx(&font, 12, FW_NORMAL)) << "a font object that holds a font";
    EXPECT_FALSE(CreateArialFontEx(nullptr, 12, FW_NORMAL));
    font.DeleteObject();
}

}  // namespace
