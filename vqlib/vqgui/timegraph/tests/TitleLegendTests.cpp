// The curve legend of the top band: titles that fit stay where their character counts put them;
// a legend too long for the band is packed and drawn in a smaller title font, every title whole
// and inside the band (the pages' preferred 290 x 210 with the German channel names); at the
// smallest font the band's end cuts the last title. The layout with a fixed-width measure, and
// the real graph's pixels in an offscreen window.
#include "GraphTestSupport.h"

#include "vqlib/vqgui/timegraph/TitleLegend.h"

#include <gtest/gtest.h>

#include <vector>

using aegraph::LayOutTitles;
using aegraph::TitleLegend;
using aegraph::TitlePlace;

namespace {

constexpr COLORREF kLegendWhite = RGB(255, 255, 255);
constexpr COLORREF kCurveColours[] = {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0)};

// Nine pixels a character at the full title height, in proportion below it.
int NineAtSixteen(int height, const CString& text)
{
    return text.GetLength() * 9 * height / 16;
}

// Eight pixels a character at the full title height (the width the character positions assume).
int EightAtSixteen(int height, const CString& text)
{
    return text.GetLength() * 8 * height / 16;
}

TEST(TitleLegend, TitlesThatFitStayAtTheirCharacterPositions)
{
    const std::vector<CString> titles = {"AE", "Crash", "Voltage channel"};
    const TitleLegend legend = LayOutTitles(titles, 596, 50, NineAtSixteen);
    EXPECT_EQ(legend.fontHeight, 16);
    EXPECT_EQ(legend.places, (std::vector<TitlePlace>{{80, 88, 116}, {116, 124, 176}, {176, 184, 596}}));
}

TEST(TitleLegend, ALegendTooLongIsPackedInASmallerFontWithEveryTitleWhole)
{
    struct Case {
        const char* name;
        std::vector<CString> titles;
        int right;
    };
    const Case cases[] = {
        {"German at 270", {"AE-Kanal", "Crash-Kanal", "Spannungskanal"}, 266},
        {"English at 270", {"AE", "Crash", "Voltage channel"}, 266},
        {"two titles past the tool buttons", {"AE-Kanal", "Spannungskanal"}, 232},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TitleLegend legend = LayOutTitles(c.titles, c.right, 52, EightAtSixteen);
        EXPECT_LT(legend.fontHeight, 16);
        EXPECT_GE(legend.fontHeight, aegraph::kSmallestTitleFontHeight);
        ASSERT_EQ(legend.places.size(), c.titles.size());
        EXPECT_EQ(legend.places.front().square, 52 + 12) << "packed from the set label's end";
        for (size_t i = 0; i < c.titles.size(); ++i) {
            const TitlePlace& place = legend.places[i];
            EXPECT_EQ(place.text, place.square + 8);
            EXPECT_LE(place.text + EightAtSixteen(legend.fontHeight, c.titles[i]), place.end) << i;
            EXPECT_LE(place.end, c.right);
            if (i > 0) {
                EXPECT_LE(legend.places[i - 1].end, place.square);
            }
        }
    }
}

TEST(TitleLegend, AtTheSmallestFontTheBandsEndCutsTheLastTitle)
{
    const std::vector<CString> titles = {"Acoustic emission channel", "Crash channel", "Voltage channel"};
    const TitleLegend legend = LayOutTitles(titles, 200, 52, NineAtSixteen);
    EXPECT_EQ(legend.fontHeight, aegraph::kSmallestTitleFontHeight);
    EXPECT_GT(legend.places[1].text + NineAtSixteen(legend.fontHeight, titles[1]), legend.places[1].end);
    EXPECT_EQ(legend.places[1].end, 200);
    EXPECT_GE(legend.places[2].text, 200) << "no room left for the third";
}

// The columns of the band's row 6 in `colour`, left to right, one per run.
std::vector<int> SquaresOf(const platform::ImageData& picture, COLORREF colour)
{
    std::vector<int> starts;
    for (int x = 0; x < picture.width; ++x) {
        if (picture.Pixel(x, 6) == colour && (x == 0 || picture.Pixel(x - 1, 6) != colour))
            starts.push_back(x);
    }
    return starts;
}

// Whether some white title pixel lies in columns [from, to) of the band.
bool WhiteIn(const platform::ImageData& picture, int from, int to)
{
    for (int y = 0; y < 17; ++y) {
        for (int x = from; x < to; ++x) {
            if (picture.Pixel(x, y) == kLegendWhite)
                return true;
        }
    }
    return false;
}

TEST(TitleLegend, TheGermanChannelNamesShowWholeInTheGraphOfAPreferredSizePage)
{
    // The page's 290 x 210 less its 10-pixel frame on every side.
    graphtest::GraphWindow g(270, 190);
    g.graph.SetCurves(3, "AE-Kanal", 1000, "Crash-Kanal", 1000, "Spannungskanal", 1000);
    g.graph.SetSetNumber(1);
    const platform::ImageData picture = g.Picture();
    ASSERT_FALSE(picture.IsEmpty());
    int previous = 0;
    for (const COLORREF colour : kCurveColours) {
        const std::vector<int> squares = SquaresOf(picture, colour);
        ASSERT_EQ(squares.size(), 1u) << std::hex << colour;
        EXPECT_GT(squares.front(), previous);
        EXPECT_TRUE(WhiteIn(picture, squares.front() + 6, squares.front() + 20)) << "its title follows";
        previous = squares.front();
    }
    EXPECT_FALSE(WhiteIn(picture, g.W - 4, g.W)) << "the legend ends inside the band";

    // Wide enough, the titles stand where their character counts put them.
    graphtest::GraphWindow wide(600, 300);
    wide.graph.SetCurves(3, "AE", 1000, "Crash", 1000, "Voltage channel", 1000);
    const platform::ImageData at600 = wide.Picture();
    EXPECT_EQ(SquaresOf(at600, kCurveColours[0]), std::vector<int>{80});
    EXPECT_EQ(SquaresOf(at600, kCurveColours[1]), std::vector<int>{116});
    EXPECT_EQ(SquaresOf(at600, kCurveColours[2]), std::vector<int>{176});
}

}  // namespace
