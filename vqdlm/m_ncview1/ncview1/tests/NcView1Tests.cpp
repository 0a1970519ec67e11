// The OPC data page: loaded by the control's page test host for its frame, and its window driven
// directly with the values its OPC items hand on: the silver band, the green drive-load bar and
// the frame lines at their pixels, the rotation indicator by the speed's sign, "ERROR" on a
// failure until the next value, and an offline module leaving everything as it is.
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_ncview1/ncview1/OPCWindow.h"
#include "vqdlm/testing/PageTestHost.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("ncview1_tests");

constexpr int kWidth = 290;
constexpr int kHeight = 175;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kActive = RGB(255, 128, 0);
constexpr COLORREF kShadow = RGB(113, 111, 100);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kGreen = RGB(0, 255, 0);

using Field = COPCWindow::Field;

// The page window of the static twin on a top-level window of its own.
class OpcDataPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_top.CreateEx(0, AfxRegisterWndClass(0), "screen", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                   nullptr));
        ASSERT_TRUE(m_page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_top, 1));
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        m_top.DestroyWindow();
    }
    platform::ImageData Picture()
    {
        kvtest::ui::Pump();
        return kvtest::ui::Picture(m_page.m_hWnd);
    }

    CWnd m_top;
    COPCWindow m_page;
};

TEST_F(OpcDataPage, DrawsTheSilverBandTheEmptyBarAndTheFrameLines)
{
    const platform::ImageData picture = Picture();
    ASSERT_EQ(picture.width, kWidth);
    // The silver band 15..244 x 10..33, left of the spindle name's label and right of it.
    for (const POINT p : {POINT{16, 11}, POINT{60, 12}, POINT{243, 32}, POINT{230, 12}})
        EXPECT_EQ(picture.Pixel(p.x, p.y), kSilver) << p.x << "," << p.y;
    EXPECT_EQ(picture.Pixel(14, 20), kBackground);
    EXPECT_EQ(picture.Pixel(245, 36), kBackground);
    // Raised frame: white above and left, shadow right and below.
    EXPECT_EQ(picture.Pixel(150, 3), kWhite);
    EXPECT_EQ(picture.Pixel(3, 100), kWhite);
    EXPECT_EQ(picture.Pixel(kWidth - 4, 100), kShadow);
    EXPECT_EQ(picture.Pixel(150, kHeight - 4), kShadow);
    // The bar at 0 %: nothing green.
    EXPECT_EQ(picture.Pixel(141, 150), kBackground);
    EXPECT_EQ(m_page.FieldText(Field::kDriveLoad), "0%");
    EXPECT_EQ(m_page.SpinBitmap(), COPCWindow::kSpindleStanding);
}

TEST_F(OpcDataPage, TheDriveLoadRoundsAndFillsTheBarGreen)
{
    m_page.ShowDriveLoad(49.5);
    EXPECT_EQ(m_page.LoadBar().Position(), 50);
    EXPECT_EQ(m_page.FieldText(Field::kDriveLoad), "50%");
    const platform::ImageData picture = Picture();
    // The bar 140..269: 130 pixels, half of them green.
    EXPECT_EQ(picture.Pixel(141, 142), kGreen);
    EXPECT_EQ(picture.Pixel(204, 157), kGreen);
    EXPECT_EQ(picture.Pixel(206, 142), kBackground);
    EXPECT_EQ(picture.Pixel(268, 157), kBackground);

    m_page.ShowFailure(Field::kDriveLoad);
    EXPECT_EQ(m_page.FieldText(Field::kDriveLoad), GetText("ERROR"));
    m_page.ShowDriveLoad(10.2);
    EXPECT_EQ(m_page.FieldText(Field::kDriveLoad), "10%");
}

TEST_F(OpcDataPage, TheIndicatorFollowsTheSpeedsSign)
{
    struct Row {
        double speed;
        UINT bitmap;
    };
    const Row rows[] = {{12.0, COPCWindow::kSpindleForward}, {0.0, COPCWindow::kSpindleStanding},
                        {-0.5, COPCWindow::kSpindleBackward}, {0.0, COPCWindow::kSpindleStanding}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        CString text;
        text.Format("%.3f", row.speed);
        m_page.ShowActualSpeed(row.speed, text);
        EXPECT_EQ(m_page.SpinBitmap(), row.bitmap);
        EXPECT_EQ(m_page.FieldText(Field::kActualSpeed), text);
    }
}

TEST_F(OpcDataPage, AFailureShowsErrorUntilTheNextValueAndOfflineKeepsAll)
{
    m_page.ShowOperatingMode("AUTO");
    m_page.ShowCmdSpeed("1500.000");
    m_page.ShowSpindleName("S1");
    struct Row {
        Field field;
        const char* next;
    };
    const Row rows[] = {{Field::kOperatingMode, "JOG"}, {Field::kCmdSpeed, "0.000"}, {Field::kSpindleName, "S2"},
                        {Field::kActualSpeed, "3.000"}};
    for (const Row& row : rows) {
        m_page.ShowFailure(row.field);
        EXPECT_EQ(m_page.FieldText(row.field), GetText("ERROR"));
    }
    EXPECT_EQ(m_page.SendMessage(WM_MODULEOFFLINE, 0, 0), 1);
    for (const Row& row : rows)
        EXPECT_EQ(m_page.FieldText(row.field), GetText("ERROR"));
    m_page.ShowOperatingMode("JOG");
    m_page.ShowCmdSpeed("0.000");
    m_page.ShowSpindleName("S2");
    m_page.ShowActualSpeed(3.0, "3.000");
    for (const Row& row : rows)
        EXPECT_EQ(m_page.FieldText(row.field), row.next);
}

TEST(OpcDataPageHost, TheSelectionFrameAndTheUnscaledSize)
{
    pagetest::CPageTestHost host("ncview1.dll", 7);
    ASSERT_TRUE(host.Created());
    for (const WPARAM selected : {WPARAM{1}, WPARAM{0}}) {
        SCOPED_TRACE(selected);
        EXPECT_EQ(host.Send(WM_SELECTVIEW, selected), 1);
        const platform::ImageData picture = host.Picture();
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const COLORREF ring = selected != 0 ? kActive : kBackground;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(picture.Pixel(i, 100), ring) << i;
            EXPECT_EQ(picture.Pixel(kWidth - 1 - i, 100), ring) << i;
            EXPECT_EQ(picture.Pixel(150, kHeight - 1 - i), ring) << i;
        }
    }
    // The library's standing picture, a grey disc, at the indicator's centre (250 + 12, 10 + 12).
    EXPECT_EQ(host.Picture().Pixel(262, 22), RGB(128, 128, 128));
    EXPECT_EQ(host.Send(WM_DESTROYPENDING), 1);
}

}  // namespace
