// WindowMenuBar: the menu of a top-level window (SetMenu, or the menu given to CreateWindowEx)
// shown as a Qt menu bar along the top of the window's widget, above its client area, as the
// menu bar lies in a window's non-client area (private to libplatform_ui).
//
// The bar shows the menu's top-level entries; a popup is filled from the menu record each time
// it opens, after its owner has had WM_INITMENUPOPUP (so update handlers grey and check its
// entries and a menu hook makes them owner-drawn). A highlighted entry is reported to the owner
// as WM_MENUSELECT, a closed popup as WM_MENUSELECT with 0xFFFF and no menu; a chosen entry is
// posted as WM_COMMAND. Alt with an entry's underlined letter opens its popup (Qt's mnemonic
// shortcuts, or SC_KEYMENU from the window's default handling).
//
// Threads: UI thread. Ownership: the window's host owns this object; the Qt bar is a child of
// the window's widget and goes with it; the menu belongs to the window (destroyed with it
// unless SetMenu took it off before).
#pragma once

#include "platform/core/Types.h"

#include <QPointer>

class QMenuBar;
class QWidget;

namespace platform::ui::detail {

class WindowMenuBar {
public:
    WindowMenuBar(HWND owner, HMENU menu, QWidget* parentWidget);
    ~WindowMenuBar();
    WindowMenuBar(const WindowMenuBar&) = delete;
    WindowMenuBar& operator=(const WindowMenuBar&) = delete;

    HMENU Menu() const { return m_menu; }
    // The height the bar takes above the client area (pixels).
    int Height() const;
    // Lays the bar along the top of its widget, `width` pixels wide.
    void Place(int width);
    // Shows the menu's top-level entries again (DrawMenuBar).
    void Rebuild();
    // Opens the popup whose text underlines `letter` (SC_KEYMENU); 0 opens the first one.
    // False when no entry has that letter.
    bool OpenByLetter(char letter);

private:
    void Choose(UINT id);

    HWND m_owner;
    HMENU m_menu;
    QPointer<QMenuBar> m_bar;
    UINT m_ownerDrawnChoice = 0;  // an owner-drawn entry that was clicked, posted when its popup closes
};

}  // namespace platform::ui::detail
