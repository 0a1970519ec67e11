// Drawing into memory contexts: Windows' pixel rules (exclusive right and bottom edges,
// LineTo without its end point, the 1-pixel pen rectangle), raster operations, blits,
// clipping, origins, saved states, text placement and the GDI object rules.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using uitest::kBlack;
using uitest::kGray;
using uitest::kRed;
using uitest::kWhite;

namespace {

// A memory context with a white 40 × 30 bitmap selected.
class PixelCanvas : public MemoryCanvas {
public:
    PixelCanvas(int width = 40, int height = 30) : MemoryCanvas(width, height) {}

    // The picture is a snapshot taken from the bitmap at the moment of the call. Drawing done
    // afterwards does not show in it, so a test that draws again calls this again, and the copy
    // tests can keep the state before a blit. Coordinates in it are bitmap pixels, whatever origin
    // or clip the context has.
    platform::ImageData Pixels() const
    {
        platform::ImageData image;
        platform::ReadBitmapPixels(bitmap(), image);
        return image;
    }
};

// One row of the table run by PrimitivesFollowWindowsRules. `draw` gets the context of a fresh
// white canvas; `expects` lists pixels in bitmap coordinates. The name goes into SCOPED_TRACE and
// not into a generated test name, so spaces and punctuation are allowed in it.
struct PixelCase {
    std::string name;
    std::function<void(HDC)> draw;
    std::vector<Expect> expects;
};

// Selects a new pen and leaves it selected. The handle is not given back to the caller, so the
// list here is what keeps track of it; the pen stays valid however long a context or a saved state
// still holds it.
void SolidPen(HDC dc, COLORREF color, int width = 1)
{
    static std::vector<HPEN> pens;  // kept for the test program's life; one per call is fine
    HPEN pen = CreatePen(PS_SOLID, width, color);
    pens.push_back(pen);
    SelectObject(dc, pen);
}

// Works like SolidPen: the new brush stays selected, and its handle is kept in the list because
// the caller never sees it and could not delete it.
void Brush(HDC dc, COLORREF color)
{
    static std::vector<HBRUSH> brushes;
    HBRUSH brush = CreateSolidBrush(color);
    brushes.push_back(brush);
    SelectObject(dc, brush);
}

// The table is built on the first call and then reused. The GetSysColor values among the expected
// colours are read at that moment, so a system colour changed later would not reach them.
const std::vector<PixelCase>& PixelCases()
{
    static const std::vector<PixelCase> cases = {
        {"FillRect leaves out the right and bottom edges",
         [](HDC dc) {
             // The rectangle is 10 × 5 pixels: x 5..14 and y 5..9. The expected points sit on both
             // sides of each edge.
             RECT r{5, 5, 15, 10};
             FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         },
         {{5, 5, kBlack}, {14, 9, kBlack}, {15, 9, kWhite}, {14, 10, kWhite}, {4, 5, kWhite}, {5, 4, kWhite}}},
        {"FillRect takes a system colour index + 1",
         [](HDC dc) {
             RECT r{0, 0, 4, 4};
             // FillRect takes a small integer in place of a brush handle and reads it as a system
             // colour index plus one. The plus one keeps index 0 apart from a null handle.
             FillRect(dc, &r, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
         },
         {{0, 0, GetSysColor(COLOR_BTNFACE)}, {3, 3, GetSysColor(COLOR_BTNFACE)}, {4, 4, kWhite}}},
        {"1-pixel pen Rectangle covers left..right-1, fills the inside",
         [](HDC dc) {
             SolidPen(dc, kBlack);
             Brush(dc, kGray);
             // The frame lies on x 5 and 14 and on y 5 and 11, so the brush fills 6..13 × 6..10.
             // The two gray points are opposite corners of that inside.
             Rectangle(dc, 5, 5, 15, 12);
         },
         {{5, 5, kBlack},
          {14, 5, kBlack},
          {15, 5, kWhite},
          {14, 11, kBlack},
          {14, 12, kWhite},
          {6, 6, kGray},
          {13, 10, kGray}}},
        {"Rectangle without pen fills one pixel less each way",
         [](HDC dc) {
             // With the null pen nothing is drawn on the frame, and the fill covers x 5..13 and y
             // 5..10. The column at x 14 and the row at y 11, which a 1-pixel pen would have
             // covered, stay white.
             SelectObject(dc, GetStockObject(NULL_PEN));
             Brush(dc, kGray);
             Rectangle(dc, 5, 5, 15, 12);
         },
         {{5, 5, kGray}, {13, 10, kGray}, {14, 10, kWhite}, {13, 11, kWhite}}},
        {"Rectangle with a hollow brush draws only the frame",
         [](HDC dc) {
             SolidPen(dc, kBlack);
             SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
             Rectangle(dc, 5, 5, 15, 12);
         },
         {{5, 5, kBlack}, {10, 8, kWhite}, {14, 11, kBlack}}},
        {"LineTo leaves out its end point (horizontal)",
         [](HDC dc) {
             SolidPen(dc, kBlack);
             MoveToEx(dc, 2, 3, nullptr);
             // Starting at x 2 and ending at x 10, the line covers the eight pixels 2..9.
             LineTo(dc, 10, 3);
         },
         {{2, 3, kBlack}, {9, 3, kBlack}, {10, 3, kWhite}, {1, 3, kWhite}}},
        {"LineTo leaves out its end point (vertical)",
         [](HDC dc) {
             SolidPen(dc, kBlack);
             MoveToEx(dc, 3, 2, nullptr);
             LineTo(dc, 3, 10);
         },
         {{3, 2, kBlack}, {3, 9, kBlack}, {3, 10, kWhite}}},
        {"LineTo leaves out its end point (diagonal)",
         [](HDC dc) {
             SolidPen(dc, kBlack);
             MoveToEx(dc, 2, 2, nullptr);
             LineTo(dc, 8, 8);
         },
         {{2, 2, kBlack}, {7, 7, kBlack}, {8, 8, kWhite}}},
        {"Ellipse fills its inside and stays in its box",
         [](HDC dc) {
             SolidPen(dc, kBlack);
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             // The box covers 10..19 in both directions. Its corners (10, 10) and (19, 19) lie
             // outside the curve and stay white, while x 20 is already beyond the box.
             Ellipse(dc, 10, 10, 20, 20);
         },
         {{15, 15, kBlack}, {10, 10, kWhite}, {19, 19, kWhite}, {20, 15, kWhite}}},
        {"R2_XORPEN turns a red line on white into cyan",
         [](HDC dc) {
             // The pen colour is combined with what is there bit by bit: white (255, 255, 255) XOR
             // red (255, 0, 0) gives (0, 255, 255).
             SetROP2(dc, R2_XORPEN);
             SolidPen(dc, kRed);
             MoveToEx(dc, 0, 1, nullptr);
             LineTo(dc, 10, 1);
         },
         {{0, 1, RGB(0, 255, 255)}, {10, 1, kWhite}}},
        {"R2_NOT inverts, twice restores",
         [](HDC dc) {
             RECT r{0, 0, 40, 10};
             HBRUSH fill = CreateSolidBrush(RGB(10, 20, 30));
             FillRect(dc, &r, fill);
             DeleteObject(fill);
             // This mode inverts the target and ignores the pen's colour: (10, 20, 30) becomes
             // (245, 235, 225). The background is filled before, with a colour whose inverse is
             // easy to tell from it.
             SetROP2(dc, R2_NOT);
             SolidPen(dc, kRed);
             MoveToEx(dc, 0, 2, nullptr);
             LineTo(dc, 20, 2);
             MoveToEx(dc, 0, 4, nullptr);
             LineTo(dc, 20, 4);
             // LineTo moved the current position to (20, 4), so it has to be set back to draw the
             // same pixels a second time. The second pass inverts them back to (10, 20, 30).
             MoveToEx(dc, 0, 4, nullptr);
             LineTo(dc, 20, 4);
         },
         {{5, 2, RGB(245, 235, 225)}, {5, 4, RGB(10, 20, 30)}, {25, 2, RGB(10, 20, 30)}}},
        {"R2_NOP draws nothing",
         [](HDC dc) {
             // Pen and brush are both real black ones here, so a white result comes from the
             // raster operation and not from a missing object.
             SetROP2(dc, R2_NOP);
             SolidPen(dc, kBlack);
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Rectangle(dc, 0, 0, 10, 10);
         },
         {{0, 0, kWhite}, {5, 5, kWhite}}},
        {"PatBlt DSTINVERT and PATCOPY",
         [](HDC dc) {
             // DSTINVERT works on the target alone and needs no brush: white turns black. PATCOPY
             // below paints with the brush that is selected, which is why the gray one is chosen
             // in between.
             PatBlt(dc, 0, 0, 4, 4, DSTINVERT);
             SelectObject(dc, GetStockObject(GRAY_BRUSH));
             PatBlt(dc, 10, 0, 4, 4, PATCOPY);
         },
         {{0, 0, kBlack}, {3, 3, kBlack}, {4, 4, kWhite}, {10, 0, kGray}, {14, 0, kWhite}}},
        {"IntersectClipRect keeps drawing inside, ExcludeClipRect cuts a hole",
         [](HDC dc) {
             IntersectClipRect(dc, 10, 10, 20, 20);
             // The two calls build on each other: the clip is first 10..19 in both directions,
             // then loses 12..13. Filling the whole canvas afterwards makes the clip's shape
             // visible, with (14, 14) as the first pixel past the hole.
             ExcludeClipRect(dc, 12, 12, 14, 14);
             RECT all{0, 0, 40, 30};
             FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         },
         {{10, 10, kBlack},
          {19, 19, kBlack},
          {9, 10, kWhite},
          {20, 15, kWhite},
          {12, 12, kWhite},
          {13, 13, kWhite},
          {14, 14, kBlack}}},
        {"SelectClipRgn with two rectangles",
         [](HDC dc) {
             HRGN a = CreateRectRgn(0, 0, 5, 5);
             HRGN b = CreateRectRgn(30, 20, 35, 25);
             // The union is written back into `a`, which may be both a source and the result. The
             // region is then two separate rectangles, and the area between them must stay
             // unpainted.
             CombineRgn(a, a, b, RGN_OR);
             SelectClipRgn(dc, a);
             DeleteObject(a);  // the context keeps its own copy
             DeleteObject(b);
             RECT all{0, 0, 40, 30};
             FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             // A null region removes the clip. Without this step the red pixel at (20, 10), which
             // lies in neither rectangle, would not be drawn.
             SelectClipRgn(dc, nullptr);
             SetPixel(dc, 20, 10, kRed);
         },
         {{4, 4, kBlack}, {5, 5, kWhite}, {30, 20, kBlack}, {34, 24, kBlack}, {20, 10, kRed}}},
        {"SetViewportOrgEx moves the logical origin",
         [](HDC dc) {
             SetViewportOrgEx(dc, 5, 5, nullptr);
             RECT r{0, 0, 2, 2};
             FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             // The offset is added to the origin already set: (5, 5) becomes (15, 5). The same
             // logical rectangle 0..1 × 0..1 thus lands at 5..6 first and at x 15..16 now.
             OffsetViewportOrgEx(dc, 10, 0, nullptr);
             FillRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         },
         {{5, 5, kBlack}, {6, 6, kBlack}, {4, 4, kWhite}, {7, 7, kWhite}, {15, 5, kBlack}}},
        {"RestoreDC brings back the pen",
         [](HDC dc) {
             SelectObject(dc, GetStockObject(BLACK_PEN));
             // The value returned names the saved state for RestoreDC. The black pen must be
             // selected before this line, since it is the one the later line is expected to use.
             const int saved = SaveDC(dc);
             SolidPen(dc, kRed);
             RestoreDC(dc, saved);
             MoveToEx(dc, 0, 0, nullptr);
             LineTo(dc, 5, 0);
         },
         {{0, 0, kBlack}, {4, 0, kBlack}}},
        {"Hatched brush: background colour only in OPAQUE mode",
         [](HDC dc) {
             HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kBlack);
             SetBkColor(dc, kRed);
             SetBkMode(dc, OPAQUE);
             RECT a{0, 0, 8, 8};
             FillRect(dc, &a, hatch);
             SetBkMode(dc, TRANSPARENT);
             // Hatch patterns repeat over 8 pixels, so x 16 starts a new repeat and (17, 1) falls
             // on the same place between the hatch lines as (1, 1). The two points thus differ in
             // the background mode alone.
             RECT b{16, 0, 24, 8};
             FillRect(dc, &b, hatch);
             DeleteObject(hatch);
         },
         {{1, 1, kRed}, {17, 1, kWhite}}},
        {"Draw3dRect: top-left and bottom-right colours",
         [](HDC dc) {
             CDC* wrapper = CDC::FromHandle(dc);
             // The top and left edges are red, the right and bottom edges black. The shared
             // corners (11, 2) and (2, 11) belong to the second colour, so the red top edge ends
             // at x 10.
             wrapper->Draw3dRect(CRect(2, 2, 12, 12), kRed, kBlack);
         },
         {{2, 2, kRed}, {10, 2, kRed}, {11, 2, kBlack}, {2, 11, kBlack}, {11, 11, kBlack}, {6, 6, kWhite}}},
        {"DrawEdge EDGE_SUNKEN: shadow outside top-left, highlight outside bottom-right",
         [](HDC dc) {
             // The edge is two pixels thick: the outer ring runs through 2 and 19, the inner one
             // through 3 and 18. BF_RECT asks for the four sides without filling the middle, so
             // (10, 10) stays white.
             RECT r{2, 2, 20, 20};
             DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
         },
         {{2, 2, GetSysColor(COLOR_3DSHADOW)},
          {19, 19, GetSysColor(COLOR_3DHILIGHT)},
          {3, 3, GetSysColor(COLOR_3DDKSHADOW)},
          {18, 18, GetSysColor(COLOR_3DLIGHT)},
          {10, 10, kWhite}}},
    };
    return cases;
}

TEST(GdiPixels, PrimitivesFollowWindowsRules)
{
    for (const PixelCase& c : PixelCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own canvas, because the draw functions leave pens, clips, origins and
        // raster modes set in the context and the next case must not inherit them.
        PixelCanvas canvas;
        c.draw(canvas.dc());
        // The pixels are read from the bitmap instead of with GetPixel, which would take logical
        // points and be moved by an origin that the case has set.
        const platform::ImageData pixels = canvas.Pixels();
        for (const Expect& e : c.expects)
            EXPECT_EQ(pixels.Pixel(e.x, e.y), e.color) << "at (" << e.x << ", " << e.y << ")";
    }
}

TEST(GdiPixels, BitBltCopiesFromAnotherMemoryContext)
{
    PixelCanvas source(10, 10);
    RECT square{2, 2, 5, 5};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(source.dc(), &square, red);
    DeleteObject(red);
    PixelCanvas target;
    // Source pixels 2..5 go to x 20..23 and y 5..8. The red square 2..4 arrives at 20..22 × 5..7,
    // so (22, 7) shows source (4, 4) and (23, 8) shows source (5, 5), which is white.
    ASSERT_TRUE(BitBlt(target.dc(), 20, 5, 4, 4, source.dc(), 2, 2, SRCCOPY));
    const platform::ImageData pixels = target.Pixels();
    EXPECT_EQ(pixels.Pixel(20, 5), kRed);
    EXPECT_EQ(pixels.Pixel(22, 7), kRed);
    EXPECT_EQ(pixels.Pixel(23, 8), kWhite);  // the source's white beyond the square
    EXPECT_EQ(pixels.Pixel(24, 5), kWhite);  // outside the blit
    // A blit with SRCINVERT twice leaves the target as it was.
    BitBlt(target.dc(), 0, 0, 10, 10, source.dc(), 0, 0, SRCINVERT);
    // At (3, 3) the source is red. The first pass turns the target's white into cyan, and the same
    // XOR here brings it back to white.
    BitBlt(target.dc(), 0, 0, 10, 10, source.dc(), 0, 0, SRCINVERT);
    EXPECT_EQ(target.Pixels().Pixel(3, 3), kWhite);
}

// An arc ends at the rays through its radial points to the degree: ink a few degrees inside each
// end, none a few degrees outside, for ends on and off whole degrees and sweeps across 0 degrees.
TEST(GdiPixels, ArcKeepsItsEndAngles)
{
    struct Case {
        double from;  // degrees, counter-clockwise from 3 o'clock
        double to;
    };
    // The sweep from 300 to 45 passes through 0 degrees and is 105 degrees long. The last case
    // ends at 360, given as a sum, and is a little less than half a circle.
    const Case cases[] = {{10, 80}, {33.5, 147.25}, {300, 45}, {91, 269}, {180.5, 181.0 + 179.0}};
    constexpr int kSize = 201;
    constexpr double kCentre = 100.5;  // the box's centre
    constexpr double kRadius = 100.0;
    constexpr double kMargin = 3.0;  // degrees: about 5 pixels along the circle
    const auto rad = [](double degrees) { return degrees * 3.141592653589793 / 180.0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " .. " << c.to);
        PixelCanvas canvas(kSize, kSize);
        SolidPen(canvas.dc(), kBlack);
        // Gives the pixel on a ray from the centre at the given length. The sine is subtracted
        // because y grows downwards while the angles count counter-clockwise.
        const auto ray = [&](double degrees, double length, POINT& point) {
            point.x = static_cast<LONG>(std::lround(kCentre + length * std::cos(rad(degrees))));
            point.y = static_cast<LONG>(std::lround(kCentre - length * std::sin(rad(degrees))));
        };
        // Radial points far out, so their rounding moves the ray by less than 0.01 degree.
        POINT start{};
        POINT end{};
        ray(c.from, 20000.0, start);
        ray(c.to, 20000.0, end);
        // Arc draws counter-clockwise from the first radial point to the second, the default
        // direction, so swapping the two would draw the rest of the circle instead.
        ASSERT_TRUE(Arc(canvas.dc(), 0, 0, kSize, kSize, start.x, start.y, end.x, end.y));
        const platform::ImageData pixels = canvas.Pixels();
        // Looks for ink in the 3 × 3 pixels around a point half a pixel inside the circle, which
        // allows for rounding in the drawn curve. For 13 degrees the point is (197.45, 78.1), so
        // the middle pixel is (197, 78). The search reaches less far than kMargin does along the
        // circle, so ink at an arc's end is not taken for ink beyond it.
        const auto inkNear = [&](double degrees) {
            const int x = static_cast<int>(std::floor(kCentre + (kRadius - 0.5) * std::cos(rad(degrees))));
            const int y = static_cast<int>(std::floor(kCentre - (kRadius - 0.5) * std::sin(rad(degrees))));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < kSize && y + dy < kSize &&
                        pixels.Pixel(x + dx, y + dy) == kBlack)
                        return true;
            return false;
        };
        // Since the arc runs counter-clockwise, its inside lies after `from` and before `to`. Each
        // end is tested on both sides: an arc that is too short fails the TRUE checks, one that is
        // too long the FALSE checks. Sums beyond 360 do no harm, as sine and cosine repeat.
        EXPECT_TRUE(inkNear(c.from + kMargin));
        EXPECT_FALSE(inkNear(c.from - kMargin));
        EXPECT_TRUE(inkNear(c.to - kMargin));
        EXPECT_FALSE(inkNear(c.to + kMargin));
    }
}

