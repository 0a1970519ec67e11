// Helpers of the UI-layer tests: the one QApplication of the test program (a global test
// environment), bounded pumping of Qt's events, a watchdog for nested loops, synthetic mouse
// and key input through QTest (all from the window-test kit), and a window that records the
// messages it gets.
// Everything runs on the test's (the UI) thread; each object is owned by its test.
#pragma once

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/OwnerDraw.h"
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
constexpr std::chrono::milliseconds kBound = kvtest::ui::kBound;

// Colours the pixel checks draw with and compare against.
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kGray = RGB(128, 128, 128);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// Lets Qt deliver what is pending (posted events, deferred deletions, paints); PumpUntil pumps
// until the condition holds (true) or the bound passes (false).
using kvtest::ui::Pump;
using kvtest::ui::PumpUntil;

// Ends every running Qt loop (and notes it) when the bound passes before the object goes.
class LoopWatchdog : public kvtest::ui::LoopWatchdog {
public:
    explicit LoopWatchdog(std::chrono::milliseconds bound = kBound)
        : kvtest::ui::LoopWatchdog(bound, "a loop had to be ended by the watchdog")
    {
    }
};

// The widget of a window and a client point in its coordinates.
using kvtest::ui::WidgetOf;
using kvtest::ui::WidgetPoint;

// Synthetic input: Click, DoubleClick, Press, Release, Move and Wheel at a client point;
// KeyClick sends a key press and release to the window's widget (or the widget given).
using kvtest::ui::Click;
using kvtest::ui::DoubleClick;
using kvtest::ui::KeyClick;
using kvtest::ui::Move;
using kvtest::ui::Press;
using kvtest::ui::Release;
using kvtest::ui::TypeText;
using kvtest::ui::Wheel;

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
using kvtest::ui::Picture;

// Fills an owner-draw record's rectangle in its context with one colour.
inline void FillRecord(const DRAWITEMSTRUCT& record, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(record.hDC, &record.rcItem, brush);
    DeleteObject(brush);
}

}  // namespace uitest
