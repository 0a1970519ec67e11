// The rectangle tracker: hit codes of the handles, the inside and the hatched border; moving,
// resizing and rubber bands driven by synthetic mouse input through the tracker's own modal
// loop (started from the window's WM_LBUTTONDOWN, ended by the release, cancelled by Escape);
// the cursors over the handles; the frame, hatching and handles it draws.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"

#include "platform/ui/RectTracker.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace RectTrackerTests {

using namespace uitest;

namespace {

// Checks CRectTracker by hit codes alone, by its modal loop in a real window and by the pixels of
// one Draw into a memory bitmap. The loop tests share a fixture whose window passes WM_LBUTTONDOWN
// to Track or TrackRubberBand and keeps the answer in result. Drag queues the moves and the ending
// input first and presses afterwards, since the press handler stays in the loop until that input
// arrives. Each test sets the tracker's rectangle and the two mode flags before it drags, because
// the handler reads them at the press.
constexpr UINT kTrackerStyle = CRectTracker::solidLine | CRectTracker::hatchedBorder | CRectTracker::resizeOutside;

struct TrackerHitCase {
    const char* where;
    CPoint point;
    int hit;
};

// Rectangle (40, 40, 100, 80), handles of 7 pixels outside it.
TEST(RectTrackerHits, HandlesBorderInsideAndOutside)
{
    const CRect rect(40, 40, 100, 80);
    const CRectTracker tracker(&rect, kTrackerStyle);
    // The 7-pixel handles widen the rectangle to (33, 33, 107, 87). Right and bottom are
    // exclusive, so (106, 86) is still the bottom-right handle while (107, 87) hits nothing.
    const std::vector<TrackerHitCase> cases = {
        {"top-left handle", {35, 35}, CRectTracker::hitTopLeft},
        {"top-right handle", {103, 36}, CRectTracker::hitTopRight},
        {"bottom-right handle", {106, 86}, CRectTracker::hitBottomRight},
        {"bottom-left handle", {34, 82}, CRectTracker::hitBottomLeft},
        {"top side handle", {70, 35}, CRectTracker::hitTop},
        {"right side handle", {102, 60}, CRectTracker::hitRight},
        {"bottom side handle", {70, 84}, CRectTracker::hitBottom},
        {"left side handle", {36, 60}, CRectTracker::hitLeft},
        {"inside", {60, 50}, CRectTracker::hitMiddle},
        {"hatched border between handles", {50, 36}, CRectTracker::hitMiddle},
        {"beyond the border", {30, 60}, CRectTracker::hitNothing},
        {"right and bottom edges of the true rectangle", {107, 87}, CRectTracker::hitNothing},
    };
    for (const TrackerHitCase& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(tracker.HitTest(c.point), c.hit);
    }
}

TEST(RectTrackerHits, InvertedRectangleHasMirroredHandlesUntilNormalized)
{
    const CRect inverted(100, 80, 40, 40);  // dragged past its top-left corner
    CRectTracker tracker(&inverted, kTrackerStyle);
    EXPECT_EQ(tracker.HitTest(CPoint(35, 35)), CRectTracker::hitTopLeft);  // what the eye sees
    // Left is 100 and right is 40 here, so the handle seen at the top left belongs to the edges
    // stored as right and bottom. NormalizeHit translates the visible code to those edges; the
    // middle has no mirror image and stays.
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitTopLeft), CRectTracker::hitBottomRight);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitLeft), CRectTracker::hitRight);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitMiddle), CRectTracker::hitMiddle);
    tracker.NormalizeRect();
    EXPECT_EQ(tracker.m_rect, CRect(40, 40, 100, 80));
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitTopLeft), CRectTracker::hitTopLeft);
}

