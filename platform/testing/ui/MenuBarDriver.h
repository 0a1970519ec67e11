// A frame's menu bar used as a person uses it: a click on the bar opens a popup, a click on an
// entry with a submenu opens that, a click on the last entry of a path chooses it. Entries are
// named by their texts without the '&' of the underlined letter and without a shortcut after a
// tab ("File", "Exit"). The driver closes every popup it left open when it goes.
// The test's (UI) thread; owned by the test, it borrows the frame's window.
#pragma once

#include "platform/ui/UiServices.h"

#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace kvtest::ui {

class CMenuBarDriver {
public:
    using Path = std::vector<std::string>;

    explicit CMenuBarDriver(HWND frame);
    ~CMenuBarDriver();
    CMenuBarDriver(const CMenuBarDriver&) = delete;
    CMenuBarDriver& operator=(const CMenuBarDriver&) = delete;

    // The frame's bar; null while the frame shows no menu.
    QMenuBar* Bar() const;
    // The popup of the bar's entry `top`, closed or open; null when the bar has no such entry.
    QMenu* Popup(const std::string& top) const;
    // Clicks the entry at the end of `path`; false when it could not be reached or is greyed.
    bool Choose(const Path& path);
    // The entry's state as its popup shows it once opened; false when it could not be reached.
    bool Enabled(const Path& path);
    bool Checked(const Path& path);
    // Closes every open popup.
    void CloseMenus();

private:
    // Opens the popups along `path`; the last one's entry, or null.
    QAction* Open(const Path& path);

    HWND m_Frame;
};

}  // namespace kvtest::ui
