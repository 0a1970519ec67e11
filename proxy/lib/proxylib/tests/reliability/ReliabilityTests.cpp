// The proxy under misbehaving peers, over loopback with the periods shortened tenfold: control
// centers that vanish in every way, one that stops reading among many that read, and a COM port
// whose device disappears and comes back. Its own program: it counts the heap (HeapPeak).
#include "proxy/lib/proxylib/ProxyLink.h"

#include "../FakeControlCenter.h"
#include "../RelayTestSupport.h"
#include "SimModule.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/Wait.h"
#include "platform/testing/heap/HeapPeak.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace ReliabilityTests {

namespace {

using Bytes = simmodule::Bytes;
using kvtest::CFakeControlCenter;
using namespace std::chrono_literals;

constexpr BYTE kModule = 5;

size_t OpenDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class Reliability : public ::testing::Test {
protected:
    void StartLink(const std::string& modules)
    {
        m_loop.Run([&] {
            m_link = std::make_unique<CProxyLink>(&m_core);
            ASSERT_TRUE(m_link->Init(CString(("0," + modules).c_str()), "127.0.0.1"));
            m_port = m_link->GetListeningPort();
        });
    }
    void TearDown() override
    {
        m_loop.Run([&] { m_link.reset(); });
    }
    size_t ConnectionCount()
    {
        size_t count = 0;
        m_loop.Run([&] { count = m_link->CCockpitListeningSocket::GetConnectionCount(); });
        return count;
    }

    kvtest::ScopedFastTimings m_timings;
    kvtest::CRecordingCore m_core;
    kvtest::LoopThread m_loop;
    std::unique_ptr<CProxyLink> m_link;
    WORD m_port = 0;
};

// FIN, reset and silent half-open, 64 in all: every connection is released (the half-open ones
// by the supervision), and no descriptor or heap byte stays behind.
// The link has no module: the centers hear each other's keep-alives. The supervision period is
// 3 s here, so that 64 centers on a busy machine keep their connections until they vanish.
TEST_F(Reliability, CentersThatVanishLeaveNothingBehind)
{
    Proxy::SetProxyTimings(Proxy::CProxyTimings{3000, 500, 150});
    StartLink("");
    const auto hearsOthers = [](CFakeControlCenter& center) {
        return center.WaitUntil(
            [&] {
                return center.CountReceived([&](const Bytes& t) { return t[0] == 4 && t[1] != center.Address(); }) > 0;
            },
            kvtest::kBoundMs);
    };
    {
        // One round first, so that what lives as long as the process (log buffers, timer state)
        // exists before the count starts.
        CFakeControlCenter first(m_port, 98, 100ms);
        CFakeControlCenter second(m_port, 99, 100ms);
        ASSERT_TRUE(hearsOthers(first));
    }
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ConnectionCount() == 0; }));
    const size_t descriptors = OpenDescriptors();
    kvtest::HeapPeak heap;
    {
        std::vector<std::unique_ptr<CFakeControlCenter>> centers;
        for (int i = 0; i < 64; ++i)
            centers.push_back(std::make_unique<CFakeControlCenter>(m_port, static_cast<BYTE>(10 + i), 100ms));
        for (auto& center : centers)
            ASSERT_TRUE(hearsOthers(*center));
        for (size_t i = 0; i < centers.size(); ++i) {
            switch (i % 3) {
            case 0:
                centers[i].reset();
                break;  // closed: FIN
            case 1:
                centers[i]->Reset();
                break;  // reset: RST
            default:
                centers[i]->Vanish();
                break;  // half-open: silent, never closed
            }
        }
        EXPECT_TRUE(kvtest::WaitUntil([&] { return ConnectionCount() == 0; }));
    }
    EXPECT_TRUE(kvtest::WaitUntil([&] { return OpenDescriptors() <= descriptors; }))
        << OpenDescriptors() << " descriptors, " << descriptors << " before";
    // One connection holds more than 9 KiB of buffers: what may stay (grown tables of the
    // message core and the logging) is far less than the 64 connections would leave.
    EXPECT_LT(heap.Live(), 48 * 1024) << "heap bytes left behind";
}

