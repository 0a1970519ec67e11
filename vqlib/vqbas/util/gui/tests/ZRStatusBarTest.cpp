// The status bar of the tool programs: panes set up from indicators (the first 200 pixels, no
// pane borders, the bar a quarter higher than a menu button), panes widened to their texts but
// never narrowed, pictures of the framed panes on the button face without visual styles and of
// the gradient with separator lines after a theme change, the click on a pane reported to the
// parent, and clock panes that keep going while a modal message box disables the frame.
#include "UtilGuiTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Themes.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqlib/vqbas/util/gui/ZRStatusBar.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace ZRStatusBarTestCases {

using namespace guitest;
using kvtest::ui::Pump;
using kvtest::ui::PumpUntil;

namespace {

// Checks the status bar through its pane data, the pixels it paints and the notifications its
// parent receives. The fixture puts marker colours into the shared ThemeColors() before a test and
// restores them afterwards, so a pixel shows which colour setting painted it. MakeBar creates the
// bar in the test host, sets up three panes and sizes it by hand; Shot then forces a repaint and
// takes the picture. The clock test works without MakeBar and builds a frame window of its own,
// whose update handler counts its calls.
constexpr UINT kStatusDate = 39501;
constexpr UINT kStatusTime = 39502;
// The order fixes the pane indexes used below: 0 is the separator pane, 1 the date and 2 the time.
const UINT kStatusIndicators[] = {ID_SEPARATOR, kStatusDate, kStatusTime};
// The colours all differ from one another, so no pixel check can pass on the wrong setting.
constexpr COLORREF kStatusFace = RGB(228, 226, 220);
constexpr COLORREF kStatusLine = RGB(0, 0, 210);
constexpr COLORREF kStatusUpper = RGB(255, 244, 200);
constexpr COLORREF kStatusLower = RGB(200, 236, 255);
constexpr COLORREF kStatusPlain = RGB(210, 255, 210);

class ZRStatusBarTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The indicator texts give panes 1 and 2 their starting widths, so they must be registered
        // before InitIndicators looks up the ids.
        platform::RegisterStringResources({{kStatusDate, "00.00.0000"}, {kStatusTime, "00:00:00"}});
    }

    void SetUp() override
    {
        // ThemeColors() is shared beyond this fixture, so the whole set is saved before the first
        // change.
        saved = ThemeColors();
        CZRThemeColors& colors = ThemeColors();
        colors.m_crButtonFace = kStatusFace;
        colors.m_crBarLine = kStatusLine;
        // Start and end of each half are equal, which makes the gradient two flat bands whose
        // pixels can be compared exactly.
        colors.m_crBarGradientUpperStart = colors.m_crBarGradientUpperEnd = kStatusUpper;
        colors.m_crBarGradientLowerStart = colors.m_crBarGradientLowerEnd = kStatusLower;
        colors.m_crBarBackground = kStatusPlain;
    }

    void TearDown() override
    {
        // The bar is missing in the clock test, and the theme test has already destroyed its
        // window, so both cases are checked first.
        if (bar && bar->GetSafeHwnd() != nullptr)
            bar->DestroyWindow();
        bar.reset();
        Pump();
        ThemeColors() = saved;
    }

    void MakeBar(int gradient)
    {
        bar = std::make_unique<CZRStatusBar>();
        ASSERT_TRUE(bar->Create(&host, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR, gradient));
        // The height is taken before InitIndicators, which makes the bar taller; the first test
        // works out the expected height from it.
        fixedBefore = bar->CalcFixedLayout(TRUE, TRUE).cy;
        ASSERT_TRUE(bar->InitIndicators(kStatusIndicators, 3));
        // The height is asked for again because the indicators changed it; the width of 400 is
        // fixed here.
        bar->SetWindowPos(nullptr, 0, 0, 400, bar->CalcFixedLayout(TRUE, TRUE).cy, SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }

    CRect PaneRect(int index) const
    {
        CRect rect;
        bar->GetItemRect(index, &rect);
        return rect;
    }

    platform::ImageData Shot(const char* name)
    {
        // The repaint is forced and pumped through so that the picture shows the current state and
        // not an earlier painting.
        bar->Invalidate();
        Pump();
        return PngPicture(bar->m_hWnd, name);
    }

    CZRThemeColors saved;
    CTestHost host;
    std::unique_ptr<CZRStatusBar> bar;
    int fixedBefore = 0;
};

