// The hyperlink on a dialog's static: its colours, the underline and capture while the mouse is
// over it, the hand cursor, the click notification to the parent, the window fitted to its text
// by alignment, the edge inset, bold and prefix, and its tool tip.
#include "UtilGuiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Themes.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace ZRStcHyperLinkTest {

using namespace guitest;
using kvtest::ui::Picture;
using kvtest::ui::Pump;

namespace {

constexpr COLORREF kLink = RGB(0, 0, 127);
constexpr COLORREF kHover = RGB(0, 0, 200);
constexpr UINT kLinkId = 313;
const CRect kLinkRect(100, 20, 300, 36);

class HyperLink : public ::testing::Test {
protected:
    void SetUp() override { MakeSharpFont(font); }
    void TearDown() override
    {
        if (link)
            link->DestroyWindow();
        Pump();
    }

    // A static of the dialog with the text, taken over as a hyperlink.
    void MakeLink(const char* text, DWORD style = SS_LEFT, DWORD exStyle = 0)
    {
        if (link)
            link->DestroyWindow();
        link = std::make_unique<CZRStcHyperLink>();
        ASSERT_NE(MakeDialogStatic(host, text, style, exStyle, kLinkRect, kLinkId, &font), nullptr);
        ASSERT_TRUE(link->SubclassDlgItem(kLinkId, &host));
        Pump();
    }

    CRect RectInHost() const
    {
        CRect rect;
        link->GetWindowRect(rect);
        host.ScreenToClient(rect);
        return rect;
    }

    int TextWidth(const char* text)
    {
        CClientDC dc(link.get());
        CFont* previous = dc.SelectObject(&font);
        const int width = dc.GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
        dc.SelectObject(previous);
        return width;
    }

    platform::ImageData Draw()
    {
        link->Invalidate();
        Pump();
        return PngPicture(link->m_hWnd, "hyperlink");
    }

    CTestHost host;
    CFont font;
    std::unique_ptr<CZRStcHyperLink> link;
};

TEST_F(HyperLink, ColoursUnderlineAndCaptureFollowTheMouse)
{
    MakeLink("Open log file");
    EXPECT_TRUE(link->GetStyle() & SS_NOTIFY);
    const int textWidth = TextWidth("Open log file");

    struct LookCase {
        const char* name;
        std::function<void()> act;
        COLORREF shown;
        bool underlined;
        bool captured;
    };
    const std::vector<LookCase> cases = {
        {"resting", [] {}, kLink, false, false},
        {"mouse over it",
         [&] {
             kvtest::ui::Move(link->m_hWnd, POINT{10, 8});
         },
         kHover, true, true},
        {"moving inside",
         [&] {
             kvtest::ui::Move(link->m_hWnd, POINT{20, 9});
         },
         kHover, true, true},
        {"left the client area", [&] { link->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(RectInHost().Width() + 10, 8)); },
         kLink, false, false},
        {"over it again",
         [&] {
             kvtest::ui::Move(link->m_hWnd, POINT{10, 8});
         },
         kHover, true, true},
        {"mouse leave", [&] { link->SendMessage(WM_MOUSELEAVE); }, kLink, false, false},
        {"disabled", [&] { link->EnableWindow(FALSE); }, ::GetSysColor(COLOR_BTNSHADOW), false, false},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        const platform::ImageData picture = Draw();
        const CRect all(0, 0, picture.width, picture.height);
        EXPECT_GT(CountColor(picture, all, c.shown), 20);
        for (COLORREF other : {kLink, kHover}) {
            if (other != c.shown) {
                EXPECT_EQ(CountColor(picture, all, other), 0);
            }
        }
        // An underline is one run of pixels about as long as the text; letters make short runs.
        if (c.underlined) {
            EXPECT_GE(LongestRun(picture, c.shown), textWidth - 2);
        } else {
            EXPECT_LT(LongestRun(picture, c.shown), textWidth / 2);
        }
        EXPECT_EQ(link->IsHovering(), c.captured);
        EXPECT_EQ(::GetCapture() == link->m_hWnd, c.captured);
    }
}

