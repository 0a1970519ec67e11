// The instruction and status views drawn offscreen into a memory context: header and warning
// texts, background and frame colours at their pixels, the font height rule.
#include "vqdlm/m_zaz/trimguide/prebalancing/InstructionView.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"

#include "DrawnPicture.h"

#include <gtest/gtest.h>

#include <string>

namespace ViewTests {

using namespace Trimguide;

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("prebalancing_view_tests");

class CTestInstructionView : public CInstructionView {
public:
    CTestInstructionView() : CInstructionView("Coarse") {}
    void OnWarningModeChanged(unsigned) override {}
};

using viewtest::Drawn;

std::string Text(const char* key)
{
    return GetText(key).GetString();
}

TEST(InstructionView, HeaderTexts)
{
    CTestInstructionView view;
    view.m_SetLabel = "3";
    const std::string prefix = Text("PREBAL_CONFIG") + " " + Text("SET") + " 3";
    struct Case {
        const char* setName;
        const char* process;
        std::string expected;
    };
    const Case cases[] = {{"", "Default", prefix + ":"},
                          {"Coarse", "Wheel A", prefix + " / Coarse: Wheel A"},
                          {"Coarse", "Default", prefix + " / Coarse:"},
                          {"", "default", prefix + ": default"}};  // case-sensitive comparison
    for (const Case& c : cases) {
        view.m_SetName = c.setName;
        view.m_ProcessName = c.process;
        EXPECT_EQ(std::string(view.GetHeaderText().GetString()), c.expected);
    }
}

TEST(InstructionView, WarningTexts)
{
    CTestInstructionView view;
    view.m_FailurePercent = 12.5;
    EXPECT_EQ(std::string(view.WarningModeToLanguageString(6).GetString()), Text("PB_CANNOT_BALANCE1") + " (13%)");
    view.m_FailurePercent = 12.49;
    EXPECT_EQ(std::string(view.WarningModeToLanguageString(6).GetString()), Text("PB_CANNOT_BALANCE1") + " (12%)");
    EXPECT_STREQ(view.WarningModeToLanguageString(3).GetString(), "Out of Lock!");
    EXPECT_EQ(std::string(view.WarningModeToLanguageString(7).GetString()),
              Text("PB_REBAL_NOT_POSSIBLE") + " " + Text("PB_CANNOT_BALANCE1"));
}

TEST(InstructionView, HeaderFontHeightRule)
{
    EXPECT_EQ(CInstructionView::HeaderFontHeight(46, 40), 0);
    EXPECT_EQ(CInstructionView::HeaderFontHeight(470, 40), 10);
    EXPECT_EQ(CInstructionView::HeaderFontHeight(4700, 40), 40);
}

TEST(InstructionView, BackgroundAndFrameColoursAtTheirPixels)
{
    CTestInstructionView view;
    view.m_SetLabel = "3";
    view.m_ProcessName = "Wheel A";
    view.m_WarningMode = 6;
    view.m_FailurePercent = 12.5;
    const int w = 470, h = 150;
    const platform::ImageData image = Drawn(w, h, [&](CDC& dc) { view.Draw(&dc, CRect(0, 0, w, h)); });
    // The top third is the header on its fixed background, the rest is white with the frame
    // along the bottom and the right edge.
    EXPECT_EQ(image.Pixel(1, 1), RGB(236, 233, 216));
    EXPECT_EQ(image.Pixel(w - 3, 49), RGB(236, 233, 216));
    EXPECT_EQ(image.Pixel(3, 52), RGB(255, 255, 255));
    EXPECT_EQ(image.Pixel(30, h - 1), static_cast<COLORREF>(6582129));
    EXPECT_EQ(image.Pixel(w - 1, 80), static_cast<COLORREF>(6582129));
    // The warning line was drawn in its red (smoothed edges blend it with the white).
    bool warning = false;
    for (int y = 100; y < h && !warning; ++y)
        for (int x = 0; x < w && !warning; ++x) {
            const COLORREF p = image.Pixel(x, y);
            warning = GetRValue(p) > 150 && GetGValue(p) < 100 && GetBValue(p) < 100;
        }
    EXPECT_TRUE(warning);
}

TEST(StatusView, CalibratedSpeedTexts)
{
    CStatusView view;
    EXPECT_EQ(std::string(view.GetCalibratedText().GetString()), Text("PB_CALIBRATED_RPM_TEXT") + ": ---");
    view.SetCalibratedRPM(3000);
    EXPECT_EQ(std::string(view.GetCalibratedText().GetString()),
              Text("PB_CALIBRATED_RPM_TEXT") + ": 3000 " + Text("RPM"));
    view.m_CurrentRPM = 42;
    EXPECT_EQ(std::string(view.GetCurrentText().GetString()), Text("PB_CURRENT_RPM_TEXT") + ":    42 " + Text("RPM"));
}

TEST(StatusView, TwoFramedHalvesSharingOneColumn)
{
    CStatusView view;
    const int w = 400, h = 30;
    const platform::ImageData image = Drawn(w, h, [&](CDC& dc) { view.Draw(&dc, CRect(0, 0, w, h)); });
    // Left part 0..201, right part 200..400: the right part, drawn second, covers the shared
    // column (x = 200) where the left part's right edge was.
    EXPECT_EQ(image.Pixel(200, 5), RGB(255, 255, 255));
    EXPECT_EQ(image.Pixel(w - 1, 5), static_cast<COLORREF>(6582129));
    EXPECT_EQ(image.Pixel(100, h - 1), static_cast<COLORREF>(6582129));
    EXPECT_EQ(image.Pixel(1, 1), RGB(255, 255, 255));
}

}  // namespace

}  // namespace ViewTests
