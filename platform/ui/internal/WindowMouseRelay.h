// WindowMouseRelay: sends the mouse input of a control's inner widget (a tree's viewport, an
// up-down's arrow buttons) through the control's window first, as WM_*BUTTON* (and, when asked,
// WM_MOUSEMOVE) in its client coordinates, so that a subclass sees it; the inner widget handles
// what reaches the default processing (private to libplatform_ui).
// UI thread; owned by the widget it is installed on (its Qt parent).
#pragma once

#include "platform/ui/internal/WindowHost.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace platform::ui::detail {

class WindowMouseRelay final : public QObject {
public:
    enum class Moves { kPassed, kRelayed };

    WindowMouseRelay(HWND hwnd, Moves moves, QObject* parent) : QObject(parent), m_hwnd(hwnd), m_moves(moves) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (m_moves == Moves::kPassed)
                return false;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (WindowHost* host = WindowHost::Of(m_hwnd))
                return host->FilterEvent(static_cast<QWidget*>(watched), event);
            return false;
        default:
            return false;
        }
    }

private:
    HWND m_hwnd;
    Moves m_moves;
};

}  // namespace platform::ui::detail
