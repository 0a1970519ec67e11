// One-pixel lines under clipping and changing pens: a line that leaves the clip keeps exactly the
// walked pixels inside it (one clip rectangle, and a clip of several), pens selected in turn, the
// context's pen colour and the raster mode each give the colour they stand for, and an XOR line
// drawn twice leaves the picture as it was.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace LineClipTests {

using namespace uitest;

namespace {

using ClipPixels = std::set<std::pair<int, int>>;

// Bresenham's walk from `from` up to the pixel before `to`.
ClipPixels ClipWalk(POINT from, POINT to)
{
    ClipPixels pixels;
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

ClipPixels ClipInk(HDC dc, int size, COLORREF color)
{
    ClipPixels pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (GetPixel(dc, x, y) == color)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

constexpr int kClipCanvas = 48;

TEST(LineClip, LinesKeepTheWalkedPixelsInsideTheClip)
{
    struct ClipCase {
        const char* name;
        std::vector<RECT> clip;  // device pixels, joined
        POINT origin;            // window origin while drawing
    };
    const ClipCase cases[] = {
        {"one rectangle", {{10, 8, 30, 40}}, {0, 0}},
        {"one rectangle, moved origin", {{10, 8, 30, 40}}, {-3, 4}},
        {"two rectangles", {{4, 4, 20, 20}, {26, 24, 44, 44}}, {0, 0}},
    };
    // Shallow, steep, diagonal, horizontal and vertical lines, and a polyline through them;
    // diagonals in the four directions that start or end far outside the clip or the canvas (a
    // hatching), lie wholly inside it, or end before it.
    const std::vector<std::pair<POINT, POINT>> lines = {
        {{2, 3}, {45, 20}},  {{40, 1}, {15, 46}},    {{1, 1}, {46, 46}},   {{0, 12}, {47, 12}},
        {{22, 47}, {22, 0}}, {{-20, 30}, {30, -20}}, {{47, 40}, {5, -2}},  {{90, -30}, {-30, 90}},
        {{12, 9}, {25, 22}}, {{-9, -9}, {3, 3}},     {{28, 60}, {-40, -8}}};
    constexpr COLORREF kLine = RGB(180, 30, 90);
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCanvas canvas(kClipCanvas, kClipCanvas);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& r : c.clip) {
            HRGN part = CreateRectRgnIndirect(&r);
            CombineRgn(region, region, part, RGN_OR);
            DeleteObject(part);
        }
        SelectClipRgn(canvas.dc(), region);
        HPEN pen = CreatePen(PS_SOLID, 1, kLine);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        SetWindowOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
        ClipPixels walked;
        for (const auto& [from, to] : lines) {
            MoveToEx(canvas.dc(), from.x, from.y, nullptr);
            LineTo(canvas.dc(), to.x, to.y);
            const ClipPixels walk =
                ClipWalk({from.x - c.origin.x, from.y - c.origin.y}, {to.x - c.origin.x, to.y - c.origin.y});
            walked.insert(walk.begin(), walk.end());
        }
        SetWindowOrgEx(canvas.dc(), 0, 0, nullptr);
        SelectClipRgn(canvas.dc(), nullptr);  // read every pixel
        ClipPixels expected;
        for (const auto& pixel : walked) {
            if (PtInRegion(region, pixel.first, pixel.second))
                expected.insert(pixel);
        }
        EXPECT_EQ(ClipInk(canvas.dc(), kClipCanvas, kLine), expected);
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
        DeleteObject(region);
    }
}

TEST(LineClip, EveryLineTakesTheColourOfItsPenAndMode)
{
    MemoryCanvas canvas(kClipCanvas, kClipCanvas);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(canvas.dc(), red);
    auto row = [&](int y) {
        MoveToEx(canvas.dc(), 2, y, nullptr);
        LineTo(canvas.dc(), 40, y + 3);  // a sloped line
    };
    row(2);
    SelectObject(canvas.dc(), blue);
    row(8);
    SelectObject(canvas.dc(), red);
    row(14);
    SelectObject(canvas.dc(), GetStockObject(DC_PEN));
    SetDCPenColor(canvas.dc(), RGB(0, 128, 0));
    row(20);
    SetDCPenColor(canvas.dc(), RGB(128, 128, 0));
    row(26);
    SelectObject(canvas.dc(), red);
    SetROP2(canvas.dc(), R2_BLACK);
    row(32);
    SetROP2(canvas.dc(), R2_COPYPEN);
    row(38);
    const std::pair<int, COLORREF> drawn[] = {{2, RGB(255, 0, 0)},  {8, RGB(0, 0, 255)},    {14, RGB(255, 0, 0)},
                                              {20, RGB(0, 128, 0)}, {26, RGB(128, 128, 0)}, {32, RGB(0, 0, 0)},
                                              {38, RGB(255, 0, 0)}};
    std::map<COLORREF, ClipPixels> expected;
    for (const auto& [y, color] : drawn) {
        const ClipPixels walk = ClipWalk({2, y}, {40, y + 3});
        expected[color].insert(walk.begin(), walk.end());
    }
    for (const auto& [color, pixels] : expected) {
        SCOPED_TRACE(testing::Message() << std::hex << color);
        EXPECT_EQ(ClipInk(canvas.dc(), kClipCanvas, color), pixels);
    }
    SelectObject(canvas.dc(), old);
    DeleteObject(red);
    DeleteObject(blue);
}

// More pens than a context remembers take turns line by line (as a graph draws one curve per
// colour), and a pen made in a deleted one's place draws in its own colour.
TEST(LineClip, PensTakingTurnsDrawInTheirOwnColours)
{
    MemoryCanvas canvas(kClipCanvas, kClipCanvas);
    std::vector<COLORREF> colors{RGB(255, 0, 0),    RGB(0, 0, 255),   RGB(0, 160, 0),
                                 RGB(200, 100, 50), RGB(0, 200, 200), RGB(90, 0, 90)};
    std::vector<HPEN> pens;
    for (COLORREF color : colors)
        pens.push_back(CreatePen(PS_SOLID, 1, color));
    HGDIOBJ old = SelectObject(canvas.dc(), pens[0]);
    std::map<COLORREF, ClipPixels> expected;
    int y = 1;
    for (int round = 0; round < 3; ++round) {
        if (round == 2) {  // the fourth pen is made again in another colour
            SelectObject(canvas.dc(), old);
            DeleteObject(pens[3]);
            colors[3] = RGB(250, 250, 0);
            pens[3] = CreatePen(PS_SOLID, 1, colors[3]);
        }
        for (size_t k = 0; k < pens.size(); ++k, y += 2) {
            SelectObject(canvas.dc(), pens[k]);
            MoveToEx(canvas.dc(), 1, y, nullptr);
            LineTo(canvas.dc(), 30 + static_cast<int>(k), y + 1);
            const ClipPixels walk = ClipWalk({1, y}, {30 + static_cast<int>(k), y + 1});
            expected[colors[k]].insert(walk.begin(), walk.end());
        }
    }
    for (const auto& [color, pixels] : expected) {
        SCOPED_TRACE(testing::Message() << std::hex << color);
        EXPECT_EQ(ClipInk(canvas.dc(), kClipCanvas, color), pixels);
    }
    SelectObject(canvas.dc(), old);
    for (HPEN pen : pens)
        DeleteObject(pen);
}

TEST(LineClip, AnXorLineDrawnTwiceLeavesThePicture)
{
    MemoryCanvas canvas(kClipCanvas, kClipCanvas);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    SetROP2(canvas.dc(), R2_XORPEN);
    MoveToEx(canvas.dc(), 3, 5, nullptr);
    LineTo(canvas.dc(), 44, 30);
    EXPECT_EQ(ClipInk(canvas.dc(), kClipCanvas, RGB(255, 0, 0)), ClipWalk({3, 5}, {44, 30}));
    MoveToEx(canvas.dc(), 3, 5, nullptr);
    LineTo(canvas.dc(), 44, 30);
    EXPECT_EQ(ClipInk(canvas.dc(), kClipCanvas, RGB(255, 255, 255)).size(),
              static_cast<size_t>(kClipCanvas * kClipCanvas));
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
}

}  // namespace

}  // namespace LineClipTests
