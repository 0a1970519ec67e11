// A top-level window created without a place of its own (CW_USEDEFAULT) lies on the work area:
// 40 pixels from its top-left corner where it fits so, moved back where it would leave it, and at
// the work area's edge along an axis where it is larger than the work area (so its caption and
// menu stay visible). Without a size it is 640 x 480. On the panel's screen and on a 640 x 480
// screen (a child of this program on Qt's offscreen platform).
#include "UiTestSupport.h"

#include "platform/testing/ui/ScreenCase.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace DefaultWindowPlaceTests {

namespace {

struct PlaceCase {
    const char* what;
    int width;  // CW_USEDEFAULT: no size either
    int height;
    CRect expected;  // the window rectangle, screen pixels
};

// The window rectangle of a visible captioned window of the case's size without a place.
CRect PlacedRect(const PlaceCase& place)
{
    CWnd window;
    EXPECT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), place.what, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT,
                                CW_USEDEFAULT, place.width, place.height, nullptr, nullptr));
    uitest::Pump();
    CRect rect;
    window.GetWindowRect(&rect);
    window.DestroyWindow();
    return rect;
}

void ExpectPlaces(const std::vector<PlaceCase>& cases)
{
    for (const PlaceCase& place : cases)
        EXPECT_EQ(PlacedRect(place), place.expected) << place.what;
}

[[maybe_unused]] const bool g_SmallScreen =
    kvtest::ui::RegisterScreenCase("DefaultWindowPlaceChild", "OnASmallScreen", [] {
        RECT work{};
        ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
        ASSERT_EQ(CRect(work), CRect(0, 0, 640, 480));
        ExpectPlaces({
            {"fits", 200, 100, CRect(40, 40, 240, 140)},
            {"moved back to the right edge", 620, 300, CRect(20, 40, 640, 340)},
            {"moved back to the lower edge", 300, 470, CRect(40, 10, 340, 480)},
            {"wider and higher than the screen", 650, 500, CRect(0, 0, 650, 500)},
            {"higher than the screen", 300, 500, CRect(40, 0, 340, 500)},
            {"no size", CW_USEDEFAULT, CW_USEDEFAULT, CRect(0, 0, 640, 480)},
        });
    });

TEST(DefaultWindowPlace, OnThePanelScreen)
{
    ExpectPlaces({
        {"fits", 650, 500, CRect(40, 40, 690, 540)},
        {"no size", CW_USEDEFAULT, CW_USEDEFAULT, CRect(40, 40, 680, 520)},
        {"moved back to both edges", 1270, 1000, CRect(10, 24, 1280, 1024)},
        {"wider than the screen", 1300, 500, CRect(0, 40, 1300, 540)},
    });
}

TEST(DefaultWindowPlace, OnASmallScreen)
{
    EXPECT_TRUE(kvtest::ui::RunScreenCase("DefaultWindowPlaceChild", "OnASmallScreen", 640, 480));
}

}  // namespace

}  // namespace DefaultWindowPlaceTests