// A window whose left button starts the tracker, and the mouse input given to the loop.
class RectTrackerLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateTopLevel("tracker", CRect(0, 0, 300, 200)));
        Pump();
        window.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message != WM_LBUTTONDOWN)
                return false;
            const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            // Cleared just before the loop and counted just after it, so seenWhileTracking holds
            // only what reached the window during tracking.
            window.Clear();
            result = rubberBand ? tracker.TrackRubberBand(&window, point, allowInvert)
                                : tracker.Track(&window, point, allowInvert);
            seenWhileTracking = window.seen.size();
            return true;
        };
    }
    void TearDown() override { window.DestroyWindow(); }

    // Presses the left button at `from`; the loop then gets the moves through `path` and the
    // release at its last point (or the key `cancelKey` instead of the release).
    void Drag(POINT from, std::vector<POINT> path, Qt::Key cancelKey = Qt::Key_unknown)
    {
        LoopWatchdog watchdog(5s);
        // Must be queued before the press: the handler does not return until the loop ends, so the
        // input has to come from a timer that fires inside the loop. The lambda owns a copy of the
        // path, which needs at least one point unless a cancel key is given.
        QTimer::singleShot(0, [this, path, cancelKey] {
            for (const POINT& point : path)
                Move(window.m_hWnd, point, Qt::LeftButton);
            if (cancelKey != Qt::Key_unknown)
                KeyClick(window.m_hWnd, cancelKey);
            else
                Release(window.m_hWnd, path.back());
        });
        Press(window.m_hWnd, from);
        // If the press starts no loop, the queued input is still waiting and is delivered here,
        // before the next drag.
        Pump();
    }

    RecordingWnd window;
    CRectTracker tracker{CRect(40, 40, 100, 80), kTrackerStyle};
    bool rubberBand = false;
    BOOL allowInvert = FALSE;
    // Neither TRUE nor FALSE, so a press that never reached the handler cannot pass for an answer.
    BOOL result = -1;
    size_t seenWhileTracking = 0;
};

struct TrackerDragCase {
    const char* what;
    bool rubberBand;
    BOOL allowInvert;
    POINT from;
    std::vector<POINT> path;
    CRect after;
    BOOL result;
};

TEST_F(RectTrackerLoop, FollowsTheMouseUntilTheButtonIsReleased)
{
    // Moves add the distance from the press to the last point: (50, 50) to (80, 70) shifts the
    // rectangle by (30, 20). The left handle dragged by 164 would put left at 204, but without
    // inversion it stops at 86, leaving a width of 14, twice the handle size. With inversion a
    // drag by 104 gives left 144, beyond right at 100. A rubber band that may not invert collapses
    // to its starting point and answers FALSE, as does a drag that ends where it began.
    const std::vector<TrackerDragCase> cases = {
        {"move from inside", false, FALSE, {50, 50}, {{60, 55}, {80, 70}}, CRect(70, 60, 130, 100), TRUE},
        {"bottom-right handle", false, FALSE, {103, 83}, {{123, 93}}, CRect(40, 40, 120, 90), TRUE},
        {"top side handle keeps the width", false, FALSE, {70, 36}, {{90, 20}}, CRect(40, 24, 100, 80), TRUE},
        {"left handle stops at the minimum size", false, FALSE, {36, 60}, {{200, 60}}, CRect(86, 40, 100, 80), TRUE},
        {"left handle may invert", false, TRUE, {36, 60}, {{140, 60}}, CRect(144, 40, 100, 80), TRUE},
        {"back where it started", false, FALSE, {50, 50}, {{90, 90}, {50, 50}}, CRect(40, 40, 100, 80), FALSE},
        {"outside: no loop", false, FALSE, {200, 150}, {{210, 160}}, CRect(40, 40, 100, 80), FALSE},
        {"rubber band", true, TRUE, {20, 30}, {{60, 70}, {150, 120}}, CRect(20, 30, 150, 120), TRUE},
        {"rubber band up and left ends inverted", true, TRUE, {150, 120}, {{20, 30}}, CRect(150, 120, 20, 30), TRUE},
        {"rubber band without inversion", true, FALSE, {150, 120}, {{20, 30}}, CRect(150, 120, 150, 120), FALSE},
    };
    for (const TrackerDragCase& c : cases) {
        SCOPED_TRACE(c.what);
        tracker.m_rect = CRect(40, 40, 100, 80);
        rubberBand = c.rubberBand;
        allowInvert = c.allowInvert;
        result = -1;
        Drag(c.from, c.path);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(tracker.m_rect, c.after);
        // The press at x 200 misses the tracker and runs no loop, so the claim about the loop is
        // not checked for it.
        if (c.from.x != 200) {
            EXPECT_EQ(seenWhileTracking, 0u) << "the loop takes the mouse from the window";
        }
        // GetKeyState sets the high bit, making the value negative, while a key is down.
        EXPECT_GE(GetKeyState(VK_LBUTTON), 0) << "the release is known after the loop";
    }
}

