// The Wren view, its bar graph and its measurement lines in real windows on the offscreen
// platform, checked at known pixels: the bar's black run and the scale's hysteresis, the panes and
// the activation ring, the red symbols, the displacement arithmetic, the plane labels of the two
// two-plane modes and the offline picture.
#include "vqlib/vqgui/wren/WrenView.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A pixel of text: every channel below 96 (anti-aliased edges of black text are grey).
bool IsDark(COLORREF c)
{
    return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
}

// Nothing reads the flag. Its initialiser matters: it calls UseApplication during static
// initialisation, before a test creates its first window.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_wren_tests");

// The colours are compared exactly, pixel by pixel, so a changed fill colour in the view has to be
// changed here too. kPane is also the background given to the lone bar graph below.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kPane = RGB(244, 242, 232);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kBackground = RGB(236, 233, 216);

// A visible top-level parent for the controls under test. At 700 x 600 it is larger than the
// default 480 x 440 view and the 240 x 55 bar, so neither is cut off at its edge.
class CHost : public CWnd {
public:
    CHost()
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, cls, "wren host", WS_POPUP | WS_VISIBLE, 0, 0, 700, 600, nullptr, nullptr);
    }
    ~CHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
};

// A set of the mode code with two planes whose limits are (l1, l2).
Wren::CSet MakeSet(BYTE modeCode, WORD l1 = 100, WORD l2 = 150)
{
    // The limits go in low byte first and are the same for both planes: 150 becomes 150, 0 and 300
    // would become 44, 1. Both planes are present whatever the mode code is.
    const std::vector<BYTE> data{4,
                                 1,
                                 9,
                                 0,
                                 0,
                                 modeCode,
                                 2,
                                 2,
                                 'W',
                                 'x',
                                 2,
                                 12,
                                 0,
                                 0,
                                 3,
                                 static_cast<BYTE>(l1),
                                 static_cast<BYTE>(l1 >> 8),
                                 static_cast<BYTE>(l2),
                                 static_cast<BYTE>(l2 >> 8),
                                 0,
                                 0,
                                 0,
                                 2,
                                 12,
                                 1,
                                 1,
                                 3,
                                 static_cast<BYTE>(l1),
                                 static_cast<BYTE>(l1 >> 8),
                                 static_cast<BYTE>(l2),
                                 static_cast<BYTE>(l2 >> 8),
                                 0,
                                 0,
                                 0};
    Wren::CSet set("test");
    UINT consumed = 0;
    // A non-fatal check: when decoding fails the test is marked as failed, but the set is returned
    // all the same and the later expectations still run.
    EXPECT_EQ(set.Decode(data.data(), static_cast<UINT>(data.size()), &consumed), 1);
    return set;
}

Wren::CModuleStateResponse MakeState(BYTE sensors1, BYTE sensors2 = 0, BYTE limits1 = 0)
{
    const BYTE data[] = {1, 0, 0, limits1, 0, sensors1, sensors2};
    Wren::CModuleStateResponse state("test");
    UINT consumed = 0;
    EXPECT_EQ(state.Decode(data, sizeof data, &consumed, FALSE), 1);
    return state;
}

// The member order matters. The installation and the host exist before the constructor body
// creates the view, and destruction runs the other way: the view goes first, then its parent
// window, then the installation.
struct View {
    explicit View(int width = 480, int height = 440)
    {
        view = std::make_unique<CWrenView>();
        EXPECT_TRUE(view->Create(CRect(0, 0, width, height), &host, 100));
        kvtest::ui::Pump();
    }
    platform::ImageData Picture(CWnd& window)
    {
        // The pump stands between a change and the picture, so that a pending repaint is carried
        // out before the pixels are read.
        kvtest::ui::Pump();
        return kvtest::ui::Picture(window.GetSafeHwnd());
    }
    kvtest::TestInstallation install;  // the language texts ("SET", "MODULE_IS_OFFLINE")
    CHost host;
    std::unique_ptr<CWrenView> view;
};

// A bar graph without a view around it. The tests write its value themselves, so the view's cap at
// 1000 does not apply on this path.
struct Bar {
    Bar()
    {
        bar.Create(CRect(0, 0, 240, 55), &host, 101, WS_CHILD | WS_VISIBLE);
        bar.SetBackground(kPane);
    }
    platform::ImageData Show(int value)
    {
        bar.m_Value = value;
        // FALSE asks for a repaint without erasing first, so the bar's own painting has to cover
        // what a longer earlier run left behind. The step from 1000 to 170 shows this: column 41
        // was black and must be pane again.
        bar.Invalidate(FALSE);
        kvtest::ui::Pump();
        return kvtest::ui::Picture(bar.GetSafeHwnd());
    }
    CHost host;
    CDynamicBarGraph bar;
};