// A memory context started as a copy of a window: what the window shows is in the bitmap, and the
// bitmap drawn on and copied back shows both.
TEST(GdiPixels, MemoryContextStartsAsACopyOfTheWindow)
{
    using namespace uitest;
    LoopWatchdog watchdog;
    RecordingWnd window;
    window.fill = kGray;
    window.paint = [](CDC& dc) {
        RECT all{0, 0, 60, 40};
        dc.FillSolidRect(&all, kGray);
        RECT square{10, 10, 20, 20};
        dc.FillSolidRect(&square, kRed);
    };
    ASSERT_TRUE(window.CreateTopLevel("copied", CRect(0, 0, 60, 40), WS_POPUP | WS_VISIBLE));
    // The window paints while messages are pumped. The copy below must wait for this, or it could
    // read the window before the red square is there.
    ASSERT_TRUE(PumpUntil([&] { return Picture(window.m_hWnd).Pixel(15, 15) == kRed; }));

    HDC screen = ::GetDC(window.m_hWnd);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 40);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, 60, 40, screen, 0, 0, SRCCOPY));
    platform::ImageData copy;
    ASSERT_TRUE(platform::ReadBitmapPixels(bitmap, copy));
    EXPECT_EQ(copy.Pixel(15, 15), kRed);
    EXPECT_EQ(copy.Pixel(40, 30), kGray);

    // The dot covers x 40..44 and y 25..29, an area that is gray in the window's own picture. It
    // is drawn into the memory bitmap alone and reaches the window with the blit back.
    RECT dot{40, 25, 45, 30};
    HBRUSH black = CreateSolidBrush(kBlack);
    FillRect(memory, &dot, black);
    DeleteObject(black);
    ASSERT_TRUE(BitBlt(screen, 0, 0, 60, 40, memory, 0, 0, SRCCOPY));
    // The first bitmap is selected again before the deletions, so that the memory context no
    // longer holds the bitmap being deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ::ReleaseDC(window.m_hWnd, screen);
    // The red and gray points show that the first copy carried the window's content into the
    // bitmap, the black one that the drawing came back with it.
    const platform::ImageData shown = Picture(window.m_hWnd);
    EXPECT_EQ(shown.Pixel(15, 15), kRed);
    EXPECT_EQ(shown.Pixel(42, 27), kBlack);
    EXPECT_EQ(shown.Pixel(50, 10), kGray);
}

