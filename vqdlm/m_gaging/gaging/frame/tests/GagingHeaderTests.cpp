// The header panel of the gauging settings page: its three rows and its texts.
#include "vqdlm/m_gaging/gaging/frame/GagingHeader.h"

#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

namespace GagingHeaderTests {

using namespace Gaging;

namespace {

// The initializer does the work: it sets up the application before the tests of this source run.
// The value itself is not read, hence the attribute.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("gagingframe_tests");

// A visible parent for the header's labels. ChildRect returns a label's place in the host's client
// coordinates, the same ones that Layout is given.
class CHost : public CWnd {
public:
    CHost()
    {
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, cls, "header host", WS_POPUP | WS_VISIBLE, 0, 0, 700, 400, nullptr, nullptr);
    }
    ~CHost() override { DestroyWindow(); }

    CRect ChildRect(CWnd& child)
    {
        CRect rect;
        child.GetWindowRect(&rect);
        ScreenToClient(&rect);
        return rect;
    }
};

}  // namespace

TEST(GagingHeader, ThreeRowsSplitRightOfTheMiddle)
{
    CHost host;
    CGagingHeader header(&host);
    // The rectangle is 640 wide and 90 high, so the row pitch is 90 / 3 = 30 and the split lies at
    // 670 - 320 + 40 = 390. The rows start at 12, 42 and 72, and each label is 26 high, 4 less
    // than the pitch.
    header.Layout(CRect(30, 12, 670, 102));
    EXPECT_EQ(host.ChildRect(header.ProductLine()), CRect(30, 12, 390, 38));
    EXPECT_EQ(host.ChildRect(header.ScreenNumber()), CRect(390, 12, 670, 38));
    EXPECT_EQ(host.ChildRect(header.Headline()), CRect(30, 42, 390, 68));
    // The configuration and sequence names share one place, which works because ShowNameLine shows
    // one and hides the other.
    EXPECT_EQ(host.ChildRect(header.ConfigName()), CRect(390, 42, 670, 68));
    EXPECT_EQ(host.ChildRect(header.SequenceName()), CRect(390, 42, 670, 68));
    EXPECT_EQ(host.ChildRect(header.Status()), CRect(30, 72, 670, 98));
    EXPECT_EQ(header.GetRect(), CRect(30, 12, 670, 102));
}

TEST(GagingHeader, TextsAndNameLines)
{
    CHost host;
    CGagingHeader header(&host);
    // An empty text still leaves the prefix with its trailing space.
    header.SetProductLine("");
    EXPECT_STREQ(static_cast<const char*>(header.ProductLine().GetText()), "Linquesta ");
    EXPECT_FALSE(header.SequenceName().IsWindowVisible());
    header.ShowNameLine(1);
    EXPECT_TRUE(header.SequenceName().IsWindowVisible());
    EXPECT_FALSE(header.ConfigName().IsWindowVisible());
    header.HideNameLines();
    EXPECT_FALSE(header.SequenceName().IsWindowVisible());
    EXPECT_FALSE(header.ConfigName().IsWindowVisible());
    header.SetOffline(true);
    EXPECT_TRUE(header.IsOffline());
    // Only whether the text is empty is checked, so the test does not depend on the wording of the
    // offline text.
    EXPECT_FALSE(header.Status().GetText().IsEmpty());
    header.SetOffline(false);
    EXPECT_TRUE(header.Status().GetText().IsEmpty());
}

TEST(GagingHeader, ProductLineDrawnInBlueInTheSizedFont)
{
    CHost host;
    CGagingHeader header(&host);
    // Layout must come before the drawing, since the label makes its font when its size changes.
    header.Layout(CRect(30, 12, 670, 102));
    header.ProductLine().SetBkColor(RGB(255, 255, 255));
    kvtest::ui::Pump();
    const platform::ImageData picture = kvtest::ui::Picture(header.ProductLine().GetSafeHwnd());
    // Only pixels of pure blue count, not the blended ones at the edges of letters. The lower
    // bound proves text of some size without fixing the shape of the glyphs.
    int blue = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            blue += picture.Pixel(x, y) == RGB(0, 0, 255) ? 1 : 0;
    // "Linquesta" about 26 pixels high.
    EXPECT_GT(blue, 150);
}

}  // namespace GagingHeaderTests
