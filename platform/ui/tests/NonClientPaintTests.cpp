// The non-client area of windows the layer draws: a window with a frame gets WM_NCPAINT before
// WM_PAINT when its frame is painted (a repaint of the client area alone sends none), the default
// handling draws the frame of its styles, a window that keeps WM_NCPAINT to itself has none, and
// GetWindowDC draws over the whole window, frame and client area; a child reaching over the
// frame shows only inside the client area, also after the frame changes. Picture
// `artifacts/platform_ui/ncpaint-frames.png`.
#include "UiTestSupport.h"

#include "platform/testing/TestTree.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace NonClientPaintTests {

using namespace uitest;

namespace {

constexpr COLORREF kClientFill = RGB(0, 0, 200);

// A frame style, its width and the colours of its outermost ring (top-left, bottom-right).
struct FrameCase {
    const char* name;
    DWORD style;
    DWORD exStyle;
    int border;
    int topLeftColour;      // COLOR_* index
    int bottomRightColour;  // COLOR_* index
};

const FrameCase kFrames[] = {
    {"border", WS_BORDER, 0, 1, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME},
    {"client edge", 0, WS_EX_CLIENTEDGE, 2, COLOR_3DSHADOW, COLOR_3DHILIGHT},
    {"static edge", 0, WS_EX_STATICEDGE, 1, COLOR_3DSHADOW, COLOR_3DHILIGHT},
    {"dialog frame", WS_DLGFRAME, 0, 3, COLOR_3DLIGHT, COLOR_3DDKSHADOW},
    {"thick frame", WS_THICKFRAME, 0, 4, COLOR_3DLIGHT, COLOR_3DDKSHADOW},
};

class NonClientPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("frames", CRect(0, 0, 400, 300), WS_POPUP | WS_VISIBLE));
    }
    void TearDown() override
    {
        if (parent.m_hWnd)
            parent.DestroyWindow();
        Pump();
    }

    // Where the first message of the kind lies in what the window saw; -1 when it saw none.
    static long FirstOf(const RecordingWnd& wnd, UINT message)
    {
        const auto at =
            std::find_if(wnd.seen.begin(), wnd.seen.end(), [&](const Seen& s) { return s.message == message; });
        return at == wnd.seen.end() ? -1 : static_cast<long>(at - wnd.seen.begin());
    }

    RecordingWnd parent;
};

TEST_F(NonClientPaint, AFramedWindowGetsNcPaintBeforePaintAndTheDefaultDrawsItsFrame)
{
    int x = 10;
    std::vector<RecordingWnd> children(std::size(kFrames));
    for (size_t i = 0; i < std::size(kFrames); ++i) {
        const FrameCase& c = kFrames[i];
        RecordingWnd& child = children[i];
        child.fill = kClientFill;
        ASSERT_TRUE(child.CreateChild(&parent, CRect(x, 10, x + 60, 50), 10 + static_cast<UINT>(i),
                                      WS_CHILD | WS_VISIBLE | c.style, true, c.exStyle));
        x += 70;
    }
    Pump();
    for (size_t i = 0; i < std::size(kFrames); ++i) {
        const FrameCase& c = kFrames[i];
        RecordingWnd& child = children[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(PumpUntil([&] { return child.Count(WM_PAINT) > 0; }));
        ASSERT_GE(FirstOf(child, WM_NCPAINT), 0);
        EXPECT_LT(FirstOf(child, WM_NCPAINT), FirstOf(child, WM_PAINT));
        EXPECT_EQ(child.Of(WM_NCPAINT).front().wParam, 1u) << "the whole frame";

        const platform::ImageData picture = Picture(child.m_hWnd);
        ASSERT_EQ(picture.width, 60);
        EXPECT_EQ(picture.Pixel(0, 0), ::GetSysColor(c.topLeftColour));
        EXPECT_EQ(picture.Pixel(0, 20), ::GetSysColor(c.topLeftColour));
        EXPECT_EQ(picture.Pixel(59, 20), ::GetSysColor(c.bottomRightColour));
        EXPECT_EQ(picture.Pixel(30, 39), ::GetSysColor(c.bottomRightColour));
        EXPECT_EQ(picture.Pixel(c.border, c.border), kClientFill);
        EXPECT_EQ(picture.Pixel(59 - c.border, 39 - c.border), kClientFill);

        // A repaint of the client area alone leaves the frame as it is; one of the frame sends it.
        child.Clear();
        child.Invalidate();
        ASSERT_TRUE(PumpUntil([&] { return child.Count(WM_PAINT) > 0; }));
        EXPECT_EQ(child.Count(WM_NCPAINT), 0u);
        child.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        EXPECT_TRUE(PumpUntil([&] { return child.Count(WM_NCPAINT) > 0; }));
    }
    const std::string folder = kvtest::BuildPath(KV_PLATFORM_UI_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(&parent, folder + "/ncpaint-frames.png"));
}

TEST_F(NonClientPaint, AWindowWithoutFrameGetsNoNcPaint)
{
    RecordingWnd plain;
    ASSERT_TRUE(plain.CreateChild(&parent, CRect(10, 10, 70, 50), 5));
    plain.Invalidate();
    ASSERT_TRUE(PumpUntil([&] { return plain.Count(WM_PAINT) > 0; }));
    Picture(plain.m_hWnd);
    EXPECT_EQ(plain.Count(WM_NCPAINT), 0u);
}

TEST_F(NonClientPaint, AWindowThatKeepsNcPaintToItselfHasNoFrame)
{
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        RecordingWnd child;
        child.fill = kClientFill;
        child.onMessage = [](UINT message, WPARAM, LPARAM, LRESULT& result) {
            result = 0;
            return message == WM_NCPAINT;
        };
        ASSERT_TRUE(
            child.CreateChild(&parent, CRect(10, 10, 70, 50), 6, WS_CHILD | WS_VISIBLE | c.style, true, c.exStyle));
        ASSERT_TRUE(PumpUntil([&] { return child.Count(WM_PAINT) > 0; }));
        const platform::ImageData picture = Picture(child.m_hWnd);
        EXPECT_GT(child.Count(WM_NCPAINT), 0u);
        for (int ring = 0; ring < c.border; ++ring) {
            EXPECT_EQ(picture.Pixel(ring, 20), ::GetSysColor(COLOR_WINDOW)) << "ring " << ring;
            EXPECT_EQ(picture.Pixel(59 - ring, 20), ::GetSysColor(COLOR_WINDOW)) << "ring " << ring;
        }
        EXPECT_EQ(picture.Pixel(c.border, c.border), kClientFill);
        child.DestroyWindow();
    }
}