TEST(GdiPixels, BitBltWithinOneBitmapScrolls)
{
    PixelCanvas canvas;
    SetPixel(canvas.dc(), 1, 1, kRed);
    // The target starts at x 2, so column 1 is read but not written: the red pixel appears at (3,
    // 1) and also stays at (1, 1).
    ASSERT_TRUE(BitBlt(canvas.dc(), 2, 0, 20, 10, canvas.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.Pixels().Pixel(3, 1), kRed);
    EXPECT_EQ(canvas.Pixels().Pixel(1, 1), kRed);
}

// A 1:1 copy puts every pixel where a model of the copy does: with a moved origin, a clip, a
// source reaching beyond its bitmap, and copies within one bitmap that overlap in each direction.
TEST(GdiPixels, BitBltPutsEveryPixelWhereTheCopyModelDoes)
{
    struct Case {
        const char* name;
        bool withinOne;  // source and target are the same bitmap
        int x, y, width, height, xSrc, ySrc;
        POINT origin;  // the target's viewport origin
        RECT clip;     // logical
    };
    // Larger than the canvas on all sides even after the origins used below, so intersecting the
    // clip with it cuts nothing off.
    constexpr RECT kAll{-100, -100, 100, 100};
    // In "origin moves part out" the logical target 3..12 × 4..11 becomes -3..6 × 29..36 on the
    // bitmap, so just seven pixels of the last row are written. In "source beyond its bitmap" the
    // source has 15 of the 20 columns and rows asked for, and the target is left as it was where
    // the others would go.
    const Case cases[] = {
        {"plain", false, 3, 4, 10, 8, 1, 2, {0, 0}, kAll},
        {"moved origin", false, 3, 4, 10, 8, 1, 2, {5, -2}, kAll},
        {"origin moves part out", false, 3, 4, 10, 8, 1, 2, {-6, 25}, kAll},
        {"clipped", false, 3, 4, 20, 20, 0, 0, {0, 0}, {6, 7, 15, 12}},
        {"source beyond its bitmap", false, 10, 5, 20, 20, 25, 15, {0, 0}, kAll},
        {"source before its bitmap", false, 10, 5, 20, 20, -5, -3, {0, 0}, kAll},
        {"one bitmap, down right", true, 3, 2, 20, 15, 0, 0, {0, 0}, kAll},
        {"one bitmap, up left", true, 0, 0, 20, 15, 3, 2, {0, 0}, kAll},
        {"one bitmap, down left", true, 0, 2, 20, 15, 3, 0, {0, 0}, kAll},
        {"one bitmap, up right", true, 3, 0, 20, 15, 0, 2, {0, 0}, kAll},
        {"one bitmap, one row down", true, 0, 1, 40, 29, 0, 0, {0, 0}, kAll},
        {"strip of one column", false, 7, 3, 1, 20, 2, 4, {0, 0}, kAll},
        {"strip of two columns, moved origin", false, 7, 3, 2, 20, 30, 4, {4, -3}, kAll},
        {"strip of two columns, source beyond its bitmap", false, 10, 5, 2, 30, 39, 10, {0, 0}, kAll},
        {"strip of eight columns, clipped", false, 0, 0, 8, 30, 5, 0, {0, 0}, {3, 5, 40, 20}},
        {"strip of nine columns", false, 30, 1, 9, 25, 0, 3, {0, 0}, kAll},
        {"one bitmap, strip of two columns", true, 5, 0, 2, 30, 6, 1, {0, 0}, kAll},
    };
    constexpr int kWidth = 40;
    constexpr int kHeight = 30;
    // Red depends on x and green on y, and both stay below 256, so no two pixels of a picture are
    // alike and a copy that is off by one shows up. The shift of 1 makes red differ between source
    // and target pictures as well: 6x against 6x + 1.
    const auto paint = [](HDC dc, int shift) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                SetPixel(dc, x, y, RGB(x * 6 + shift, y * 8, (x * 7 + y * 3 + shift) % 256));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelCanvas source(kWidth, kHeight);
        PixelCanvas other(kWidth, kHeight);
        paint(source.dc(), 0);
        paint(other.dc(), 1);
        // A reference, so that in the cases within one bitmap the blit reads and writes the same
        // context. `other` then takes no part.
        PixelCanvas& target = c.withinOne ? source : other;
        // Both pictures are kept before the blit. With overlapping areas the copy overwrites part
        // of its own source, and the model needs the pixels as they were.
        const platform::ImageData sourceBefore = source.Pixels();
        const platform::ImageData targetBefore = target.Pixels();
        // The origin is set after painting, since SetPixel also takes logical points, and before
        // the clip, whose rectangle is given in logical units and is moved by it.
        SetViewportOrgEx(target.dc(), c.origin.x, c.origin.y, nullptr);
        IntersectClipRect(target.dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        // When the source is the target's own context, the moved origin would apply to the source
        // point too; taking it off keeps xSrc and ySrc bitmap positions. The cases within one
        // bitmap listed here have origin (0, 0), so nothing is taken off for them.
        const int xSrc = c.xSrc - (c.withinOne ? c.origin.x : 0);
        const int ySrc = c.ySrc - (c.withinOne ? c.origin.y : 0);
        ASSERT_TRUE(BitBlt(target.dc(), c.x, c.y, c.width, c.height, source.dc(), xSrc, ySrc, SRCCOPY));
        const platform::ImageData after = target.Pixels();
        int wrong = 0;
        for (int dy = 0; dy < kHeight; ++dy) {
            for (int dx = 0; dx < kWidth; ++dx) {
                // The model works backwards from each target pixel: bitmap position to logical
                // point, then to source pixel. In "moved origin" pixel (8, 2) is logical (3, 4),
                // the blit's first corner, and so comes from source (1, 2).
                const int lx = dx - c.origin.x;
                const int ly = dy - c.origin.y;
                const int sx = c.xSrc + lx - c.x;
                const int sy = c.ySrc + ly - c.y;
                // A pixel changes when it lies in the blit's rectangle and in the clip and its
                // source pixel exists. Otherwise it must have kept its old colour, also where the
                // source reaches beyond its bitmap.
                const bool copied = lx >= c.x && lx < c.x + c.width && ly >= c.y && ly < c.y + c.height &&
                                    lx >= c.clip.left && lx < c.clip.right && ly >= c.clip.top && ly < c.clip.bottom &&
                                    sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
                const COLORREF expected = copied ? sourceBefore.Pixel(sx, sy) : targetBefore.Pixel(dx, dy);
                // Each wrong pixel is counted, but only the first three are reported, so that a
                // shifted copy does not print hundreds of lines. The check after the loops shows
                // the full count.
                if (after.Pixel(dx, dy) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "at (" << dx << ", " << dy << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A strip copied into a window's context made for it (as scrolling graphs copy their newest
// columns) lands where the model puts it, inside the clip the program selected: none, one
// rectangle or two, with a moved origin.
TEST(GdiPixels, AStripCopiedIntoAFreshWindowContextStaysInItsClip)
{
    using namespace uitest;
    constexpr int kWidth = 60;
    constexpr int kHeight = 40;
    struct Case {
        const char* name;
        int x, width;
        POINT origin;
        // Unlike the clip of the copy model test above, these rectangles are not moved by the
        // origin: they go into a region, and SelectClipRgn takes device units.
        std::vector<RECT> clip;  // device pixels; empty: none
    };
    // With two rectangles the strip x 20..22 is split: column 20 appears in rows 2..11, columns 21
    // and 22 in rows 20..37. With the moved origin the strip lands on x 15..23 from y 5, and the
    // clip ends it after row 24. At the right edge two of the four columns exist.
    const Case cases[] = {
        {"no clip", 20, 2, {0, 0}, {}},
        {"one rectangle", 20, 8, {0, 0}, {{22, 5, 40, 30}}},
        {"two rectangles", 20, 3, {0, 0}, {{0, 0, 21, 12}, {21, 20, 60, 40}}},
        {"moved origin, wide strip", 20, 9, {-5, 3}, {{0, 0, 50, 25}}},
        {"at the right edge", 58, 4, {0, 0}, {}},
    };
    LoopWatchdog watchdog;
    RecordingWnd window;
    window.fill = kGray;
    window.paint = [](CDC& dc) {
        RECT all{0, 0, kWidth, kHeight};
        dc.FillSolidRect(&all, kGray);
    };
    ASSERT_TRUE(window.CreateTopLevel("strips", CRect(0, 0, kWidth, kHeight), WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(PumpUntil([&] { return Picture(window.m_hWnd).Pixel(30, 20) == kGray; }));
    PixelCanvas source(kWidth, kHeight);
    // Red gives the column and green the row, with 4 × 59 = 236 and 6 × 39 = 234 as the largest
    // values, so each source pixel has its own colour.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            SetPixel(source.dc(), x, y, RGB(x * 4, y * 6, (x + y) % 7));
    const platform::ImageData sourcePixels = source.Pixels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is wiped to gray through a context of its own, which removes the strip of the
        // case before.
        HDC screen = ::GetDC(window.m_hWnd);
        RECT all{0, 0, kWidth, kHeight};
        HBRUSH gray = CreateSolidBrush(kGray);
        FillRect(screen, &all, gray);
        DeleteObject(gray);
        ::ReleaseDC(window.m_hWnd, screen);

        // The context for the blit is fetched anew after the wipe, so the BitBlt below is the
        // first drawing done through it, with clip and origin just set.
        screen = ::GetDC(window.m_hWnd);
        // Stays null when the case has no clip; then no region is selected and the context keeps
        // the clip it came with. The first rectangle becomes the region itself, and later ones are
        // united into it and deleted at once.
        HRGN region = nullptr;
        for (const RECT& r : c.clip) {
            HRGN part = CreateRectRgnIndirect(&r);
            if (region == nullptr) {
                region = part;
            } else {
                CombineRgn(region, region, part, RGN_OR);
                DeleteObject(part);
            }
        }
        if (region != nullptr)
            SelectClipRgn(screen, region);
        SetViewportOrgEx(screen, c.origin.x, c.origin.y, nullptr);
        // Target and source use the same logical x and y, so a pixel's logical position is also
        // its source position. The two rows left out at the top and at the bottom must stay gray.
        ASSERT_TRUE(BitBlt(screen, c.x, 2, c.width, kHeight - 4, source.dc(), c.x, 2, SRCCOPY));
        ::ReleaseDC(window.m_hWnd, screen);
        const platform::ImageData shown = Picture(window.m_hWnd);
        int wrong = 0;
        for (int dy = 0; dy < kHeight; ++dy) {
            for (int dx = 0; dx < kWidth; ++dx) {
                const int lx = dx - c.origin.x;
                const int ly = dy - c.origin.y;
                // The model tests the rectangles themselves and not the region, so a mistake in
                // combining or selecting the region cannot hide in the expected values.
                bool inClip = c.clip.empty();
                for (const RECT& r : c.clip)
                    inClip = inClip || (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom);
                const bool copied = inClip && lx >= c.x && lx < c.x + c.width && ly >= 2 && ly < kHeight - 2 &&
                                    lx < kWidth && ly < kHeight;
                const COLORREF expected = copied ? sourcePixels.Pixel(lx, ly) : kGray;
                if (shown.Pixel(dx, dy) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "at (" << dx << ", " << dy << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
        if (region != nullptr)
            DeleteObject(region);
    }
}

TEST(GdiPixels, ScrollDcMovesTheAreaAndReportsWhatItUncovered)
{
    PixelCanvas canvas;
    SetPixel(canvas.dc(), 10, 5, kRed);
    SetPixel(canvas.dc(), 35, 5, kRed);  // outside the scrolled area
    const RECT area{0, 0, 30, 20};
    RECT uncovered{};
    // ScrollDC writes into a region that exists already, so an empty one is made first to receive
    // the uncovered area.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // Moving 4 pixels left brings (10, 5) to (6, 5), and white from x 14 takes its place. Nothing
    // inside the area can supply the last four columns, so 26..29 are reported, in the rectangle
    // and in the region alike.
    ASSERT_TRUE(ScrollDC(canvas.dc(), -4, 0, &area, &area, region, &uncovered));
    const platform::ImageData pixels = canvas.Pixels();
    EXPECT_EQ(pixels.Pixel(6, 5), kRed);
    EXPECT_EQ(pixels.Pixel(10, 5), kWhite);
    EXPECT_EQ(pixels.Pixel(35, 5), kRed);
    EXPECT_EQ(CRect(uncovered), CRect(26, 0, 30, 20));
    RECT box{};
    GetRgnBox(region, &box);
    EXPECT_EQ(CRect(box), CRect(26, 0, 30, 20));
    DeleteObject(region);
}

// Every pixel of the scrolled area lands where it should, whichever way it moves (the rows are
// moved within the picture), and a clip region of the DC keeps what lies outside it.
TEST(GdiPixels, ScrollDcMovesEveryPixelEachWayAndKeepsTheClip)
{
    struct Case {
        int dx, dy;
        RECT clip;  // the DC's clip region; the whole canvas for none
    };
    const RECT whole{0, 0, 40, 30};
    // The first six cases move left, right, up, down and on two diagonals with the whole canvas as
    // clip. The last two cut the target: one to columns 0..14, the other to rows 5..11.
    const Case cases[] = {{-3, 0, whole}, {3, 0, whole},  {0, -2, whole},          {0, 2, whole},
                          {-2, 3, whole}, {4, -1, whole}, {-3, 0, {0, 0, 15, 30}}, {0, 2, {0, 5, 40, 12}}};
    // The area keeps a distance from all four sides of the canvas, so a scroll that writes past
    // any of its edges changes pixels that are checked.
    const RECT area{2, 1, 32, 21};
    for (const Case& c : cases) {
        PixelCanvas canvas;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                SetPixel(canvas.dc(), x, y, RGB(x * 6, y * 8, (x * 7 + y * 3) & 0xFF));
        const platform::ImageData before = canvas.Pixels();
        HRGN clip = CreateRectRgnIndirect(&c.clip);
        SelectClipRgn(canvas.dc(), clip);
        ASSERT_TRUE(ScrollDC(canvas.dc(), c.dx, c.dy, &area, &area, nullptr, nullptr));
        SelectClipRgn(canvas.dc(), nullptr);
        DeleteObject(clip);
        const platform::ImageData after = canvas.Pixels();
        int wrong = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                // The pixel that should have arrived here: with dx -3, x 5 gets its colour from x
                // 8.
                const CPoint from(x - c.dx, y - c.dy);
                // Both ends of the move must lie in the area, but only the target end in the
                // context's clip. With the clip 0..14 and dx -3, x 14 still receives x 17, which
                // is itself outside the clip.
                const bool moved =
                    PtInRect(&area, CPoint(x, y)) && PtInRect(&area, from) && PtInRect(&c.clip, CPoint(x, y));
                // The uncovered strip is not erased. With dx 3 the columns 2..4 have no source
                // inside the area and are expected to keep their old colours.
                const COLORREF expected = moved ? before.Pixel(from.x, from.y) : before.Pixel(x, y);
                if (after.Pixel(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "scroll (" << c.dx << ", " << c.dy << "): pixel (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(GdiDevice, DisplayColourDepthIsSettable)
{
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 32);
    // NUMCOLORS is -1 for a depth above 8 bits; at 8 bits it is 2 to the power of 8, the 256
    // expected below.
    EXPECT_EQ(GetDeviceCaps(nullptr, NUMCOLORS), -1);
    platform::SetScreenBitsPerPixel(8);
    PixelCanvas canvas;
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), NUMCOLORS), 256);
    // Zero brings back the depth of 32. The setting belongs to the program and not to the canvas,
    // so later tests would see 8 bits without this line. The checks before it are EXPECTs, which
    // do not leave the test early.
    platform::SetScreenBitsPerPixel(0);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), BITSPIXEL), 32);
}

// Where the text's ink lies (dark pixels) in a picture.
CRect InkBox(const platform::ImageData& pixels)
{
    // The box starts inside out, so the first dark pixel sets all four sides. A picture without
    // ink returns it unchanged, with right less than left, and IsRectEmpty then tells the caller.
    CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            // Red alone stands for brightness, which is enough for black text on white. The paler
            // pixels of smoothed glyph edges do not count as ink.
            if (GetRValue(pixels.Pixel(x, y)) < 128) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // One is added to keep right and bottom exclusive, so the result can be compared
                // directly with the rectangle given to DrawText.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
    }
    return box;
}

TEST(GdiText, DrawTextPlacesTheLineByItsAlignmentFlags)
{
    struct AlignCase {
        UINT format;
        const char* name;
        std::function<void(const CRect& ink, const CRect& box)> check;
    };
    // The box keeps 10 pixels of canvas around it, so text placed outside it would still be drawn
    // on the canvas and be found by InkBox.
    const CRect box(10, 10, 110, 50);
    const std::vector<AlignCase> cases = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, "left top",
         [](const CRect& ink, const CRect& b) {
             // The limits leave room for what belongs to the line but holds no ink: the small gap
             // beside a letter, and the space above capitals or below the baseline.
             EXPECT_LE(ink.left - b.left, 2);
             EXPECT_LE(ink.top - b.top, 5);
         }},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, "right bottom",
         [](const CRect& ink, const CRect& b) {
             EXPECT_LE(b.right - ink.right, 2);
             EXPECT_LE(b.bottom - ink.bottom, 5);
             EXPECT_GE(b.bottom - ink.bottom, 0);
         }},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, "centred",
         [](const CRect& ink, const CRect& b) {
             EXPECT_NEAR(ink.CenterPoint().x, b.CenterPoint().x, 2);
             EXPECT_NEAR(ink.CenterPoint().y, b.CenterPoint().y, 3);
         }},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelCanvas canvas(120, 60);
        SelectObject(canvas.dc(), GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(canvas.dc(), TRANSPARENT);
        // DrawText takes a rectangle it may change, so it gets a copy and the checks compare with
        // the untouched box.
        CRect rect = box;
        DrawText(canvas.dc(), "MW", -1, &rect, c.format);
        const CRect ink = InkBox(canvas.Pixels());
        // Without ink the box is inside out, and some of the distance checks would pass on its
        // extreme values, so the test stops here.
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_TRUE(CRect(box).PtInRect(ink.TopLeft()));
        c.check(ink, box);
    }
}

TEST(GdiText, MeasuringAgreesWithDrawing)
{
    PixelCanvas canvas(200, 100);
    HDC dc = canvas.dc();
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32(dc, "Hello world", 11, &extent));
    TEXTMETRIC metrics{};
    ASSERT_TRUE(GetTextMetrics(dc, &metrics));
    EXPECT_EQ(extent.cy, metrics.tmHeight);

    CRect single(0, 0, 1000, 0);
    // With DT_CALCRECT nothing is drawn: the call sets the rectangle to the text's size and
    // returns the height. The width of 1000 given before is replaced by the measured one.
    EXPECT_EQ(DrawText(dc, "Hello world", -1, &single, DT_SINGLELINE | DT_CALCRECT), metrics.tmHeight);
    EXPECT_EQ(single.Width(), extent.cx);

    // Word wrapping into a box narrower than the text gives more lines, each a line high.
    CRect wrapped(0, 0, extent.cx / 2 + 4, 0);
    // The box is a little wider than half the text, enough for one of the two words but not for
    // both, so the break at the space gives two lines.
    const int height = DrawText(dc, "Hello world", -1, &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 2 * metrics.tmHeight);
    EXPECT_EQ(wrapped.Height(), height);

    // A word wider than the box stays whole on its line, or breaks where the box ends with
    // DT_EDITCONTROL (lines as an edit control makes them).
    const char* word = "Einstellungsverwaltung";
    CRect whole(0, 0, 40, 0);
    // One line high, because DT_WORDBREAK breaks between words and this text has no space. The
    // rectangle is widened past 40 to hold the word.
    EXPECT_EQ(DrawText(dc, word, -1, &whole, DT_WORDBREAK | DT_CALCRECT), metrics.tmHeight);
    EXPECT_GT(whole.Width(), 40);
    CRect broken(0, 0, 40, 0);
    // Here the word is cut wherever the 40 pixels are used up, so the width stays and the height
    // grows to at least three lines.
    EXPECT_GE(DrawText(dc, word, -1, &broken, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), 3 * metrics.tmHeight);
    EXPECT_EQ(broken.Width(), 40);

    // An ellipsis keeps a long line inside its box.
    PixelCanvas narrow(60, 20);
    SelectObject(narrow.dc(), GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(narrow.dc(), TRANSPARENT);
    CRect box(0, 0, 40, 20);
    // The canvas is 20 pixels wider than the box and DT_NOCLIP lets text run past it, so ink
    // beyond x 40 would show. It is thus the shortened text, not clipping, that keeps the ink
    // inside.
    DrawText(narrow.dc(), "A rather long caption", -1, &box, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_LE(InkBox(narrow.Pixels()).right, 40);
}

TEST(GdiText, FontHeightsFollowLogfontRules)
{
    PixelCanvas canvas;
    struct HeightCase {
        LONG lfHeight;
        const char* rule;
    };
    for (const HeightCase& c :
         {HeightCase{-11, "character height"}, HeightCase{16, "cell height"}, HeightCase{-20, "character height"}}) {
        SCOPED_TRACE(c.rule);
        LOGFONT log{};
        log.lfHeight = c.lfHeight;
        std::strcpy(log.lfFaceName, "Tahoma");
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&log));
        CDC* dc = CDC::FromHandle(canvas.dc());
        CFont* old = dc->SelectObject(&font);
        TEXTMETRIC metrics{};
        dc->GetTextMetrics(&metrics);
        // The earlier font is selected again before `font` is destroyed at the end of the loop's
        // pass, so the context is not left holding a font about to be deleted.
        dc->SelectObject(old);
        // A positive lfHeight asks for the whole cell, tmHeight, and the font chosen may be up to
        // 2 pixels lower. A negative one asks for the character height, which is the cell without
        // its internal leading, and must match exactly: -11 gives 11.
        if (c.lfHeight > 0) {
            EXPECT_LE(metrics.tmHeight, c.lfHeight);
            EXPECT_GE(metrics.tmHeight, c.lfHeight - 2);
        } else {
            EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, -c.lfHeight);
        }
    }
    CFont point;
    // The size is in tenths of a point, so 80 means 8 points. 8 × 96 / 72 is 10.67, rounded to 11,
    // and the minus sign marks a character height.
    ASSERT_TRUE(point.CreatePointFont(80, "MS Shell Dlg"));
    LOGFONT log{};
    point.GetLogFont(&log);
    EXPECT_EQ(log.lfHeight, -11);  // 8 points at 96 dpi
}

TEST(GdiText, BoldFontIsWiderThanNormal)
{
    PixelCanvas canvas;
    LOGFONT log{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log);
    CFont normal;
    normal.CreateFontIndirect(&log);
    // Both fonts come from the same description and differ in weight alone, so a difference in
    // width comes from the bold face.
    log.lfWeight = FW_BOLD;
    CFont bold;
    bold.CreateFontIndirect(&log);
    CDC* dc = CDC::FromHandle(canvas.dc());
    dc->SelectObject(&normal);
    const CSize normalSize = dc->GetTextExtent("Property value", 14);
    dc->SelectObject(&bold);
    const CSize boldSize = dc->GetTextExtent("Property value", 14);
    // A stock font takes the place of `bold`, because both CFont objects are destroyed before the
    // canvas, which was declared first.
    dc->SelectStockObject(SYSTEM_FONT);
    EXPECT_GT(boldSize.cx, normalSize.cx);
    EXPECT_EQ(boldSize.cy, normalSize.cy);
}

TEST(GdiObjects, StockObjectsStayAndSelectedObjectsGoWhenReleased)
{
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));

    PixelCanvas canvas;
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    EXPECT_TRUE(DeleteObject(pen));                              // accepted ...
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));  // ... but still in use
    // The line is drawn after DeleteObject accepted the pen, which shows that a deleted but
    // selected pen still works for drawing and does not merely keep its handle.
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 3, 0);
    EXPECT_EQ(canvas.Pixels().Pixel(1, 0), kRed);
    SelectObject(canvas.dc(), old);
    EXPECT_EQ(GetObjectType(pen), 0u);  // gone once released
    // The handle is unknown by now, so a second delete fails.
    EXPECT_FALSE(DeleteObject(pen));
}

