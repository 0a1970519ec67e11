// The serial port over real pseudo-terminals: connect and configure, bytes both ways, large
// writes in 1024-byte blocks, bursts, a busy port, an unknown COM name, disconnect and
// reconnect, auto-connect once the far end appears, a far end that goes away, and a reader
// that costs nothing while the line is quiet.
#include "vqlib/vqcom/RS232.h"

#include "RS232TestSupport.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/TermiosProbe.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RS232PtyTest {

namespace {

using namespace std::chrono_literals;
using kvtest::CPtyPair;
using kvtest::CRecordingPort;
using kvtest::kSerialBound;
using kvtest::PortRecord;
using RS232::CRS232Enums;

// Maps a COM number to a path for the life of the object.
class CScopedComPort {
public:
    CScopedComPort(WORD number, const std::string& path) : m_Number(number)
    {
        platform::SetComPortDevice(number, path);
    }
    ~CScopedComPort() { platform::SetComPortDevice(m_Number, ""); }
    CScopedComPort(const CScopedComPort&) = delete;
    CScopedComPort& operator=(const CScopedComPort&) = delete;

private:
    WORD m_Number;
};

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

TEST(RS232Pty, ConnectExchangesBytesBothWaysAndDisconnectRestores)
{
    CPtyPair pty;
    ASSERT_TRUE(pty.IsOpen());
    CScopedComPort com(201, pty.SlavePath());
    const kvtest::CTermiosView before = kvtest::ReadTermios(pty.Slave());

    CRecordingPort port;
    ASSERT_EQ(port.Connect(201, CRS232Enums::Baud38400), CRS232Enums::ConnectSuccess);
    EXPECT_TRUE(port.IsConnected());
    EXPECT_STREQ(port.GetPortText().GetString(), "COM201");
    EXPECT_EQ(port.GetPortNumber(), 201);
    EXPECT_EQ(port.GetFlowControl(), CRS232Enums::RTS_HandshakeEnabled);
    EXPECT_FALSE(port.GetAutoConnect());
    // A pseudo-terminal has no modem lines: they read as always ready.
    EXPECT_EQ(port.GetCTS(), 1u);
    EXPECT_EQ(port.GetDSR(), 1u);
    EXPECT_EQ(port.GetRLSD(), 1u);
    EXPECT_EQ(port.Record().autoConnects, std::vector{CRS232Enums::ConnectSuccess});

    const kvtest::CTermiosView during = kvtest::ReadTermios(pty.Slave());
    EXPECT_EQ(during.ospeed, 38400u);
    EXPECT_EQ(during.cflag & kvtest::kCflagCsize, kvtest::kCflagCs8);
    EXPECT_NE(during.cflag & kvtest::kCflagCrtscts, 0u);

    ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>("hello"), 5));
    EXPECT_EQ(pty.ReadMaster(5, kSerialBound), "hello");
    ASSERT_TRUE(pty.WriteMaster("world"));
    EXPECT_TRUE(port.WaitFor([&](const PortRecord& r) { return r.data == "world"; }));

    port.Disconnect();
    EXPECT_FALSE(port.IsConnected());
    EXPECT_FALSE(port.IsPortOpen());
    EXPECT_STREQ(port.GetPortText().GetString(), "COMx");
    // Stopping while a read waited is no error.
    EXPECT_TRUE(port.Record().errors.empty());
    const kvtest::CTermiosView after = kvtest::ReadTermios(pty.Slave());
    EXPECT_EQ(after.ospeed, before.ospeed);
    EXPECT_EQ(after.cflag, before.cflag);
    EXPECT_FALSE(port.Send(reinterpret_cast<const BYTE*>("x"), 1));
}

