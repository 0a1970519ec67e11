// The measurement screen's lines: bit, tolerance, touch-trigger, bar-graph, text and zero lines
// and the state lamp, drawn offscreen and checked by their pixels.
#include "LineTestSupport.h"

#include "vqdlm/m_gaging/gaginglines/IndicatorLines.h"
#include "vqdlm/m_gaging/gaginglines/TextLine.h"
#include "vqdlm/m_gaging/gaginglines/ZeroLine.h"

#include <gtest/gtest.h>

namespace MeasurementLineTests {

using namespace linetest;

// 0x181 loses bit 8 and leaves 0x81, bits 7 and 0, so just the two outermost of the eight cells
// are filled.
TEST(BitViewLine, SetBitsFillTheirCellsWithAOne)
{
    CHost host;
    Merlin::CBitViewLine line(&host, kPageBackground);
    line.MoveLine(0, 0, 400, 48);  // bit view 140 x 32: cell pitch 17
    line.SetValue(0x181);          // bits above the low byte are dropped
    EXPECT_EQ(line.View().GetBits(), 0x81);
    const platform::ImageData picture = Picture(line.View());
    // The cell positions below hold only for this width, so a different one ends the test.
    ASSERT_EQ(picture.width, 140);
    // Cell n starts at n * 17, the last one at 119.
    const int cells[] = {0, 7 * 17};
    for (int left : cells) {
        EXPECT_EQ(picture.Pixel(left + 1, 1), kBlack) << left;
        // The "1" is written in the background colour into the black cell.
        EXPECT_GT(CountColour(picture, kPageBackground, left, 0, left + 16, 32), 10) << left;
    }
    // The six cells between are probed at their centres, away from outlines.
    for (int cell = 1; cell < 7; ++cell)
        EXPECT_EQ(picture.Pixel(cell * 17 + 8, 16), kPageBackground) << cell;
}

// A class from 0 to 4 fills one box; 5 lies beyond the last box and must leave all five empty with
// their outlines still drawn.
TEST(ToleranceLine, FillsOnlyTheBoxOfTheClass)
{
    CHost host;
    Merlin::CToleranceLine line(&host, kPageBackground);
    line.MoveLine(0, 0, 400, 48);  // view 190 x 32: box pitch 38, box width 26
    line.SetValue(2);
    platform::ImageData picture = Picture(line.View());
    ASSERT_EQ(picture.width, 190);
    for (int box = 0; box < 5; ++box)
        EXPECT_EQ(picture.Pixel(box * 38 + 13, 16) == kBlack, box == 2) << box;
    line.SetValue(5);
    picture = Picture(line.View());
    for (int box = 0; box < 5; ++box) {
        EXPECT_EQ(picture.Pixel(box * 38 + 13, 16), kPageBackground) << box;
        EXPECT_EQ(picture.Pixel(box * 38, 16), kBlack) << box;  // the outline
    }
}

// Tells the two states apart by single pixels. In state 0 the line runs the full height and the
// arrow tip touches it at x 10; in state 1 the line stops at y 35 and the tip lies at x 20.
TEST(TouchTrigger, ArrowTipAtTheLineOrBeyondIt)
{
    CHost host;
    Merlin::CTouchTrigger trigger;
    ASSERT_TRUE(trigger.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 30, 60), &host, 1));
    EXPECT_EQ(Merlin::CTouchTrigger::BlockSize(30, 60), 10);
    platform::ImageData picture = Picture(trigger);
    EXPECT_EQ(picture.Pixel(5, 4), kBlack);  // the block, 10 x 9
    // The block is 9 rows high, 0 to 8, so row 9 is the first one below it.
    EXPECT_EQ(picture.Pixel(5, 9), kPageBackground);
    EXPECT_EQ(picture.Pixel(10, 55), kBlack);  // the full-height line
    EXPECT_EQ(picture.Pixel(13, 30), kBlack);  // the arrow from the tip at x 10
    EXPECT_EQ(picture.Pixel(24, 30), kPageBackground);
    trigger.SetState(1);
    picture = Picture(trigger);
    EXPECT_EQ(picture.Pixel(10, 55), kPageBackground);  // the line ends at y 35
    EXPECT_EQ(picture.Pixel(10, 30), kBlack);
    // Three pixels right of the line: black while the arrow touched it, free now that the tip has
    // moved on.
    EXPECT_EQ(picture.Pixel(13, 30), kPageBackground);
    EXPECT_EQ(picture.Pixel(24, 30), kBlack);  // the tip moved to x 20
}

