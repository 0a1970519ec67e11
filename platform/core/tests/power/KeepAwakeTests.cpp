// The keep-awake lock: the request it makes of the login manager (answered by a stand-in login
// manager on a message bus of the test's own), the lock given back by closing it, and that it
// degrades quietly and asks only once where no system bus answers.
#include "platform/core/KeepAwake.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";
constexpr std::chrono::seconds kBound(10);

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_hadOld = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_hadOld)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld = false;
};

// A message bus of the test's own, listening on a socket in a private folder.
class PrivateBus {
public:
    PrivateBus()
    {
        const std::string config = m_dir / "bus.conf";
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path="
            << m_dir / "bus"
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
        m_daemon = std::make_unique<kvtest::ChildProcess>([config] {
            ::execl(kDaemon, kDaemon, "--nofork", "--nopidfile", ("--config-file=" + config).c_str(),
                    static_cast<char*>(nullptr));
            return 127;
        });
    }
    // Ready once its socket takes a connection: the socket file is there from the bind, a moment
    // before the daemon listens (a client then is refused).
    bool WaitReady() const
    {
        return kvtest::WaitUntil([&] { return TakesConnections(m_dir / "bus"); }, kBound,
                                 std::chrono::milliseconds(10));
    }
    std::string Address() const { return "unix:path=" + (m_dir / "bus"); }

private:
    static bool TakesConnections(const std::string& path)
    {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(socket);
        return connected;
    }

    kvtest::TempDir m_dir;
    std::unique_ptr<kvtest::ChildProcess> m_daemon;
};

// A login manager that answers Inhibit with the write end of a pipe and records the request; the
// read end tells whether the caller still holds the lock.
class StandInLoginManager {
public:
    ~StandInLoginManager()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        sd_bus_slot_unref(m_slot);
        sd_bus_flush_close_unref(m_bus);
        if (m_readEnd >= 0)
            ::close(m_readEnd);
    }

    bool Start(const std::string& address)
    {
        if (sd_bus_new(&m_bus) < 0 || sd_bus_set_address(m_bus, address.c_str()) < 0 ||
            sd_bus_set_bus_client(m_bus, 1) < 0 || sd_bus_start(m_bus) < 0)
            return false;
        if (sd_bus_add_object_vtable(m_bus, &m_slot, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                     kVtable, this) < 0 ||
            sd_bus_request_name(m_bus, "org.freedesktop.login1", 0) < 0)
            return false;
        m_thread = std::thread([this] {
            while (!m_stop) {
                if (sd_bus_process(m_bus, nullptr) > 0)
                    continue;
                sd_bus_wait(m_bus, 50'000);
            }
        });
        return true;
    }

    std::vector<std::string> Request()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_request;
    }
    // Whether every copy of the lock's descriptor is closed (the read end sees the end).
    bool Released()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_readEnd < 0)
            return false;
        pollfd ready{m_readEnd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0)
            return false;
        char byte = 0;
        return ::read(m_readEnd, &byte, 1) == 0;
    }

private:
    static int Inhibit(sd_bus_message* call, void* data, sd_bus_error* /*error*/)
    {
        auto* self = static_cast<StandInLoginManager*>(data);
        const char* what = nullptr;
        const char* who = nullptr;
        const char* why = nullptr;
        const char* mode = nullptr;
        const int read = sd_bus_message_read(call, "ssss", &what, &who, &why, &mode);
        if (read < 0)
            return read;
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return -errno;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_request = {what, who, why, mode};
            self->m_readEnd = ends[0];
        }
        const int replied = sd_bus_reply_method_return(call, "h", ends[1]);
        ::close(ends[1]);
        return replied;
    }

    static const sd_bus_vtable kVtable[];

    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_slot = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::string> m_request;
    int m_readEnd = -1;
};

const sd_bus_vtable StandInLoginManager::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", &StandInLoginManager::Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

TEST(KeepAwake, TheLoginManagerGetsTheRequestAndTheLockIsGivenBackByClosingIt)
{
    if (::access(kDaemon, X_OK) != 0)
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.WaitReady());
    StandInLoginManager login;
    ASSERT_TRUE(login.Start(bus.Address()));
    ScopedVariable systemBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());

    platform::CKeepAwakeLock lock;
    ASSERT_TRUE(lock.Hold(platform::MakeKeepAwakeRequest("cockpit", "HMI shown")));
    EXPECT_TRUE(lock.IsHeld());
    EXPECT_EQ(login.Request(), (std::vector<std::string>{"idle:sleep", "cockpit", "HMI shown", "block"}));
    EXPECT_TRUE(lock.Hold(platform::MakeKeepAwakeRequest("cockpit", "HMI shown"))) << "held: not asked again";
    EXPECT_FALSE(login.Released());

    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(kvtest::WaitUntil([&] { return login.Released(); }, kBound, std::chrono::milliseconds(10)));
}

TEST(KeepAwake, TheRequestBlocksIdleAndSleepForTheHolder)
{
    const platform::KeepAwakeRequest request = platform::MakeKeepAwakeRequest("cockpit", "HMI shown");
    EXPECT_EQ(request.what, "idle:sleep");
    EXPECT_EQ(request.who, "cockpit");
    EXPECT_EQ(request.why, "HMI shown");
    EXPECT_EQ(request.mode, "block");
    const platform::KeepAwakeRequest empty = platform::MakeKeepAwakeRequest(nullptr, nullptr);
    EXPECT_EQ(empty.who, "");
    EXPECT_EQ(empty.why, "");
}

// Points the system bus at a socket that does not exist for the test's life.
class NoSystemBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
            m_old = old, m_hadOld = true;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kv-no-system-bus", 1);
    }
    void TearDown() override
    {
        if (m_hadOld)
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_old.c_str(), 1);
        else
            ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(NoSystemBus, WithoutALoginManagerTheLockIsQuietlyNotTakenAndNotAskedForAgain)
{
    platform::CKeepAwakeLock lock;
    EXPECT_FALSE(lock.HasFailed());
    EXPECT_FALSE(lock.Hold(platform::MakeKeepAwakeRequest("cockpit", "HMI shown")));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.HasFailed());
    EXPECT_FALSE(lock.Hold(platform::MakeKeepAwakeRequest("cockpit", "HMI shown")));
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
}

}  // namespace