TEST(RS232Pty, EveryBaudRateOfTheEnumerationOpens)
{
    CPtyPair pty;
    CScopedComPort com(202, pty.SlavePath());
    CRecordingPort port;
    for (int baud = CRS232Enums::Baud300; baud <= CRS232Enums::BaudMax; ++baud) {
        const auto rate = static_cast<CRS232Enums::EBaudRate>(baud);
        ASSERT_EQ(port.Connect(202, rate), CRS232Enums::ConnectSuccess) << baud;
        EXPECT_EQ(kvtest::ReadTermios(pty.Slave()).ospeed, CRS232Enums::GetBaudRateFromEnum(rate));
        port.Disconnect();
    }
}

TEST(RS232Pty, LargeWriteGoesOutIn1024ByteBlocksInOrder)
{
    CPtyPair pty;
    CScopedComPort com(203, pty.SlavePath());
    CRecordingPort port;
    ASSERT_EQ(port.Connect(203, CRS232Enums::Baud115200), CRS232Enums::ConnectSuccess);

    const std::string bytes = Pattern(10000);
    ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
    EXPECT_EQ(pty.ReadMaster(bytes.size(), kSerialBound), bytes);
    EXPECT_TRUE(port.WaitFor([&](const PortRecord& r) { return r.blocksTaken == 10; }));  // 9 x 1024 + 784

    // More than the queue holds is refused whole, not cut.
    const std::string tooMuch(RS232::CRS232Writer::kFIFOSize + 1, 'x');
    EXPECT_FALSE(port.Send(reinterpret_cast<const BYTE*>(tooMuch.data()), static_cast<DWORD>(tooMuch.size())));
}

// Writes on the caller's thread: bytes that find nothing queued go to the port at once (the
// writer thread takes no block for them); what the port does not take at once, and whatever
// is sent meanwhile, follows through the queue in order.
TEST(RS232Pty, WritesOnTheCallersThreadKeepTheOrderAndQueueWhatThePortDoesNotTake)
{
    CPtyPair pty;
    CScopedComPort com(220, pty.SlavePath());
    CRecordingPort port;
    port.GetWriter().SetWriteOnCallerThread(true);
    ASSERT_EQ(port.Connect(220, CRS232Enums::Baud115200), CRS232Enums::ConnectSuccess);

    ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>("hello"), 5));
    EXPECT_EQ(pty.ReadMaster(5, kSerialBound), "hello");
    EXPECT_EQ(port.Record().blocksTaken, 0);

    // Unread, the pseudo-terminal takes some 18 KB: the later parts wait in the queue.
    std::string all;
    for (size_t part = 0; part < 6; ++part) {
        const std::string bytes = Pattern(4000 + part).substr(part);
        all += bytes;
        ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) << part;
    }
    EXPECT_EQ(pty.ReadMaster(all.size(), kSerialBound), all);
    EXPECT_GT(port.Record().blocksTaken, 0);
    EXPECT_TRUE(port.Record().errors.empty());
}

// A port whose received bytes are read on the thread that connects: OnSerialData comes on
// that thread, in order, in chunks of at most two reads; the far end closing is still reported
// as a lost port (the reader thread takes over when the owner's read fails).
class COwnerReadPort : public CRecordingPort {
public:
    std::vector<DWORD> DataThreads() const
    {
        std::lock_guard lock(m_ThreadsLock);
        return m_DataThreads;
    }

protected:
    void OnSerialData(const Base::CByteBlock& data) override
    {
        {
            std::lock_guard lock(m_ThreadsLock);
            m_DataThreads.push_back(kvtest::ThisThread());
        }
        CRecordingPort::OnSerialData(data);
    }

private:
    mutable std::mutex m_ThreadsLock;
    std::vector<DWORD> m_DataThreads;
};

