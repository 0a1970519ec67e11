// The read-only IP address control: the switch reaching every field, no repaint for the state
// it already has, and the picture: the static background behind read-only fields, the window
// colour otherwise, and a dot in each gap.
#include "UtilGuiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Edit.h"
#include "vqlib/vqbas/util/gui/NXIPAddressCtrl.h"

#include <gtest/gtest.h>

namespace NXIPAddressCtrlTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

// Counts its paints.
class CountingIpAddress : public CNXIPAddressCtrl {
public:
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counting happens ahead of the base call, and every message, WM_PAINT included, is still
        // passed on, so the control draws as it would without the counter.
        if (message == WM_PAINT)
            ++paints;
        return CNXIPAddressCtrl::WindowProc(message, wParam, lParam);
    }
};

class ReadOnlyIp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ip.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 170, 32), &host, 88));
        ip.SetAddress(10, 0, 0, 1);
        Pump();
    }
    void TearDown() override
    {
        ip.DestroyWindow();
        Pump();
    }
    // Pixels of `color` in the gaps between the fields, and the gaps holding other pixels (dots).
    void LookAtGaps(COLORREF color, int& background, int& gapsWithDots)
    {
        const platform::ImageData picture = PngPicture(ip.m_hWnd, "ip-address");
        // A failed ASSERT leaves only this helper, not the test that called it. The caller must
        // therefore start its counts at 0, so that its own expectations fail as well.
        ASSERT_FALSE(picture.IsEmpty());
        background = 0;
        gapsWithDots = 0;
        // The fields are the child windows with ids 1 to 4, so gap i runs from the right edge of
        // field i to the left edge of field i + 1, which makes three gaps.
        for (int i = 1; i <= 3; ++i) {
            CRect left;
            CRect right;
            ::GetWindowRect(::GetDlgItem(ip.m_hWnd, i), left);
            ::GetWindowRect(::GetDlgItem(ip.m_hWnd, i + 1), right);
            // GetWindowRect answers in screen coordinates, while the picture is indexed from the
            // control's own corner.
            ip.ScreenToClient(left);
            ip.ScreenToClient(right);
            int other = 0;
            for (int y = left.top; y < left.bottom; ++y)
                for (int x = left.right; x < right.left; ++x) {
                    const bool same = picture.Pixel(x, y) == color;
                    background += same;
                    other += !same;
                }
            // Adds at most 1 for each gap, however many pixels differ, so three dots give 3 and a
            // gap filled evenly with the colour gives 0.
            gapsWithDots += other > 0;
        }
    }

    CTestHost host;
    CountingIpAddress ip;
};

TEST_F(ReadOnlyIp, TheSwitchReachesEveryFieldAndRepaintsOnlyOnChange)
{
    EXPECT_FALSE(ip.IsReadOnly());
    ip.SetReadOnly(1);
    EXPECT_TRUE(ip.IsReadOnly());
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(::GetWindowLong(::GetDlgItem(ip.m_hWnd, i), GWL_STYLE) & ES_READONLY) << i;
    Pump();
    // Taken after pumping, so the repaint caused by the switch is already counted and any further
    // paint must come from the second call.
    const int paints = ip.paints;
    ip.SetReadOnly(1);
    Pump();
    EXPECT_EQ(ip.paints, paints) << "the same state again paints nothing";
    ip.SetReadOnly(0);
    Pump();
    EXPECT_GT(ip.paints, paints);
    EXPECT_FALSE(ip.IsReadOnly());

    CNXIPAddressCtrl unborn;
    // A window of the plain Static class has no field children, so the query finds nothing to ask.
    ASSERT_TRUE(unborn.CreateEx(0, "Static", "", WS_CHILD, CRect(0, 0, 10, 10), &host, 89));
    EXPECT_TRUE(unborn.IsReadOnly()) << "no field counts as read-only";
    unborn.DestroyWindow();
}

TEST_F(ReadOnlyIp, ReadOnlyShowsTheStaticBackgroundAndTheDots)
{
    struct Row {
        int readOnly;
        COLORREF back;
    } const rows[] = {{1, ::GetSysColor(COLOR_3DFACE)}, {0, ::GetSysColor(COLOR_WINDOW)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.readOnly);
        ip.SetReadOnly(row.readOnly);
        Pump();
        int background = 0;
        int gapsWithDots = 0;
        LookAtGaps(row.back, background, gapsWithDots);
        // Counted over all three gaps together; the threshold leaves room for the pixels that the
        // dots cover.
        EXPECT_GT(background, 100);
        EXPECT_EQ(gapsWithDots, 3);
    }
}

}  // namespace

}  // namespace NXIPAddressCtrlTest
