// The keyboard-hook library's two calls as the main dialog uses them: InstallHook makes the
// library post WM_HOOKEVENT (wParam the virtual key) to the given window when Escape or End is
// pressed while another window of the program has the focus; RemoveHook ends that. A stand-in
// for the outside library, over the UI layer's keyboard hook. UI thread; one hook per process.
#pragma once

#include "platform/core/Types.h"

// Non-zero on success (also when a hook is installed already: it then reports to `window`).
int InstallHook(HWND window);
void RemoveHook();
