// The window rectangle from the work area and the command line, as a table.
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/WindowGeometryAndStyle.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Feeds command lines through CommandLineOptions into WindowGeometryAndStyle and compares the
// resulting rectangle, one row per test. The options must be parsed before the geometry object is
// built from them, and calculateGeometry must run before rect() is read. A separate test checks
// the window title and the text form of a rectangle.
struct GeometryCase {
    const char* commandLine;
    bool useNewDefault;
    RECT expected;
};

// Names the case in test listings by its command line.
void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << (c.commandLine[0] != '\0' ? c.commandLine : "no options") << (c.useNewDefault ? ", new default" : "");
}

class WindowGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometryTest, ComputesTheRectangle)
{
    const GeometryCase& c = GetParam();
    CommandLineOptions options;
    options.parse(c.commandLine);
    WindowGeometryAndStyle geometry(options);
    // The work area is 40 pixels lower than the screen, so a row's bottom edge tells which of the
    // two was used.
    geometry.calculateGeometry(RECT{0, 0, 1920, 1040}, SIZE{1920, 1080}, c.useNewDefault);
    const RECT& r = geometry.rect();
    EXPECT_EQ(r.left, c.expected.left) << c.commandLine;
    EXPECT_EQ(r.top, c.expected.top) << c.commandLine;
    EXPECT_EQ(r.right, c.expected.right) << c.commandLine;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.commandLine;
}

// Expected values are edges, not sizes. With A:br, 1920 - 800 gives left 1120 and 1040 - 600 gives
// top 440. S:50% makes 960x520, centred at 480,260. The new default covers 85%, 1632x884, centred
// at 144,78. The last row ends at 20 + 1024 = 1044, past the work area, and isn't clipped.
INSTANTIATE_TEST_SUITE_P(WorkArea1920x1040, WindowGeometryTest,
                         ::testing::Values(GeometryCase{"", false, {0, 0, 1280, 1024}},
                                           GeometryCase{"", true, {144, 78, 1776, 962}},
                                           GeometryCase{"/mode:size 0,0 800x600", true, {0, 0, 800, 600}},
                                           GeometryCase{"/mode:size 0,0 800x600 A:br", true, {1120, 440, 1920, 1040}},
                                           GeometryCase{"/mode:size S:50% A:c", true, {480, 260, 1440, 780}},
                                           GeometryCase{"/fullscreen", true, {0, 0, 1920, 1040}},
                                           GeometryCase{"/pc4700", true, {0, 0, 1920, 1080}},
                                           GeometryCase{"/mode:start 10$20", false, {10, 20, 1290, 1044}}));

TEST(WindowGeometryStyleTest, TitleAndLogForm)
{
    CommandLineOptions viewer;
    viewer.parse("/mode:start");
    WindowGeometryAndStyle geometry(viewer);
    geometry.setUp();
    EXPECT_EQ(geometry.title(), "Korvel System Viewer");
    // The corners become a size: 11 - 1 = 10 and 22 - 2 = 20.
    EXPECT_EQ(WindowGeometryAndStyle::formatRect(RECT{1, 2, 11, 22}), "[pos: 1,2 size: 10x20]");
}

}  // namespace
