// What the system tells windows about the display and the power: WM_DISPLAYCHANGE, the
// WM_POWERBROADCAST events, and the WM_SIZE states beyond those of UserApi.h; and the source that
// feeds them to the windows of a program from the system's own reports.
// Threads: the source is made, used and destroyed on the UI thread, after the Qt application
// (UiApplication). Ownership: the program owns it; it reports for as long as it lives.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/UserApi.h"

#include <memory>
#include <string>

// WM_SIZE wParam: another window was maximised (hidden behind it) or restored (shown again).
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// The display's resolution changed (wParam bits per pixel, lParam width and height).
#define WM_DISPLAYCHANGE 0x007E

// WM_POWERBROADCAST (platform/core/Types.h) wParam.
#ifndef PBT_APMSUSPEND
#define PBT_APMSUSPEND 0x0004
#define PBT_APMRESUMECRITICAL 0x0006
#define PBT_APMRESUMESUSPEND 0x0007
#define PBT_APMRESUMEAUTOMATIC 0x0012
#endif

namespace platform {

// Sends the top-level windows of the UI thread what the system reports:
// - WM_DISPLAYCHANGE (wParam bits per pixel, lParam MAKELPARAM(width, height) of the primary
//   screen) when a screen is added or removed or a screen's geometry changes;
// - WM_POWERBROADCAST PBT_APMSUSPEND before the machine sleeps and PBT_APMRESUMEAUTOMATIC after
//   it woke, from logind's PrepareForSleep signal on the system bus. The source holds a delay
//   lock of logind while it runs, so that the windows have handled the suspend before the
//   machine sleeps.
class PLATFORM_API SystemNotificationSource {
public:
    struct Options {
        std::string busAddress;                               // empty: the system bus
        std::string loginService = "org.freedesktop.login1";  // the signal's sender; empty: any
    };
    SystemNotificationSource();
    explicit SystemNotificationSource(const Options& options);
    ~SystemNotificationSource();
    SystemNotificationSource(const SystemNotificationSource&) = delete;
    SystemNotificationSource& operator=(const SystemNotificationSource&) = delete;

    // Whether the power events are followed (the bus could be reached).
    bool HasPowerEvents() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
