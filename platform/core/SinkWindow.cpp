/*
 * Registers a window class once per flag and creates a message-only window of that class, keeping
 * the creation's effect on the thread's last error from the caller.
 */
#include "platform/core/internal/SinkWindow.h"

#include "platform/core/LastError.h"
#include "platform/core/Window.h"

namespace platform::detail {

HWND CreateSinkWindow(std::once_flag& registered, const char* className, WNDPROC procedure)
{
    std::call_once(registered, [&] {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.lpszClassName = className;
        RegisterClass(&windowClass);
    });
    // Read after registration, so only the window creation's change is undone.
    const DWORD savedError = ::GetLastError();
    HWND hwnd = CreateWindowEx(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetLastError(savedError);
    return hwnd;
}

}  // namespace platform::detail
