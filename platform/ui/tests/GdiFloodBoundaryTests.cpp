// Border-colour flood fills inside outlines drawn with the context's own pens: a closed
// polygon, a sector bounded by two lines and an arc, and a ring sector bounded by two lines and
// two circles (as a dial draws its wedges), at every whole-degree direction, with 1- and
// 2-pixel pens (the dial with the 2-pixel pen it is drawn with: a 1-pixel LineTo leaves out its
// end pixel on the rim, as on Windows). The fill must stay inside the outline: no filled pixel lies outside the shape
// grown by the pen width.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"

#include "platform/ui/DcDib.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

using uitest::kBlack;
using uitest::kGreen;

namespace {

constexpr int kSize = 201;
constexpr int kCentre = 100;
constexpr double kPi = std::numbers::pi;

// A white kSize × kSize memory context with a pen of the given width and colour, no brush.
class Sheet : public MemoryCanvas {
public:
    Sheet(int penWidth, COLORREF penColor) : MemoryCanvas(kSize, kSize)
    {
        m_pen = CreatePen(PS_SOLID, penWidth, penColor);
        m_oldPen = SelectObject(dc(), m_pen);
        m_oldBrush = SelectObject(dc(), GetStockObject(NULL_BRUSH));
    }
    ~Sheet()
    {
        SelectObject(dc(), m_oldBrush);
        SelectObject(dc(), m_oldPen);
        DeleteObject(m_pen);
    }

    // Fills from (x, y) to the border colour with a solid brush of `fill`.
    BOOL Fill(int x, int y, COLORREF border, COLORREF fill) const
    {
        HBRUSH brush = CreateSolidBrush(fill);
        HGDIOBJ old = SelectObject(dc(), brush);
        const BOOL done = FloodFill(dc(), x, y, border);
        SelectObject(dc(), old);
        DeleteObject(brush);
        return done;
    }

    // Reads every pixel, row by row from the top, as blue, green, red and a spare byte into
    // `bits` (kept by the caller across fills: a GetPixel per pixel, or a fresh buffer per fill,
    // would make the 360 directions of a shape cost seconds).
    bool ReadPixels(std::vector<BYTE>& bits) const
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kSize;
        info.bmiHeader.biHeight = -kSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bits.resize(static_cast<size_t>(kSize) * kSize * 4);
        return GetDIBits(dc(), bitmap(), 0, kSize, bits.data(), &info, DIB_RGB_COLORS) == kSize;
    }

private:
    HPEN m_pen;
    HGDIOBJ m_oldPen;
    HGDIOBJ m_oldBrush;
};

// A point at `degrees` (counter-clockwise from 3 o'clock, y down) and `radius` from the centre.
POINT Polar(double degrees, double radius)
{
    const double t = degrees * kPi / 180.0;
    return POINT{kCentre + static_cast<int>(std::lround(radius * std::cos(t))),
                 kCentre - static_cast<int>(std::lround(radius * std::sin(t)))};
}

// The angle distance in degrees between the pixel and the direction, 0..180.
double AngleOff(int x, int y, double degrees)
{
    const double a = std::atan2(kCentre - y, x - kCentre) * 180.0 / kPi;
    double d = std::fmod(std::fabs(a - degrees), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct Shape {
    std::string name;
    // Draws the outline around direction `degrees`; gives the fill point.
    std::function<POINT(HDC, double)> draw;
    // True when a pixel may be filled: inside the shape grown by a margin.
    std::function<bool(int, int, double)> inside;
    std::vector<int> penWidths;
};

void PrintTo(const Shape& s, std::ostream* os)
{
    *os << s.name;
}

double Radius(int x, int y)
{
    return std::hypot(x - kCentre, y - kCentre);
}

const Shape kShapes[] = {
    {"ClosedTriangle",
     [](HDC dc, double degrees) {
         const POINT corners[] = {POINT{kCentre, kCentre}, Polar(degrees - 20, 95), Polar(degrees + 20, 95)};
         Polygon(dc, corners, 3);
         return Polar(degrees, 60);
     },
     [](int x, int y, double degrees) { return Radius(x, y) <= 97 && AngleOff(x, y, degrees) <= 24; },
     {1, 2}},
    {"LineToTriangle",
     [](HDC dc, double degrees) {
         const POINT left = Polar(degrees - 20, 95);
         const POINT right = Polar(degrees + 20, 95);
         MoveToEx(dc, kCentre, kCentre, nullptr);
         LineTo(dc, left.x, left.y);
         LineTo(dc, right.x, right.y);
         LineTo(dc, kCentre, kCentre);
         return Polar(degrees, 60);
     },
     [](int x, int y, double degrees) { return Radius(x, y) <= 97 && AngleOff(x, y, degrees) <= 24; },
     {1, 2}},
    {"LinesAndArcSector",
     [](HDC dc, double degrees) {
         const POINT from = Polar(degrees - 15, 90);
         const POINT to = Polar(degrees + 15, 90);
         MoveToEx(dc, kCentre, kCentre, nullptr);
         LineTo(dc, from.x, from.y);
         MoveToEx(dc, kCentre, kCentre, nullptr);
         LineTo(dc, to.x, to.y);
         Arc(dc, kCentre - 90, kCentre - 90, kCentre + 91, kCentre + 91, from.x, from.y, to.x, to.y);
         return Polar(degrees, 60);
     },
     [](int x, int y, double degrees) { return Radius(x, y) <= 93 && AngleOff(x, y, degrees) <= 19; },
     {1, 2}},
    {"DialWedgeBetweenTwoCircles",
     [](HDC dc, double degrees) {
         Ellipse(dc, kCentre - 75, kCentre - 75, kCentre + 76, kCentre + 76);
         Ellipse(dc, kCentre - 99, kCentre - 99, kCentre + 100, kCentre + 100);
         for (const double side : {degrees - 10, degrees + 10}) {
             const POINT rim = Polar(side, 99);
             MoveToEx(dc, kCentre, kCentre, nullptr);
             LineTo(dc, rim.x, rim.y);
         }
         return Polar(degrees, 88);
     },
     [](int x, int y, double degrees) {
         return Radius(x, y) >= 72 && Radius(x, y) <= 101 && AngleOff(x, y, degrees) <= 13;
     },
     {2}},
};

class FloodBoundaryTest : public ::testing::TestWithParam<Shape> {};

TEST_P(FloodBoundaryTest, FillStaysInsideOutlinesInEveryDirection)
{
    const Shape& shape = GetParam();
    std::vector<BYTE> bits;
    for (const int width : shape.penWidths) {
        for (int degrees = 0; degrees < 360; ++degrees) {
            Sheet sheet(width, kBlack);
            const POINT seed = shape.draw(sheet.dc(), degrees);
            ASSERT_TRUE(sheet.Fill(seed.x, seed.y, kBlack, kGreen)) << "pen " << width << ", " << degrees << "°";
            ASSERT_TRUE(sheet.ReadPixels(bits));
            const BYTE* pixel = bits.data();
            int leaks = 0;
            for (int y = 0; y < kSize && leaks == 0; ++y)
                for (int x = 0; x < kSize && leaks == 0; ++x, pixel += 4)
                    if (RGB(pixel[2], pixel[1], pixel[0]) == kGreen && !shape.inside(x, y, degrees)) {
                        ADD_FAILURE() << "pen " << width << ", " << degrees << "°: filled " << x << "," << y;
                        ++leaks;
                    }
            if (leaks)
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FloodBoundaryTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return info.param.name; });

}  // namespace
