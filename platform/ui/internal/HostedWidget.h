// HostedWidget<Base>: a Qt widget (a plain QWidget for drawn windows, QPushButton, QLineEdit
// ... for controls) that hands its events to its window host first (private to
// libplatform_ui). The host turns them into WM_* messages; when a message reached the
// control's default handling, the widget's own Qt handling runs too.
// Lives on the UI thread; the host owns it until the window is destroyed, then it is
// detached and deleted by Qt (deleteLater), so a handler may destroy its own window.
#pragma once

#include "platform/ui/internal/WindowHost.h"

#include <QEvent>
#include <QPaintEvent>

#include <utility>

namespace platform::ui::detail {

template <class Base>
class HostedWidget : public Base, public HostedWidgetBase {
public:
    template <class... Args>
    explicit HostedWidget(WindowHost* host, Args&&... args) : Base(std::forward<Args>(args)...), m_host(host)
    {
    }

    WindowHost* Host() const override { return m_host; }
    void Detach() override { m_host = nullptr; }

protected:
    bool event(QEvent* event) override
    {
        if (m_host && m_host->FilterEvent(this, event))
            return true;
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        const bool control = key && m_host && m_host->IsNativeControl();
        const bool handled = Base::event(event);
        if (control) {
            // A control's keys stop at the control, as on Windows (Qt would pass keys the
            // widget ignored on to its parent window).
            event->accept();
            return true;
        }
        return handled;
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (!m_host || m_host->Paint(this, event)) {
            Base::paintEvent(event);
            if (m_host)
                m_host->PaintOverlay(this, event);
        }
    }

private:
    WindowHost* m_host;
};

}  // namespace platform::ui::detail
