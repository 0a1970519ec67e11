#include "ScreenViewsTestSupport.h"

#include <QTimer>

namespace kvtest {

void ScreenViewsTest::Drag(POINT from, POINT to)
{
    // The press starts the tracker's own loop; the move and the release come from inside it.
    ui::LoopWatchdog watchdog(ui::kBound, "the tracker's loop did not end");
    const HWND window = m_window;
    QTimer::singleShot(0, [window, to] {
        ui::Move(window, to, Qt::LeftButton);
        ui::Release(window, to);
    });
    ui::Press(window, from);
    Pump();
}

void ScreenViewsTest::RightClick(POINT at)
{
    ui::Press(m_window, at, Qt::RightButton);
    ui::Release(m_window, at, Qt::RightButton);
    Pump();
}

}  // namespace kvtest
