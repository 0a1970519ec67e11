// The angle and screw displays drawn offscreen in a host window: where the wedges of a scale
// direction go and their colour, the angle texts of wide dials only, the fill staying inside
// each wedge in every direction, the screw holes with a screw and its weight, cleared screws,
// and the radius label's font running down at 45 degrees.
#include "vqdlm/m_zuv/trimpage/displays/AngleDisplay.h"
#include "vqdlm/m_zuv/trimpage/displays/ScrewDisplay.h"

#include "platform/testing/ui/HostWindow.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include "DisplaysTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <memory>
#include <numbers>

namespace displaytests {

using namespace Trimpage;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = 0x00FF00;

template <class Display>
platform::ImageData Picture(Display& display)
{
    display.Invalidate(TRUE);
    kvtest::ui::Pump();
    // With KV_PICTURE_DIR set, each picture is also written there for a look.
    if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
        static int count = 0;
        platform::RenderWindowToPng(&display, std::string(folder) + "/" + std::to_string(++count) +
                                                  (std::is_same_v<Display, CAngleDisplay> ? "angle" : "screw") +
                                                  ".png");
    }
    return kvtest::ui::Picture(display.GetSafeHwnd());
}

math::matrix<int> Angles(int a, int b)
{
    math::matrix<int> m(2, 1);
    m(0, 0) = a;
    m(1, 0) = b;
    return m;
}

// The pixel at `radius` from the dial's centre in the screen direction `degrees` (clockwise
// from the top).
COLORREF At(const platform::ImageData& image, int side, double radius, double degrees)
{
    const double t = degrees * std::numbers::pi / 180.0;
    const int cx = (side + 1) / 2;
    const int cy = side / 2;
    return image.Pixel(cx + static_cast<int>(std::lround(radius * std::sin(t))),
                       cy - static_cast<int>(std::lround(radius * std::cos(t))));
}

struct Dial {
    explicit Dial(int side) : side(side)
    {
        display = std::make_unique<CAngleDisplay>(0);
        EXPECT_TRUE(display->Create(CRect(0, 0, side, side), &host, 200));
    }
    kvtest::ui::CHostWindow host{"display host", 400, 400};
    int side;
    std::unique_ptr<CAngleDisplay> display;
};

TEST(AngleDisplay, WedgesFollowTheScaleDirectionAndTheActiveColour)
{
    struct Case {
        BYTE scale;
        BOOL active;
        double screenDegrees;  // where the wedge of 90 lies
        COLORREF ink;
    };
    for (const Case c : {Case{0, FALSE, 90, kBlack}, Case{1, FALSE, 270, kBlack}, Case{0, TRUE, 90, kGreen}}) {
        SCOPED_TRACE(testing::Message() << "scale " << int(c.scale) << " active " << c.active);
        Dial dial(240);
        dial.display->SetScaleDirection(c.scale);
        dial.display->SetAngles(Angles(90, 90));
        dial.display->SetActive(c.active);
        const platform::ImageData image = Picture(*dial.display);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        EXPECT_EQ(At(image, 240, 93, c.screenDegrees + 5), c.ink);
        EXPECT_EQ(At(image, 240, 93, c.screenDegrees - 5), c.ink);
        EXPECT_EQ(At(image, 240, 100, c.screenDegrees + 180), face);
        EXPECT_EQ(At(image, 240, 100, c.screenDegrees + 20), face);  // outside the 20-degree wedge
    }
}

TEST(AngleDisplay, FillsStayInsideTheirWedgesInEveryDirection)
{
    Dial dial(240);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int angle = 0; angle < 360; angle += 7) {
        dial.display->SetAngles(Angles(angle, angle));
        const platform::ImageData image = Picture(*dial.display);
        const double screen = angle;  // scale direction 0: clockwise on the screen
        EXPECT_EQ(At(image, 240, 93, screen + 5), kBlack) << angle;
        EXPECT_EQ(At(image, 240, 93, screen - 5), kBlack) << angle;
        EXPECT_EQ(At(image, 240, 100, screen + 25), face) << angle;
        EXPECT_EQ(At(image, 240, 100, screen - 25), face) << angle;
    }
}

TEST(AngleDisplay, OnlyDialsWiderThan197ShowTheAngleText)
{
    for (const int side : {197, 198}) {
        SCOPED_TRACE(side);
        Dial dial(side);
        dial.display->SetAngles(Angles(90, 90));
        const platform::ImageData image = Picture(*dial.display);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // The text goes in the face colour onto the black wedge: face pixels within the wedge's
        // ring sector (8 degrees either side of 3 o'clock, between the circles).
        const int cx = (side + 1) / 2;
        const int cy = side / 2;
        int light = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = cx; x < side; ++x) {
                const double r = std::hypot(x - cx, y - cy);
                const double off = std::fabs(std::atan2(y - cy, x - cx)) * 180.0 / std::numbers::pi;
                if (off < 8 && r > 3 * side / 8 + 3 && r < side / 2 - 4)
                    light += image.Pixel(x, y) == face ? 1 : 0;
            }
        }
        if (side == 197)
            EXPECT_EQ(light, 0);
        else
            EXPECT_GT(light, 0);
    }
}

