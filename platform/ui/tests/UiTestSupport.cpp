// The QApplication of the UI tests and the helpers of UiTestSupport.h.
#include "UiTestSupport.h"

#include "platform/core/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace uitest {

namespace {

// One QApplication for the whole program, made before the first test (the test main has
// chosen the offscreen platform).
class UiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "platform_ui_tests";
        static char* argv[] = {name, nullptr};
        m_application = new QApplication(argc, argv);
        platform::AttachCurrentThreadToQtLoop();
    }
    void TearDown() override
    {
        Pump();
        delete m_application;
        m_application = nullptr;
    }

private:
    QApplication* m_application = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

LPCTSTR RecordingClass(bool withDoubleClicks)
{
    return AfxRegisterWndClass((withDoubleClicks ? CS_DBLCLKS : 0) | CS_HREDRAW | CS_VREDRAW,
                               ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > bound.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

LoopWatchdog::LoopWatchdog(std::chrono::milliseconds bound)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_fired = true;
        QCoreApplication::exit(-1);  // ends every nested loop of the thread
    });
    m_timer.start(static_cast<int>(bound.count()));
}

LoopWatchdog::~LoopWatchdog()
{
    m_timer.stop();
    EXPECT_FALSE(m_fired) << "a loop had to be ended by the watchdog";
}

QWidget* WidgetOf(HWND hwnd)
{
    return platform::WindowWidget(hwnd);
}

QPoint WidgetPoint(HWND hwnd, POINT client)
{
    POINT screen = client;
    ::ClientToScreen(hwnd, &screen);
    return WidgetOf(hwnd)->mapFromGlobal(QPoint(screen.x, screen.y));
}

void Click(HWND hwnd, POINT client, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(WidgetOf(hwnd), button, modifiers, WidgetPoint(hwnd, client));
}

void DoubleClick(HWND hwnd, POINT client, Qt::MouseButton button)
{
    QTest::mouseDClick(WidgetOf(hwnd), button, Qt::NoModifier, WidgetPoint(hwnd, client));
}

void Press(HWND hwnd, POINT client, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(WidgetOf(hwnd), button, modifiers, WidgetPoint(hwnd, client));
}

void Release(HWND hwnd, POINT client, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseRelease(WidgetOf(hwnd), button, modifiers, WidgetPoint(hwnd, client));
}

void Move(HWND hwnd, POINT client, Qt::MouseButtons buttons)
{
    QWidget* widget = WidgetOf(hwnd);
    const QPoint local = WidgetPoint(hwnd, client);
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Wheel(HWND hwnd, POINT client, int delta)
{
    QWidget* widget = WidgetOf(hwnd);
    const QPoint local = WidgetPoint(hwnd, client);
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void KeyClick(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget* widget)
{
    QTest::keyClick(widget ? widget : WidgetOf(hwnd), key, modifiers);
}

void TypeText(HWND hwnd, const std::string& text)
{
    QTest::keyClicks(WidgetOf(hwnd), QString::fromUtf8(text.c_str()));
}

BOOL RecordingWnd::CreateTopLevel(const char* title, CRect rect, DWORD style, bool withDoubleClicks)
{
    const BOOL created = CreateEx(0, RecordingClass(withDoubleClicks), title, style, rect.left, rect.top, rect.Width(),
                                  rect.Height(), nullptr, nullptr);
    Pump();
    return created;
}

BOOL RecordingWnd::CreateChild(CWnd* parent, CRect rect, UINT id, DWORD style, bool withDoubleClicks, DWORD exStyle)
{
    const BOOL created = CreateEx(exStyle, RecordingClass(withDoubleClicks), "", style | WS_CHILD, rect, parent, id);
    Pump();
    return created;
}

std::vector<Seen> RecordingWnd::Of(UINT message) const
{
    std::vector<Seen> matching;
    for (const Seen& one : seen) {
        if (one.message == message)
            matching.push_back(one);
    }
    return matching;
}

LRESULT RecordingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    seen.push_back(Seen{message, wParam, lParam});
    LRESULT result = 0;
    if (onMessage && onMessage(message, wParam, lParam, result))
        return result;
    if (message == WM_PAINT) {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, fill);
        if (paint)
            paint(dc);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

platform::ImageData Picture(HWND hwnd)
{
    platform::ImageData image;
    platform::RenderWindowToImageData(hwnd, image);
    return image;
}

}  // namespace uitest
