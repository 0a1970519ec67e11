// The mechanism that tests of windows share: the program's one QApplication (a global test
// environment made before the first test), bounded pumping of Qt's events, a watchdog for nested
// loops, synthetic mouse and key input sent through QTest to a window's widget, and pictures of
// windows. Each test program's support file names its application once (UseApplication) and
// builds its own helpers on these.
// Everything runs on the test's thread, which is the UI thread; each object belongs to its test.
#pragma once

#include "platform/ui/UiServices.h"

#include <QPoint>
#include <QTimer>
#include <Qt>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace kvtest::ui {

// Generous bound for anything a window test waits for; a hang fails the test instead of the run.
constexpr std::chrono::milliseconds kBound = std::chrono::seconds(10);

// Registers, once per program, the global test environment that makes the QApplication (named
// `applicationName`, the first call's name wins) before the first test, attaches the thread's
// message core to Qt's loop, and deletes the application after the last test. The test main has
// chosen the offscreen platform. Call from a static initializer of the program's support file;
// returns true so the call can initialise a constant.
bool UseApplication(const char* applicationName);

// Lets Qt deliver what is pending (posted events, deferred deletions, paints).
void Pump();
// Pumps until the condition holds (true) or the bound passes (false).
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kBound);
// Pumps for `span` (for "nothing more happens" checks: what would have come by then).
void PumpFor(std::chrono::milliseconds span);

// Ends every running Qt loop of the thread (and notes it) when the bound passes before the object
// goes; its destruction then fails the test with `failure`.
class LoopWatchdog {
public:
    LoopWatchdog(std::chrono::milliseconds bound, const char* failure);
    ~LoopWatchdog();
    LoopWatchdog(const LoopWatchdog&) = delete;
    LoopWatchdog& operator=(const LoopWatchdog&) = delete;
    bool Fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
    const char* m_failure;
};

// The widget of a window and a client point in its coordinates.
QWidget* WidgetOf(HWND hwnd);
QPoint WidgetPoint(HWND hwnd, POINT client);

// Synthetic input to a window's widget; points in the window's client coordinates.
void Click(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void DoubleClick(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton);
void Press(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Release(HWND hwnd, POINT client, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A mouse move with `buttons` held.
void Move(HWND hwnd, POINT client, Qt::MouseButtons buttons = Qt::NoButton);
void Wheel(HWND hwnd, POINT client, int delta);
// Left-button input to the innermost widget under the point (a control's inner button), as a
// real pointer delivers it; while the button is held, moves and the release go to the widget
// that took the press, wherever the point is.
void PressInner(HWND hwnd, POINT client);
void MoveInner(HWND hwnd, POINT client);
void ReleaseInner(HWND hwnd, POINT client);
// A key press and release sent to the window's widget (or `widget` when given).
void KeyClick(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* widget = nullptr);
void TypeText(HWND hwnd, const std::string& text);

// The open list of a combo box (the item view of its drop-down window); null while it is closed.
QWidget* DroppedList(HWND combo);
// Line `line` of a combo box's open list chosen as a real pointer does: moved over the list onto
// the line, pressed and released there.
void ClickDroppedLine(HWND combo, int line);
// A key press and release sent to a combo box's open list.
void KeyToDroppedList(HWND combo, Qt::Key key);

// The pixels of a window as drawn so far (pending paints are the caller's to pump).
platform::ImageData Picture(HWND hwnd);

// What a person sees in one of the toolkit's modal dialogs (a file dialog, a message box): its
// title and the texts of its visible buttons and labels, in their order as children, without
// mnemonic marks ("&Ja" -> "Ja").
struct ModalDialogTexts {
    bool shown = false;  // false: no dialog showed while `open` ran
    std::string title;
    std::vector<std::string> buttons;
    std::vector<std::string> labels;
};
// Runs `open` with the display made interactive (so that dialogs are shown, not answered); the
// first modal dialog that shows meanwhile is read and closed as by Escape.
ModalDialogTexts ReadModalDialog(const std::function<void()>& open);

}  // namespace kvtest::ui
