// Polygons and polylines on memory contexts, checked pixel by pixel: a single polygon (drawn
// straight by the paint engine) gives the same pixels as the same polygon among others in one
// PolyPolygon (drawn as one path), for pens, brushes, fill modes and a shifted origin; a square's
// outline and inside lie where Windows puts them; PolyPolyline draws what a Polyline per
// polyline draws.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using uitest::kBlue;
using uitest::kGreen;
using uitest::kRed;
using uitest::kWhite;

namespace polygontests {

// Side of each square canvas in pixels. The pixel vectors below hold kSize rows of kSize colours,
// so index i stands for x = i % kSize and y = i / kSize: 650 is the pixel at 10,10.
constexpr int kSize = 64;

// One row of the table below, filled by position, so the order of the fields matters. The negative
// markers cannot clash with real values, because the PS_* and HS_* constants start at 0.
struct PolygonCase {
    const char* name;
    std::vector<POINT> points;
    int penStyle;  // -1: the null pen
    int penWidth;
    int brushHatch;  // -1: solid, -2: the null brush, else HS_*
    int bkMode;
    int fillMode;
    POINT origin;  // the viewport origin
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of PolygonCase.
void PrintTo(const PolygonCase& c, std::ostream* out)
{
    *out << c.name;
}

// A 2000-sample-like band: the upper points to the right, the lower ones back.
std::vector<POINT> Band()
{
    std::vector<POINT> upper;
    std::vector<POINT> lower;
    for (int x = 2; x < 60; ++x) {
        upper.push_back(POINT{x, 8 + (x * 7) % 11});
        lower.push_back(POINT{x, 40 + (x * 5) % 13});
    }
    // The lower points go in reversed, from x = 59 back to 2, so the closed ring of 116 points
    // does not cross itself. In file order the edge from the last upper point would run back
    // across the whole band.
    upper.insert(upper.end(), lower.rbegin(), lower.rend());
    return upper;
}

// The edges cross each other and go round the centre twice. ALTERNATE therefore leaves the centre
// unfilled while WINDING fills it, which is what makes the two star cases differ.
const std::vector<POINT> kStar = {{32, 2}, {44, 60}, {2, 22}, {62, 22}, {20, 60}};
const std::vector<POINT> kTriangle = {{3, 5}, {59, 17}, {21, 58}};

// The names end up in the test names, so they must stay distinct even after punctuation has become
// underscores. The shifted case moves the band's first point 2,11 to -3,14, so it also covers
// clipping at the left edge.
const PolygonCase kCases[] = {
    {"solid pen, solid brush", kTriangle, PS_SOLID, 1, -1, OPAQUE, ALTERNATE, {0, 0}},
    {"band", Band(), PS_SOLID, 1, -1, TRANSPARENT, ALTERNATE, {0, 0}},
    {"star, alternate", kStar, PS_SOLID, 1, -1, OPAQUE, ALTERNATE, {0, 0}},
    {"star, winding", kStar, PS_SOLID, 1, -1, OPAQUE, WINDING, {0, 0}},
    {"wide pen", kStar, PS_SOLID, 4, -1, OPAQUE, ALTERNATE, {0, 0}},
    {"dashed pen, opaque", kTriangle, PS_DASH, 1, -1, OPAQUE, ALTERNATE, {0, 0}},
    {"null pen", kStar, -1, 1, -1, OPAQUE, ALTERNATE, {0, 0}},
    {"null brush", kStar, PS_SOLID, 1, -2, OPAQUE, ALTERNATE, {0, 0}},
    {"hatch, opaque", kTriangle, PS_SOLID, 1, HS_DIAGCROSS, OPAQUE, ALTERNATE, {0, 0}},
    {"hatch, transparent", kTriangle, PS_SOLID, 1, HS_FDIAGONAL, TRANSPARENT, ALTERNATE, {0, 0}},
    {"shifted origin", Band(), PS_SOLID, 1, -1, OPAQUE, ALTERNATE, {-5, 3}},
    {"two points", {{4, 4}, {50, 30}}, PS_SOLID, 1, -1, OPAQUE, ALTERNATE, {0, 0}},
};

// A canvas with the case's pen, brush and modes selected.
class PolygonCanvas : public MemoryCanvas {
public:
    explicit PolygonCanvas(const PolygonCase& c) : MemoryCanvas(kSize, kSize)
    {
        // A null handle here means that a stock object is selected instead; the destructor relies
        // on this to delete just what was created.
        m_pen = c.penStyle < 0 ? nullptr : CreatePen(c.penStyle, c.penWidth, kBlue);
        m_brush = c.brushHatch == -1 ? CreateSolidBrush(kGreen)
                                     : (c.brushHatch == -2 ? nullptr : CreateHatchBrush(c.brushHatch, kGreen));
        m_oldPen = m_pen ? SelectObject(dc(), m_pen) : SelectObject(dc(), GetStockObject(NULL_PEN));
        m_oldBrush = m_brush ? SelectObject(dc(), m_brush) : SelectObject(dc(), GetStockObject(NULL_BRUSH));
        // Red shows up in the gaps of a dashed pen or hatch brush when the mode is OPAQUE, so a
        // wrongly handled background changes pixels.
        SetBkColor(dc(), kRed);
        SetBkMode(dc(), c.bkMode);
        SetPolyFillMode(dc(), c.fillMode);
        SetViewportOrgEx(dc(), c.origin.x, c.origin.y, nullptr);
    }
    ~PolygonCanvas()
    {
        // The old objects go back in first, because a pen or brush must not be deleted while it is
        // selected. The base class is destroyed after this body, so the context is still there.
        SelectObject(dc(), m_oldPen);
        SelectObject(dc(), m_oldBrush);
        if (m_pen)
            DeleteObject(m_pen);
        if (m_brush)
            DeleteObject(m_brush);
    }
    std::vector<COLORREF> Pixels() const
    {
        // GetPixel takes logical coordinates, so a shifted origin would read the wrong pixels,
        // some outside the bitmap. The origin stays at zero afterwards: finish drawing before
        // calling this.
        SetViewportOrgEx(dc(), 0, 0, nullptr);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(GetPixel(dc(), x, y));
        return pixels;
    }

private:
    HPEN m_pen;
    HBRUSH m_brush;
    HGDIOBJ m_oldPen;
    HGDIOBJ m_oldBrush;
};

class OnePolygonTest : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(OnePolygonTest, GivesThePixelsOfThePathOfSeveral)
{
    const PolygonCase& c = GetParam();
    PolygonCanvas single(c);
    ASSERT_TRUE(Polygon(single.dc(), c.points.data(), static_cast<int>(c.points.size())));
    // The same polygon and a second one far outside the bitmap, drawn as one path.
    std::vector<POINT> both = c.points;
    // Far enough out that no case's origin brings it into view, and clear of the first polygon, so
    // it cannot alter the fill there.
    const std::vector<POINT> away = {{1000, 1000}, {1010, 1000}, {1005, 1010}};
    both.insert(both.end(), away.begin(), away.end());
    const INT counts[2] = {static_cast<INT>(c.points.size()), 3};
    PolygonCanvas several(c);
    ASSERT_TRUE(PolyPolygon(several.dc(), both.data(), counts, 2));
    const std::vector<COLORREF> expected = several.Pixels();
    const std::vector<COLORREF> drawn = single.Pixels();
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        // The count goes up for each differing pixel, but just the first five are reported, to
        // keep a failure readable.
        if (drawn[i] != expected[i] && ++differing <= 5)
            ADD_FAILURE() << "at " << i % kSize << "," << i / kSize;
    }
    EXPECT_EQ(differing, 0);
    // Two blank canvases would also compare equal; this rules that out.
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), kWhite), static_cast<long>(drawn.size())) << "nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(Shapes, OnePolygonTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PolygonCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here:
                             // "star, winding" becomes "star__winding".
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// A one-pixel pen is centred on the edges, so the right and bottom edges at 30 are blue too, the
// brush covers 11 to 29, and 9 and 31 stay white.
TEST(OnePolygon, SquareHasItsOutlineOnTheCornersAndItsBrushInside)
{
    const PolygonCase c{"square", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, PS_SOLID, 1, -1, OPAQUE, ALTERNATE, {0, 0}};
    PolygonCanvas canvas(c);
    ASSERT_TRUE(Polygon(canvas.dc(), c.points.data(), 4));
    const Expect expected[] = {{10, 10, kBlue},  {30, 10, kBlue}, {30, 30, kBlue},  {10, 30, kBlue},
                               {20, 10, kBlue},  {10, 20, kBlue}, {20, 20, kGreen}, {11, 11, kGreen},
                               {29, 29, kGreen}, {9, 9, kWhite},  {31, 20, kWhite}, {20, 31, kWhite}};
    for (const Expect& e : expected)
        EXPECT_EQ(GetPixel(canvas.dc(), e.x, e.y), e.color) << "at " << e.x << "," << e.y;
    EXPECT_FALSE(Polygon(canvas.dc(), c.points.data(), 1)) << "one point is no polygon";
}

