// The power reports of the system: logind's PrepareForSleep signal, sent on a private message
// bus (a dbus-daemon of the test), reaches the top-level windows as WM_POWERBROADCAST suspend
// and resume; a bus that cannot be reached gives no power events and no failure.
#include "UiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/Wait.h"
#include "platform/ui/SystemNotifications.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace SystemNotificationTests {

using namespace uitest;

namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

// A message bus of the test's own, listening on a socket in a private folder.
class PrivateBus {
public:
    PrivateBus()
    {
        const std::string config = m_dir / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:path="
                              << m_dir / "bus"
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                 "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                 "<allow own=\"*\"/></policy></busconfig>\n";
        m_daemon = std::make_unique<kvtest::ChildProcess>([config] {
            ::execl(kDaemon, kDaemon, "--nofork", "--nopidfile", ("--config-file=" + config).c_str(),
                    static_cast<char*>(nullptr));
            return 127;
        });
    }
    // Waits until the daemon listens; false when it did not within the bound.
    bool WaitReady() const
    {
        return kvtest::WaitUntil([&] { return std::filesystem::exists(m_dir / "bus"); }, kBound,
                                 std::chrono::milliseconds(10));
    }
    std::string Address() const { return "unix:path=" + (m_dir / "bus"); }

private:
    kvtest::TempDir m_dir;
    std::unique_ptr<kvtest::ChildProcess> m_daemon;
};

// A connection to the bus that sends PrepareForSleep as logind does.
class SignalSender {
public:
    explicit SignalSender(const std::string& address)
    {
        if (sd_bus_new(&m_bus) < 0)
            return;
        sd_bus_set_address(m_bus, address.c_str());
        sd_bus_set_bus_client(m_bus, 1);
        if (sd_bus_start(m_bus) < 0)
            m_bus = sd_bus_unref(m_bus);
    }
    ~SignalSender()
    {
        if (m_bus)
            sd_bus_flush_close_unref(m_bus);
    }
    SignalSender(const SignalSender&) = delete;
    SignalSender& operator=(const SignalSender&) = delete;

    bool Connected() const { return m_bus != nullptr; }
    bool Own(const char* name) { return sd_bus_request_name(m_bus, name, 0) >= 0; }
    bool Send(bool start)
    {
        return sd_bus_emit_signal(m_bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                                  "b", start ? 1 : 0) >= 0 &&
               sd_bus_flush(m_bus) >= 0;
    }

private:
    sd_bus* m_bus = nullptr;
};

std::vector<WPARAM> PowerEvents(const RecordingWnd& wnd)
{
    std::vector<WPARAM> events;
    for (const Seen& seen : wnd.Of(WM_POWERBROADCAST))
        events.push_back(seen.wParam);
    return events;
}

TEST(SystemNotificationTest, SleepAndResumeReachTheTopLevelWindows)
{
    if (::access(kDaemon, X_OK) != 0)
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus daemon;
    ASSERT_TRUE(daemon.WaitReady());
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("Power", CRect(0, 0, 200, 100)));
    RecordingWnd child;
    ASSERT_TRUE(child.CreateChild(&wnd, CRect(0, 0, 50, 50), 7));

    // Any sender: the test's connection stands for logind.
    platform::SystemNotificationSource source({daemon.Address(), ""});
    ASSERT_TRUE(source.HasPowerEvents());
    SignalSender logind(daemon.Address());
    ASSERT_TRUE(logind.Connected());
    ASSERT_TRUE(logind.Send(true));
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count(WM_POWERBROADCAST) == 1; }));
    ASSERT_TRUE(logind.Send(false));
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count(WM_POWERBROADCAST) == 2; }));
    EXPECT_EQ(PowerEvents(wnd), (std::vector<WPARAM>{PBT_APMSUSPEND, PBT_APMRESUMEAUTOMATIC}));
    EXPECT_EQ(child.Count(WM_POWERBROADCAST), 0u);  // top-level windows only
}

TEST(SystemNotificationTest, SignalsOfOtherSendersAreIgnored)
{
    if (::access(kDaemon, X_OK) != 0)
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus daemon;
    ASSERT_TRUE(daemon.WaitReady());
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("Power", CRect(0, 0, 200, 100)));
    platform::SystemNotificationSource source({daemon.Address(), "org.freedesktop.login1"});
    ASSERT_TRUE(source.HasPowerEvents());
    // One connection sends twice, so the bus delivers in that order: first without the login
    // service's name (ignored), then as its owner.
    SignalSender sender(daemon.Address());
    ASSERT_TRUE(sender.Connected());
    ASSERT_TRUE(sender.Send(true));
    ASSERT_TRUE(sender.Own("org.freedesktop.login1"));
    ASSERT_TRUE(sender.Send(false));
    ASSERT_TRUE(PumpUntil([&] { return wnd.Count(WM_POWERBROADCAST) >= 1; }));
    EXPECT_EQ(PowerEvents(wnd), (std::vector<WPARAM>{PBT_APMRESUMEAUTOMATIC}));
}

TEST(SystemNotificationTest, UnreachableBusGivesNoPowerEvents)
{
    kvtest::TempDir dir;
    platform::SystemNotificationSource source({"unix:path=" + (dir / "none"), ""});
    EXPECT_FALSE(source.HasPowerEvents());
}

}  // namespace

}  // namespace SystemNotificationTests