TEST_F(HyperLink, HoveringAsksForTheMouseLeaving)
{
    MakeLink("Device configurator");
    kvtest::ui::Move(link->m_hWnd, POINT{5, 5});
    TRACKMOUSEEVENT query{};
    query.cbSize = sizeof(query);
    query.dwFlags = TME_QUERY;
    query.hwndTrack = link->m_hWnd;
    ASSERT_TRUE(::TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags & TME_LEAVE, static_cast<DWORD>(TME_LEAVE));
}

TEST_F(HyperLink, ShowsTheHandCursor)
{
    MakeLink("Proxy configurator");
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(
        link->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(link->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
        TRUE);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));
}

TEST_F(HyperLink, AClickTellsTheParent)
{
    MakeLink("Open log file");
    kvtest::ui::Move(link->m_hWnd, POINT{10, 8});
    ASSERT_EQ(::GetCapture(), link->m_hWnd);
    kvtest::ui::Click(link->m_hWnd, POINT{10, 8});
    ASSERT_EQ(host.notified.size(), 1u);
    const Notified& n = host.notified[0];
    EXPECT_EQ(n.sender, reinterpret_cast<WPARAM>(link.get()));
    EXPECT_EQ(n.code, kZRCtrlNotifyLinkClicked);
    EXPECT_EQ(n.code, 4);
    EXPECT_EQ(n.value, 0);
    EXPECT_EQ(n.valueCopy, 0);
    EXPECT_EQ(n.ctrlId, kLinkId);
    EXPECT_EQ(n.ctrl, link.get());
    EXPECT_NE(::GetCapture(), link->m_hWnd);  // the click let the mouse go
}

TEST_F(HyperLink, FitsItsWindowToTheTextByAlignment)
{
    struct FitCase {
        DWORD style;
        const char* name;
    };
    for (const FitCase& c : {FitCase{SS_LEFT, "left"}, FitCase{SS_RIGHT, "right"}, FitCase{SS_CENTER, "centre"}}) {
        SCOPED_TRACE(c.name);
        MakeLink("Log", c.style);
        const CRect shortText = RectInHost();
        link->SetText("A much longer log file name");
        const CRect longText = RectInHost();
        const int width = TextWidth("A much longer log file nameww");
        EXPECT_EQ(longText.top, kLinkRect.top);
        EXPECT_EQ(longText.Height(), kLinkRect.Height());
        EXPECT_GT(longText.Width(), shortText.Width());
        switch (c.style) {
        case SS_LEFT:
            EXPECT_EQ(longText.left, kLinkRect.left);
            EXPECT_EQ(longText.Width(), width);
            break;
        case SS_RIGHT:
            EXPECT_EQ(longText.right, kLinkRect.right);
            EXPECT_EQ(longText.Width(), width);
            break;
        default:
            // Half the difference on each side, rounded toward zero: the centre stays, the width
            // may come out one pixel short.
            EXPECT_LE(std::abs((longText.left + longText.right) - (kLinkRect.left + kLinkRect.right)), 1);
            EXPECT_LE(std::abs(longText.Width() - width), 1);
            break;
        }
    }
}

