// The relay of a stream of 64-byte telegrams from a simulated module over loopback to control
// centers: directly, through a proxy link, through socat (TCP-LISTEN <-> TCP or the serial
// device) and through ser2net 4 (a TCP accepter with a TCP or serial-device connector), all in
// the same run. The module sits behind a TCP connection or on a pseudo-terminal standing for a
// COM port; one center reads, or 64 at once (the proxy's data to all control centers against
// ser2net's max-connections), or 63 beside a 64th that stops reading. Throughput counts frames
// and bytes per second; latency is the time from the module's write to the (last) center's
// read, median and 99th percentile, with a direct connection's figures subtracted for a TCP
// source ("added" counters). A relay whose program is missing is skipped.
//
// The round trip as a user sees it: a center sends a 16-byte request (a module-state request
// with padding) through the relay to the module and waits for the module's answer, one at a
// time, or with 32 requests in flight; round trips per second, median and 99th percentile. Every relay runs at normal
// priority (the proxy's link on a plain thread of this process, socat and ser2net as their
// users start them, ser2net with its character delay off as they tune it). Each relay alone, and
// the three of one source side by side, taking their round trips in turns, so that the ratios
// of proxy to socat and ser2net come from the same moments of a machine with other work on it.
// The round trips' center is one thread with a non-blocking connection and a poll loop (the
// test center's reading thread would hand every answer over to the one that sends, and cap the
// rate at that hand-over's); beside the 32 in flight, a socat of its own driven by the plainest
// client (blocking reads and writes, answers counted by their frames' end bytes) takes its turn
// too, so that the table shows whether the benchmark's client holds the relays back.
#include "proxy/lib/proxylib/ProxyLink.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "SimFrameSplitter.h"
#include "SimModule.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/FreePort.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace ProxyRelayBench {

namespace {

using Bytes = simmodule::Bytes;
using kvtest::CFakeControlCenter;
using namespace std::chrono_literals;

constexpr BYTE kModule = 5;
constexpr BYTE kCenter = 101;  // the first reading center; CenterAddress gives the others
constexpr BYTE kStalledCenter = 100;
constexpr BYTE kLastBusAddress = 127;  // a frame carries both addresses as they are, bit 7 clear
constexpr BYTE kStreamCommand = 28;
constexpr size_t kTelegramSize = 64;
constexpr BYTE kRequestCommand = 0x08;  // module state: the module answers it at once
constexpr size_t kRequestSize = 16;
constexpr int kBatch = 1000;
constexpr int kPtyBurst = 100;  // telegrams, about 7 KB of frames
constexpr auto kBound = 10s;

enum class Relay { Direct, Proxy, Socat, Ser2net };

const char* const kSocatProgram = "/usr/bin/socat";
const char* const kSer2netProgram = "/usr/sbin/ser2net";

bool IsStream(const Bytes& t)
{
    return t.size() == kTelegramSize && t[0] == kStreamCommand;
}

// The bus address of the `index`th reading center: kCenter and up to kLastBusAddress, then on
// from the address after the module's, past the stalled center's and the proxy's own. An
// address above kLastBusAddress would set bit 7 of its frames' source byte: the proxy could
// not find those frames, would never hear the center's keep-alives and would close the
// connection when its keep-alive time-out ran out, in the middle of a run.
constexpr BYTE CenterAddress(int index)
{
    int address = kCenter;
    for (int i = 0; i < index; ++i) {
        do
            address = address == kLastBusAddress ? kModule + 1 : address + 1;
        while (address == kStalledCenter || address == Proxy::CLogMessageTypes::kProxyBusAddress);
    }
    return static_cast<BYTE>(address);
}

// A relay program run in the background with its output discarded; killed and reaped on
// destruction.
class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Start(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int result = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0)
            m_pid = 0;
        return result == 0;
    }

private:
    pid_t m_pid = 0;
};

// Where the module's bytes come from: a TCP connection (a serial-to-network adapter) or a
// pseudo-terminal standing for a COM port.
enum class Source { Tcp, Pty };

struct RigSetup {
    Relay relay = Relay::Direct;
    Source source = Source::Tcp;
    int readers = 1;       // centers that read everything
    bool stalled = false;  // one more center that stops reading once it has heard the module
};

