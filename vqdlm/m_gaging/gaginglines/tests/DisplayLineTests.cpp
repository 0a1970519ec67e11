// The shared display lines: the display font, the label, the bar graph and the numeric lines,
// drawn offscreen and checked by their pixels and texts.
#include "LineTestSupport.h"

#include "platform/testing/TempDir.h"
#include "vqdlm/m_gaging/gaginglines/MeasureGraph.h"
#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqdlm/m_gaging/gaginglines/SmartLabel.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <gtest/gtest.h>

namespace DisplayLineTests {

using namespace linetest;

namespace {

const char* const kFullBlock = "\xC3\x9E";  // U+00DE, the header's mark: a full block in Merlin8

std::string ProgramFontFile()
{
    // The font file is expected in the directory of the running module.
    return std::string(static_cast<const char*>(GetModuleDirectory(nullptr))) + "/" + Merlin::kMerlin8FontFile;
}

}  // namespace

// Proves that the real display font was loaded, since a substitute face would also draw something
// for the mark.
TEST(Merlin8Font, DrawsItsMarkAsAFullBlock)
{
    CHost host;
    CFont font;
    // Without the font every later check is pointless, hence ASSERT.
    ASSERT_TRUE(Merlin::LoadMerlin8Font(&font, 40, FW_NORMAL));
    CSmartLabel label;
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), &host, 1));
    label.SetBkColor(kWhite);
    label.SetFont(&font);
    label.SetText(kFullBlock);
    const platform::ImageData picture = Picture(label);
    // The glyph is one solid block of 5 x 7 dots, about 20 x 28 pixels at this height; any
    // substitute face draws a thin letter instead.
    EXPECT_GT(CountColour(picture, kBlack, 0, 0, 40, 60), 400);
    // The label does not own the font, so its pointer is cleared before the font object goes.
    label.SetFont(nullptr);
}

// Covers three outcomes of the directory search: the file in the second directory, a font object
// already in use, and no file at all.
TEST(Merlin8Font, FoundInTheSecondDirectoryAndMadeWithoutAFile)
{
    kvtest::TempDir empty;
    const std::string programDirectory = static_cast<const char*>(GetModuleDirectory(nullptr));
    // Makes sure that a failure below comes from the search and not from an absent font file.
    ASSERT_TRUE(CZRPath::FileExists(ProgramFontFile().c_str()));

    CFont fromSecond;
    EXPECT_TRUE(
        Merlin::LoadMerlin8FontFrom(&fromSecond, 20, FW_NORMAL, empty.Path().c_str(), programDirectory.c_str()));
    // A font object that holds a font is left alone.
    EXPECT_FALSE(Merlin::LoadMerlin8FontFrom(&fromSecond, 30, FW_NORMAL, programDirectory.c_str(), nullptr));
    // Height 20, not 30, shows that the refused second call changed nothing.
    LOGFONT description{};
    fromSecond.GetLogFont(&description);
    EXPECT_EQ(description.lfHeight, 20);
    EXPECT_STREQ(description.lfFaceName, "Merlin8");

    CFont withoutFile;
    // FALSE reports that the file was not found, yet a usable font is created all the same, so
    // callers can draw with it in either case.
    EXPECT_FALSE(Merlin::LoadMerlin8FontFrom(&withoutFile, 20, FW_NORMAL, empty.Path().c_str(), ""));
    EXPECT_NE(withoutFile.GetSafeHandle(), nullptr);
}

// Adding the same file again must report the same count of 1 instead of failing or counting up; a
// file that does not exist gives 0.
TEST(Merlin8Font, AddedOncePerProcess)
{
    const std::string file = ProgramFontFile();
    const int families = ::AddFontResource(file.c_str());
    EXPECT_EQ(families, 1);
    EXPECT_EQ(::AddFontResource(file.c_str()), families);
    EXPECT_EQ(::AddFontResource("/nonexistent/Merlin8.ttf"), 0);
}

// Counts WM_PAINT messages to show that a setter given the value already shown does not invalidate
// the label.
TEST(SmartLabel, RepaintsOnlyWhenTheTextChanges)
{
    CHost host;
    CCountingPaints<CSmartLabel> label;
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 1));
    // Lets the paints caused by creation run first, so that they are not counted as the effect of
    // SetText.
    Pump();
    const int initial = label.paints;
    label.SetText("A");
    // Waits for exactly one more paint, as it arrives through the message loop.
    ASSERT_TRUE(PumpUntil([&] { return label.paints == initial + 1; }));
    label.SetText("A");
    label.SetBkColor(label.GetBkColor());
    // Gives a wrongly requested paint the chance to arrive before the count is compared.
    Pump();
    EXPECT_EQ(label.paints, initial + 1);
}

