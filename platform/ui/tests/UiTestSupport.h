// Helpers of the UI-layer tests: the one QApplication of the test program (a global test
// environment), bounded pumping of Qt's events, a watchdog for nested loops, synthetic mouse
// and key input through QTest, and a window that records the messages it gets.
// Everything runs on the test's (the UI) thread; each object is owned by its test.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"

#include <QPoint>
#include <QTimer>
#include <Qt>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace uitest {

using namespace std::chrono_literals;

// Generous bound for anything a test waits for; a hang fails the test instead of the run.
constexpr std::chrono::milliseconds kBound = 10s;

// Lets Qt deliver what is pending (posted events, deferred deletions, paints).
void Pump();
// Pumps until the condition holds or the bound passes.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kBound);

// Ends every running Qt loop (and notes it) when the bound passes before the object goes.
class LoopWatchdog {
public:
    explicit LoopWatchdog(std::chrono::milliseconds bound = kBound);
    ~LoopWatchdog();
    LoopWatchdog(const LoopWatchdog&) = delete;
    LoopWatchdog& operator=(const LoopWatchdog&) = delete;
    bool Fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

// The widget of a window and a client point in its coordinates.
QWidget* WidgetOf(HWND hwnd);
QPoint WidgetPoint(HWND hwnd, POINT client);

void Click(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClick(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton);
void Press(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Release(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Move(HWND hwnd, POINT client, Qt::MouseButtons buttons = Qt::NoButton);
void Wheel(HWND hwnd, POINT client, int delta);
// A key press and release sent to the window's widget (or `widget` when given).
void KeyClick(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* widget = nullptr);
void TypeText(HWND hwnd, const std::string& text);

// One message as a window saw it.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that records the messages it gets and can be told what to do with some of them.
// Its class has CS_DBLCLKS unless created with withDoubleClicks = false.
class RecordingWnd : public CWnd {
public:
    BOOL CreateTopLevel(const char* title, CRect rect, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        bool withDoubleClicks = true);
    BOOL CreateChild(CWnd* parent, CRect rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE,
                     bool withDoubleClicks = true, DWORD exStyle = 0);

    std::vector<Seen> seen;
    std::vector<Seen> Of(UINT message) const;
    size_t Count(UINT message) const { return Of(message).size(); }
    void Clear() { seen.clear(); }
    // Called for each message before the default handling; true when it handled it.
    std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> onMessage;
    // Drawn by WM_PAINT (CPaintDC); the default fills the client area with `fill`.
    std::function<void(CDC& dc)> paint;
    COLORREF fill = RGB(255, 255, 255);
    bool postNcDestroyCalled = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { postNcDestroyCalled = true; }
};

// Holds the pixels of a window after Pump (for pixel checks).
platform::ImageData Picture(HWND hwnd);

}  // namespace uitest
