// The desktop's frame of a top-level window follows its caption: a popup window whose caption and
// frame go after it was shown (a program filling a panel's screen) gets none from the desktop, so it
// lies exactly where it is moved, the screen's corner included, and stays shown; given its caption
// back, it is framed again.
#include "UiTestSupport.h"

#include "platform/ui/UserApi.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace TopLevelFrameTests {

using namespace uitest;

namespace {

TEST(TopLevelFrame, ACaptionRemovedAfterCreationTakesTheDesktopsFrameWithIt)
{
    RecordingWnd window;
    ASSERT_TRUE(window.CreateTopLevel("framed", CRect(100, 100, 400, 300),
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE));
    Pump();
    ASSERT_FALSE(WidgetOf(window.GetSafeHwnd())->windowFlags().testFlag(Qt::FramelessWindowHint));

    window.ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
    window.MoveWindow(0, 0, 640, 480);
    Pump();
    QWidget* widget = WidgetOf(window.GetSafeHwnd());
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(window.IsWindowVisible());
    CRect rect;
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(rect.Size(), CSize(640, 480));
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(640, 480));

    window.ModifyStyle(0, WS_CAPTION);
    Pump();
    EXPECT_FALSE(WidgetOf(window.GetSafeHwnd())->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(WidgetOf(window.GetSafeHwnd())->isVisible());
    window.DestroyWindow();
}

}  // namespace

}  // namespace TopLevelFrameTests