// Compares black pixel counts before and after highlighting. A cell of area A with d dot pixels
// shows d black pixels plain and A - d inverted, so the count grows by A - 2d, which is large for
// a narrow character such as "1".
TEST(SmartLabel, InvertsOnlyARangeWhoseFirstIsBelowItsEnd)
{
    CHost host;
    CFont font;
    Merlin::LoadMerlin8Font(&font, 30, FW_NORMAL);
    CSmartLabel label;
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 40), &host, 1));
    label.SetBkColor(kWhite);
    label.SetFont(&font);
    label.SetText("11 11");
    const int plain = CountColour(Picture(label), kBlack, 0, 0, 300, 40);
    // An empty range in the middle of the text must leave the picture as it was.
    label.SetHighlight(2, 2);
    EXPECT_EQ(CountColour(Picture(label), kBlack, 0, 0, 300, 40), plain);
    label.SetHighlight(0, 2);
    // The two characters' cells turn black, their dots white.
    const int inverted = CountColour(Picture(label), kBlack, 0, 0, 300, 40);
    EXPECT_GT(inverted, plain + 300);
    label.SetFont(nullptr);
}

// The host counts only the message form that a label passes on, so the count also proves that the
// click came through the label.
TEST(SmartLabel, PassesALeftClickToItsParent)
{
    CHost host;
    CSmartLabel label;
    ASSERT_TRUE(label.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 1));
    Pump();
    Click(label.GetSafeHwnd(), {5, 5});
    // Pumping until the count is reached works whether the label posts or sends the message.
    EXPECT_TRUE(PumpUntil([&] { return host.leftClicks == 1; }));
}

// A graph 274 x 40: tick step a = 10, scale length L = 240, scale from x 10 to 250, bar rows
// 0 to 18, axis at y 20, middle tick at x 130.
struct GraphCase {
    // Becomes the test's name through the generator below, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    int range;
    // In counts; one range step moves the bar's end by one tick of 10 pixels, so 800 at range 400
    // ends 20 pixels from zero, at x 150.
    int value;
    // 0 puts zero at the third tick (x 30), 1 at the middle one (x 130), 2 at the third from the
    // right (x 230).
    int zeroPosition;
    int blackUpTo;  // last black bar column, or -1 for no bar
    bool leftArrow;
    bool rightArrow;
};

class MeasureGraphPixels : public ::testing::TestWithParam<GraphCase> {};

// Runs once per case. The bar starts at the left end of the scale, not at zero, so its first and
// last columns and the column after it are enough to fix its extent.
TEST_P(MeasureGraphPixels, BarAndArrows)
{
    const GraphCase& c = GetParam();
    CHost host;
    CMeasureGraph graph;
    ASSERT_TRUE(graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 274, 40), &host, 1));
    graph.SetRange(c.range);
    graph.SetZeroPosition(c.zeroPosition);
    graph.SetValue(c.value);
    const platform::ImageData picture = Picture(graph);
    // Halfway down the bar rows, clear of the axis and the ticks.
    const int barRow = 10;
    if (c.blackUpTo >= 0) {
        EXPECT_EQ(picture.Pixel(10, barRow), kBlack);
        EXPECT_EQ(picture.Pixel(c.blackUpTo, barRow), kBlack);
    } else {
        EXPECT_EQ(picture.Pixel(10, barRow), kPageBackground);
    }
    // With no bar (-1) this looks at column 0, left of the scale; a bar that fills the scale up to
    // 250 has no next scale column to check.
    if (c.blackUpTo < 250) {
        EXPECT_EQ(picture.Pixel(c.blackUpTo + 1, barRow), kPageBackground);
    }
    // Both points lie on the axis row but outside the scale from 10 to 250, so only an arrow can
    // blacken them.
    EXPECT_EQ(picture.Pixel(5, 20) == kBlack, c.leftArrow);
    EXPECT_EQ(picture.Pixel(255, 20) == kBlack, c.rightArrow);
    // The middle tick reaches down a third of the height, its neighbour a fifth.
    EXPECT_EQ(picture.Pixel(130, 20 + 12), kBlack);
    EXPECT_EQ(picture.Pixel(140, 20 + 12), kPageBackground);
}

// The last three cases mark the limits: 4800 / 400 = 12 ticks reaches exactly 250 without an
// arrow, 5200 is 13 ticks and brings the right arrow, and -5200 leaves only the left arrow.
INSTANTIATE_TEST_SUITE_P(Graph, MeasureGraphPixels,
                         ::testing::Values(GraphCase{"ZeroAtTheMiddleTick", 400, 0, 1, 130, false, false},
                                           GraphCase{"ZeroAtTheThirdTick", 400, 0, 0, 30, false, false},
                                           GraphCase{"ZeroAtTheThirdTickFromTheRight", 400, 0, 2, 230, false, false},
                                           GraphCase{"PositiveValue", 400, 800, 1, 150, false, false},
                                           GraphCase{"NegativeRangeReverses", -400, 800, 1, 110, false, false},
                                           GraphCase{"ExactlyAtTheRightEnd", 400, 4800, 1, 250, false, false},
                                           GraphCase{"BeyondTheScale", 400, 5200, 1, 250, false, true},
                                           GraphCase{"BelowTheScale", 400, -5200, 1, -1, true, false}),
                         [](const ::testing::TestParamInfo<GraphCase>& info) { return info.param.name; });

