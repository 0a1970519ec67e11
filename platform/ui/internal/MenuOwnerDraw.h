// Owner-drawn menu entries in a Qt menu: an entry whose height (and least width: the entry spans
// the menu's width) the owner window gives on WM_MEASUREITEM and whose picture it draws on
// WM_DRAWITEM (ODT_MENU) into a memory context,
// selected while the mouse is over it (the owner gets WM_MENUSELECT); a click on an enabled entry records its command and
// closes the menu (private to libplatform_ui).
// UI thread. The action belongs to the menu it is added to.
#pragma once

#include "platform/core/Types.h"

class QMenu;

namespace platform::ui::detail {

struct OwnerDrawEntry {
    HWND owner = nullptr;
    HMENU menu = nullptr;
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED
    ULONG_PTR data = 0;
};

// Adds the entry to `target`; a click stores its command in *chosen and closes the menu.
void AddOwnerDrawAction(QMenu& target, const OwnerDrawEntry& entry, UINT* chosen);

}  // namespace platform::ui::detail