TEST_F(ZRStatusBarTest, IndicatorsGiveAWideFirstPaneWithoutBordersAndATallerBar)
{
    MakeBar(1);
    ASSERT_EQ(bar->GetCount(), 3);
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    bar->GetPaneInfo(0, id, style, width);
    EXPECT_EQ(id, static_cast<UINT>(ID_SEPARATOR));
    EXPECT_EQ(width, 200);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(bar->GetPaneStyle(i) & SBPS_NOBORDERS, 0u) << i;
    // The larger of the two heights grows by a quarter in integer division: 19 would give 19 + 4 =
    // 23.
    const int h = std::max(fixedBefore, ::GetSystemMetrics(SM_CYMENUSIZE));
    EXPECT_EQ(bar->CalcFixedLayout(TRUE, TRUE).cy, h + h / 4);
    EXPECT_FALSE(bar->InitIndicators(nullptr, 0));
}

TEST_F(ZRStatusBarTest, PanesWidenToTheirTextsAndNeverShrink)
{
    MakeBar(1);
    // Only the id is filled in, as that is what SetPaneTextFit needs to find the pane.
    CCmdUI state;
    state.m_nID = kStatusDate;
    CClientDC screen(nullptr);
    // The expected widths are measured with the default GUI font; the old font is selected back
    // before the device context goes away.
    const HGDIOBJ old = screen.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    const auto textWidth = [&](const char* text) {
        return static_cast<int>(screen.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx);
    };

    UINT id = 0;
    UINT style = 0;
    int initial = 0;
    bar->GetPaneInfo(1, id, style, initial);
    const char* longText = "Wednesday, 16 December 2026";
    struct Row {
        const char* text;
        int width;
    };
    // The rows build on one another: the third expects the width that the second one left behind.
    const Row rows[] = {
        {"1.1.26", initial},                  // narrower than the indicator: kept
        {longText, textWidth(longText)},      // wider: widened
        {"16.12.2026", textWidth(longText)},  // shorter again: kept
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(bar->SetPaneTextFit(&state, row.text)) << row.text;
        int width = 0;
        bar->GetPaneInfo(1, id, style, width);
        EXPECT_EQ(width, row.width) << row.text;
        EXPECT_STREQ(bar->GetPaneText(1), row.text);
    }
    screen.SelectObject(old);
    // An id that belongs to no pane and a null state are both refused with FALSE.
    state.m_nID = 4711;
    EXPECT_FALSE(bar->SetPaneTextFit(&state, "nowhere"));
    EXPECT_FALSE(bar->SetPaneTextFit(nullptr, "nowhere"));
}

TEST_F(ZRStatusBarTest, ClassicLookFramesEveryPaneOnTheButtonFace)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    // The bar is made after the classic look is switched on, so it starts without a theme.
    MakeBar(1);
    ASSERT_FALSE(bar->IsThemed());
    const platform::ImageData shot = Shot("statusbar_classic");
    ASSERT_GT(shot.width, 0);
    for (int i = 0; i < 3; ++i) {
        const CRect pane = PaneRect(i);
        const int y = pane.CenterPoint().y;
        // The right and bottom edges of a rectangle are exclusive, so the last painted column and
        // row are right - 1 and bottom - 1.
        EXPECT_EQ(shot.Pixel(pane.left, y), kStatusLine) << i;
        EXPECT_EQ(shot.Pixel(pane.right - 1, y), kStatusLine) << i;
        EXPECT_EQ(shot.Pixel(pane.left + 4, pane.top), kStatusLine) << i;
        EXPECT_EQ(shot.Pixel(pane.left + 4, pane.bottom - 1), kStatusLine) << i;
        EXPECT_EQ(shot.Pixel(pane.left + 1, pane.top + 1), kStatusFace) << i;
        // Pane 0 has no pane to its left, so the gap is checked from pane 1 on.
        if (i > 0) {
            EXPECT_EQ(shot.Pixel(pane.left - 1, y), kStatusFace) << i;  // the gap between panes
        }
    }
}

