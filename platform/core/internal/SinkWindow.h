// The message-only window through which a part of the message core hands work to a thread's own
// loop (posted calls, socket notifications): one window class of the part, one window a thread.
// Internal to platform_core; the thread that will own the window.
#pragma once

#include "platform/core/Types.h"

#include <mutex>

namespace platform::detail {

// A new message-only window of class `className` on the calling thread; the class is registered
// with `procedure` on the first call that passes `registered`. The thread's last error is as it
// was before the window was made. Null when the window cannot be made.
HWND CreateSinkWindow(std::once_flag& registered, const char* className, WNDPROC procedure);

}  // namespace platform::detail
