// Links between the windows and their system menus, and the pieces the menu bar shares with
// tracked menus (private to libplatform_ui).
// UI thread (the window's owner thread).
#pragma once

#include "platform/core/Types.h"

class QAction;
class QMenu;

namespace platform::ui::detail {

// Destroys the window's system menu, if it has one (the window is going).
void ForgetSystemMenu(HWND hwnd);
// Tracks the window's system menu at its top-left corner; the entry chosen is posted to the
// window as WM_SYSCOMMAND.
void ShowSystemMenu(HWND hwnd);

// Fills `target` with the entries of the menu record (submenus prepared by `owner` with
// WM_INITMENUPOPUP when they open); a click on an owner-drawn entry stores its command in *chosen.
void FillMenu(QMenu& target, HMENU menu, HWND owner, UINT* chosen);
// Whether `id` names an entry of the menu (or its submenus) that can be chosen.
bool IsChoosableEntry(HMENU menu, UINT id);
// Tells the owner which entry of a shown menu is highlighted (WM_MENUSELECT with the entry's
// command, or 0 for a submenu, its MF_* state and the menu that holds it).
void ReportHighlighted(HWND owner, const QAction* action);
// Tells the owner that the menu closed (WM_MENUSELECT with 0xFFFF and no menu).
void ReportMenuClosed(HWND owner);

}  // namespace platform::ui::detail
