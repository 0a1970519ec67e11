// The graph's pointer cursors are the pictures its page registers: the magnifier while nothing
// is pressed, with a plus or a minus while the left or the right button is down, the cross-hair
// for the freehand edit, each with its hot spot.
#include "GraphTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

HCURSOR Resource(UINT id)
{
    return ::LoadCursor(nullptr, MAKEINTRESOURCE(id));
}

}  // namespace

TEST(TimeGraphCursors, PointerShowsTheRegisteredPictures)
{
    TimeGraph::RegisterGraphCursors(104, 25001, 25002, 12004);
    graphtest::GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 10);
    g.graph.SetInteractive(1);
    const HWND hwnd = g.graph.GetSafeHwnd();

    struct Case {
        Qt::MouseButtons buttons;
        UINT id;
        QPoint hotSpot;
    };
    for (const Case& c : {Case{Qt::NoButton, 104, {14, 12}}, Case{Qt::LeftButton, 25001, {14, 12}},
                          Case{Qt::RightButton, 25002, {14, 12}}}) {
        kvtest::ui::Move(hwnd, POINT{100 + static_cast<int>(c.id % 7), 100}, c.buttons);
        ASSERT_NE(Resource(c.id), nullptr) << c.id;
        EXPECT_EQ(::GetCursor(), Resource(c.id)) << c.id;
        const QCursor shown = kvtest::ui::WidgetOf(hwnd)->cursor();
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor) << c.id;
        EXPECT_EQ(shown.hotSpot(), c.hotSpot) << c.id;
        // The lens: white glass at the hot spot for the magnifier, the sign's black centre else.
        const QImage picture = shown.pixmap().toImage();
        EXPECT_EQ(picture.pixel(14, 12), c.id == 104 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << c.id;
        EXPECT_EQ(qAlpha(picture.pixel(0, 31)), 0) << c.id;  // see-through corner
    }

    g.graph.m_toolMode = 4;
    g.graph.SetInteractive(0);
    EXPECT_EQ(::GetCursor(), Resource(12004));
    EXPECT_EQ(kvtest::ui::WidgetOf(hwnd)->cursor().hotSpot(), QPoint(15, 15));
    g.graph.m_toolMode = 0;
    g.graph.UpdateCursor();
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}
