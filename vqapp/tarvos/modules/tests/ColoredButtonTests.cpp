// The colour swatch of the view configuration pages, rendered offscreen: an owner-drawn button of
// a page subclassed as CColoredButton shows the button face until it gets a colour, then the
// colour inside a raised edge; held down by the mouse the edge is sunken and the colour stays; let
// go, it is raised again and the page hears the click. It answers WM_GETDLGCODE with DLGC_BUTTON.
#include "TarvosTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/UserApi.h"
#include "vqapp/tarvos/modules/addview/ColoredButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace colored_button_tests {

using namespace tarvostest;

namespace {

constexpr UINT kSwatchId = 240;

// A page stand-in that records the clicks its children report.
class ClickCounter : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            clicked.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> clicked;
};

// The pixels of the swatch's corners and middle (40 x 30 pixels).
struct SwatchPixels {
    COLORREF outerTopLeft;
    COLORREF innerTopLeft;
    COLORREF middle;
    COLORREF innerBottomRight;
    COLORREF outerBottomRight;
    bool operator==(const SwatchPixels&) const = default;
};

SwatchPixels Pixels(HWND swatch)
{
    Pump();
    const platform::ImageData image = kvtest::ui::Picture(swatch);
    return {image.Pixel(0, 0), image.Pixel(1, 1), image.Pixel(20, 15), image.Pixel(38, 28), image.Pixel(39, 29)};
}

std::ostream& operator<<(std::ostream& out, const SwatchPixels& p)
{
    return out << std::hex << p.outerTopLeft << ' ' << p.innerTopLeft << ' ' << p.middle << ' ' << p.innerBottomRight
               << ' ' << p.outerBottomRight;
}

constexpr COLORREF kFace = RGB(212, 208, 200);  // the button face, also the light edge
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kDarkShadow = RGB(64, 64, 64);
constexpr COLORREF kGreen = 0x00FF00;

TEST(ColoredButton, ASubclassedSwatchShowsItsColourInARaisedEdgeAndSinksWhileHeld)
{
    CTestControl control;
    ClickCounter page;
    ASSERT_TRUE(page.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 50), &control, 1, nullptr));
    // The page's template holds an owner-drawn button; the page subclasses it.
    const auto id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kSwatchId));
    ASSERT_NE(::CreateWindowEx(0, WC_BUTTON, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 5, 5, 40, 30,
                               page.m_hWnd, id, nullptr, nullptr),
              nullptr);
    CColoredButton swatch;
    ASSERT_TRUE(swatch.SubclassDlgItem(kSwatchId, &page));
    const HWND hwnd = swatch.m_hWnd;

    const SwatchPixels raisedFace{kFace, kHighlight, kFace, kShadow, kDarkShadow};
    EXPECT_EQ(Pixels(hwnd), raisedFace) << "no colour given yet: the button face";

    swatch.SetColor(kGreen);
    EXPECT_EQ(swatch.GetColor(), kGreen);
    const SwatchPixels raised{kFace, kHighlight, kGreen, kShadow, kDarkShadow};
    const SwatchPixels sunken{kShadow, kDarkShadow, kGreen, kFace, kHighlight};
    EXPECT_EQ(Pixels(hwnd), raised);

    kvtest::ui::Press(hwnd, POINT{20, 15});
    EXPECT_EQ(Pixels(hwnd), sunken);
    EXPECT_EQ(swatch.GetState() & BST_PUSHED, static_cast<UINT>(BST_PUSHED));
    EXPECT_TRUE(page.clicked.empty());
    kvtest::ui::Release(hwnd, POINT{20, 15});
    EXPECT_EQ(Pixels(hwnd), raised);
    EXPECT_EQ(page.clicked, std::vector<int>{kSwatchId});

    EXPECT_EQ(swatch.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_BUTTON));
}

TEST(ColoredButton, ASwatchMadeInPlaceIsAnOwnerDrawnButton)
{
    CTestControl control;
    CColoredButton swatch;
    ASSERT_TRUE(swatch.CreateOnDialog(&control, kSwatchId, CRect(10, 10, 24, 22)));
    EXPECT_EQ(swatch.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW));
    swatch.SetColor(kGreen);
    CRect client;
    swatch.GetClientRect(&client);
    ASSERT_GT(client.Width(), 4);
    Pump();
    EXPECT_EQ(kvtest::ui::Picture(swatch.m_hWnd).Pixel(client.Width() / 2, client.Height() / 2), kGreen);
}

}  // namespace

}  // namespace colored_button_tests
