// The control window drawn offscreen and checked pixel by pixel: the darker button face, the page
// box of a free screen, the red start-up texts and the module tiles laid out in rows.
#include "TarvosTestSupport.h"

#include "ControlTestAccess.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/base/ModuleDummy.h"
#include "vqlib/vqbas/util/gui/ZRColor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kvtest::kOnline;

constexpr COLORREF kBlack = 0x000000u;
constexpr COLORREF kWhite = 0xFFFFFFu;
constexpr COLORREF kLightEdge = 0xC0C0C0u;
constexpr COLORREF kDarkEdge = 0x808080u;
constexpr COLORREF kOffline = 0x3C76FFu;

bool IsReddish(COLORREF color)
{
    return GetRValue(color) > 150 && GetGValue(color) < 90 && GetBValue(color) < 90;
}

class ControlDrawTest : public kvtest::TarvosTest {
protected:
    void SetUp() override
    {
        kvtest::TarvosTest::SetUp();
        ASSERT_EQ(m_control->CreateControlWindow(m_container.GetSafeHwnd(), CRect(0, 0, kWidth, kHeight), 1, WS_VISIBLE,
                                                 &m_window),
                  S_OK);
    }

    // The window as drawn now; saved as a PNG beside the test's files for people to look at.
    platform::ImageData Draw(const char* name)
    {
        m_control->Invalidate(FALSE);
        kvtest::Pump();
        platform::ImageData image;
        EXPECT_TRUE(platform::RenderWindowToImageData(m_window, image));
        EXPECT_TRUE(platform::RenderWindowToPng(m_window, m_dir / (std::string(name) + ".png")));
        return image;
    }
    // Red-ish pixels in the rectangle.
    static int CountRed(const platform::ImageData& image, const CRect& area)
    {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += IsReddish(image.Pixel(x, y)) ? 1 : 0;
        return count;
    }
    // A dummy module's tile, shown offline (a new dummy starts online until its watchdog runs out).
    CModuleDummy* AddTile(int address)
    {
        auto* module = new CModuleDummy(&*m_control, address, CString());
        module->m_bTileOnline = 0;
        m_control->GetModuleList()->AddModule(module);
        return module;
    }
    // The tile's pixels at its top edge, inside its plain upper third and at its bottom edge.
    static void ExpectTile(const platform::ImageData& image, int left, int top, COLORREF fill)
    {
        EXPECT_EQ(image.Pixel(left + 40, top), kLightEdge) << left << "," << top;
        EXPECT_EQ(image.Pixel(left + 40, top + 3), fill) << left << "," << top;
        EXPECT_EQ(image.Pixel(left + 40, top + 19), kDarkEdge) << left << "," << top;
        EXPECT_EQ(image.Pixel(left, top + 10), kLightEdge) << left << "," << top;
        EXPECT_EQ(image.Pixel(left + 64, top + 10), kDarkEdge) << left << "," << top;
    }

    // The tile's left and right edges and its fill, along its middle row.
    void ExpectTileEdges(const platform::ImageData& image, int left, int right, int top) const
    {
        EXPECT_EQ(image.Pixel(left, top + 10), kLightEdge) << left << "," << top;
        EXPECT_EQ(image.Pixel(left + 10, top + 3), kOffline) << left << "," << top;
        EXPECT_EQ(image.Pixel(right - 1, top + 10), kDarkEdge) << right << "," << top;
        EXPECT_EQ(image.Pixel(right, top + 10), m_background) << right << "," << top;
    }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 150;
    kvtest::CContainerWindow m_container;
    kvtest::ControlHolder m_control;
    HWND m_window = nullptr;
    const COLORREF m_background = CZRColor(-0.1);
};

TEST_F(ControlDrawTest, BackgroundPageBoxAndNoModuleText)
{
    ASSERT_NE(m_background, static_cast<COLORREF>(GetSysColor(COLOR_BTNFACE)));
    CTarvosCtrlTestAccess::SetCurrentPage(*m_control, 5);
    const platform::ImageData image = Draw("page5");
    ASSERT_EQ(image.width, kWidth);
    EXPECT_EQ(image.Pixel(200, 100), m_background);
    EXPECT_EQ(image.Pixel(kWidth - 1, kHeight - 1), m_background);

    // Three rectangles (R - 34 + t, t, R - 6 + t, t + 18) for t = 1, 3, 5, the last on top.
    const int r = kWidth;
    EXPECT_EQ(image.Pixel(r - 33, 10), kBlack);  // left edge of the first
    EXPECT_EQ(image.Pixel(r - 31, 12), kBlack);  // left edge of the second
    EXPECT_EQ(image.Pixel(r - 29, 15), kBlack);  // left edge of the third
    EXPECT_EQ(image.Pixel(r - 20, 5), kBlack);   // top edge of the third
    EXPECT_EQ(image.Pixel(r - 20, 22), kBlack);  // bottom edge of the third
    EXPECT_EQ(image.Pixel(r - 28, 20), kWhite);  // inside, left of the number
    EXPECT_EQ(image.Pixel(r - 36, 10), m_background);
    int numberPixels = 0;
    for (int y = 6; y < 22; ++y)
        for (int x = r - 20; x < r - 2; ++x)
            numberPixels += image.Pixel(x, y) == kWhite ? 0 : 1;
    EXPECT_GT(numberPixels, 5);  // "  5": the digit in the box

    // No module: "NO_MODULE_FOUND" in red at (10, 10), nothing below it without a serial channel.
    EXPECT_GT(CountRed(image, CRect(10, 10, 200, 30)), 20);
    EXPECT_EQ(CountRed(image, CRect(0, 40, r - 40, kHeight)), 0);

    // A module screen has no page box.
    CTarvosCtrlTestAccess::SetCurrentPage(*m_control, 100);
    const platform::ImageData modulePage = Draw("page100");
    EXPECT_EQ(modulePage.Pixel(r - 33, 10), m_background);
    EXPECT_EQ(modulePage.Pixel(r - 20, 5), m_background);
}