struct Ring {
    Ring()
    {
        display = std::make_unique<CScrewDisplay>(0);
        EXPECT_TRUE(display->Create(CRect(0, 0, 240, 240), &host, 201));
        display->SetRadius(123);
    }
    kvtest::ui::CHostWindow host{"display host", 400, 400};
    std::unique_ptr<CScrewDisplay> display;
};

math::matrix<double> Column(double a, double b)
{
    math::matrix<double> m(2, 1);
    m(0, 0) = a;
    m(1, 0) = b;
    return m;
}

TEST(ScrewDisplay, AScrewFillsItsHoleAndWritesItsWeight)
{
    Ring ring;
    ring.display->SetScrews(Column(std::numbers::pi / 2, 0.0), Column(5.5, 0.0));
    const platform::ImageData image = Picture(*ring.display);
    // Ring radius (90 + 119) / 2 = 104; hole diameter (2 * 30 - 2) / 3 = 19.
    EXPECT_EQ(At(image, 240, 104, 90), 0xFF3030u);  // hole 4, at 3 o'clock
    EXPECT_NE(At(image, 240, 104, 180), 0xFF3030u);
    // Its weight below it (90 degrees is outside the side sectors): dark pixels under the hole.
    int ink = 0;
    for (int y = 120 + 12; y < 120 + 26; ++y)
        for (int x = 224 - 20; x < 224 + 20; ++x)
            ink += image.Pixel(x, y) == kBlack ? 1 : 0;
    EXPECT_GT(ink, 5);
    // A screw at the top (0 radians, hole 1) writes its weight to the right.
    ring.display->SetScrews(Column(0.0, std::numbers::pi / 2), Column(7.0, 0.0));
    const platform::ImageData top = Picture(*ring.display);
    EXPECT_EQ(At(top, 240, 104, 0), 0xFF3030u);
    int right = 0;
    for (int y = 16 - 5; y < 16 + 8; ++y)
        for (int x = 120 + 12; x < 120 + 30; ++x)
            right += top.Pixel(x, y) == kBlack ? 1 : 0;
    EXPECT_GT(right, 3);
    // After ClearScrews every hole shows its number again.
    ring.display->ClearScrews();
    const platform::ImageData cleared = Picture(*ring.display);
    EXPECT_NE(At(cleared, 240, 104, 0), 0xFF3030u);
    EXPECT_NE(At(cleared, 240, 104, 90), 0xFF3030u);
}

TEST(ScrewDisplay, AnAngleBetweenHolesIsNotDrawn)
{
    Ring ring;
    ring.display->SetScrews(Column(std::numbers::pi / 2 + 1e-5, 0.1), Column(5.0, 5.0));
    const platform::ImageData image = Picture(*ring.display);
    for (int degrees = 0; degrees < 360; degrees += 30)
        EXPECT_NE(At(image, 240, 104, degrees), 0xFF3030u) << degrees;
}

// The ink box of a text in a font of escapement `escapement` on a white memory picture.
CRect InkBox(int escapement)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(120, 120, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 120, 120, RGB(255, 255, 255));
    CFont font;
    font.CreateFont(12, 4, escapement, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(30, 30, CString("r = 123"));
    dc.SelectObject(oldFont);
    dc.SelectObject(old);
    platform::ImageData image;
    platform::ReadBitmapPixels(static_cast<HBITMAP>(bitmap), image);
    CRect box(1000, 1000, -1, -1);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.Pixel(x, y) != RGB(255, 255, 255)) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x);
                box.bottom = std::max<int>(box.bottom, y);
            }
    return box;
}

TEST(ScrewDisplay, TheRadiusFontRunsDownAt45Degrees)
{
    const CRect level = InkBox(0);
    const CRect slanted = InkBox(-450);
    ASSERT_GT(level.Width(), 0);
    ASSERT_GT(slanted.Width(), 0);
    EXPECT_LT(level.Height(), level.Width() / 2);
    // Down to the right: about as tall as wide, starting at the reference point.
    EXPECT_GT(slanted.Height(), slanted.Width() / 2);
    EXPECT_GE(slanted.top, 28);
}

}  // namespace

}  // namespace displaytests