TEST_F(NonClientPaint, TheWindowDcCoversFrameAndClientArea)
{
    // A handler that lets the default draw the frame, then marks the top row through the window
    // DC, as a themed border does.
    RecordingWnd child;
    child.fill = kClientFill;
    child.onMessage = [&child](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_NCPAINT)
            return false;
        result = child.DefWindowProc(message, wParam, lParam);
        CWindowDC dc(&child);
        dc.FillSolidRect(0, 0, 60, 1, kRed);
        return true;
    };
    ASSERT_TRUE(child.CreateChild(&parent, CRect(10, 10, 70, 50), 7, WS_CHILD | WS_VISIBLE, true, WS_EX_CLIENTEDGE));
    ASSERT_TRUE(PumpUntil([&] { return child.Count(WM_PAINT) > 0; }));
    platform::ImageData picture = Picture(child.m_hWnd);
    EXPECT_EQ(picture.Pixel(30, 0), kRed);
    EXPECT_EQ(picture.Pixel(0, 20), ::GetSysColor(COLOR_3DSHADOW)) << "the default's frame below the mark";
    EXPECT_EQ(picture.Pixel(30, 1), ::GetSysColor(COLOR_3DDKSHADOW));

    // Outside any paint: window coordinates start at the frame; the client area lies 2 pixels
    // in, and what the window DC reads there is the client's picture.
    {
        CWindowDC dc(&child);
        EXPECT_EQ(dc.GetPixel(2, 2), kClientFill);
        EXPECT_EQ(dc.GetPixel(0, 20), ::GetSysColor(COLOR_3DSHADOW));
        dc.FillSolidRect(2, 2, 5, 5, kGreen);
        dc.FillSolidRect(57, 10, 1, 5, kBlue);  // the inner ring of the right edge
    }
    Pump();
    picture = Picture(child.m_hWnd);
    EXPECT_EQ(picture.Pixel(2, 2), kGreen);
    EXPECT_EQ(picture.Pixel(6, 6), kGreen);
    EXPECT_EQ(picture.Pixel(7, 7), kClientFill);
    EXPECT_EQ(picture.Pixel(57, 12), kBlue);
    {
        CClientDC client(&child);
        EXPECT_EQ(client.GetPixel(0, 0), kGreen) << "drawn through the window DC into the client area";
    }

    // A window without a frame: the window DC is its client DC.
    RecordingWnd plain;
    plain.fill = kClientFill;
    ASSERT_TRUE(plain.CreateChild(&parent, CRect(100, 10, 160, 50), 8));
    ASSERT_TRUE(PumpUntil([&] { return plain.Count(WM_PAINT) > 0; }));
    {
        CWindowDC dc(&plain);
        dc.FillSolidRect(0, 0, 3, 3, kGreen);
    }
    Pump();
    EXPECT_EQ(Picture(plain.m_hWnd).Pixel(1, 1), kGreen);
}

}  // namespace

