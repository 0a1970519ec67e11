/*
 * Drives a frame's menu bar with simulated mouse clicks. Open is the core: it finds each entry of
 * a path by its shown text, clicks through the popups and returns the last entry unclicked. Choose
 * then clicks that entry, while Enabled and Checked only read it and close the popups again. Bar
 * and widget are looked up afresh on each call, so the driver keeps nothing but the window handle.
 */
#include "platform/testing/ui/MenuBarDriver.h"

#include "platform/testing/ui/UiTestKit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidgetAction>

namespace kvtest::ui {

namespace {

// An entry "E&xit\tAlt+F4" matches "Exit". Every '&' is dropped, even a doubled one, and of
// entries with equal texts the first wins.
QAction* MenuBarDriverFind(const QList<QAction*>& actions, const std::string& text)
{
    for (QAction* action : actions)
        if (!action->isSeparator() && action->text().remove('&').section('\t', 0, 0).toStdString() == text)
            return action;
    return nullptr;
}

}  // namespace

CMenuBarDriver::CMenuBarDriver(HWND frame) : m_Frame(frame) {}

CMenuBarDriver::~CMenuBarDriver()
{
    CloseMenus();
}

QMenuBar* CMenuBarDriver::Bar() const
{
    QWidget* widget = WidgetOf(m_Frame);
    return widget != nullptr ? widget->findChild<QMenuBar*>() : nullptr;
}

// Clicks nothing; an entry without a submenu also gives null.
QMenu* CMenuBarDriver::Popup(const std::string& top) const
{
    QMenuBar* bar = Bar();
    QAction* action = bar != nullptr ? MenuBarDriverFind(bar->actions(), top) : nullptr;
    return action != nullptr ? action->menu() : nullptr;
}

QAction* CMenuBarDriver::Open(const Path& path)
{
    QMenuBar* bar = Bar();
    if (bar == nullptr || path.empty())
        return nullptr;
    QMenu* menu = nullptr;
    for (size_t i = 0; i < path.size(); ++i) {
        // For {"File", "Recent", "a"} the first step searches the bar, the second File's popup,
        // the third Recent's.
        QAction* action = MenuBarDriverFind(menu == nullptr ? bar->actions() : menu->actions(), path[i]);
        if (action == nullptr || i + 1 == path.size())
            return action;
        if (menu == nullptr)
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
        else
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        menu = action->menu();
        // The next click needs a popup already on screen, so wait for it; a greyed entry never
        // opens one and ends in null when the wait runs out.
        if (menu == nullptr || !PumpUntil([&] { return menu->isVisible(); }))
            return nullptr;
    }
    return nullptr;
}

bool CMenuBarDriver::Choose(const Path& path)
{
    QAction* action = Open(path);
    if (action == nullptr || !action->isEnabled()) {
        CloseMenus();
        return false;
    }
    // An owner-drawn entry is a widget of its own in the popup.
    auto* drawn = qobject_cast<QWidgetAction*>(action);
    if (drawn != nullptr && drawn->defaultWidget() != nullptr) {
        QTest::mouseClick(drawn->defaultWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    } else {
        // The popup to click is taken from the entry's parent; an entry owned by anything but a
        // QMenu counts as not reached.
        auto* menu = qobject_cast<QMenu*>(action->parent());
        if (menu == nullptr) {
            CloseMenus();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    }
    Pump();
    return true;
}

bool CMenuBarDriver::Enabled(const Path& path)
{
    QAction* action = Open(path);
    // Read before CloseMenus, which pumps events and deferred deletions that the entry might not
    // survive.
    const bool enabled = action != nullptr && action->isEnabled();
    CloseMenus();
    return enabled;
}

bool CMenuBarDriver::Checked(const Path& path)
{
    QAction* action = Open(path);
    const bool checked = action != nullptr && action->isChecked();
    CloseMenus();
    return checked;
}

void CMenuBarDriver::CloseMenus()
{
    // Asks again after each close, because closing a submenu can leave its parent popup active.
    // This covers any popup of the application, not just this frame's.
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
         popup = QApplication::activePopupWidget())
        popup->close();
    Pump();
}

}  // namespace kvtest::ui
