// Flood fills and gradient fills on memory contexts, checked pixel by pixel: the area a
// border or surface fill reaches (also round corners, with clipping and shifted origins), the
// cases it refuses, and the colour course of horizontal and vertical gradients.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using uitest::kWhite;

namespace {

// A memory context with a white 30 × 20 bitmap and a green brush selected.
class FillCanvas : public MemoryCanvas {
public:
    FillCanvas() : MemoryCanvas(30, 20)
    {
        m_brush = CreateSolidBrush(kGreen);
        m_oldBrush = SelectObject(dc(), m_brush);
    }
    ~FillCanvas()
    {
        SelectObject(dc(), m_oldBrush);
        DeleteObject(m_brush);
    }

    void Paint(int left, int top, int right, int bottom, COLORREF color) const
    {
        HBRUSH brush = CreateSolidBrush(color);
        RECT rect{left, top, right, bottom};
        FillRect(dc(), &rect, brush);
        DeleteObject(brush);
    }
    // A one-pixel frame in `color` around left..right-1, top..bottom-1.
    void Frame(int left, int top, int right, int bottom, COLORREF color) const
    {
        Paint(left, top, right, top + 1, color);
        Paint(left, bottom - 1, right, bottom, color);
        Paint(left, top, left + 1, bottom, color);
        Paint(right - 1, top, right, bottom, color);
    }

private:
    HBRUSH m_brush;
    HGDIOBJ m_oldBrush;
};

struct FloodCase {
    std::string name;
    std::function<void(const FillCanvas&)> prepare;
    std::function<BOOL(HDC)> fill;
    BOOL result;
    std::vector<Expect> expects;
};

void PrintTo(const FloodCase& c, std::ostream* os)
{
    *os << c.name;
}

class FloodFillTest : public ::testing::TestWithParam<FloodCase> {};

TEST_P(FloodFillTest, FillsWhatItReaches)
{
    const FloodCase& c = GetParam();
    FillCanvas canvas;
    c.prepare(canvas);
    EXPECT_EQ(c.fill(canvas.dc()), c.result);
    for (const Expect& e : c.expects)
        EXPECT_EQ(GetPixel(canvas.dc(), e.x, e.y), e.color) << "at " << e.x << "," << e.y;
}

// A red frame 5..14 × 5..14 with a blue pixel inside at (8, 8).
void FramedBox(const FillCanvas& canvas)
{
    canvas.Frame(5, 5, 15, 15, kRed);
    canvas.Paint(8, 8, 9, 9, kBlue);
}

// A red "U" open at the top: arms at x 4 and 12, bottom at y 14, and a red lid over x 0..29
// at y 2 that closes it, so that a fill from the left arm's inside must turn round the bottom
// to reach the right arm's inside.
void RedCup(const FillCanvas& canvas)
{
    canvas.Paint(0, 2, 30, 3, kRed);
    canvas.Paint(4, 2, 5, 15, kRed);
    canvas.Paint(8, 2, 9, 12, kRed);  // the wall between the two insides, open below y 12
    canvas.Paint(12, 2, 13, 15, kRed);
    canvas.Paint(4, 14, 13, 15, kRed);
}

const FloodCase kFloodCases[] = {
    {"BorderFillCoversEverythingInsideTheFrame",
     FramedBox,
     [](HDC dc) { return FloodFill(dc, 10, 10, kRed); },
     TRUE,
     {{6, 6, kGreen},
      {13, 13, kGreen},
      {8, 8, kGreen},
      {5, 5, kRed},
      {14, 10, kRed},
      {4, 10, kWhite},
      {15, 15, kWhite}}},
    {"SurfaceFillLeavesOtherColoursAlone",
     FramedBox,
     [](HDC dc) { return ExtFloodFill(dc, 10, 10, kWhite, FLOODFILLSURFACE); },
     TRUE,
     {{6, 6, kGreen}, {13, 13, kGreen}, {8, 8, kBlue}, {5, 5, kRed}, {4, 10, kWhite}}},
    {"SurfaceFillFromOutsideGoesRoundTheFrame",
     FramedBox,
     [](HDC dc) { return ExtFloodFill(dc, 0, 0, kWhite, FLOODFILLSURFACE); },
     TRUE,
     {{29, 19, kGreen}, {4, 10, kGreen}, {15, 15, kGreen}, {10, 10, kWhite}, {5, 5, kRed}}},
    {"BorderFillTurnsRoundCorners",
     RedCup,
     [](HDC dc) { return FloodFill(dc, 6, 4, kRed); },
     TRUE,
     {{6, 4, kGreen},
      {6, 13, kGreen},
      {10, 4, kGreen},
      {11, 13, kGreen},
      {8, 12, kGreen},
      {8, 11, kRed},
      {14, 4, kWhite},
      {2, 4, kWhite},
      {6, 1, kWhite}}},
    {"StartOnTheBorderColourIsRefused",
     FramedBox,
     [](HDC dc) { return FloodFill(dc, 5, 10, kRed); },
     FALSE,
     {{6, 6, kWhite}, {0, 0, kWhite}}},
    {"StartOffTheSurfaceColourIsRefused",
     FramedBox,
     [](HDC dc) { return ExtFloodFill(dc, 8, 8, kWhite, FLOODFILLSURFACE); },
     FALSE,
     {{8, 8, kBlue}, {6, 6, kWhite}}},
    {"StartOutsideTheBitmapIsRefused",
     FramedBox,
     [](HDC dc) { return FloodFill(dc, 30, 10, kRed); },
     FALSE,
     {{29, 10, kWhite}}},
    {"UnknownFillTypeIsRefused",
     FramedBox,
     [](HDC dc) { return ExtFloodFill(dc, 10, 10, kRed, 7); },
     FALSE,
     {{10, 10, kWhite}}},
    {"FillStaysInsideTheClip",
     FramedBox,
     [](HDC dc) {
         HRGN left = CreateRectRgn(0, 0, 10, 20);
         SelectClipRgn(dc, left);
         DeleteObject(left);
         const BOOL done = FloodFill(dc, 6, 6, kRed);
         SelectClipRgn(dc, nullptr);
         return done;
     },
     TRUE,
     {{6, 6, kGreen}, {9, 13, kGreen}, {10, 6, kWhite}, {13, 13, kWhite}}},
    {"StartOutsideTheClipIsRefused",
     FramedBox,
     [](HDC dc) {
         HRGN left = CreateRectRgn(0, 0, 10, 20);
         SelectClipRgn(dc, left);
         DeleteObject(left);
         const BOOL done = FloodFill(dc, 12, 12, kRed);
         SelectClipRgn(dc, nullptr);
         return done;
     },
     FALSE,
     {{12, 12, kWhite}, {6, 6, kWhite}}},
    {"PointIsInLogicalUnits",
     FramedBox,
     [](HDC dc) {
         SetViewportOrgEx(dc, 5, 5, nullptr);
         const BOOL done = FloodFill(dc, 1, 1, kRed);  // device (6, 6), inside the frame
         SetViewportOrgEx(dc, 0, 0, nullptr);
         return done;
     },
     TRUE,
     {{6, 6, kGreen}, {13, 13, kGreen}, {4, 10, kWhite}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FloodFillTest, ::testing::ValuesIn(kFloodCases),
                         [](const auto& info) { return info.param.name; });

TRIVERTEX Vertex(LONG x, LONG y, COLORREF color)
{
    return TRIVERTEX{x,
                     y,
                     static_cast<COLOR16>(GetRValue(color) << 8),
                     static_cast<COLOR16>(GetGValue(color) << 8),
                     static_cast<COLOR16>(GetBValue(color) << 8),
                     0};
}

TEST(GradientFillTest, HorizontalAndVerticalBandsRunFromTheFirstColourToTheSecond)
{
    struct Case {
        ULONG mode;
        int along;  // 0: x varies, 1: y varies
    };
    for (const Case c : {Case{GRADIENT_FILL_RECT_H, 0}, Case{GRADIENT_FILL_RECT_V, 1}}) {
        SCOPED_TRACE(c.mode);
        FillCanvas canvas;
        CDC* dc = CDC::FromHandle(canvas.dc());
        // 6 bands from black to RGB(250, 100, 0) over 2..7 × 3..8 (right and bottom left out).
        TRIVERTEX corners[] = {Vertex(2, 3, RGB(0, 0, 0)), Vertex(8, 9, RGB(250, 100, 0))};
        GRADIENT_RECT rect{0, 1};
        ASSERT_TRUE(dc->GradientFill(corners, 2, &rect, 1, c.mode));
        for (int step = 0; step < 6; ++step) {
            const int x = c.along == 0 ? 2 + step : 4;
            const int y = c.along == 0 ? 5 : 3 + step;
            EXPECT_EQ(GetPixel(canvas.dc(), x, y), RGB(50 * step, 20 * step, 0)) << "band " << step;
        }
        for (const POINT outside : {POINT{1, 5}, POINT{8, 5}, POINT{4, 2}, POINT{4, 9}})
            EXPECT_EQ(GetPixel(canvas.dc(), outside.x, outside.y), kWhite) << outside.x << "," << outside.y;
    }
}

TEST(GradientFillTest, RefusesTrianglesAndVerticesOutOfRange)
{
    FillCanvas canvas;
    TRIVERTEX corners[] = {Vertex(0, 0, kRed), Vertex(10, 10, kBlue)};
    GRADIENT_RECT beyond{0, 2};
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GradientFill(canvas.dc(), corners, 2, &beyond, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    GRADIENT_RECT rect{0, 1};
    EXPECT_FALSE(GradientFill(canvas.dc(), corners, 2, &rect, 1, GRADIENT_FILL_TRIANGLE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(GetPixel(canvas.dc(), 5, 5), kWhite);
}

}  // namespace