TEST_F(RectTrackerLoop, EscapeCancelsAndRestoresTheRectangle)
{
    Drag(POINT{50, 50}, {{90, 90}}, Qt::Key_Escape);
    EXPECT_EQ(result, FALSE);
    EXPECT_EQ(tracker.m_rect, CRect(40, 40, 100, 80));
    // Escape took the place of the release in Drag, so the button is let go here to match the
    // press.
    Release(window.m_hWnd, POINT{90, 90});
}

TEST_F(RectTrackerLoop, CursorFitsTheHandleUnderTheMouse)
{
    struct CursorCase {
        POINT at;
        LPCSTR cursor;
    };
    const std::vector<CursorCase> cases = {
        {{35, 35}, IDC_SIZENWSE}, {{103, 36}, IDC_SIZENESW}, {{70, 84}, IDC_SIZENS},
        {{36, 60}, IDC_SIZEWE},   {{60, 50}, IDC_SIZEALL},
    };
    // Replaces the handler from SetUp, so the window now answers WM_SETCURSOR and no longer starts
    // the tracker. The low word of lParam is the hit-test code of the window area.
    window.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT& answer) {
        if (message != WM_SETCURSOR || !tracker.SetCursor(&window, LOWORD(lParam)))
            return false;
        answer = TRUE;
        return true;
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.at.x);
        Move(window.m_hWnd, c.at);
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor));
    }
    // SetCursor gets no point and goes by where the mouse is, so each check needs its move first.
    // Outside the tracker it declines even for HTCLIENT; over the middle it declines because
    // HTCAPTION is not the client area.
    Move(window.m_hWnd, POINT{200, 150});
    EXPECT_FALSE(tracker.SetCursor(&window, HTCLIENT));
    Move(window.m_hWnd, POINT{60, 50});
    EXPECT_FALSE(tracker.SetCursor(&window, HTCAPTION));
}

TEST(RectTrackerDraw, FrameHatchedBorderAndHandles)
{
    MemoryCanvas canvas(80, 60);
    CDC dc;
    dc.Attach(canvas.dc());
    const CRect rect(20, 20, 60, 40);
    const CRectTracker tracker(&rect, kTrackerStyle);
    tracker.Draw(&dc);
    // The canvas keeps its device context; a CDC that is still attached would delete it in its
    // destructor.
    dc.Detach();
    platform::ImageData image;
    platform::ReadBitmapPixels(canvas.bitmap(), image);
    // The frame on the rectangle's own edge pixels, white inside.
    EXPECT_EQ(image.Pixel(20, 30), kBlack);
    EXPECT_EQ(image.Pixel(59, 30), kBlack);
    EXPECT_EQ(image.Pixel(40, 39), kBlack);
    EXPECT_EQ(image.Pixel(40, 30), kWhite);
    // Solid handles outside the corners and the sides.
    for (const POINT& p : std::vector<POINT>{{13, 13}, {19, 19}, {60, 13}, {66, 46}, {13, 46}, {37, 13}, {66, 27}}) {
        SCOPED_TRACE(p.x * 100 + p.y);
        EXPECT_EQ(image.Pixel(p.x, p.y), kBlack);
    }
    // The hatched band between the handles: some of it black, some white.
    int black = 0;
    // Ten columns by seven rows give 70 pixels, so a count strictly between 0 and 70 means a
    // pattern and neither an empty nor a solid band.
    for (int x = 27; x < 37; ++x)
        for (int y = 13; y < 20; ++y)
            black += image.Pixel(x, y) == kBlack ? 1 : 0;
    EXPECT_GT(black, 0);
    EXPECT_LT(black, 70);
    // Nothing beyond the true rectangle.
    EXPECT_EQ(image.Pixel(12, 30), kWhite);
    // The handles widen (20, 20, 60, 40) to (13, 13, 67, 47), so columns 12 and 67 are the first
    // ones outside.
    EXPECT_EQ(image.Pixel(67, 30), kWhite);
}

}  // namespace

}  // namespace RectTrackerTests