// Needs no window, as only the stored settings are read back. Both must be 1 after the invalid
// input, for the zero position the middle tick.
TEST(MeasureGraph, IgnoresAZeroRangeAndUnknownZeroPositions)
{
    CMeasureGraph graph;
    graph.SetRange(0);
    graph.SetZeroPosition(3);
    EXPECT_EQ(graph.GetRange(), 1);
    EXPECT_EQ(graph.GetZeroPosition(), 1);
}

struct CountsCase {
    double counts;
    int unit;
    int decimals;
    const char* text;
};

// The cases fix the scale at 40 counts per micrometre: 1016 counts are 25.4 micrometres, one
// thousandth of an inch, and 1016000 are one inch. Seven decimals come out as six.
TEST(NumericLine, ShowsCountsInTheUnit)
{
    const CountsCase cases[] = {
        {40, Merlin::UnitMillimetre, 3, "0.001"}, {40, Merlin::UnitNone, 3, "40.000"},
        {40, Merlin::UnitMicrometre, 1, "1.0"},   {1016, Merlin::UnitMilliInch, 2, "1.00"},
        {1016000, Merlin::UnitInch, 0, "1"},      {-40, Merlin::UnitMicrometre, 7, "-1.000000"},
    };
    for (const CountsCase& c : cases)
        EXPECT_STREQ(static_cast<const char*>(Merlin::FormatCounts(c.counts, c.unit, c.decimals)), c.text) << c.text;
}

// The excess of 0.0000004 counts lies below a millionth, so the value reads back as exactly 40,
// while a change of decimals or unit formats it anew without losing digits.
TEST(NumericLine, DecimalsKeepTheValueRoundedToMillionths)
{
    CHost host;
    Merlin::CNumericLine line(&host, kPageBackground, 0, 0, 400, 30, Merlin::UnitMicrometre, 1);
    line.SetValue(40.0000004);
    EXPECT_STREQ(static_cast<const char*>(line.ValueLabel().GetText()), "1.000000");
    line.SetDecimals(2);
    EXPECT_EQ(line.GetValue(), 40.0);
    EXPECT_STREQ(static_cast<const char*>(line.ValueLabel().GetText()), "1.00");
    line.SetUnit(Merlin::UnitNone);
    EXPECT_STREQ(static_cast<const char*>(line.ValueLabel().GetText()), "40.00");
    EXPECT_STREQ(static_cast<const char*>(line.UnitLabel().GetText()), "");
    EXPECT_EQ(line.ValueLabel().GetAlignment(), CSmartLabel::AlignRight);
}

// MoveLine must not bring a hidden line back, but must still give its labels their fonts, so that
// the line can be drawn as soon as it is shown.
TEST(NumericLine, MoveLineKeepsAHiddenLineHidden)
{
    CHost host;
    Merlin::CNumericLine line(&host, kPageBackground, 0, 0, 400, 30, Merlin::UnitMillimetre, 0);
    line.Show(0);
    line.MoveLine(10, 10, 500, 40);
    EXPECT_FALSE(IsShown(line.CaptionLabel()));
    EXPECT_FALSE(IsShown(line.ValueLabel()));
    EXPECT_NE(line.CaptionLabel().GetLabelFont(), nullptr);
    line.Show(1);
    EXPECT_TRUE(IsShown(line.UnitLabel()));
}

// Checks the geometry that sets this line apart: the value label takes the whole height of 80,
// while the caption is shorter and starts lower.
TEST(DoubleNumericLine, ShowsTheValueOverTheFullHeight)
{
    CHost host;
    Merlin::CDoubleNumericLine line(&host, kWhite);
    EXPECT_STREQ(static_cast<const char*>(line.UnitLabel().GetText()), "inch");
    EXPECT_TRUE(line.IsKind('D'));
    EXPECT_FALSE(line.IsKind('N'));
    line.SetUnit(Merlin::UnitMillimetre);
    line.SetDecimals(3);
    line.MoveLine(0, 0, 600, 80);
    // 4000 counts / 40 are 100 micrometres.
    line.SetValue(4000);  // 0.100 mm
    EXPECT_STREQ(static_cast<const char*>(line.ValueLabel().GetText()), "0.100");
    CRect value;
    line.ValueLabel().GetWindowRect(&value);
    CRect caption;
    line.CaptionLabel().GetWindowRect(&caption);
    EXPECT_EQ(value.Height(), 80);
    EXPECT_LT(caption.Height(), 80);
    EXPECT_GT(caption.top, value.top);
    // The large digits reach well into the upper half of the line.
    const platform::ImageData picture = Picture(line.ValueLabel());
    EXPECT_GT(CountColour(picture, kBlack, 0, 0, picture.width, 30), 50);
}

}  // namespace DisplayLineTests