struct PolylineCase {
    const char* name;
    int penStyle;
    int penWidth;
    // With R2_XORPEN a pixel crossed twice returns to its former colour, so that case reveals any
    // difference in how often overlapping lines touch a pixel.
    int rop2;
    bool clipped;  // a clip region of two rectangles
};

void PrintTo(const PolylineCase& c, std::ostream* out)
{
    *out << c.name;
}

const PolylineCase kPolylineCases[] = {
    {"solid", PS_SOLID, 1, R2_COPYPEN, false},  {"wide", PS_SOLID, 3, R2_COPYPEN, false},
    {"dashed", PS_DOT, 1, R2_COPYPEN, false},   {"xor", PS_SOLID, 1, R2_XORPEN, false},
    {"clipped", PS_SOLID, 1, R2_COPYPEN, true},
};

// A canvas with the case's pen, raster mode and clip.
class PolylineCanvas : public MemoryCanvas {
public:
    explicit PolylineCanvas(const PolylineCase& c) : MemoryCanvas(kSize, kSize)
    {
        m_pen = CreatePen(c.penStyle, c.penWidth, kBlue);
        m_oldPen = SelectObject(dc(), m_pen);
        SetROP2(dc(), c.rop2);
        if (c.clipped) {
            HRGN left = CreateRectRgn(0, 0, 30, 40);
            HRGN right = CreateRectRgn(34, 10, 64, 64);
            // The union leaves columns 30 to 33 empty, as right and bottom edges are exclusive, so
            // lines get cut in the middle as well as at the corners.
            CombineRgn(left, left, right, RGN_OR);
            SelectClipRgn(dc(), left);
            // SelectClipRgn works on a copy, so both regions can be deleted at once.
            DeleteObject(left);
            DeleteObject(right);
        }
    }
    ~PolylineCanvas()
    {
        SelectObject(dc(), m_oldPen);
        DeleteObject(m_pen);
    }
    std::vector<COLORREF> Pixels() const
    {
        // GetPixel returns CLR_INVALID outside the clip region. Lifting the clip lets the
        // comparison see anything drawn where it should not be. Later drawing would be unclipped,
        // so read the pixels last.
        SelectClipRgn(dc(), nullptr);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(GetPixel(dc(), x, y));
        return pixels;
    }

private:
    HPEN m_pen;
    HGDIOBJ m_oldPen;
};