TEST_F(ControlDrawTest, StartupErrorIsShownInRedBesideTheTiles)
{
    AddTile(1);
    const platform::ImageData withModule = Draw("module");
    EXPECT_EQ(CountRed(withModule, CRect(70, 8, 250, 30)), 0);  // neither error nor "no module"

    CTarvosCtrlTestAccess::SetStartupError(*m_control);
    const platform::ImageData failed = Draw("startup-error");
    // "Startup errors occurred!" from (10, 10); its part right of the first tile shows.
    EXPECT_GT(CountRed(failed, CRect(70, 8, 250, 30)), 20);
    ExpectTile(failed, 1, 1, kOffline);
}

TEST_F(ControlDrawTest, TilesInOneRowThenOnePerRowInANarrowWindow)
{
    AddTile(5);
    CModuleDummy* online = AddTile(9);
    AddTile(2);
    online->m_bTileOnline = 1;
    online->Invalidate(FALSE);

    // In the order of the list (by address: 2, 5, 9) at x = 66 i + 1.
    const platform::ImageData row = Draw("tiles");
    ExpectTile(row, 1, 1, kOffline);
    ExpectTile(row, 67, 1, kOffline);
    ExpectTile(row, 133, 1, kOnline);
    EXPECT_EQ(row.Pixel(66, 10), m_background);   // the gap between two tiles
    EXPECT_EQ(row.Pixel(100, 22), m_background);  // below the row
    EXPECT_EQ(CountRed(row, CRect(200, 8, 300, 30)), 0);

    // Narrower than 166 pixels: every tile on a row of its own.
    m_control->MoveWindow(0, 0, 150, kHeight);
    const platform::ImageData column = Draw("tiles-narrow");
    ASSERT_EQ(column.width, 150);
    ExpectTile(column, 1, 1, kOffline);
    ExpectTile(column, 1, 21, kOffline);
    ExpectTile(column, 1, 41, kOnline);
    EXPECT_EQ(column.Pixel(100, 10), m_background);
}

TEST_F(ControlDrawTest, TilesNarrowToStayInOneRowWhereTheyFit)
{
    // The control of a 640 x 480 desktop's window and of the 640 x 480 panel; eight tiles need 528
    // pixels at 66, ten at the narrowest pitch 560.
    const struct {
        int width;
        int tiles;
        int pitch;   // expected
        int perRow;  // expected
    } cases[] = {
        {536, 8, 62, 8},   // narrowed: 502 / 8
        {640, 8, 66, 8},   // fits at 66
        {536, 10, 66, 7},  // not even at the narrowest pitch: rows of 66, a new one after 436 pixels
    };
    for (const auto& c : cases) {  // in growing numbers of tiles: each case adds to the last one's
        SCOPED_TRACE(std::to_string(c.width) + " pixels, " + std::to_string(c.tiles) + " tiles");
        while (m_control->GetModuleList()->GetModuleCount() < c.tiles)
            AddTile(m_control->GetModuleList()->GetModuleCount() + 1);
        m_control->MoveWindow(0, 0, c.width, kHeight);
        const std::string name = "tiles-" + std::to_string(c.width) + "-" + std::to_string(c.tiles);
        const platform::ImageData image = Draw(name.c_str());
        ASSERT_EQ(image.width, c.width);
        const int perRow = c.perRow;
        for (int i = 0; i < c.tiles; ++i) {
            const int left = c.pitch * (i % perRow) + 1;
            const int top = 1 + 20 * (i / perRow);
            ExpectTileEdges(image, left, left + c.pitch - 1, top);
            EXPECT_LE(left + c.pitch - 1, c.width - 34) << "left of the page box";
        }
        const int rows = (c.tiles + perRow - 1) / perRow;
        EXPECT_EQ(image.Pixel(100, 20 * rows + 3), m_background) << "below the last row";
    }
}

}  // namespace
