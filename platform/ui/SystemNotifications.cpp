// The system's display and power reports turned into WM_DISPLAYCHANGE and WM_POWERBROADCAST for
// the UI thread's top-level windows: Qt's screen signals for the display, logind's
// PrepareForSleep over sd-bus (its descriptor watched by a QSocketNotifier) for the power.
#include "platform/ui/SystemNotifications.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"
#include "platform/ui/DeviceContext.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

// Collects the handles first and sends nothing itself, so that message handlers which create or
// destroy windows can't disturb the enumeration.
std::vector<HWND> TopLevelWindowsOfThisThread()
{
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            if (!::GetParent(hwnd))
                reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void SendToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (HWND hwnd : TopLevelWindowsOfThisThread()) {
        // The handler of an earlier window may have destroyed a later one in the list.
        if (::IsWindow(hwnd))
            ::SendMessage(hwnd, message, wParam, lParam);
    }
}

}  // namespace

namespace platform {

// Its address is captured by the Qt lambdas and handed to sd-bus as user data, so an Impl has to
// stay in place while they are connected.
struct SystemNotificationSource::Impl {
    Options options;
    // Null after OpenBus has failed; HasPowerEvents and the other methods read that as "no power
    // events".
    sd_bus* bus = nullptr;
    sd_bus_slot* match = nullptr;
    sd_bus_slot* inhibitCall = nullptr;  // the delay lock asked for and not answered yet
    int delayLock = -1;                  // logind's delay lock; -1 while none is held
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable;
    std::vector<QMetaObject::Connection> connections;

    // The order matters: first nothing may call back into this object, then the notifiers go while
    // the descriptor they watch is still open, then the slots, and the bus that they belong to
    // comes last.
    ~Impl()
    {
        for (const auto& connection : connections)
            QObject::disconnect(connection);
        readable.reset();
        writable.reset();
        ReleaseDelayLock();
        if (inhibitCall)
            sd_bus_slot_unref(inhibitCall);
        if (match)
            sd_bus_slot_unref(match);
        if (bus)
            sd_bus_flush_close_unref(bus);
    }

    // Reports the primary screen whichever screen changed. A 1920 x 1080 screen gives lParam
    // 0x04380780, the width in the low word and the height in the high word. Without a device
    // context the depth falls back to 32.
    void DisplayChanged()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect geometry = screen->geometry();
        HDC dc = ::GetDC(nullptr);
        const int bits = dc ? ::GetDeviceCaps(dc, BITSPIXEL) : 32;
        if (dc)
            ::ReleaseDC(nullptr, dc);
        SendToTopLevelWindows(WM_DISPLAYCHANGE, static_cast<WPARAM>(bits),
                              MAKELPARAM(geometry.width(), geometry.height()));
    }

    void WatchScreens()
    {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (!application)
            return;
        auto watch = [this](QScreen* screen) {
            // The connection has no context object that would end it together with this Impl, so
            // its handle is kept for the destructor to disconnect.
            connections.push_back(
                QObject::connect(screen, &QScreen::geometryChanged, [this](const QRect&) { DisplayChanged(); }));
        };
        for (QScreen* screen : QGuiApplication::screens())
            watch(screen);
        // watch is captured by value because this lambda runs long after WatchScreens has
        // returned; a screen plugged in later is thus followed like those present at the start.
        connections.push_back(QObject::connect(application, &QGuiApplication::screenAdded, [this, watch](QScreen* s) {
            watch(s);
            DisplayChanged();
        }));
        connections.push_back(
            QObject::connect(application, &QGuiApplication::screenRemoved, [this](QScreen*) { DisplayChanged(); }));
    }

    // A delay lock lets the windows handle the suspend before the machine sleeps. Without
    // logind (or without the right to take one) the events still come, only without delay.
    // Asked without waiting: the answer comes through the bus's descriptor like the signals.
    void TakeDelayLock()
    {
        // At most one lock is held or asked for at a time. With an empty loginService there is no
        // name to address the call to, so no lock is requested.
        if (!bus || delayLock >= 0 || inhibitCall || options.loginService.empty())
            return;
        if (sd_bus_call_method_async(bus, &inhibitCall, options.loginService.c_str(), kLoginPath, kLoginManager,
                                     "Inhibit", OnInhibitReply, this, "ssss", "sleep", "Korvel",
                                     "the modules' connection is closed first", "delay") < 0)
            inhibitCall = nullptr;
    }