class PolyPolylineTest : public ::testing::TestWithParam<PolylineCase> {};

TEST_P(PolyPolylineTest, DrawsWhatAPolylineForEachDraws)
{
    // Columns from top to bottom and back, a zigzag, and lines that cross and overlap them.
    std::vector<POINT> points;
    std::vector<DWORD> counts;
    // Fifteen separate two-point lines; the first runs from 3,8 to 3,50.
    for (int x = 3; x < 60; x += 4) {
        points.push_back(POINT{x, 5 + x % 7});
        points.push_back(POINT{x, x % 2 ? 50 : 5});
        counts.push_back(2);
    }
    for (int x = 0; x < 64; x += 6)
        points.push_back(POINT{x, 20 + (x * 13) % 30});
    // Must match the loop above, which adds points at x = 0, 6, ... 60. The counts have to add up
    // to the number of points, here 30 + 11 + 4 = 45.
    counts.push_back(11);
    points.insert(points.end(), {{62, 2}, {1, 61}, {1, 30}, {62, 30}});
    counts.push_back(4);
    PolylineCanvas apart(GetParam());
    // Index of the current polyline's first point; the points lie end to end, with just the counts
    // to separate them.
    size_t first = 0;
    for (const DWORD n : counts) {
        ASSERT_TRUE(Polyline(apart.dc(), &points[first], static_cast<int>(n)));
        first += n;
    }
    PolylineCanvas together(GetParam());
    ASSERT_TRUE(PolyPolyline(together.dc(), points.data(), counts.data(), static_cast<DWORD>(counts.size())));
    const std::vector<COLORREF> expected = apart.Pixels();
    const std::vector<COLORREF> drawn = together.Pixels();
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != expected[i] && ++differing <= 5)
            ADD_FAILURE() << "at " << i % kSize << "," << i / kSize;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), kWhite), static_cast<long>(drawn.size())) << "nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(Pens, PolyPolylineTest, ::testing::ValuesIn(kPolylineCases),
                         [](const ::testing::TestParamInfo<PolylineCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PolyPolyline, RefusesAPolylineOfFewerThanTwoPoints)
{
    // The first case is the plain solid pen without a clip, so anything drawn at 1,1 would show as
    // blue.
    PolylineCanvas canvas(kPolylineCases[0]);
    const POINT points[] = {{1, 1}, {20, 20}, {30, 5}};
    // The second polyline has a single point, which makes the whole call fail, including the valid
    // first line. A count of zero polylines is refused as well.
    const DWORD counts[] = {2, 1};
    EXPECT_FALSE(PolyPolyline(canvas.dc(), points, counts, 2));
    EXPECT_FALSE(PolyPolyline(canvas.dc(), points, counts, 0));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), kWhite) << "nothing of the valid one drawn";
}

}  // namespace polygontests