TEST(DynamicBarGraph, ValueHundredIsABlackRunFromFiveToOneHundredAndSix)
{
    Bar b;
    const platform::ImageData picture = b.Show(100);
    // The normal scale has one pixel per unit and starts at column 5, so the value 100 ends at
    // column 105. The first four points are the corners of the run, rows 20 to 33.
    for (const POINT p : {POINT{5, 20}, POINT{105, 20}, POINT{5, 33}, POINT{105, 33}, POINT{60, 27}})
        EXPECT_EQ(picture.Pixel(p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_EQ(picture.Pixel(107, 27), kPane);
    EXPECT_EQ(picture.Pixel(60, 19), kPane);
    EXPECT_EQ(picture.Pixel(60, 35), kBlack) << "the axis";
    EXPECT_EQ(picture.Pixel(60, 36), kBlack) << "the axis' second line";
    EXPECT_EQ(picture.Pixel(60, 38), kPane);
}

TEST(DynamicBarGraph, CompressedScaleHoldsUntilTheValueFallsBelowOneHundredAndSixty)
{
    // The steps run on one bar and in this order, because the scale depends on what was shown
    // before: 170 checks that the compressed scale is kept on the way down, 159 that it is left.
    struct Step {
        int value;
        bool compressed;
        int lastBlack;  // the bar's last black column
    } steps[] = {
        {1500, true, 205},  // capped at 1000 by the view; drawn here as 1500 / 5 = 300
        {170, true, 39},    // 170 / 5 = 34: 5 .. 39
        {159, false, 164},  // normal again: 5 .. 164
    };
    Bar b;
    b.bar.m_L1 = 0;
    b.bar.m_L2 = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        // The cut the view would make is made here: 1500 becomes 1000, and 5 + 1000 / 5 gives 205,
        // the first step's last black column.
        const int value = step.value > 1000 ? 1000 : step.value;
        const platform::ImageData picture = b.Show(value);
        EXPECT_EQ(b.bar.IsCompressed(), step.compressed ? TRUE : FALSE);
        EXPECT_EQ(picture.Pixel(step.lastBlack, 27), kBlack);
        // Two columns on instead of one, which leaves a pixel of tolerance at the bar's end.
        EXPECT_EQ(picture.Pixel(step.lastBlack + 2, 27), kPane);
    }
}

TEST(WrenView, PanesCarryTheSelectionFillAndTheActiveRingIsOrange)
{
    View v;
    v.view->SetSet(MakeSet(1));
    platform::ImageData one = v.Picture(*v.view);
    EXPECT_EQ(one.Pixel(12, 32), kPane);
    EXPECT_EQ(one.Pixel(0, 0), kBackground);
    EXPECT_EQ(v.view->GetMode(), 1);

    v.view->SetSet(MakeSet(3));
    v.view->SetActive(TRUE);
    platform::ImageData two = v.Picture(*v.view);
    // The pane height for two planes, taken from View's default height of 440: n is 200, so row
    // 231 lies in the gap and row 235 in the second pane. Another default height needs another 440
    // here.
    const int n = (440 - 40) / 2;
    EXPECT_EQ(two.Pixel(12, 32), kPane);
    EXPECT_EQ(two.Pixel(12, n + 35), kPane);
    EXPECT_EQ(two.Pixel(12, n + 31), kBackground) << "between the panes";
    for (int inset = 0; inset < 3; ++inset)
        EXPECT_EQ(two.Pixel(200, inset), kOrange) << inset;
}

TEST(WrenView, PlaneLabelsReadOneTwoInModeFourAndAbInModeThree)
{
    View v;
    v.view->SetSet(MakeSet(4));
    CString text;
    v.view->GetPlaneLabel(0).GetWindowText(text);
    EXPECT_EQ(text, CString("1"));
    v.view->GetPlaneLabel(1).GetWindowText(text);
    EXPECT_EQ(text, CString("2"));
    // The same view goes from mode 4 to mode 3, so SetSet must rewrite labels that already hold a
    // text.
    v.view->SetSet(MakeSet(3));
    v.view->GetPlaneLabel(1).GetWindowText(text);
    EXPECT_EQ(text, CString("B"));
    EXPECT_TRUE(v.view->GetBar(1).IsWindowVisible());
    v.view->GetSetNumberLabel().GetWindowText(text);
    // Only a part of the label is compared, since the rest of it is a language text; Find returns
    // -1 when the part is missing.
    EXPECT_NE(text.Find(" 4"), -1) << static_cast<const char*>(text);
}

TEST(WrenView, SensorFailureAndOverdriveFillTheAmplitudeSymbolRed)
{
    // The last case sets both bits and expects symbol 7, as 0x04 does alone: 0x04 takes precedence
    // over 0x01.
    struct Case {
        BYTE sensors;
        int symbol;
    } cases[] = {{0x00, 5}, {0x01, 6}, {0x04, 7}, {0x05, 7}};
    View v;
    v.view->SetSet(MakeSet(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensors);
        v.view->SetModuleState(MakeState(c.sensors));
        CMeasurementLine& line = v.view->GetLine(0, CWrenView::eAmplitude);
        EXPECT_EQ(line.m_Symbol, c.symbol);
        const platform::ImageData picture = v.Picture(line);
        EXPECT_EQ(picture.Pixel(1, 1), c.symbol == 5 ? kPane : kRed);
    }
}

TEST(WrenView, DisplacementIsVelocityOverSpeedAndZeroAtStandstill)
{
    View v;
    v.view->SetSet(MakeSet(1));
    v.view->ShowDisplacement(TRUE);
    v.view->SetUnbalanceAmplitude(0, 1000);
    // No speed has been set yet, so the line must read 0 and not the result of a division by zero.
    EXPECT_EQ(v.view->GetLine(0, CWrenView::eAmplitude).m_Value.m_Text, CString("0"));
    // The amplitude is not sent again, so the new speed alone must refresh the text. 3000 rpm is 2
    // * pi * 50 = 314.16 rad/s, and 1000 / 314.16 * 1000 gives 3183.
    v.view->SetRPMData(0, 3000);
    EXPECT_EQ(v.view->GetLine(0, CWrenView::eAmplitude).m_Value.m_Text, CString("3183"));
    EXPECT_EQ(v.view->GetLine(0, CWrenView::eAmplitude).m_Unit, CMeasurementLine::eDisplacement);
    EXPECT_EQ(v.view->GetBar(0).m_Value, 1000);
    v.view->SetUnbalanceAmplitude(0, 1500);
    EXPECT_EQ(v.view->GetBar(0).m_Value, 1000) << "the bar stops at 1000";
}

TEST(WrenView, AngleLinesFollowTheFlagAndTheModuleState)
{
    View v;
    // The flag comes before the set, so SetSet has to apply the stored flag to the lines it lays
    // out.
    v.view->ShowAngle(TRUE);
    v.view->SetSet(MakeSet(3));
    EXPECT_TRUE(v.view->GetLine(0, CWrenView::eAngle).IsWindowVisible());
    v.view->SetModuleState(MakeState(0x02, 0x08));  // plane 1 too slow, plane 2 out of lock
    EXPECT_FALSE(v.view->GetLine(0, CWrenView::eAngle).IsWindowVisible());
    EXPECT_FALSE(v.view->GetLine(1, CWrenView::eAngle).IsWindowVisible());
    EXPECT_EQ(v.view->GetLine(0, CWrenView::eSpeed).m_Symbol, CMeasurementLine::eTooSlow);
    // The angle line is hidden at this point; its height limit must be there nevertheless.
    const int limit = v.view->GetLine(0, CWrenView::eAngle).m_FontHeightLimit;
    EXPECT_GT(limit, 0) << "the angle is sized by the amplitude beside it";
}

TEST(WrenView, OfflineHidesEverythingAndWritesTheOfflineText)
{
    View v;
    v.view->SetSet(MakeSet(3));
    v.view->SetOffline(TRUE);
    EXPECT_FALSE(v.view->GetBar(0).IsWindowVisible());
    EXPECT_FALSE(v.view->GetLine(1, CWrenView::eSpeed).IsWindowVisible());
    platform::ImageData picture = v.Picture(*v.view);
    EXPECT_EQ(picture.Pixel(12, 32), kBackground) << "no panes offline";
    // The glyphs depend on the font, so the test counts dark pixels in a box of 160 x 18 around
    // the middle, columns 140 to 299 and rows 210 to 227, and asks for more than 20.
    int dark = 0;
    for (int y = 440 / 2 - 10; y < 440 / 2 + 8; ++y) {
        for (int x = 480 / 2 - 100; x < 480 / 2 + 60; ++x)
            dark += IsDark(picture.Pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(dark, 20) << "the offline text";
    // No set is sent again: the view must have kept the two-plane set while offline, or the second
    // bar would not return.
    v.view->SetOffline(FALSE);
    EXPECT_TRUE(v.view->GetBar(1).IsWindowVisible());
}

}  // namespace