namespace {

constexpr COLORREF kInnerFill = RGB(0, 160, 0);

// A framed window (60 x 40 at 10,10 of the test's parent) with a child reaching 2 pixels over
// every side of its client area, as the HTML control places its browser.
class ChildOverFrame : public NonClientPaint {
protected:
    void Make(const FrameCase& c)
    {
        framed.Clear();
        inner.Clear();
        framed.fill = kClientFill;
        ASSERT_TRUE(
            framed.CreateChild(&parent, CRect(10, 10, 70, 50), 20, WS_CHILD | WS_VISIBLE | c.style, true, c.exStyle));
        CRect client;
        framed.GetClientRect(&client);
        client.InflateRect(2, 2);
        inner.fill = kInnerFill;
        ASSERT_TRUE(inner.CreateChild(&framed, client, 21));
        ASSERT_TRUE(PumpUntil([&] { return inner.Count(WM_PAINT) > 0; }));
    }
    void TearDown() override
    {
        if (framed.m_hWnd)
            framed.DestroyWindow();
        NonClientPaint::TearDown();
    }

    // The outer ring shows the frame's colours and the client area the child's from its corners in.
    void ExpectFrameAroundChild(const FrameCase& c)
    {
        const platform::ImageData picture = Picture(framed.m_hWnd);
        ASSERT_EQ(picture.width, 60);
        for (int ring = 0; ring < c.border; ++ring) {
            EXPECT_NE(picture.Pixel(ring, 20), kInnerFill) << "left ring " << ring;
            EXPECT_NE(picture.Pixel(30, ring), kInnerFill) << "top ring " << ring;
            EXPECT_NE(picture.Pixel(59 - ring, 20), kInnerFill) << "right ring " << ring;
            EXPECT_NE(picture.Pixel(30, 39 - ring), kInnerFill) << "bottom ring " << ring;
        }
        EXPECT_EQ(picture.Pixel(0, 20), ::GetSysColor(c.topLeftColour));
        EXPECT_EQ(picture.Pixel(59, 20), ::GetSysColor(c.bottomRightColour));
        EXPECT_EQ(picture.Pixel(c.border, c.border), kInnerFill);
        EXPECT_EQ(picture.Pixel(59 - c.border, 39 - c.border), kInnerFill);
    }

    RecordingWnd framed;
    RecordingWnd inner;
};

TEST_F(ChildOverFrame, AChildIsClippedToItsParentsClientArea)
{
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        Make(c);
        ExpectFrameAroundChild(c);
        // The same after the frame is painted again, and after the child moves and grows.
        framed.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
        Pump();
        ExpectFrameAroundChild(c);
        inner.MoveWindow(-4, -4, 70, 50);
        Pump();
        ExpectFrameAroundChild(c);
        // A child inside the client area shows whole.
        inner.MoveWindow(1, 1, 10, 10);
        Pump();
        const platform::ImageData whole = Picture(inner.m_hWnd);
        EXPECT_EQ(whole.Pixel(0, 0), kInnerFill);
        framed.DestroyWindow();
    }
}

TEST_F(ChildOverFrame, AFrameChangeClipsTheChildrenAgain)
{
    const FrameCase plain{"none", 0, 0, 0, COLOR_WINDOW, COLOR_WINDOW};
    Make(plain);
    EXPECT_EQ(Picture(framed.m_hWnd).Pixel(0, 20), kInnerFill) << "no frame: the child reaches the edge";

    const FrameCase& edge = kFrames[1];
    ASSERT_STREQ(edge.name, "client edge");
    framed.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    CRect client;
    framed.GetClientRect(&client);
    client.InflateRect(2, 2);
    inner.MoveWindow(&client);  // as a control lays out its child on WM_SIZE
    Pump();
    ExpectFrameAroundChild(edge);

    framed.ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    Pump();
    EXPECT_EQ(Picture(framed.m_hWnd).Pixel(0, 20), kInnerFill) << "the frame gone, the child shows to the edge";
}

}  // namespace

}  // namespace NonClientPaintTests