constexpr unsigned kComNumber = 61;  // the COM name the proxy link opens for a pty source

// The thread that runs the proxy link: a message loop that also runs jobs. Unlike the tests'
// loop thread it has no watchdog, since a benchmark's rig may live longer than a test's bound.
class CRelayThread {
public:
    CRelayThread()
    {
        std::promise<DWORD> started;
        auto id = started.get_future();
        m_thread = std::thread([&] {
            MSG msg;
            PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue before anyone posts
            started.set_value(GetCurrentThreadId());
            while (GetMessage(&msg, nullptr, 0, 0) > 0) {
                if (msg.hwnd == nullptr && msg.message == kJobMessage) {
                    (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
                    continue;
                }
                DispatchMessage(&msg);
            }
        });
        m_threadId = id.get();
    }
    ~CRelayThread()
    {
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    CRelayThread(const CRelayThread&) = delete;
    CRelayThread& operator=(const CRelayThread&) = delete;

    // Runs `fn` on the thread and waits for it.
    void Run(const std::function<void()>& fn)
    {
        std::promise<void> done;
        std::function<void()> job = [&] {
            fn();
            done.set_value();
        };
        if (PostThreadMessage(m_threadId, kJobMessage, 0, reinterpret_cast<LPARAM>(&job)))
            done.get_future().wait();
    }

private:
    static constexpr UINT kJobMessage = WM_APP + 0x3F00;
    std::thread m_thread;
    DWORD m_threadId = 0;
};

Bytes Framed(const Bytes& telegram)
{
    Bytes frame(telegram.size() * 2 + 8);
    const int n = Devlink::EncodeFrame(telegram, frame);
    frame.resize(static_cast<size_t>(std::max(n, 0)));
    return frame;
}

// The 16-byte request of the round trips from the center at `address` to the module.
Bytes Request(BYTE address)
{
    Bytes request(kRequestSize, 0x22);
    request[0] = kRequestCommand;
    request[1] = address;
    request[2] = kModule;
    return request;
}

// The center's side of the round trips on one thread: the connection of a center that has heard
// the module, made non-blocking, and a poll loop that writes new requests (together, in one
// write) while fewer than the chosen number are on their way, and reads all that arrived in one
// pass. Keep-alives go out every 100 ms while it runs, as the center sent them.
class CPipelinedClient {
public:
    explicit CPipelinedClient(CFakeControlCenter& center)
        : m_address(center.Address()), m_fd(center.TakeConnection()), m_request(Framed(Request(m_address))),
          m_keepAlive(Framed(Bytes{4, m_address, 0})), m_splitter([this](Bytes frame) { OnFrame(std::move(frame)); })
    {
        if (m_fd >= 0)
            ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~CPipelinedClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CPipelinedClient(const CPipelinedClient&) = delete;
    CPipelinedClient& operator=(const CPipelinedClient&) = delete;

    // Takes `count` round trips keeping `inFlight` requests on their way: a new request goes out
    // for every answer. The module answers in the order of the requests, so the time of each round
    // trip (microseconds, from the write of its request to the read of its answer) is appended to
    // `samples`; false when an answer did not come within kBound or the connection failed.
    bool RoundTrips(int count, int inFlight, std::vector<double>& samples)
    {
        if (m_fd < 0)
            return false;
        int requested = 0;
        int answered = 0;
        auto deadline = Clock::now() + kBound;  // for the next answer
        while (answered < count) {
            auto now = Clock::now();
            if (now > deadline)
                return false;
            if (now >= m_nextKeepAlive) {
                m_out.insert(m_out.end(), m_keepAlive.begin(), m_keepAlive.end());
                m_nextKeepAlive = now + 100ms;
            }
            for (; requested < count && requested - answered < inFlight; ++requested) {
                m_out.insert(m_out.end(), m_request.begin(), m_request.end());
                m_sent.push_back(now);
            }
            if (!Flush())
                return false;
            pollfd ready{m_fd, static_cast<short>(POLLIN | (m_out.empty() ? 0 : POLLOUT)), 0};
            const int wait = static_cast<int>(std::clamp<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, m_nextKeepAlive) - now)
                    .count(),
                0, 100));
            if (::poll(&ready, 1, wait) < 0 && errno != EINTR)
                return false;
            if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            if (!ReadAll())
                return false;
            now = Clock::now();
            for (; m_answers > 0 && !m_sent.empty(); --m_answers) {
                samples.push_back(std::chrono::duration<double, std::micro>(now - m_sent.front()).count());
                m_sent.pop_front();
                ++answered;
                deadline = now + kBound;
            }
        }
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;

    void OnFrame(Bytes frame)
    {
        const Devlink::DecodedFrame decoded = Devlink::DecodeFrame(frame);
        if (decoded.good && decoded.telegramLength >= 3 && frame[0] == kRequestCommand && frame[1] == kModule &&
            frame[2] == m_address)
            ++m_answers;
    }
    // Writes what waits to be written as far as the connection takes it; false when it failed.
    bool Flush()
    {
        size_t written = 0;
        while (written < m_out.size()) {
            const ssize_t n = ::send(m_fd, m_out.data() + written, m_out.size() - written, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n <= 0)
                return false;
            written += static_cast<size_t>(n);
        }
        m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(written));
        return true;
    }
    // Reads until nothing more is there; false when the connection closed or failed.
    bool ReadAll()
    {
        for (;;) {
            const ssize_t n = ::recv(m_fd, m_chunk.data(), m_chunk.size(), MSG_DONTWAIT);
            if (n > 0) {
                m_splitter.Feed(std::span<const BYTE>(m_chunk.data(), static_cast<size_t>(n)));
                if (static_cast<size_t>(n) < m_chunk.size())
                    return true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    BYTE m_address;
    int m_fd;
    Bytes m_request;
    Bytes m_keepAlive;
    simmodule::CSimFrameSplitter m_splitter;
    std::vector<BYTE> m_chunk = std::vector<BYTE>(65536);
    Bytes m_out;
    std::deque<Clock::time_point> m_sent;
    int m_answers = 0;  // answers read and not yet matched with their requests
    Clock::time_point m_nextKeepAlive = Clock::now();
};

// The plainest client of the same round trips: the connection of a center that has heard the
// module, blocking reads and writes, no frame decoding (it sends nothing but requests, so every
// frame that comes back is an answer, counted by the bytes with bit 7 that open and end a frame),
// a new request for every answer. Only its rate is kept.
class CPlainClient {
public:
    explicit CPlainClient(CFakeControlCenter& center)
        : m_fd(center.TakeConnection()), m_request(Framed(Request(center.Address())))
    {
        if (m_fd < 0)
            return;
        const timeval bound{static_cast<time_t>(std::chrono::seconds(kBound).count()), 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
        // What the module still said to the center (answers to its keep-alives) is not an answer.
        std::vector<BYTE> chunk(4096);
        pollfd ready{m_fd, POLLIN, 0};
        while (::poll(&ready, 1, 50) > 0 && ::recv(m_fd, chunk.data(), chunk.size(), MSG_DONTWAIT) > 0) {
        }
    }
    ~CPlainClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CPlainClient(const CPlainClient&) = delete;
    CPlainClient& operator=(const CPlainClient&) = delete;

    // `count` round trips with `inFlight` requests on their way; false when the connection failed
    // or an answer did not come within kBound.
    bool Take(int count, int inFlight)
    {
        if (m_fd < 0)
            return false;
        const auto start = std::chrono::steady_clock::now();
        int sent = std::min(count, inFlight);
        if (!Send(sent))
            return false;
        int answered = 0;
        size_t marks = 0;  // frame start and end bytes read
        std::vector<BYTE> chunk(65536);
        while (answered < count) {
            const ssize_t n = ::read(m_fd, chunk.data(), chunk.size());
            if (n <= 0)
                return false;
            for (ssize_t i = 0; i < n; ++i)
                marks += chunk[static_cast<size_t>(i)] >> 7;
            const int now = static_cast<int>(marks / 2);
            const int more = std::min(now - answered, count - sent);
            answered = now;
            if (more > 0 && !Send(more))
                return false;
            sent += std::max(more, 0);
        }
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_roundTrips += count;
        return true;
    }
    double PerSecond() const { return m_seconds > 0 ? double(m_roundTrips) / m_seconds : 0; }

private:
    bool Send(int requests)
    {
        m_out.clear();
        for (int i = 0; i < requests; ++i)
            m_out.insert(m_out.end(), m_request.begin(), m_request.end());
        return ::send(m_fd, m_out.data(), m_out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(m_out.size());
    }

    int m_fd;
    Bytes m_request;
    Bytes m_out;
    double m_seconds = 0;
    long long m_roundTrips = 0;
};

// One module, one relay of the chosen kind, the centers, each of which has heard the module.
class CRig {
public:
    explicit CRig(RigSetup setup) : m_setup(setup), m_module({{kModule, 1}}) { m_core.m_dataToAll.store(TRUE); }
    ~CRig()
    {
        m_client.reset();
        m_centers.clear();
        m_stalled.reset();
        if (m_link)
            m_loop.Run([&] { m_link.reset(); });
        if (m_setup.source == Source::Pty && m_setup.relay == Relay::Proxy)
            platform::SetComPortDevice(kComNumber, "");
        if (!m_configPath.empty())
            std::remove(m_configPath.c_str());
    }
    CRig(const CRig&) = delete;
    CRig& operator=(const CRig&) = delete;

    // Starts the module and the relay and connects the centers; the error text, or empty.
    std::string Start()
    {
        const bool pty = m_setup.source == Source::Pty;
        if (pty ? !m_module.OpenPty() : !m_module.ListenTcp())
            return "the simulated module did not start";
        if (const std::string error = StartRelay(); !error.empty())
            return error;
        // Several centers share the module only through a relay that serves many clients;
        // with one, keep-alives every 100 ms as the control center sends them, with many one
        // a second, so that the centers' own traffic stays small beside the stream.
        const auto keepAlive = m_setup.readers + int(m_setup.stalled) > 1 ? 1000ms : 100ms;
        // The relay program listens a moment after it started: retry the first connection.
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        std::unique_ptr<CFakeControlCenter> first;
        while (!first || !first->IsConnected()) {
            if (std::chrono::steady_clock::now() > deadline)
                return "no connection to the relay";
            if (first)
                std::this_thread::sleep_for(10ms);
            first = std::make_unique<CFakeControlCenter>(m_port, kCenter, keepAlive);
        }
        m_centers.push_back(std::move(first));
        for (int i = 1; i < m_setup.readers; ++i)
            m_centers.push_back(std::make_unique<CFakeControlCenter>(m_port, CenterAddress(i), keepAlive));
        if (m_setup.stalled)
            m_stalled = std::make_unique<CFakeControlCenter>(m_port, kStalledCenter, keepAlive);
        // The module answers the centers' keep-alives; it also speaks on its own until each center
        // has heard it (a serial port may open a moment after the relay took the center).
        const auto hears = [&](const CFakeControlCenter& center) {
            const auto heard = [&] {
                return center.CountReceived([](const Bytes& t) { return t[0] == 4 && t[1] == kModule; }) > 0;
            };
            const auto deadline = std::chrono::steady_clock::now() + kBound;
            while (center.IsConnected() && !heard() && std::chrono::steady_clock::now() < deadline) {
                m_module.SendTelegram(Bytes{4, kModule, 0});
                center.WaitUntil(heard, 50ms);
            }
            return heard();
        };
        for (const auto& center : m_centers) {
            if (!hears(*center))
                return "a center never heard the module through the relay";
        }
        if (m_stalled) {
            if (!hears(*m_stalled))
                return "the stalled center never heard the module";
            m_stalled->StopReading();
        }
        return {};
    }

    // Sends `count` stream telegrams and waits until every reading center has them all. From a
    // pseudo-terminal, which has no baud timing, they go in bursts of kPtyBurst, each delivered
    // before the next: the proxy takes a COM port's bytes through a FIFO of 8 KiB sized for real
    // baud rates, and a larger burst would overflow it.
    bool Stream(int count)
    {
        const int burst = m_setup.source == Source::Pty ? kPtyBurst : count;
        for (int sent = 0; sent < count; sent += burst) {
            if (!StreamBurst(std::min(burst, count - sent)))
                return false;
        }
        return true;
    }
    bool StreamBurst(int count)
    {
        std::vector<size_t> from;
        for (const auto& center : m_centers)
            from.push_back(center->ReceivedCount());
        Bytes telegram = {kStreamCommand, kModule, 0};
        telegram.resize(kTelegramSize, 0x11);
        for (int i = 0; i < count; ++i) {
            telegram[3] = static_cast<BYTE>(i & 0x7F);
            if (!m_module.SendTelegram(telegram))
                return false;
        }
        for (size_t i = 0; i < m_centers.size(); ++i) {
            const CFakeControlCenter& center = *m_centers[i];
            const auto complete = [&] { return center.CountReceivedFrom(from[i], IsStream) >= size_t(count); };
            // A center the relay closed hears nothing more: no use waiting for it.
            if (!center.WaitUntil([&] { return complete() || center.WasClosedByPeer(); }, kBound) || !complete())
                return false;
        }
        return true;
    }
    // The time from the module's write until the last reading center has read one telegram,
    // in microseconds; negative when it never came.
    double OneTelegramMicroseconds()
    {
        const auto start = std::chrono::steady_clock::now();
        if (!Stream(1))
            return -1;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    // Takes `count` round trips of 16-byte requests through the relay, keeping `inFlight` of them
    // on their way (CPipelinedClient, on the first center's connection, which the client takes
    // at the first call); false when an answer did not come.
    bool PipelinedRoundTrips(int count, int inFlight, std::vector<double>& samples)
    {
        if (!m_client)
            m_client = std::make_unique<CPipelinedClient>(*m_centers.front());
        return m_client->RoundTrips(count, inFlight, samples);
    }
    // The first center, whose connection a client of the round trips may take.
    CFakeControlCenter& FirstCenter() { return *m_centers.front(); }
    // Whether the relay closed the connection of a reading center.
    bool ReaderDropped() const
    {
        return std::any_of(m_centers.begin(), m_centers.end(), [](const auto& c) { return c->WasClosedByPeer(); });
    }
    // Whether the proxy still holds a connection for the stalled center (it drops a center
    // whose send queue passes its bound).
    bool ProxyHoldsStalledCenter()
    {
        size_t count = 0;
        m_loop.Run([&] { count = m_link->CCockpitListeningSocket::GetConnectionCount(); });
        return count > m_centers.size();
    }

private:
    std::string StartRelay()
    {
        const bool pty = m_setup.source == Source::Pty;
        const bool many = m_setup.readers + int(m_setup.stalled) > 1;
        const std::string tcpTarget = std::to_string(m_module.Port());
        m_port = m_module.Port();
        switch (m_setup.relay) {
        case Relay::Direct:
            if (pty || many)
                return "a direct connection has one TCP client";
            return {};
        case Relay::Proxy: {
            std::string module = "127.0.0.1:" + tcpTarget;
            if (pty) {
                platform::SetComPortDevice(kComNumber, m_module.PtyPath());
                module = std::to_string(kComNumber) + "@10";
            }
            m_port = 0;
            m_loop.Run([&] {
                m_link = std::make_unique<CProxyLink>(&m_core);
                if (m_link->Init(CString(("0," + module + ",").c_str()), "127.0.0.1"))
                    m_port = m_link->GetListeningPort();
            });
            return m_port == 0 ? "the proxy link did not start" : "";
        }
        case Relay::Socat:
            if (many)
                return "socat relays one client per module connection";
            if (::access(kSocatProgram, X_OK) != 0)
                return "socat is not installed";
            m_port = kvtest::FreeLoopbackPort();
            if (!m_child.Start({kSocatProgram, "TCP-LISTEN:" + std::to_string(m_port) + ",bind=127.0.0.1,reuseaddr",
                                pty ? "FILE:" + m_module.PtyPath() + ",rawer" : "TCP:127.0.0.1:" + tcpTarget}))
                return "socat did not start";
            return {};
        case Relay::Ser2net: {
            if (::access(kSer2netProgram, X_OK) != 0)
                return "ser2net is not installed";
            m_port = kvtest::FreeLoopbackPort();
            m_configPath = "/tmp/kv-bench-ser2net-" + std::to_string(::getpid()) + ".yaml";
            std::ofstream config(m_configPath);
            config << "connection: &bench\n"
                   << "  accepter: tcp,127.0.0.1," << m_port << "\n";
            if (pty)
                config << "  connector: serialdev," << m_module.PtyPath() << ",115200n81,local\n";
            else
                config << "  connector: tcp,127.0.0.1," << tcpTarget << "\n";
            config << "  options:\n";
            // Without it ser2net waits a few character times for more bytes before it passes
            // a serial port's bytes on; its users switch it off for telegram traffic.
            config << "    chardelay: false\n";
            if (many)
                config << "    max-connections: " << m_setup.readers + int(m_setup.stalled) << "\n";
            else
                config << "    kickolduser: true\n";
            config.close();
            if (!m_child.Start({kSer2netProgram, "-n", "-c", m_configPath, "-P", m_configPath + ".pid"}))
                return "ser2net did not start";
            return {};
        }
        }
        return "unknown relay";
    }

    const RigSetup m_setup;
    kvtest::CRecordingCore m_core;
    simmodule::CSimModule m_module;
    CRelayThread m_loop;
    std::unique_ptr<CProxyLink> m_link;
    CChildProcess m_child;
    std::string m_configPath;
    uint16_t m_port = 0;
    std::vector<std::unique_ptr<CFakeControlCenter>> m_centers;
    std::unique_ptr<CFakeControlCenter> m_stalled;
    std::unique_ptr<CPipelinedClient> m_client;
};

struct Percentiles {
    double median = 0;
    double p99 = 0;
};

Percentiles Summarize(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// Telegram batches through the relay; each iteration waits until every reading center has
// the batch. frames_per_s counts the module's telegrams, each delivered to every reader.
void BM_Throughput(benchmark::State& state, RigSetup setup)
{
    CRig rig(setup);
    if (const std::string error = rig.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!rig.Stream(kBatch)) {
            state.SkipWithError(rig.ReaderDropped() ? "the relay closed a reading center's connection"
                                                    : "telegrams were lost");
            return;
        }
    }
    const double frames = double(state.iterations()) * kBatch;
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(frames) * int64_t(kTelegramSize));
    if (setup.stalled)
        state.counters["stalled_held"] = rig.ProxyHoldsStalledCenter() ? 1 : 0;
}

// Single telegrams, one at a time, through the relay and, side by side for a TCP source,
// directly to one center.
void BM_Latency(benchmark::State& state, RigSetup setup)
{
    std::unique_ptr<CRig> direct;
    if (setup.source == Source::Tcp) {
        direct = std::make_unique<CRig>(RigSetup{});
        if (const std::string error = direct->Start(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    CRig relayed(setup);
    if (const std::string error = relayed.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> directSamples;
    std::vector<double> relayedSamples;
    for (auto _ : state) {
        const double d = direct ? direct->OneTelegramMicroseconds() : 0;
        const double r = relayed.OneTelegramMicroseconds();
        if (d < 0 || r < 0) {
            state.SkipWithError("a telegram was lost");
            return;
        }
        directSamples.push_back(d);
        relayedSamples.push_back(r);
    }
    const Percentiles through = Summarize(relayedSamples);
    state.counters["median_us"] = through.median;
    state.counters["p99_us"] = through.p99;
    if (direct) {
        const Percentiles base = Summarize(directSamples);
        state.counters["added_median_us"] = through.median - base.median;
        state.counters["added_p99_us"] = through.p99 - base.p99;
    }
}

constexpr int kManyCenters = 64;
// Distinct addresses for all of them: the last one has not wrapped round to the first.
static_assert(CenterAddress(kManyCenters - 1) < kCenter && CenterAddress(kManyCenters - 1) > kModule);

RigSetup One(Relay relay, Source source = Source::Tcp)
{
    return {relay, source, 1, false};
}
RigSetup Many(Relay relay, Source source = Source::Tcp)
{
    return {relay, source, kManyCenters, false};
}

// Round trips through one rig: their times and the time spent taking them.
class CRoundTrips {
public:
    // Takes `count` round trips with `inFlight` requests on their way at a time (1: one after
    // another); false when a request was not answered.
    bool Take(CRig& rig, int count, int inFlight = 1)
    {
        const auto start = std::chrono::steady_clock::now();
        if (!rig.PipelinedRoundTrips(count, inFlight, m_samples))
            return false;
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return true;
    }
    // round_trips_per_s, median_us and p99_us, each name after `prefix`.
    void Report(benchmark::State& state, const std::string& prefix) const
    {
        const Percentiles p = Summarize(m_samples);
        state.counters[prefix + "round_trips_per_s"] = m_seconds > 0 ? double(m_samples.size()) / m_seconds : 0;
        state.counters[prefix + "median_us"] = p.median;
        state.counters[prefix + "p99_us"] = p.p99;
    }

private:
    std::vector<double> m_samples;
    double m_seconds = 0;
};

// Requests and answers, one at a time, from one center through the relay to the module.
void BM_RoundTrip(benchmark::State& state, RigSetup setup)
{
    CRig rig(setup);
    if (const std::string error = rig.Start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    CRoundTrips trips;
    for (auto _ : state) {
        if (!trips.Take(rig, 1)) {
            state.SkipWithError("a request was not answered");
            return;
        }
    }
    trips.Report(state, "");
}

constexpr int kInterleavedBlock = 50;  // round trips through one relay before the next one's turn
constexpr int kPipelined = 32;         // requests in flight at once in the pipelined round trips

// The same round trips through the proxy, socat and ser2net with one kind of source, each set up
// as BM_RoundTrip sets it up and all three running side by side. Every iteration takes a block of
// kInterleavedBlock round trips through each relay in turn, the order going through all
// permutations, so that a burst of other work on the machine falls on all alike and the ratios of
// one run compare the same moments. Each relay's counters carry its name in front (proxy_p99_us,
// socat_round_trips_per_s, ...); its round trips per second count the time of its own blocks
// only. With `inFlight` above 1 the center keeps that many requests on their way (a new one for
// every answer), a block holds kInterleavedBlock times as many round trips, and a fourth lane, a
// socat of its own driven by CPlainClient, takes its blocks in the same turns
// (plain_socat_round_trips_per_s): what socat reaches from the plainest client at the same moments.
void BM_RoundTripInterleaved(benchmark::State& state, Source source, int inFlight)
{
    struct Lane {
        std::string name;
        std::unique_ptr<CRig> rig;
        CRoundTrips trips;
        std::unique_ptr<CPlainClient> plain;  // takes the round trips instead of the rig's client
    };
    std::vector<Lane> lanes;
    std::vector<std::pair<Relay, const char*>> relays = {
        {Relay::Proxy, "proxy_"}, {Relay::Socat, "socat_"}, {Relay::Ser2net, "ser2net_"}};
    if (inFlight > 1)
        relays.emplace_back(Relay::Socat, "plain_socat_");
    for (const auto& [relay, name] : relays) {
        lanes.push_back({name, std::make_unique<CRig>(One(relay, source)), {}, nullptr});
        if (const std::string error = lanes.back().rig->Start(); !error.empty()) {
            state.SkipWithError((name + error).c_str());
            return;
        }
        if (lanes.back().name == "plain_socat_")
            lanes.back().plain = std::make_unique<CPlainClient>(lanes.back().rig->FirstCenter());
    }
    std::vector<size_t> order(lanes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (auto _ : state) {
        for (const size_t i : order) {
            Lane& lane = lanes[i];
            const int count = kInterleavedBlock * inFlight;
            if (lane.plain ? !lane.plain->Take(count, inFlight) : !lane.trips.Take(*lane.rig, count, inFlight)) {
                state.SkipWithError((lane.name + "a request was not answered").c_str());
                return;
            }
        }
        std::next_permutation(order.begin(), order.end());
    }
    for (const Lane& lane : lanes) {
        if (lane.plain)
            state.counters[lane.name + "round_trips_per_s"] = lane.plain->PerSecond();
        else
            lane.trips.Report(state, lane.name);
    }
}

}  // namespace

// One center, a TCP source.
BENCHMARK_CAPTURE(BM_Throughput, direct, One(Relay::Direct))->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, proxy, One(Relay::Proxy))->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, socat, One(Relay::Socat))->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, ser2net, One(Relay::Ser2net))->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Latency, proxy, One(Relay::Proxy))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_Latency, socat, One(Relay::Socat))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_Latency, ser2net, One(Relay::Ser2net))->UseRealTime()->Iterations(2000);
// One center, a pseudo-terminal as the serial source (no direct path: compare the relays).
BENCHMARK_CAPTURE(BM_Throughput, proxy_pty, One(Relay::Proxy, Source::Pty))->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, socat_pty, One(Relay::Socat, Source::Pty))->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, ser2net_pty, One(Relay::Ser2net, Source::Pty))->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Latency, proxy_pty, One(Relay::Proxy, Source::Pty))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_Latency, socat_pty, One(Relay::Socat, Source::Pty))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_Latency, ser2net_pty, One(Relay::Ser2net, Source::Pty))->UseRealTime()->Iterations(2000);
// The round trip of a 16-byte request, TCP and pseudo-terminal sources.
BENCHMARK_CAPTURE(BM_RoundTrip, proxy, One(Relay::Proxy))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_RoundTrip, socat, One(Relay::Socat))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_RoundTrip, ser2net, One(Relay::Ser2net))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_RoundTrip, proxy_pty, One(Relay::Proxy, Source::Pty))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_RoundTrip, socat_pty, One(Relay::Socat, Source::Pty))->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_RoundTrip, ser2net_pty, One(Relay::Ser2net, Source::Pty))->UseRealTime()->Iterations(2000);
// The same round trips through the three relays in turns within one run: the ratios between
// them hold while other work on the machine comes and goes (102 rounds: 5 100 round trips each).
BENCHMARK_CAPTURE(BM_RoundTripInterleaved, tcp, Source::Tcp, 1)->UseRealTime()->Iterations(102);
BENCHMARK_CAPTURE(BM_RoundTripInterleaved, pty, Source::Pty, 1)->UseRealTime()->Iterations(102);
// The same with 32 requests in flight, pipelined as a center that does not wait for each answer
// sends them (36 rounds of 1 600 round trips: 57 600 each), beside socat from the plain client.
BENCHMARK_CAPTURE(BM_RoundTripInterleaved, tcp_32, Source::Tcp, kPipelined)->UseRealTime()->Iterations(36);
BENCHMARK_CAPTURE(BM_RoundTripInterleaved, pty_32, Source::Pty, kPipelined)->UseRealTime()->Iterations(36);
// 64 centers at once: the proxy sends the module's data to all control centers, ser2net
// serves as many users (socat has no way to share one module connection).
BENCHMARK_CAPTURE(BM_Throughput, proxy_64, Many(Relay::Proxy))->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_Throughput, ser2net_64, Many(Relay::Ser2net))->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_Latency, proxy_64, Many(Relay::Proxy))->UseRealTime()->Iterations(1000);
BENCHMARK_CAPTURE(BM_Latency, ser2net_64, Many(Relay::Ser2net))->UseRealTime()->Iterations(1000);
BENCHMARK_CAPTURE(BM_Throughput, proxy_64_pty, Many(Relay::Proxy, Source::Pty))->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_Throughput, ser2net_64_pty, Many(Relay::Ser2net, Source::Pty))->UseRealTime()->MinTime(3.0);
BENCHMARK_CAPTURE(BM_Latency, proxy_64_pty, Many(Relay::Proxy, Source::Pty))->UseRealTime()->Iterations(1000);
BENCHMARK_CAPTURE(BM_Latency, ser2net_64_pty, Many(Relay::Ser2net, Source::Pty))->UseRealTime()->Iterations(1000);
// The rate of 63 reading centers without and with a 64th that stops reading, over enough
// telegrams (about 350 KB) to fill the stalled center's socket buffers; stalled_held tells
// whether the proxy still holds it at the end (its send queue stayed below the bound).
BENCHMARK_CAPTURE(BM_Throughput, proxy_63, RigSetup{Relay::Proxy, Source::Tcp, kManyCenters - 1, false})
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Throughput, proxy_63_and_stalled, RigSetup{Relay::Proxy, Source::Tcp, kManyCenters - 1, true})
    ->UseRealTime()
    ->Iterations(5);

}  // namespace ProxyRelayBench

BENCHMARK_MAIN();
