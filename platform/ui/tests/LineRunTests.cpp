// Solid one-pixel lines along a row or a column are drawn as runs: every direction sets exactly
// the pixels from the start up to the one before the end, also with a moved window origin. Lines
// of every other slope set exactly the pixels of Bresenham's walk (end pixel left out), the walk
// the border fills rely on, in all eight octants.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace LineRunTests {

using namespace uitest;

namespace {

// The pixels of colour `color` in the canvas, as the smallest rectangle holding them, and their
// number.
struct LineInk {
    CRect box;
    int count = 0;
};

LineInk LineInkOf(HDC dc, int size, COLORREF color)
{
    LineInk ink;
    ink.box = CRect(size, size, 0, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (GetPixel(dc, x, y) != color)
                continue;
            ++ink.count;
            ink.box.left = std::min<LONG>(ink.box.left, x);
            ink.box.top = std::min<LONG>(ink.box.top, y);
            ink.box.right = std::max<LONG>(ink.box.right, x + 1);
            ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
        }
    }
    return ink;
}

TEST(LineRuns, EveryDirectionLeavesOutTheEndPoint)
{
    struct LineCase {
        const char* name;
        POINT from, to;
        POINT origin;  // window origin
        CRect box;     // device pixels set
        int count;
    };
    const LineCase cases[] = {
        {"right", {5, 10}, {25, 10}, {0, 0}, CRect(5, 10, 25, 11), 20},
        {"left", {25, 10}, {5, 10}, {0, 0}, CRect(6, 10, 26, 11), 20},
        {"down", {7, 3}, {7, 30}, {0, 0}, CRect(7, 3, 8, 30), 27},
        {"up", {7, 30}, {7, 3}, {0, 0}, CRect(7, 4, 8, 31), 27},
        {"one pixel", {9, 9}, {10, 9}, {0, 0}, CRect(9, 9, 10, 10), 1},
        {"no length", {9, 9}, {9, 9}, {0, 0}, CRect(), 0},
        {"moved origin", {15, 20}, {35, 20}, {10, 10}, CRect(5, 10, 25, 11), 20},
    };
    constexpr COLORREF kLine = RGB(200, 0, 0);
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCanvas canvas(40, 40);
        HPEN pen = CreatePen(PS_SOLID, 1, kLine);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        SetWindowOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
        MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc(), c.to.x, c.to.y);
        SetWindowOrgEx(canvas.dc(), 0, 0, nullptr);  // read device pixels
        const LineInk ink = LineInkOf(canvas.dc(), 40, kLine);
        EXPECT_EQ(ink.count, c.count);
        if (c.count > 0) {
            EXPECT_TRUE(ink.box == c.box)
                << ink.box.left << "," << ink.box.top << " - " << ink.box.right << "," << ink.box.bottom;
        }
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
    }
}

// The pixels of a one-pixel line, pixel by pixel: Bresenham's walk from `from` up to the pixel
// before `to`.
std::set<std::pair<int, int>> LineRunWalk(POINT from, POINT to)
{
    std::set<std::pair<int, int>> pixels;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx + dy;
    POINT p = from;
    while (p.x != to.x || p.y != to.y) {
        pixels.insert({p.x, p.y});
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.y += sy;
        }
    }
    return pixels;
}

std::set<std::pair<int, int>> LineRunInk(HDC dc, int size, COLORREF color)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (GetPixel(dc, x, y) == color)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

TEST(LineRuns, EverySlopeSetsTheWalkedPixels)
{
    constexpr int kSize = 64;
    constexpr POINT kCentre{32, 32};
    // End points around the centre: every octant, the diagonals, slopes just off an axis and
    // just off a diagonal, a step of one minor pixel over a long run, and a long steep run.
    const POINT ends[] = {{60, 33}, {60, 40}, {59, 59}, {40, 60}, {33, 60}, {31, 60}, {25, 60}, {5, 59}, {4, 45},
                          {4, 31},  {4, 20},  {5, 5},   {20, 4},  {31, 4},  {33, 4},  {45, 4},  {59, 5}, {60, 20},
                          {60, 31}, {33, 34}, {34, 33}, {35, 61}, {61, 35}, {47, 45}, {29, 3}};
    constexpr COLORREF kLine = RGB(0, 0, 200);
    for (const POINT& end : ends) {
        for (const bool reversed : {false, true}) {
            const POINT from = reversed ? end : kCentre;
            const POINT to = reversed ? kCentre : end;
            SCOPED_TRACE(testing::Message()
                         << "(" << from.x << "," << from.y << ") -> (" << to.x << "," << to.y << ")");
            MemoryCanvas canvas(kSize, kSize);
            HPEN pen = CreatePen(PS_SOLID, 1, kLine);
            HGDIOBJ old = SelectObject(canvas.dc(), pen);
            MoveToEx(canvas.dc(), from.x, from.y, nullptr);
            LineTo(canvas.dc(), to.x, to.y);
            EXPECT_EQ(LineRunInk(canvas.dc(), kSize, kLine), LineRunWalk(from, to));
            SelectObject(canvas.dc(), old);
            DeleteObject(pen);
        }
    }
}

// A polyline is its segments' walks joined: each segment leaves out its end pixel, which the
// next one starts on, so the corners are set once and the last point stays empty.
TEST(LineRuns, PolylineJoinsTheWalksOfItsSegments)
{
    constexpr int kSize = 64;
    const POINT points[] = {{3, 3}, {50, 10}, {52, 60}, {10, 40}, {11, 5}, {40, 30}};
    constexpr COLORREF kLine = RGB(0, 150, 0);
    MemoryCanvas canvas(kSize, kSize);
    HPEN pen = CreatePen(PS_SOLID, 1, kLine);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    SetWindowOrgEx(canvas.dc(), -2, 1, nullptr);
    ASSERT_TRUE(Polyline(canvas.dc(), points, static_cast<int>(std::size(points))));
    SetWindowOrgEx(canvas.dc(), 0, 0, nullptr);
    std::set<std::pair<int, int>> expected;
    for (size_t i = 1; i < std::size(points); ++i) {
        const POINT from{points[i - 1].x + 2, points[i - 1].y - 1};
        const POINT to{points[i].x + 2, points[i].y - 1};
        const auto walk = LineRunWalk(from, to);
        expected.insert(walk.begin(), walk.end());
    }
    EXPECT_EQ(LineRunInk(canvas.dc(), kSize, kLine), expected);
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
}

}  // namespace

}  // namespace LineRunTests