// A center that stops reading does not hold up the others: they get every frame of the
// module's stream.
TEST_F(Reliability, ACenterThatStopsReadingDoesNotHoldUpTheOthers)
{
    // The service's own periods: a burst of this size may keep the module's keep-alive answers
    // waiting for longer than the shortened supervision period.
    Proxy::SetProxyTimings(Proxy::CProxyTimings{});
    simmodule::CSimModule module({{kModule, 1}});
    ASSERT_TRUE(module.ListenTcp());
    m_core.m_dataToAll.store(TRUE);
    StartLink("127.0.0.1:" + std::to_string(module.Port()) + ",");
    std::vector<std::unique_ptr<CFakeControlCenter>> readers;
    for (int i = 0; i < 7; ++i)
        readers.push_back(std::make_unique<CFakeControlCenter>(m_port, static_cast<BYTE>(101 + i), 100ms));
    auto stalled = std::make_unique<CFakeControlCenter>(m_port, 100, 100ms);
    for (auto& reader : readers) {
        ASSERT_TRUE(reader->WaitUntil(
            [&] { return reader->CountReceived([](const Bytes& t) { return t[0] == 4 && t[1] == kModule; }) > 0; },
            kvtest::kBoundMs));
    }
    stalled->StopReading();
    // 64-byte telegrams (61 data bytes). The stalled one's kernel buffers take these; its
    // closing at the queue bound is shown by the transport's own tests.
    constexpr int kTelegrams = 2000;
    Bytes telegram = {28, kModule, 0};
    telegram.resize(64, 0x11);
    for (int i = 0; i < kTelegrams; ++i) {
        telegram[3] = static_cast<BYTE>(i & 0x7F);
        ASSERT_TRUE(module.SendTelegram(telegram));
    }
    const auto stream = [](const Bytes& t) { return t[0] == 28 && t.size() == 64; };
    for (auto& reader : readers) {
        EXPECT_TRUE(reader->WaitUntil([&] { return reader->CountReceived(stream) == kTelegrams; }, kvtest::kBoundMs))
            << reader->CountReceived(stream);
        EXPECT_FALSE(reader->WasClosedByPeer());
    }
    EXPECT_EQ(module.LinksAccepted(), 1) << "the module connection was dropped";
}

// A COM port whose device goes away (the pty is closed) and comes back under the same COM name
// carries frames again after one retry.
TEST_F(Reliability, AComPortThatVanishesAndReturnsCarriesFramesAgain)
{
    constexpr unsigned kComNumber = 42;
    auto pty = std::make_unique<kvtest::CPtyPair>();
    ASSERT_TRUE(pty->IsOpen());
    platform::SetComPortDevice(kComNumber, pty->SlavePath());
    StartLink(std::to_string(kComNumber) + "@10,");
    CFakeControlCenter center(m_port, 100, 100ms);
    const auto keepAliveFrame = [] {
        Bytes frame(16);
        const int n = Devlink::EncodeFrame(Bytes{4, kModule, 0}, frame);
        frame.resize(static_cast<size_t>(n));
        return std::string(frame.begin(), frame.end());
    }();
    // The module speaks until its keep-alive has come through (the port may open later).
    const auto speakUntilHeard = [&](size_t count) {
        const auto heard = [&] {
            return center.CountReceived([](const Bytes& t) { return t[0] == 4 && t[1] == kModule; }) >= count;
        };
        return kvtest::WaitUntil(heard, kvtest::kBoundMs, [&](std::chrono::milliseconds) {
            pty->WriteMaster(keepAliveFrame);
            center.WaitUntil(heard, 50ms);
        });
    };
    ASSERT_TRUE(speakUntilHeard(1));
    const size_t before = center.CountReceived([](const Bytes& t) { return t[0] == 4 && t[1] == kModule; });

    pty.reset();  // the device is gone
    pty = std::make_unique<kvtest::CPtyPair>();
    ASSERT_TRUE(pty->IsOpen());
    platform::SetComPortDevice(kComNumber, pty->SlavePath());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(speakUntilHeard(before + 1));
    // One retry period (500 ms here) and the supervision around it, with room for a slow run.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    m_loop.Run([&] { m_link.reset(); });
    platform::SetComPortDevice(kComNumber, "");
}

}  // namespace

}  // namespace ReliabilityTests
