// ViewportRelay: passes the mouse releases and double clicks of a view's viewport to a handler
// (the viewport is a child widget, so its events do not pass through the control's own widget).
// The list and tree view hosts turn them into NM_CLICK, NM_DBLCLK and NM_RCLICK (private to
// libplatform_ui).
// UI thread; owned by the view widget it is installed on (its Qt parent).
#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace platform::ui::detail {

class ViewportRelay final : public QObject {
public:
    ViewportRelay(std::function<void(QMouseEvent*)> handler, QObject* parent)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
            m_handler(static_cast<QMouseEvent*>(event));
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QMouseEvent*)> m_handler;
};

}  // namespace platform::ui::detail
