// The plane drawings of the balancing methods, drawn offscreen: the background square, the grey
// ring, the weights where their angles put them (clockwise or anticlockwise scale), two weights on
// one angle 20 degrees apart, the rotation arrow, the measured values with their amplitude bar
// and scale, the hatching of an inactive plane, and the screw holes (empty ones only up to 24).
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewBalancingView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightBalancingView.h"

#include "DrawnPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>

namespace PlaneViewTests {

using namespace Trimguide;

namespace {

using viewtest::Drawn;

constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kRing = RGB(192, 192, 192);
constexpr COLORREF kInk = RGB(0, 0x38, 0x68);
constexpr int kSide = 300;  // the plane's rectangle: s = 280, square at (10, 10), centre (150, 150)
constexpr double kPi = 3.14159265358979323846;

// The pixel at radius r and angle a (degrees clockwise from the top) around the centre.
COLORREF At(const platform::ImageData& image, double r, double a)
{
    const double radians = a * kPi / 180.0;
    return image.Pixel(150 + static_cast<int>(std::lround(r * std::sin(radians))),
                       150 - static_cast<int>(std::lround(r * std::cos(radians))));
}

platform::ImageData WeightPlane(int angle1, int angle2, int scaling, const CMeasuredValues* values = nullptr,
                                int state = 0)
{
    CWeightBalancingView view(scaling);
    view.m_ViewAngle1 = angle1;
    view.m_ViewAngle2 = angle2;
    return Drawn(kSide, kSide, [&](CDC& dc) { view.Paint(&dc, CRect(0, 0, kSide, kSide), values, true, state); });
}

TEST(WeightPlaneView, SquareRingAndWeightsByTheScale)
{
    struct Case {
        int scaling;
        double weight2At;  // clockwise from the top on the screen
    };
    for (const Case& c : {Case{0, 90}, Case{1, 270}}) {  // 90 degrees: right for cw, left for ccw
        const platform::ImageData image = WeightPlane(0, 90, c.scaling);
        EXPECT_EQ(image.Pixel(11, 11), kBackground);
        EXPECT_EQ(image.Pixel(5, 150), viewtest::kCanvas);  // outside the square
        EXPECT_EQ(At(image, 134, 2), kInk) << c.scaling;    // weight 1 at the top
        EXPECT_EQ(At(image, 134, c.weight2At + 2), kInk) << c.scaling;
        EXPECT_EQ(At(image, 122, c.weight2At + 180), kRing) << c.scaling;  // no weight opposite
        EXPECT_EQ(At(image, 122, 45), kRing) << c.scaling;
        EXPECT_EQ(At(image, 60, 45), kBackground) << c.scaling;  // inside the inner circle
    }
}

// Weights at slanted angles: the fill of each stays between its two radial edges.
TEST(WeightPlaneView, SlantedWeightsKeepTheirFillInside)
{
    const platform::ImageData image = WeightPlane(37, 203, 0);
    EXPECT_EQ(At(image, 134, 37 + 3), kInk);
    EXPECT_EQ(At(image, 134, 203 - 3), kInk);
    for (double free : {0.0, 60.0, 120.0, 180.0, 240.0, 300.0})
        EXPECT_EQ(At(image, 122, free), kRing) << free;
}

TEST(WeightPlaneView, TwoWeightsOnOneAngleStandTwentyDegreesApart)
{
    const platform::ImageData image = WeightPlane(40, 40, 0);
    EXPECT_EQ(At(image, 134, 50), kInk);  // 30..50 and 50..70 hold the two weights
    EXPECT_EQ(At(image, 134, 30), kInk);
    EXPECT_EQ(At(image, 134, 15), kRing);  // 20, 40 and 60 are the weights' black edges
    EXPECT_EQ(At(image, 134, 65), kRing);
}

TEST(WeightPlaneView, RotationArrowWithoutValuesAndTheValuesInstead)
{
    const platform::ImageData arrow = WeightPlane(0, 180, 0);
    EXPECT_EQ(At(arrow, 23, 90), kInk);  // the arc, radius 24 (3 pixels wide), open at the bottom
    EXPECT_EQ(At(arrow, 23, 0), kInk);
    EXPECT_EQ(At(arrow, 23, 180), kBackground);

    const CMeasuredValues values{12, 45, 12};
    const platform::ImageData shown = WeightPlane(0, 180, 0, &values);
    // d = 3s/8 = 105 around the centre; the amplitude bar's rectangle starts at (98, 138):
    // a bar of round(71 * 12 / 200) + 1 = 5 pixels from x 115, rows 146..153.
    EXPECT_EQ(shown.Pixel(117, 150), kInk);
    EXPECT_EQ(shown.Pixel(125, 150), kBackground);
    EXPECT_EQ(shown.Pixel(150, 126), kBackground);  // no arrow under the values
}

int CountColour(const platform::ImageData& image, const CRect& area, COLORREF colour)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += image.Pixel(x, y) == colour;
    return count;
}

TEST(WeightPlaneView, ValueColoursByState)
{
    const CMeasuredValues values{123, 45, 150};
    const CRect valueArea(98, 102, 200, 128);  // the value and unit fields above the bar
    struct Case {
        int state;
        bool colorize;
        COLORREF ink;
    };
    for (const Case& c : {Case{0, false, kInk}, Case{1, false, RGB(160, 160, 160)}, Case{3, false, kInk},
                          Case{3, true, RGB(206, 0, 0)}, Case{2, true, RGB(0, 104, 56)}}) {
        CWeightBalancingView view(0);
        view.m_Colorize = c.colorize;
        const platform::ImageData image =
            Drawn(kSide, kSide, [&](CDC& dc) { view.Paint(&dc, CRect(0, 0, kSide, kSide), &values, true, c.state); });
        EXPECT_GT(CountColour(image, valueArea, c.ink), 20) << c.state << " " << c.colorize;
    }
}

TEST(BalancingView, AmplitudeBarScales)
{
    struct Case {
        double amplitude;
        COLORREF high;  // (21, 5): only the tall bar of the 0..1000 scale reaches it
        COLORREF far;   // (60, 10): only the 0..200 scale's bar reaches it
    };
    for (const Case& c : {Case{200, viewtest::kCanvas, kInk}, Case{201, kInk, viewtest::kCanvas}}) {
        CWeightBalancingView view(0);
        const platform::ImageData image =
            Drawn(120, 36, [&](CDC& dc) { view.PaintAmplitudeBar(&dc, CRect(0, 0, 120, 36), c.amplitude); });
        EXPECT_EQ(image.Pixel(21, 5), c.high) << c.amplitude;
        EXPECT_EQ(image.Pixel(60, 10), c.far) << c.amplitude;
        EXPECT_EQ(image.Pixel(21, 10), kInk) << c.amplitude;
    }
}

TEST(BalancingView, InactiveHatchingFadesEveryOtherDiagonal)
{
    CWeightBalancingView view(0);
    view.m_ViewAngle1 = 0;
    view.m_ViewAngle2 = 180;
    const platform::ImageData image = Drawn(kSide, kSide, [&](CDC& dc) {
        view.Paint(&dc, CRect(0, 0, kSide, kSide), nullptr, true, 0);
        view.PaintInactive(&dc, CRect(0, 0, kSide, kSide));
    });
    EXPECT_EQ(image.Pixel(28, 150), kBackground);  // x - y even: on a hatch line
    EXPECT_EQ(image.Pixel(29, 150), kRing);
}

platform::ImageData ScrewPlane(int holes, std::vector<CScrew> screws)
{
    CScrewBalancingView view(100.0, holes, 0);
    view.m_ViewScrews = std::move(screws);
    return Drawn(kSide, kSide, [&](CDC& dc) { view.Paint(&dc, CRect(0, 0, kSide, kSide), nullptr, true, 0); });
}

TEST(ScrewPlaneView, OccupiedAndEmptyHoles)
{
    // Hole circle radius (105 + 139) / 2 = 122, hole diameter 22.
    const std::vector<CScrew> screws = {{1, 12.5, ""}, {4, 150, ""}};
    const platform::ImageData twelve = ScrewPlane(12, screws);
    EXPECT_EQ(At(twelve, 122, -4), kInk);             // hole 1 at the top, left of its number
    EXPECT_EQ(At(twelve, 122, 90 - 4), kInk);         // hole 4 at 90 degrees
    EXPECT_EQ(At(twelve, 122, 30 - 4), kBackground);  // hole 2: empty, drawn
    EXPECT_EQ(At(twelve, 134, 15), kRing);            // between the holes

    const platform::ImageData many = ScrewPlane(36, screws);
    EXPECT_EQ(At(many, 122, 10), kRing);  // hole 2 of 36: empty holes are not drawn
    EXPECT_EQ(At(many, 122, -4), kInk);
}

// 36 holes with two screws: of the 36 hole places on the circle only the two occupied ones,
// holes 1 and 20, show the screws' ink (an empty hole is drawn only up to 24 holes).
TEST(ScrewPlaneView, ThirtySixHolesWithTwoScrewsDrawTwoHoles)
{
    const platform::ImageData many = ScrewPlane(36, {{1, 12.5, ""}, {20, 8, ""}});
    std::vector<int> inked;
    for (int hole = 1; hole <= 36; ++hole) {
        const double centre = (hole - 1) * 10.0;
        bool ink = false;
        for (double a = centre - 4; a <= centre + 4 && !ink; a += 0.5)
            ink = At(many, 122, a) == kInk;
        if (ink)
            inked.push_back(hole);
    }
    EXPECT_EQ(inked, (std::vector<int>{1, 20}));
}

TEST(ScrewPlaneView, LabelsByNameOrWeight)
{
    CScrewBalancingView view(100.0, 12, 0);
    view.m_ViewScrews = {{1, 12.5, ""}, {2, 150, ""}, {3, 20, " M6 "}};
    EXPECT_EQ(std::string(view.GetWeightFromAngle(0).GetString()), "12.50g");
    EXPECT_EQ(std::string(view.GetWeightFromAngle(kPi / 6).GetString()), "150g");
    EXPECT_EQ(std::string(view.GetWeightFromAngle(kPi / 3).GetString()), "M6");
}

}  // namespace

}  // namespace PlaneViewTests