TEST(RS232Pty, BytesReadOnTheOwnersLoopArriveThereInOrderAndALostPortIsReported)
{
    CPtyPair pty;
    CScopedComPort com(221, pty.SlavePath());
    kvtest::LoopThread loop;
    auto port = std::make_unique<COwnerReadPort>();
    port->SetReadOnOwnerThread(TRUE);
    CRS232Enums::EConnectReason reason = CRS232Enums::NotConnected;
    loop.Run([&] { reason = port->Connect(221, CRS232Enums::Baud115200); });
    ASSERT_EQ(reason, CRS232Enums::ConnectSuccess);

    ASSERT_TRUE(pty.WriteMaster("first"));
    ASSERT_TRUE(port->WaitFor([&](const PortRecord& r) { return r.data == "first"; }));
    const std::string burst = Pattern(5000);
    ASSERT_TRUE(pty.WriteMaster(burst));
    ASSERT_TRUE(port->WaitFor([&](const PortRecord& r) { return r.data.size() >= burst.size() + 5; }));
    EXPECT_EQ(port->Record().data, "first" + burst);
    const auto chunks = port->Record().chunks;
    EXPECT_LE(*std::max_element(chunks.begin(), chunks.end()), size_t{RS232::CRS232::kOwnerReadSize});
    ASSERT_FALSE(port->DataThreads().empty());
    for (DWORD thread : port->DataThreads())
        EXPECT_EQ(thread, loop.ThreadId());
    ASSERT_TRUE(port->Send(reinterpret_cast<const BYTE*>("ok"), 2));
    EXPECT_EQ(pty.ReadMaster(2, kSerialBound), "ok");

    pty.CloseMaster();
    EXPECT_TRUE(port->WaitFor([](const PortRecord& r) { return !r.errors.empty(); }));
    EXPECT_EQ(port->Record().errors, std::vector{CRS232Enums::ErrorReadAborted});
    bool connected = true;
    loop.Run([&] { connected = port->IsConnected() != FALSE; });
    EXPECT_FALSE(connected);
    // The watch belongs to the loop thread: the port goes there.
    loop.Run([&] { port.reset(); });
}

TEST(RS232Pty, BurstIsHandedOverInOrderInChunksOfAtMostTwoReads)
{
    CPtyPair pty;
    CScopedComPort com(204, pty.SlavePath());
    CRecordingPort port;
    ASSERT_EQ(port.Connect(204, CRS232Enums::Baud115200), CRS232Enums::ConnectSuccess);

    const std::string burst = Pattern(3000);
    ASSERT_TRUE(pty.WriteMaster(burst));
    ASSERT_TRUE(port.WaitFor([&](const PortRecord& r) { return r.data.size() >= burst.size(); }));
    EXPECT_EQ(port.Record().data, burst);
    const auto chunks = port.Record().chunks;
    EXPECT_LE(*std::max_element(chunks.begin(), chunks.end()), 2u * RS232::CRS232Reader::kMaxRead);

    // A single byte that arrives alone is handed over at once, alone.
    ASSERT_TRUE(pty.WriteMaster("!"));
    ASSERT_TRUE(port.WaitFor([&](const PortRecord& r) { return r.data.size() == burst.size() + 1; }));
    EXPECT_EQ(port.Record().chunks.back(), 1u);
}

TEST(RS232Pty, SecondPortOnTheSameDeviceIsBusy)
{
    CPtyPair pty;
    CScopedComPort com(205, pty.SlavePath());
    CRecordingPort first;
    ASSERT_EQ(first.Connect(205, CRS232Enums::Baud57600), CRS232Enums::ConnectSuccess);
    EXPECT_EQ(CRS232Enums::ePortExistsNotAvailable, RS232::CRS232::IsComPortAvailable(205));

    CRecordingPort second;
    EXPECT_EQ(second.Connect(205, CRS232Enums::Baud57600), CRS232Enums::ConnectCreateFileFailed);
    EXPECT_STREQ(second.GetPortText().GetString(), "COMx");
    EXPECT_FALSE(second.IsConnected());

    first.Disconnect();
    EXPECT_EQ(CRS232Enums::ePortExistsAndAvailable, RS232::CRS232::IsComPortAvailable(205));
    EXPECT_EQ(second.Connect(205, CRS232Enums::Baud57600), CRS232Enums::ConnectSuccess);
}

