// The QApplication of a window-test program and the helpers of UiTestKit.h.
#include "platform/testing/ui/UiTestKit.h"

#include "platform/core/Messages.h"
#include "platform/testing/Wait.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UserApi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace kvtest::ui {

namespace {

// One QApplication for the whole program, made before the first test; the layer's message core
// then runs inside Qt's loop. Its argc/argv live as long as the environment (gtest deletes it
// after the last tear-down).
class ApplicationEnvironment final : public ::testing::Environment {
public:
    explicit ApplicationEnvironment(const char* name) : m_name(name) {}

    void SetUp() override
    {
        m_argv[0] = m_name.data();
        m_argv[1] = nullptr;
        m_application = new QApplication(m_argc, m_argv);
        platform::AttachCurrentThreadToQtLoop();
    }
    void TearDown() override
    {
        Pump();
        delete m_application;
        m_application = nullptr;
    }

private:
    std::string m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    QApplication* m_application = nullptr;
};

}  // namespace

bool UseApplication(const char* applicationName)
{
    // Static initializers of several files may ask; the program gets one environment.
    static ::testing::Environment* const environment =
        ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(applicationName));
    return environment != nullptr;
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    // The loop sleeps until an event comes, at the latest the tick that has the condition checked
    // every 5 ms (a condition another thread or process makes true sends this thread no event).
    // processEvents with a time limit would not do: it drops WaitForMoreEvents and returns at once
    // when nothing is queued, so the wait would keep a core busy and starve the program under test.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(5);
    return WaitUntil(condition, bound, [](std::chrono::milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    });
}

void PumpFor(std::chrono::milliseconds span)
{
    PumpUntil([] { return false; }, span);
}

LoopWatchdog::LoopWatchdog(std::chrono::milliseconds bound, const char* failure) : m_failure(failure)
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
    EXPECT_FALSE(m_fired) << m_failure;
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

namespace {

QPointer<QWidget> g_pressed;  // the widget that took the last PressInner

QWidget* InnerAt(QWidget* widget, const QPoint& local)
{
    QWidget* inner = widget->childAt(local);
    return inner ? inner : widget;
}

void SendInner(QEvent::Type type, HWND hwnd, POINT client, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget* widget = WidgetOf(hwnd);
    const QPoint local = WidgetPoint(hwnd, client);
    QWidget* target = g_pressed ? g_pressed.data() : InnerAt(widget, local);
    const QPoint at = target->mapFrom(widget, local);
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

void PressInner(HWND hwnd, POINT client)
{
    g_pressed = nullptr;
    QWidget* widget = WidgetOf(hwnd);
    g_pressed = InnerAt(widget, WidgetPoint(hwnd, client));
    SendInner(QEvent::MouseButtonPress, hwnd, client, Qt::LeftButton, Qt::LeftButton);
}

void MoveInner(HWND hwnd, POINT client)
{
    SendInner(QEvent::MouseMove, hwnd, client, Qt::NoButton, g_pressed ? Qt::LeftButton : Qt::NoButton);
}

void ReleaseInner(HWND hwnd, POINT client)
{
    SendInner(QEvent::MouseButtonRelease, hwnd, client, Qt::LeftButton, Qt::NoButton);
    g_pressed = nullptr;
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

QWidget* DroppedList(HWND combo)
{
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    if (box == nullptr || SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == FALSE)
        return nullptr;
    return box->view();
}

void ClickDroppedLine(HWND combo, int line)
{
    auto* list = static_cast<QAbstractItemView*>(DroppedList(combo));
    if (list == nullptr)
        return;
    const int column = qobject_cast<QComboBox*>(WidgetOf(combo))->modelColumn();
    QWidget* viewport = list->viewport();
    const QPoint target = list->visualRect(list->model()->index(line, column)).center();
    // Over the list from both of its corners first: a pointer that has moved on from where it
    // opened the list may choose a line at once.
    for (const QPoint point : {QPoint(1, 1), QPoint(viewport->width() - 2, viewport->height() - 2), target}) {
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, target);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, target);
}

void KeyToDroppedList(HWND combo, Qt::Key key)
{
    // As Qt delivers a key: offered as a shortcut first (the list takes Return there, choosing its
    // line and closing), then pressed and released.
    if (QWidget* list = DroppedList(combo))
        QTest::keyClick(list, key);
}

void TypeText(HWND hwnd, const std::string& text)
{
    QTest::keyClicks(WidgetOf(hwnd), QString::fromUtf8(text.c_str()));
}

platform::ImageData Picture(HWND hwnd)
{
    platform::ImageData image;
    platform::RenderWindowToImageData(hwnd, image);
    return image;
}

namespace {

// A text as shown: "&&" is an ampersand, any other "&" marks the mnemonic.
std::string WithoutMnemonic(const QString& text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown.toStdString();
}

}  // namespace

ModalDialogTexts ReadModalDialog(const std::function<void()>& open)
{
    platform::ScopedUiInteractive interactive(true);
    LoopWatchdog watchdog(kBound, "the modal dialog was never read");
    ModalDialogTexts texts;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (texts.shown || dialog == nullptr || !dialog->isVisible())
            return;
        texts.shown = true;
        probe.stop();
        texts.title = dialog->windowTitle().toStdString();
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->text().isEmpty())
                texts.buttons.push_back(WithoutMnemonic(button->text()));
        }
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                texts.labels.push_back(WithoutMnemonic(label->text()));
        }
        dialog->reject();
    });
    probe.start();
    open();
    return texts;
}

}  // namespace kvtest::ui