// A pen deleted while it is selected goes when the last context state holding it lets go: a
// window context released, a memory context deleted, a saved state restored away.
TEST(GdiObjects, ADeletedPenGoesWithTheLastStateHoldingIt)
{
    using namespace uitest;
    LoopWatchdog watchdog;
    RecordingWnd window;
    ASSERT_TRUE(window.CreateTopLevel("pens", CRect(0, 0, 40, 30), WS_POPUP | WS_VISIBLE));
    {
        HDC screen = ::GetDC(window.m_hWnd);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        // The pen selected before is not kept or put back: the release of the context alone must
        // let go of this one.
        SelectObject(screen, pen);
        EXPECT_TRUE(DeleteObject(pen));
        EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
        ::ReleaseDC(window.m_hWnd, screen);
        EXPECT_EQ(GetObjectType(pen), 0u) << "window context released";
    }
    {
        HDC memory = CreateCompatibleDC(nullptr);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        HBRUSH brush = CreateSolidBrush(kRed);
        // Pen and brush are both selected and deleted while in use, so deleting the context has to
        // let go of each kind of object it holds.
        SelectObject(memory, pen);
        SelectObject(memory, brush);
        EXPECT_TRUE(DeleteObject(pen));
        EXPECT_TRUE(DeleteObject(brush));
        DeleteDC(memory);
        EXPECT_EQ(GetObjectType(pen), 0u) << "memory context deleted";
        EXPECT_EQ(GetObjectType(brush), 0u) << "memory context deleted";
    }
    {
        PixelCanvas canvas;
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        const int saved = SaveDC(canvas.dc());
        // The current state goes back to the old pen, which leaves the state stored by SaveDC as
        // the last one holding the new pen.
        SelectObject(canvas.dc(), old);
        EXPECT_TRUE(DeleteObject(pen));
        EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN)) << "the saved state holds it";
        // Restoring makes the deleted pen the current one again, so the line below still comes out
        // red. It goes when another pen replaces it.
        RestoreDC(canvas.dc(), saved);
        MoveToEx(canvas.dc(), 0, 0, nullptr);
        LineTo(canvas.dc(), 3, 0);
        EXPECT_EQ(canvas.Pixels().Pixel(1, 0), kRed);
        SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
        EXPECT_EQ(GetObjectType(pen), 0u) << "restored, then replaced";
    }
    // Stock objects are selected into any number of contexts and stay.
    for (int i = 0; i < 3; ++i) {
        HDC screen = ::GetDC(window.m_hWnd);
        SelectObject(screen, GetStockObject(WHITE_PEN));
        ::ReleaseDC(window.m_hWnd, screen);
    }
    // Being selected and released again and again does not use up a stock object: the delete is
    // still refused and the type is still known.
    EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_PEN)), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
}

