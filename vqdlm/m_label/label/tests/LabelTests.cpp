// The label page loaded by the control's page test host: the font that fills the view, the
// sunken frame and the selection rings at their pixels and colours, the text's placement by the
// configuration word, and the view-text and configuration messages that keep or repaint.
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqdlm/m_label/label/LabelWindow.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Initialised at namespace scope so that the application exists before the first test runs;
// nothing reads the value.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("label_tests");

// The size repeats the page row in Label.cpp and the colours repeat the window's defaults, so a
// change on either side shows up as a failed test.
constexpr int kWidth = 290;
constexpr int kHeight = 29;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kActive = RGB(255, 128, 0);
constexpr COLORREF kShadow = RGB(113, 111, 100);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct InkSpan {
    int left;
    int right;
};

// The columns between which the text left ink inside the text rectangle (4 pixels in).
std::optional<InkSpan> InkColumns(const platform::ImageData& picture)
{
    std::optional<InkSpan> span;
    // Starting 4 pixels in skips the selection ring (pixels 0 to 2) and the sunken line (pixel 3).
    // In a 290-pixel picture the columns searched are 4 to 285, as the white line lies at 286.
    for (int x = 4; x < picture.width - 4; ++x) {
        for (int y = 4; y < picture.height - 4; ++y) {
            if (picture.Pixel(x, y) != kBackground) {
                if (!span)
                    span = InkSpan{x, x};
                span->right = x;
                // One inked pixel is enough for a column. Without any ink the span stays empty,
                // which is how the tests recognise a view with no text.
                break;
            }
        }
    }
    return span;
}

class LabelPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host is built here and not with the fixture, so the assertion below can stop the
        // test when the page was not created.
        host.emplace("label.dll", 7);
        ASSERT_TRUE(host->Created());
        pagetest::Pump();
    }
    void SetText(const char* text)
    {
        // A local string will do, because the page copies the text before Send returns.
        const CString name(text);
        EXPECT_EQ(host->Send(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&name)), 1);
    }

    std::optional<pagetest::CPageTestHost> host;
};

// Checks the pure calculation without a window. Divisions drop the remainder: 283 / 12 is 23, so
// half the height, 11, wins in the first row, while 283 / 42 is 6 and narrows the second.
TEST(LabelFont, FillsTheHeightAndNarrowsForLongTexts)
{
    struct Row {
        int width, height, characters, fontHeight, fontWidth;
    };
    const Row rows[] = {
        {290, 29, 10, 22, 11},  // min(22 / 2, 283 / 12)
        {290, 29, 40, 22, 6},   // 283 / 42
        {290, 29, 0, 22, 11},   // empty: min(11, 283 / 2)
        {60, 107, 3, 100, 10},  // the width decides: 53 / 5
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.width << "x" << row.height << ", " << row.characters);
        const CLabelWindow::CFontSize size = CLabelWindow::FontSizeFor(row.width, row.height, row.characters);
        EXPECT_EQ(size.height, row.fontHeight);
        EXPECT_EQ(size.width, row.fontWidth);
    }
}

TEST_F(LabelPage, DrawsTheSunkenFrameAndTheSelectionRings)
{
    // Selected comes first, so the second pass also proves that the ring is painted over when the
    // selection goes.
    for (const WPARAM selected : {WPARAM{1}, WPARAM{0}}) {
        SCOPED_TRACE(selected);
        EXPECT_EQ(host->Send(WM_SELECTVIEW, selected), 1);
        const platform::ImageData picture = host->Picture();
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const COLORREF ring = selected != 0 ? kActive : kBackground;
        // The ring is three pixels wide; each of them is probed at the middle of all four sides.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(picture.Pixel(i, kHeight / 2), ring);
            EXPECT_EQ(picture.Pixel(kWidth - 1 - i, kHeight / 2), ring);
            EXPECT_EQ(picture.Pixel(kWidth / 2, i), ring);
            EXPECT_EQ(picture.Pixel(kWidth / 2, kHeight - 1 - i), ring);
        }
        // Shadow above and left, light right and below: the frame is sunken.
        EXPECT_EQ(picture.Pixel(kWidth / 2, 3), kShadow);
        EXPECT_EQ(picture.Pixel(3, kHeight / 2), kShadow);
        EXPECT_EQ(picture.Pixel(kWidth - 4, kHeight / 2), kWhite);
        EXPECT_EQ(picture.Pixel(kWidth / 2, kHeight - 4), kWhite);
        EXPECT_EQ(picture.Pixel(kWidth / 2, kHeight / 2), kBackground);  // no text yet
    }
}