TEST_F(HyperLink, AnEdgeMovesTheTextInByOnePixel)
{
    platform::ScopedClassicLook classic;  // the test switches visual styles on itself
    // The frame's rectangle grows by 2 for the content, which insets the text by 3: one pixel in
    // from where it stands without an edge, on the side it is aligned to.
    struct EdgeCase {
        DWORD style;
        int shift;  // of the ink's aligned side
    };
    for (const EdgeCase& c : {EdgeCase{SS_LEFT, 1}, EdgeCase{SS_RIGHT, -1}}) {
        SCOPED_TRACE(c.style);
        MakeLink("Edge", c.style);
        const CRect plain = InkBox(Draw(), kLink);
        MakeLink("Edge", c.style, WS_EX_CLIENTEDGE);
        EXPECT_EQ(link->GetExStyle(), 0u);
        const platform::ImageData picture = Draw();
        const CRect framed = InkBox(picture, kLink);
        ASSERT_FALSE(plain.IsRectEmpty());
        if (c.style == SS_LEFT) {
            EXPECT_EQ(framed.left, plain.left + c.shift);
        } else {
            EXPECT_EQ(framed.right, plain.right + c.shift);
        }
        EXPECT_EQ(picture.Pixel(0, 8), ::GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(picture.Pixel(picture.width - 1, 8), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

TEST_F(HyperLink, WithVisualStylesTheTextStandsThreePixelsInsideTheFrames)
{
    // Themed: two one-pixel frames, then the text 3 pixels in from the content rectangle, so 5
    // from the window's edge on the side it is aligned to; without an edge it stands at 0.
    platform::ScopedTestTheme theme;
    theme.SetColor("EDIT", 1, 1, TMT_EDGESHADOWCOLOR, RGB(40, 40, 40));
    theme.SetColor("EDIT", 1, 1, TMT_FILLCOLOR, RGB(250, 250, 250));
    struct EdgeCase {
        DWORD style;
        DWORD exStyle;
        int inset;  // of the ink's aligned side from the window's edge, beyond the letter's own bearing
    };
    MakeLink("Edge", SS_LEFT);
    const int bearing = InkBox(Draw(), kLink).left;
    for (const EdgeCase& c :
         {EdgeCase{SS_LEFT, 0, 0}, EdgeCase{SS_LEFT, WS_EX_CLIENTEDGE, 5}, EdgeCase{SS_LEFT, WS_EX_STATICEDGE, 5}}) {
        SCOPED_TRACE(c.exStyle);
        MakeLink("Edge", c.style, c.exStyle);
        const platform::ImageData picture = Draw();
        EXPECT_EQ(InkBox(picture, kLink).left, bearing + c.inset);
        if (c.exStyle != 0) {
            EXPECT_EQ(picture.Pixel(0, 8), RGB(40, 40, 40));
            EXPECT_EQ(picture.Pixel(1, 8), RGB(250, 250, 250));
        }
    }
}

TEST_F(HyperLink, ARightAlignedLinkGrowsToTheLeftInThePicture)
{
    // In the dialog's picture the link's ink keeps its right end and starts further left when
    // its text grows.
    MakeLink("Log", SS_RIGHT);
    host.Invalidate();
    Pump();
    const CRect before = InkBox(PngPicture(host.m_hWnd, "hyperlink-right-short"), kLink);
    link->SetText("A much longer log file name");
    host.Invalidate();
    Pump();
    const platform::ImageData picture = PngPicture(host.m_hWnd, "hyperlink-right-long");
    const CRect after = InkBox(picture, kLink);
    ASSERT_FALSE(before.IsRectEmpty());
    ASSERT_FALSE(after.IsRectEmpty());
    EXPECT_LE(std::abs(after.right - before.right), 1);
    EXPECT_LE(after.right, kLinkRect.right);
    EXPECT_LT(after.left, before.left - TextWidth("A much longer log file") + TextWidth("Log"));
    EXPECT_GE(after.left, kLinkRect.right - TextWidth("A much longer log file nameww"));
    EXPECT_EQ(RectInHost().right, kLinkRect.right);
}

TEST_F(HyperLink, SetLinkKeepsTheFirstToolTipAndTakesTheFlags)
{
    MakeLink("A&B");
    const int plainInk = CountColor(Draw(), CRect(0, 0, 400, 40), kLink);
    const int plainWidth = InkBox(Draw(), kLink).Width();

    link->SetLink("Opens the log file", TRUE, FALSE);
    EXPECT_EQ(link->GetToolTip().GetToolTipCtrl().GetToolCount(), 1);
    CString tip;
    link->GetToolTip().GetToolTipCtrl().GetText(tip, link.get(), reinterpret_cast<UINT_PTR>(link->m_hWnd));
    EXPECT_EQ(tip, "Opens the log file");
    EXPECT_GT(CountColor(Draw(), CRect(0, 0, 400, 40), kLink), plainInk);  // bold

    // A second call takes the flags but keeps the tool tip; with the prefix flag '&' marks the
    // next letter and is not shown.
    link->SetLink("Another text", FALSE, TRUE);
    link->GetToolTip().GetToolTipCtrl().GetText(tip, link.get(), reinterpret_cast<UINT_PTR>(link->m_hWnd));
    EXPECT_EQ(tip, "Opens the log file");
    EXPECT_EQ(link->GetToolTip().GetToolTipCtrl().GetToolCount(), 1);
    EXPECT_LT(InkBox(Draw(), kLink).Width(), plainWidth);
}

}  // namespace

}  // namespace ZRStcHyperLinkTest