TEST(GdiObjects, BitmapsLiveInOneMemoryContextAtATime)
{
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(first, 4, 4);
    HGDIOBJ old = SelectObject(first, bitmap);
    ASSERT_NE(old, nullptr);
    // The bitmap is still selected in the first context, so the second refuses it and returns
    // null. Once the first has its old bitmap back, the same call succeeds.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    SelectObject(first, old);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmBitsPixel, 32);
    // The bitmap is still selected in the second context. Deleting both contexts first leaves it
    // free for the DeleteObject that follows.
    DeleteDC(second);
    DeleteDC(first);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiFrames, FrameControlCheckBoxShowsItsState)
{
    // Draws a check box in the given state on a fresh canvas and counts the dark pixels in its
    // middle. The count starts from white each time, so two states can be compared.
    auto darkPixels = [](UINT state) {
        PixelCanvas canvas;
        RECT box{5, 5, 19, 19};
        DrawFrameControl(canvas.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | state);
        int dark = 0;
        const platform::ImageData pixels = canvas.Pixels();
        // The box covers 5..18, and the 8 × 8 pixels looked at stay 3 pixels away from each side,
        // which keeps the frame's dark lines out of the count. An unchecked box thus gives 0 of
        // 64.
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                dark += GetRValue(pixels.Pixel(x, y)) < 64 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(darkPixels(0), 0);
    EXPECT_GT(darkPixels(DFCS_CHECKED), 10);
}

}  // namespace

// A pen that SelectObject handed back stays usable while many other pens come and go: drawing
// code selects it again after its inner steps made thousands of short-lived wrappers.
TEST(GdiWrappers, AWrapperOfALiveHandleOutlivesTheChurnOfOthers)
{
    HPEN live = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    // The wrapper is found through the handle and is not owned by the test, which neither creates
    // nor deletes it.
    CPen* kept = CPen::FromHandle(live);
    for (int i = 0; i < 10000; ++i) {
        HPEN passing = CreatePen(PS_SOLID, 1, RGB(i & 0xFF, 0, 0));
        ASSERT_NE(CPen::FromHandle(passing), nullptr);
        // The handle is deleted directly while its wrapper is left alone, so each pass leaves
        // behind a wrapper whose pen is gone.
        DeleteObject(passing);
    }
    EXPECT_EQ(kept->m_hObject, reinterpret_cast<HGDIOBJ>(live));
    // Beyond still holding the right handle, the wrapper must be the same object: a second lookup
    // gives back the pointer kept from before the loop.
    EXPECT_EQ(CPen::FromHandle(live), kept);
    DeleteObject(live);
}
