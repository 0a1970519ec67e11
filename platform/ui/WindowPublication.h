// Window publication: the top-level windows of a program made visible to the other programs of
// the same user, so that one program can find another's window by class or title, bring it to
// the front, and post it the few messages programs send each other (WM_TIMER command words,
// WM_SYSCOMMAND, WM_CLOSE).
//
// The foreground of the desktop is taken from what the programs publish (see
// GetDesktopForegroundWindow).
//
// Each publishing process listens on a local socket "<pid>.sock" in a folder of its own user
// ($XDG_RUNTIME_DIR/korvel-windows, else /tmp/korvel-windows-<uid>; mode 0700, socket 0600);
// both ends check the peer's user id, so no other user's process can list or drive a window.
// A WM_TIMER posted from outside always arrives with lParam 0: a timer callback address is
// never taken from another process.
//
// Threads: the publisher is made on the UI thread, whose windows it publishes: that thread
// renews what is published every 100 ms from its event loop, and a thread of the publisher
// answers the requests, so that two programs asking each other at once never wait for each
// other. The client functions may be called from any thread and block at most
// kPublicationTimeoutMs per process asked. Ownership: the program
// owns its publisher (one per process); the client functions own nothing.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How long a client waits for one process's answer, in ms.
inline constexpr int kPublicationTimeoutMs = 2000;

// What another process tells about one of its top-level windows.
struct PublishedWindow {
    DWORD processId = 0;
    uint64_t handle = 0;  // the window's handle in that process
    DWORD style = 0;
    DWORD exStyle = 0;
    bool visible = false;
    bool iconic = false;
    bool foreground = false;   // the process's foreground window while that program is active
    uint64_t activatedMs = 0;  // for the foreground window: when that program last moved its focus
                               // (steady clock, ms; the clock is common to all processes); else 0
    RECT rect{};               // screen pixels
    std::string className;
    std::string title;
};

class PLATFORM_API WindowPublisher {
public:
    WindowPublisher();
    ~WindowPublisher();
    WindowPublisher(const WindowPublisher&) = delete;
    WindowPublisher& operator=(const WindowPublisher&) = delete;

    // Starts listening; false (logged once on the debugger output) when the folder is unsafe
    // or the socket cannot be made. The windows are published from then on.
    bool Start();
    bool IsStarted() const;
    const std::string& SocketPath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The folder of the sockets (created with mode 0700 when missing); empty when it is not a
// folder of this user that only this user can reach.
PLATFORM_API std::string WindowPublicationDirectory();

// The published top-level windows of the other processes of this user, process by process.
PLATFORM_API std::vector<PublishedWindow> ListPublishedWindows();
// The first published window of another process whose class and title match (letter case
// ignored; nullptr matches any).
PLATFORM_API std::optional<PublishedWindow> FindPublishedWindow(LPCSTR className, LPCSTR title);
// The foreground window of the desktop: of the foreground windows of the active programs of
// this user (this one included, when it publishes), the one whose program moved its focus
// last. Without a window manager to ask, this stands for the window the user works in.
// UI thread (it looks at this program's windows too).
PLATFORM_API std::optional<PublishedWindow> GetDesktopForegroundWindow();
// Posts to a published window. Only WM_TIMER (lParam dropped), WM_SYSCOMMAND and WM_CLOSE are
// carried; false for other messages, a window gone, or a process that does not answer.
PLATFORM_API bool PostToPublishedWindow(const PublishedWindow& window, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the window (restored when minimised) and makes it the foreground window of its process.
PLATFORM_API bool ActivatePublishedWindow(const PublishedWindow& window);

}  // namespace platform