    static int OnInhibitReply(sd_bus_message* reply, void* user, sd_bus_error*)
    {
        auto* self = static_cast<Impl*>(user);
        // sd_bus_slot_unref returns null, which marks the request as answered and lets
        // TakeDelayLock ask again after the next resume.
        self->inhibitCall = sd_bus_slot_unref(self->inhibitCall);
        int fd = -1;
        // The descriptor read belongs to the message and is closed with it, so the lock is kept
        // through a duplicate. The duplicate is numbered 3 or higher, clear of the standard
        // streams, and isn't inherited across exec. If fcntl fails, its -1 is the same as "no lock
        // held".
        if (!sd_bus_message_is_method_error(reply, nullptr) && sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0)
            self->delayLock = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
        return 0;
    }

    // Closing the descriptor is what tells logind to stop waiting. The -1 makes a repeated call
    // harmless and allows a new request.
    void ReleaseDelayLock()
    {
        if (delayLock >= 0)
            ::close(delayLock);
        delayLock = -1;
    }

    static int OnPrepareForSleep(sd_bus_message* message, void* user, sd_bus_error*)
    {
        // sd-bus stores a "b" value in an int, so a bool variable would be too small here.
        int start = 0;
        if (sd_bus_message_read(message, "b", &start) < 0)
            return 0;
        auto* self = static_cast<Impl*>(user);
        if (start) {
            // SendMessage returns only after each window has handled the message, so the lock is
            // released when the windows are done and not before.
            SendToTopLevelWindows(WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
            self->ReleaseDelayLock();
        } else {
            SendToTopLevelWindows(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
            // The lock taken earlier was given up for this sleep; the next one needs a new lock.
            self->TakeDelayLock();
        }
        return 0;
    }

    // Both notifiers lead here. The signal and reply callbacks run inside sd_bus_process, on the
    // UI thread.
    void Process()
    {
        if (!bus)
            return;
        // One wake-up can bring several messages, so the loop runs until nothing is left to do (0)
        // or an error comes back (negative).
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        // A socket is writable nearly all the time, so the write notifier is on only while the bus
        // has output waiting; otherwise it would fire without end.
        if (writable)
            writable->setEnabled((sd_bus_get_events(bus) & POLLOUT) != 0);
    }

    // Opens the bus, subscribes to the signal and hooks the descriptor into Qt's event loop. On
    // each failure path bus is null again.
    bool OpenBus()
    {
        int result = 0;
        if (options.busAddress.empty()) {
            result = sd_bus_open_system(&bus);
        } else if ((result = sd_bus_new(&bus)) >= 0) {
            sd_bus_set_address(bus, options.busAddress.c_str());
            // A connection set up by hand has to be told that it talks to a bus, so that it
            // registers itself there before other calls.
            sd_bus_set_bus_client(bus, 1);
            result = sd_bus_start(bus);
        }
        if (result < 0) {
            if (bus)
                bus = sd_bus_unref(bus);
            return false;
        }
        // A null sender makes the match accept the signal from anyone on the bus.
        const char* sender = options.loginService.empty() ? nullptr : options.loginService.c_str();
        if (sd_bus_match_signal(bus, &match, sender, kLoginPath, kLoginManager, "PrepareForSleep", OnPrepareForSleep,
                                this) < 0) {
            bus = sd_bus_flush_close_unref(bus);
            return false;
        }
        const int fd = sd_bus_get_fd(bus);
        readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(readable.get(), &QSocketNotifier::activated, [this] { Process(); });
        writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        QObject::connect(writable.get(), &QSocketNotifier::activated, [this] { Process(); });
        TakeDelayLock();
        // Sends the queued Inhibit call and handles messages that were already read into the
        // connection's buffer while it was set up, for which the descriptor wouldn't signal again.
        // It also gives the write notifier its first state.
        Process();
        return true;
    }
};

SystemNotificationSource::SystemNotificationSource() : SystemNotificationSource(Options{}) {}

SystemNotificationSource::SystemNotificationSource(const Options& options) : m_impl(std::make_unique<Impl>())
{
    m_impl->options = options;
    // The screens are followed even when the bus can't be opened; only the power events are then
    // absent.
    m_impl->WatchScreens();
    if (!m_impl->OpenBus())
        OutputDebugStringA("SystemNotificationSource: no bus, no power events\n");
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SystemNotificationSource::~SystemNotificationSource() = default;

bool SystemNotificationSource::HasPowerEvents() const
{
    return m_impl->bus != nullptr;
}

}  // namespace platform
