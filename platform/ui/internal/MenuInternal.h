// Links between the windows and their system menus (private to libplatform_ui).
// UI thread (the window's owner thread).
#pragma once

#include "platform/core/Types.h"

namespace platform::ui::detail {

// Destroys the window's system menu, if it has one (the window is going).
void ForgetSystemMenu(HWND hwnd);
// Tracks the window's system menu at its top-left corner; the entry chosen is posted to the
// window as WM_SYSCOMMAND.
void ShowSystemMenu(HWND hwnd);

}  // namespace platform::ui::detail