// 'L' and 'R' choose the outer zero ticks and another letter the middle one. A negative range is
// kept, since it reverses the graph, while 0 becomes 1.
TEST(BarGraphLine, AlignmentLetterChoosesTheZeroTick)
{
    CHost host;
    const struct {
        char letter;
        int range;
        int zeroPosition;
        int graphRange;
    } cases[] = {{'L', 400, 0, 400}, {'R', -50, 2, -50}, {'X', 0, 1, 1}};
    for (const auto& c : cases) {
        Merlin::CBarGraphLine line(&host, kPageBackground, 0, 0, 300, 30, c.letter, c.range);
        EXPECT_EQ(line.Graph().GetZeroPosition(), c.zeroPosition) << c.letter;
        EXPECT_EQ(line.Graph().GetRange(), c.graphRange) << c.letter;
        EXPECT_TRUE(line.IsKind('B'));
    }
}

// A text line answers to no kind letter tried here, so a search by kind passes it over. The
// highlight covers the two digits before the text.
TEST(TextLine, NeverServesAnotherEntryAndInvertsItsMark)
{
    CHost host;
    Merlin::CTextLine line(&host, kWhite, 30, kBlack, kBlack, Merlin::CTextLine::kDisplayFont, FW_NORMAL, FW_NORMAL);
    EXPECT_FALSE(line.IsKind('X'));
    EXPECT_FALSE(line.IsKind('N'));
    // 540 / 18 equals the height of 30, so neither limit makes the font smaller.
    line.MoveLine(0, 0, 540, 30);
    line.SetText("11 SEQUENCE");
    const int plain = CountColour(Picture(line.Label()), kBlack, 0, 0, 540, 30);
    line.SetHighlight(0, 2);
    EXPECT_GT(CountColour(Picture(line.Label()), kBlack, 0, 0, 540, 30), plain + 200);
    // An empty range takes the inversion back completely, to the very same pixel count.
    line.SetHighlight(0, 0);
    EXPECT_EQ(CountColour(Picture(line.Label()), kBlack, 0, 0, 540, 30), plain);
}

// Builds the line once for each order and compares the tops of the two children. The frame must
// look the same in both.
TEST(ZeroLine, OrderFlagPutsTheNumericLineOnTop)
{
    CHost host;
    for (int order : {0, 1}) {
        CZeroLine line(&host, Merlin::UnitMillimetre, 400, order, 1);
        line.MoveLine(10, 10, 300, 120);
        CRect numeric;
        line.NumericLine().CaptionLabel().GetWindowRect(&numeric);
        CRect graph;
        line.BarGraphLine().Graph().GetWindowRect(&graph);
        EXPECT_EQ(numeric.top < graph.top, order == 1) << order;
        const platform::ImageData picture = Picture(line);
        // Inside the frame but left of x 11 and above y 20, where the child lines begin, so the
        // window's own background shows.
        EXPECT_EQ(picture.Pixel(5, 3), CZeroLine::kBackground);
        EXPECT_EQ(picture.Pixel(0, 50), ::GetSysColor(COLOR_APPWORKSPACE));
        EXPECT_EQ(picture.Pixel(299, 50), ::GetSysColor(COLOR_3DLIGHT));
    }
}

// Checks the lamp first without and then with a symbol.
TEST(StateLED, ColouredFieldWithOptionalSymbol)
{
    CHost host;
    CStateLED lamp;
    ASSERT_TRUE(lamp.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 40), &host, 1));
    lamp.SetState(RGB(0, 0, 255), 0);
    platform::ImageData picture = Picture(lamp);
    // The one-pixel frame leaves 38 x 38 of the 40 x 40 pixels, and without a symbol every one of
    // them has the field colour.
    EXPECT_EQ(CountColour(picture, RGB(0, 0, 255), 1, 1, 39, 39), 38 * 38);
    EXPECT_EQ(picture.Pixel(0, 20), RGB(128, 128, 128));
    EXPECT_EQ(picture.Pixel(39, 20), kWhite);
    lamp.SetState(RGB(0, 255, 0), 0xD8);
    picture = Picture(lamp);
    EXPECT_EQ(picture.Pixel(20, 20), kBlack);  // the filled lamp symbol
    // A corner of the field keeps its colour, so the symbol does not cover the whole lamp.
    EXPECT_EQ(picture.Pixel(2, 2), RGB(0, 255, 0));
}

}  // namespace MeasurementLineTests