TEST_F(ZRStatusBarTest, ThemeChangeRepaintsWithBackgroundAndSeparatorLines)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    struct Row {
        int gradient;
        COLORREF upper;
        COLORREF lower;
    };
    // With gradient 1 the upper and lower bands differ; with 0 the plain background shows at both
    // heights.
    const Row rows[] = {{1, kStatusUpper, kStatusLower}, {0, kStatusPlain, kStatusPlain}};
    for (const Row& row : rows) {
        MakeBar(row.gradient);
        // The theme starts after the bar was made, so the bar is still unthemed and picks it up
        // only through WM_THEMECHANGED.
        platform::ScopedTestTheme theme;
        EXPECT_FALSE(bar->IsThemed());
        bar->SendMessage(WM_THEMECHANGED);
        ASSERT_TRUE(bar->IsThemed());
        const platform::ImageData shot = Shot(row.gradient ? "statusbar_themed_gradient" : "statusbar_themed_plain");
        CRect client;
        bar->GetClientRect(&client);
        const CRect first = PaneRect(0);
        EXPECT_EQ(shot.Pixel(first.right - 3, client.top + 1), row.upper) << row.gradient;
        EXPECT_EQ(shot.Pixel(first.right - 3, client.bottom - 2), row.lower) << row.gradient;
        EXPECT_NE(shot.Pixel(first.left, first.CenterPoint().y), kStatusLine);  // no frames, no line first
        for (int i = 1; i < 3; ++i) {
            const CRect pane = PaneRect(i);
            // The separator stands two pixels left of its pane and is shorter than the pane. For a
            // pane from 2 to 22 it is seen at rows 3 and 19, but not at 2 and 20.
            const int x = pane.left - 2;
            EXPECT_EQ(shot.Pixel(x, pane.top + 1), kStatusLine) << i;
            EXPECT_EQ(shot.Pixel(x, pane.bottom - 3), kStatusLine) << i;
            EXPECT_NE(shot.Pixel(x, pane.top), kStatusLine) << i;
            EXPECT_NE(shot.Pixel(x, pane.bottom - 2), kStatusLine) << i;
            EXPECT_NE(shot.Pixel(pane.left, pane.CenterPoint().y), kStatusLine) << i;
        }
        // The window is destroyed here because the next round makes a new bar in the same host.
        bar->DestroyWindow();
        Pump();
    }
}

TEST_F(ZRStatusBarTest, ClickOnThirdPaneReportsCodeFourWithIndexTwo)
{
    MakeBar(1);
    const CRect third = PaneRect(2);
    kvtest::ui::Click(bar->m_hWnd, third.CenterPoint());
    ASSERT_TRUE(PumpUntil([&] { return !host.notified.empty(); }));
    const Notified& got = host.notified.back();
    EXPECT_EQ(got.code, kZRStatusBarPaneClicked);
    // The pane index arrives in both value fields, and the bar identifies itself as the control
    // and as the sender.
    EXPECT_EQ(got.value, 2);
    EXPECT_EQ(got.valueCopy, 2);
    EXPECT_EQ(got.ctrl, bar.get());
    EXPECT_EQ(got.sender, reinterpret_cast<WPARAM>(bar.get()));
}

// A frame with a clock pane that its update handler fills with a count of the updates.
class ClockFrame : public CFrameWnd {
public:
    CZRStatusBar bar;
    int updates = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        // The base class comes first so that the frame is set up before the bar is made in it.
        // Returning -1 makes the creation of the window fail, which the test sees in Create.
        if (CFrameWnd::OnCreate(create) == -1 || !bar.Create(this) || !bar.InitIndicators(kStatusIndicators, 3))
            return -1;
        return 0;
    }
    afx_msg void OnUpdateTime(CCmdUI* state)
    {
        // The count is also the pane's text, so the test can tell from the text that the latest
        // update reached the bar.
        ++updates;
        bar.SetPaneTextFit(state, std::to_string(updates).c_str());
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClockFrame, CFrameWnd)
ON_WM_CREATE()
ON_UPDATE_COMMAND_UI(kStatusTime, OnUpdateTime)
END_MESSAGE_MAP()

TEST_F(ZRStatusBarTest, ClockPanesKeepGoingUnderAModalMessageBox)
{
    auto* frame = new ClockFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "clock", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    frame->RecalcLayout();
    platform::SetMainWnd(frame);
    // Updates must already run in the normal state, otherwise a count inside the box would prove
    // nothing about keeping going.
    ASSERT_TRUE(PumpUntil([&] { return frame->updates > 0; }));

    int duringBox = 0;
    bool disabledWhileCounting = false;
    {
        // The answer runs in place of the user while MessageBox is still waiting, so the pumping
        // below happens inside the modal call.
        platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest&) {
            // What a modal box does to its owner: the frame's idle update stops.
            frame->EnableWindow(FALSE);
            const int start = frame->updates;
            // Two further updates are awaited, since a single one could have been under way before
            // the frame was disabled. From a count of 5 it waits for 7.
            PumpUntil([&] { return frame->updates >= start + 2; });
            duringBox = frame->updates - start;
            // Read before the frame is enabled again: the count matters only if the frame stayed
            // disabled throughout.
            disabledWhileCounting = !frame->IsWindowEnabled();
            frame->EnableWindow(TRUE);
            return IDOK;
        });
        frame->MessageBox("Busy", "clock", MB_OK);
    }
    EXPECT_TRUE(disabledWhileCounting);
    EXPECT_GE(duringBox, 2);
    EXPECT_STREQ(frame->bar.GetPaneText(2), std::to_string(frame->updates).c_str());

    // The main window is reset first because the frame deletes itself when destroyed, and the
    // pointer would otherwise outlive it.
    platform::SetMainWnd(nullptr);
    frame->DestroyWindow();
    Pump();
}

}  // namespace

}  // namespace ZRStatusBarTestCases