TEST(RS232Pty, UnknownComNameFailsToOpen)
{
    kvtest::TempDir dir;
    CScopedComPort mappedToNothing(206, dir / "no-such-device");
    const WORD unmapped = 250;  // outside the default layout
    for (const WORD number : {static_cast<WORD>(206), unmapped}) {
        CRecordingPort port;
        EXPECT_EQ(port.Connect(number, CRS232Enums::Baud9600), CRS232Enums::ConnectCreateFileFailed) << number;
        EXPECT_FALSE(port.IsConnected());
        EXPECT_FALSE(port.IsPortOpen());
        EXPECT_EQ(CRS232Enums::ePortUnavailable, RS232::CRS232::IsComPortAvailable(number));
    }
}

TEST(RS232Pty, ConnectingAConnectedPortFailsAndKeepsTheConnection)
{
    CPtyPair pty;
    CScopedComPort com(207, pty.SlavePath());
    CRecordingPort port;
    ASSERT_EQ(port.Connect(207, CRS232Enums::Baud57600), CRS232Enums::ConnectSuccess);
    EXPECT_EQ(port.Connect(207, CRS232Enums::Baud57600), CRS232Enums::ConnectFailed_AlreadyConnected);
    EXPECT_STREQ(port.GetPortText().GetString(), "COMx");
    EXPECT_TRUE(port.IsConnected());
    ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>("ok"), 2));
    EXPECT_EQ(pty.ReadMaster(2, kSerialBound), "ok");
}

TEST(RS232Pty, DisconnectAndReconnectKeepWorking)
{
    CPtyPair pty;
    CScopedComPort com(208, pty.SlavePath());
    CRecordingPort port;
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(port.Connect(208, CRS232Enums::Baud19200), CRS232Enums::ConnectSuccess) << round;
        const std::string text = "round" + std::to_string(round);
        ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size())));
        EXPECT_EQ(pty.ReadMaster(text.size(), kSerialBound), text);
        ASSERT_TRUE(pty.WriteMaster(text));
        EXPECT_TRUE(port.WaitFor([&](const PortRecord& r) { return r.data.ends_with(text); }));
        port.Disconnect();
        EXPECT_FALSE(port.IsPortOpen());
    }
    EXPECT_TRUE(port.Record().errors.empty());
}

TEST(RS232Pty, AutoConnectConnectsOnceTheFarEndAppears)
{
    kvtest::TempDir dir;
    const std::string link = dir / "ttyLink";
    CScopedComPort com(209, link);
    CRecordingPort port;
    port.SetReconnectInterval(50);

    EXPECT_FALSE(port.AutoConnect(209, CRS232Enums::Baud57600));
    EXPECT_TRUE(port.GetAutoConnect());
    EXPECT_EQ(port.Record().autoConnects, std::vector{CRS232Enums::NotConnected});
    kvtest::PumpUntil([] { return false; }, 200ms);  // failed retries stay silent
    EXPECT_EQ(port.Record().autoConnects.size(), 1u);

    CPtyPair pty;
    std::filesystem::create_symlink(pty.SlavePath(), link);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return port.IsConnected(); }, kSerialBound));
    // A successful automatic connection is reported twice in a row.
    EXPECT_EQ(port.Record().autoConnects,
              (std::vector{CRS232Enums::NotConnected, CRS232Enums::ConnectSuccess, CRS232Enums::ConnectSuccess}));
    ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>("up"), 2));
    EXPECT_EQ(pty.ReadMaster(2, kSerialBound), "up");

    port.Disconnect();
    EXPECT_FALSE(port.GetAutoConnect());
    kvtest::PumpUntil([] { return false; }, 150ms);  // no retries after Disconnect
    EXPECT_FALSE(port.IsPortOpen());
}