TEST_F(LabelPage, PlacesTheTextByTheConfigurationWord)
{
    SetText("Grinder 1");
    struct Row {
        LPARAM code;
        const char* placement;
    };
    // Each code differs from the one before it, starting from the page's initial 0, so every row
    // causes a repaint. Code 7 stands for the unknown codes, which place the text left.
    const Row rows[] = {{2, "right"}, {1, "centre"}, {0, "left"}, {7, "left"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.placement);
        EXPECT_EQ(host->Send(WM_CONFIGWINDOW, 0, row.code), 1);
        const std::optional<InkSpan> ink = InkColumns(host->Picture());
        ASSERT_TRUE(ink.has_value());
        const int leftGap = ink->left - 4;
        // The last text column is 285, so ink reaching it gives a gap of 290 - 5 - 285 = 0,
        // matching a left gap of 0 at column 4.
        const int rightGap = kWidth - 5 - ink->right;
        if (std::string(row.placement) == "left") {
            // The few pixels allowed leave room for the blank edge of the outer letter.
            EXPECT_LT(leftGap, 4);
            EXPECT_GT(rightGap, kWidth / 3);
        } else if (std::string(row.placement) == "right") {
            EXPECT_LT(rightGap, 4);
            EXPECT_GT(leftGap, kWidth / 3);
        } else {
            EXPECT_NEAR(leftGap, rightGap, 4);
        }
    }
}

// The 40 characters get a width of 6, about 240 of the 282 text columns. A text cut off at the
// edge would leave ink close to column 285, beyond the limit of 278 checked below.
TEST_F(LabelPage, ALongTextNarrowsInsteadOfBeingCut)
{
    SetText("Grinding machine 4, outer diameter, left");  // 40 characters
    const std::optional<InkSpan> ink = InkColumns(host->Picture());
    ASSERT_TRUE(ink.has_value());
    EXPECT_LT(ink->left, 8);
    EXPECT_GT(ink->right, kWidth / 2);                 // the text runs across the view
    EXPECT_LT(ink->right, kWidth - 12) << ink->right;  // and ends short of the edge, whole
}

TEST_F(LabelPage, ANullViewTextKeepsTheTextAndAnEmptyOneDrawsNothing)
{
    SetText("Spindle");
    // The null message still repaints, so the ink found next shows that the stored text survived.
    EXPECT_EQ(host->Send(WM_SETVIEWTEXT, 0, 0), 1);
    EXPECT_TRUE(InkColumns(host->Picture()).has_value());
    SetText("");
    EXPECT_FALSE(InkColumns(host->Picture()).has_value());
}

TEST_F(LabelPage, TheCurrentConfigurationCodeDoesNotRepaint)
{
    EXPECT_EQ(host->Send(WM_CONFIGWINDOW, 0, 1), 1);
    pagetest::Pump();
    // The change from 0 to 1 has been painted by now. Without this clean start, a leftover update
    // region would make the next check fail for the wrong reason.
    ASSERT_FALSE(::GetUpdateRect(host->PageHandle(), nullptr, FALSE));
    EXPECT_EQ(host->Send(WM_CONFIGWINDOW, 0, 1), 1);
    EXPECT_FALSE(::GetUpdateRect(host->PageHandle(), nullptr, FALSE));
    // A different code must invalidate, which shows that the check above can detect a repaint at
    // all.
    EXPECT_EQ(host->Send(WM_CONFIGWINDOW, 0, 2), 1);
    EXPECT_TRUE(::GetUpdateRect(host->PageHandle(), nullptr, FALSE));
}

}  // namespace