TEST(RS232Pty, FarEndClosingIsReportedAndAutoConnectReconnects)
{
    kvtest::TempDir dir;
    const std::string link = dir / "ttyLink";
    CScopedComPort com(210, link);
    auto pty = std::make_unique<CPtyPair>();
    std::filesystem::create_symlink(pty->SlavePath(), link);

    CRecordingPort port;
    port.SetReconnectInterval(50);
    ASSERT_TRUE(port.AutoConnect(210, CRS232Enums::Baud57600));
    ASSERT_TRUE(port.IsConnected());

    // The adapter goes away: the reader reports it once and the port no longer takes bytes.
    pty.reset();
    std::filesystem::remove(link);
    ASSERT_TRUE(port.WaitFor([&](const PortRecord& r) { return !r.errors.empty(); }));
    EXPECT_EQ(port.Record().errors, std::vector{CRS232Enums::ErrorReadAborted});
    EXPECT_FALSE(port.IsConnected());
    EXPECT_FALSE(port.Send(reinterpret_cast<const BYTE*>("x"), 1));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !port.IsPortOpen(); }, kSerialBound));

    // It comes back: the retries find it.
    CPtyPair again;
    std::filesystem::create_symlink(again.SlavePath(), link);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return port.IsConnected(); }, kSerialBound));
    ASSERT_TRUE(again.WriteMaster("back"));
    EXPECT_TRUE(port.WaitFor([&](const PortRecord& r) { return r.data.ends_with("back"); }));
    EXPECT_EQ(port.Record().errors.size(), 1u);
}

// CPU time of one thread of this process (ns) and its voluntary context switches (wake-ups).
struct CThreadUsage {
    long long cpuNs = -1;
    long long wakeups = -1;
};

CThreadUsage ReadThreadUsage(DWORD tid)
{
    CThreadUsage usage;
    const std::string base = "/proc/self/task/" + std::to_string(tid);
    std::ifstream schedstat(base + "/schedstat");
    schedstat >> usage.cpuNs;
    std::ifstream status(base + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("voluntary_ctxt_switches:"))
            usage.wakeups = std::stoll(line.substr(line.find(':') + 1));
    return usage;
}

TEST(RS232Pty, QuietLineCostsTheThreadsNoCpuAndNoWakeups)
{
    CPtyPair pty;
    CScopedComPort com(211, pty.SlavePath());
    CRecordingPort port;
    ASSERT_EQ(port.Connect(211, CRS232Enums::Baud57600), CRS232Enums::ConnectSuccess);
    // One exchange first, so both threads are in their idle waits.
    ASSERT_TRUE(port.Send(reinterpret_cast<const BYTE*>("a"), 1));
    ASSERT_EQ(pty.ReadMaster(1, kSerialBound), "a");
    ASSERT_TRUE(pty.WriteMaster("b"));
    ASSERT_TRUE(port.WaitFor([&](const PortRecord& r) { return r.data == "b"; }));

    const DWORD threads[] = {port.GetReader().GetThreadID(), port.GetWriter().GetThreadID()};
    // Going to sleep counts as a context switch: wait (bounded) until both threads have settled
    // in their waits, on a busy machine too.
    CThreadUsage before[2];
    // Each check looks at the threads for 50 ms; one that still woke up is not settled yet.
    kvtest::WaitUntil(
        [&] {
            for (int i = 0; i < 2; ++i)
                before[i] = ReadThreadUsage(threads[i]);
            std::this_thread::sleep_for(50ms);
            return ReadThreadUsage(threads[0]).wakeups == before[0].wakeups &&
                   ReadThreadUsage(threads[1]).wakeups == before[1].wakeups;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(kSerialBound));
    std::this_thread::sleep_for(1s);  // the idle second being measured
    for (int i = 0; i < 2; ++i) {
        const CThreadUsage after = ReadThreadUsage(threads[i]);
        ASSERT_GE(before[i].cpuNs, 0) << "no schedstat for thread " << threads[i];
        EXPECT_EQ(after.wakeups - before[i].wakeups, 0) << "thread " << i << " woke up while the line was quiet";
        EXPECT_LT(after.cpuNs - before[i].cpuNs, 1'000'000) << "thread " << i;  // < 1 ms in 1 s
    }
}

}  // namespace

}  // namespace RS232PtyTest
