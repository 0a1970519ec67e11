// The serial transport over real pseudo-terminals: COM-name mapping from every source, an
// exclusive all-or-nothing open that restores the device's settings, every baud rate of the
// system (custom divisors included), non-blocking reads and writes, the wake-up, the read
// watch of a message loop and a far end that disappears.
#include "platform/core/SerialPort.h"

#include "platform/testing/PtyPair.h"
#include "platform/testing/TermiosProbe.h"
#include "platform/core/LastError.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace SerialPortTest {

namespace {

using namespace std::chrono_literals;
using platform::CSerialSettings;
using platform::CSerialTransport;
using platform::SerialError;

// Limit for waits that should end early. It is spent in full when the expected bytes or event do
// not come, which makes a lost wake-up a test failure.
constexpr auto kBound = 5s;

// The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
// A failed open therefore still returns, with a null pointer, so callers assert on the result
// before they use it.
std::unique_ptr<CSerialTransport> OpenOrFail(const std::string& path, const CSerialSettings& settings = {})
{
    std::unique_ptr<CSerialTransport> transport;
    const platform::SerialResult result = platform::OpenSerialDevice(path, settings, transport);
    EXPECT_TRUE(result) << platform::SerialResultText(result);
    return transport;
}

TEST(SerialComNames, ParsesComNamesAndRejectsOthers)
{
    const struct {
        const char* text;
        unsigned number;
    } cases[] = {{"COM1", 1}, {"com3", 3},       {"Com12", 12}, {"\\\\.\\COM7", 7}, {"COM65535", 65535},
                 {"COM0", 0}, {"COM", 0},        {"COM1a", 0},  {"LPT1", 0},        {"COM65536", 0},
                 {"", 0},     {"/dev/ttyS0", 0}, {" COM1", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::ParseComPortName(c.text), c.number) << c.text;
}

TEST(SerialComNames, DefaultLayoutCoversTheUsualDevices)
{
    // The rows are the edges of three runs: COM1 to COM9 give ttyS(n-1), COM10 to COM19
    // ttyUSB(n-10) and COM20 to COM29 ttyACM(n-20). COM19 is thus ttyUSB9. Numbers outside the
    // runs give an empty path, not an error.
    const struct {
        unsigned number;
        const char* path;
    } cases[] = {{1, "/dev/ttyS0"},
                 {9, "/dev/ttyS8"},
                 {10, "/dev/ttyUSB0"},
                 {19, "/dev/ttyUSB9"},
                 {20, "/dev/ttyACM0"},
                 {29, "/dev/ttyACM9"},
                 {30, ""},
                 {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::ComPortDevicePath(c.number), c.path) << c.number;
}

TEST(SerialComNames, ProcessMappingWinsOverEnvironmentWhichWinsOverRegistry)
{
    // The registry as on Windows: value name = device, data = COM name.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char comName[] = "COM41";
    // sizeof counts the terminating zero, so six bytes are stored for "COM41", as REG_SZ data
    // requires.
    ASSERT_EQ(
        RegSetValueEx(key, "/dev/from-registry", 0, REG_SZ, reinterpret_cast<const BYTE*>(comName), sizeof(comName)),
        ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(platform::ComPortDevicePath(41), "/dev/from-registry");

    {
        // The value also tests the parser: blanks around names, equals signs and semicolons are
        // dropped, and "bogus", which has no equals sign, is skipped without harm to the entries
        // before it.
        kvtest::ScopedEnv env("KV_COM_PORTS", " COM5 = /dev/from-env-5 ; COM41=/dev/from-env;bogus");
        EXPECT_EQ(platform::ComPortDevicePath(41), "/dev/from-env");
        EXPECT_EQ(platform::ComPortDevicePath(5), "/dev/from-env-5");

        platform::SetComPortDevice(41, "/dev/from-call");
        EXPECT_EQ(platform::ComPortDevicePath(41), "/dev/from-call");
        // An empty path removes the process mapping; it does not map COM41 to nothing. The lookup
        // falls back to the next source, here the environment.
        platform::SetComPortDevice(41, "");
        EXPECT_EQ(platform::ComPortDevicePath(41), "/dev/from-env");
    }
    // The scoped variable has ended with the block. COM41 is found in the registry again, while
    // COM5 has no entry there and falls through to the default layout: 5 - 1 gives ttyS4.
    EXPECT_EQ(platform::ComPortDevicePath(41), "/dev/from-registry");
    EXPECT_EQ(platform::ComPortDevicePath(5), "/dev/ttyS4");
}

TEST(SerialTransport, OpenConfiguresRawEightBitsAndCloseRestoresTheSettings)
{
    kvtest::CPtyPair pty;
    ASSERT_TRUE(pty.IsOpen());
    // The settings are read through the pair's own slave side before, during and after, so the
    // readings do not depend on the transport being open.
    const kvtest::CTermiosView before = kvtest::ReadTermios(pty.Slave());
    ASSERT_TRUE(before.ok);
    {
        CSerialSettings settings;
        settings.baudRate = 19200;
        settings.ctsOutputFlow = true;
        auto transport = OpenOrFail(pty.SlavePath(), settings);
        ASSERT_TRUE(transport);
        const kvtest::CTermiosView during = kvtest::ReadTermios(pty.Slave());
        EXPECT_EQ(during.ospeed, 19200u);
        // The character size is a field of several bits, so it is masked and compared with the
        // value for eight bits; a test for non-zero would accept other sizes.
        EXPECT_EQ(during.cflag & kvtest::kCflagCsize, kvtest::kCflagCs8);
        EXPECT_EQ(during.cflag & kvtest::kCflagParenb, 0u);
        EXPECT_EQ(during.cflag & kvtest::kCflagCstopb, 0u);
        EXPECT_NE(during.cflag & kvtest::kCflagCrtscts, 0u);
        // In canonical mode the terminal would hold bytes back until a line end, which a binary
        // protocol may never send.
        EXPECT_EQ(during.lflag & kvtest::kLflagIcanon, 0u);
    }
    // The transport was destroyed at the end of the block, and that alone has to put the old
    // settings back: there is no explicit close call.
    const kvtest::CTermiosView after = kvtest::ReadTermios(pty.Slave());
    EXPECT_EQ(after.ospeed, before.ospeed);
    EXPECT_EQ(after.cflag, before.cflag);
    EXPECT_EQ(after.iflag, before.iflag);
}

TEST(SerialTransport, EveryBaudRateOfTheSystemIsApplied)
{
    kvtest::CPtyPair pty;
    ASSERT_TRUE(pty.IsOpen());
    // 14400 and 256000 have no constant of their own: they go through the custom divisor.
    for (const DWORD rate :
         {300u, 600u, 1200u, 2400u, 4800u, 9600u, 14400u, 19200u, 38400u, 57600u, 115200u, 256000u}) {
        CSerialSettings settings;
        settings.baudRate = rate;
        // The transport lives for one pass of the loop. It has to be gone before the next rate,
        // since a device that is still open refuses a second open.
        auto transport = OpenOrFail(pty.SlavePath(), settings);
        ASSERT_TRUE(transport) << rate;
        EXPECT_EQ(kvtest::ReadTermios(pty.Slave()).ospeed, rate);
    }
}

TEST(SerialTransport, ZeroBaudRateFailsTheOpenAndLeavesTheDeviceFree)
{
    kvtest::CPtyPair pty;
    CSerialSettings settings;
    settings.baudRate = 0;
    std::unique_ptr<CSerialTransport> transport;
    const platform::SerialResult result = platform::OpenSerialDevice(pty.SlavePath(), settings, transport);
    EXPECT_EQ(result.error, SerialError::UnsupportedBaudRate);
    // The failure is reported twice, in the returned result and as the thread's last error, for
    // callers written against the Windows API.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(transport);
    // The probe would answer Busy if the failed open had kept its descriptor or its exclusive hold
    // on the device.
    EXPECT_TRUE(platform::ProbeSerialDevice(pty.SlavePath()));
}

TEST(SerialTransport, SecondOpenOfTheSameDeviceIsBusyUntilTheFirstCloses)
{
    kvtest::CPtyPair pty;
    auto first = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(first);

    std::unique_ptr<CSerialTransport> second;
    // Both opens come from the same process, so the exclusion has to hold between two transports
    // of one program too.
    const platform::SerialResult busy = platform::OpenSerialDevice(pty.SlavePath(), {}, second);
    EXPECT_EQ(busy.error, SerialError::Busy);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(second);
    EXPECT_EQ(platform::ProbeSerialDevice(pty.SlavePath()).error, SerialError::Busy);

    // Destroying the transport is what gives the device back.
    first.reset();
    EXPECT_TRUE(platform::ProbeSerialDevice(pty.SlavePath()));
    EXPECT_TRUE(OpenOrFail(pty.SlavePath()));
}

TEST(SerialTransport, MissingDevicesAndFilesThatAreNoTerminalsAreRefused)
{
    kvtest::TempDir dir;
    // An ordinary file exists and can be opened, so it gets past the NotFound check and has to be
    // refused for not being a terminal.
    ASSERT_TRUE(kvtest::WriteFile(dir / "plain.txt", "x"));
    const struct {
        std::string path;
        SerialError error;
    } cases[] = {{dir / "missing", SerialError::NotFound},
                 {"", SerialError::NotFound},
                 {dir / "plain.txt", SerialError::NotSerialPort}};
    // Open and Probe have to agree on the reason, so that a probe predicts what an open would say.
    for (const auto& c : cases) {
        std::unique_ptr<CSerialTransport> transport;
        EXPECT_EQ(platform::OpenSerialDevice(c.path, {}, transport).error, c.error) << c.path;
        EXPECT_EQ(platform::ProbeSerialDevice(c.path).error, c.error) << c.path;
        EXPECT_FALSE(transport);
    }
    EXPECT_FALSE(platform::DefaultSerialPortOpener().Probe(30));  // a COM number without a device
}

TEST(SerialTransport, BytesGoBothWaysWithoutBlocking)
{
    kvtest::CPtyPair pty;
    auto transport = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(transport);
    platform::CSerialWakeup wakeup;

    DWORD written = 0;
    // The length leaves out the literal's terminating zero, which would otherwise reach the far
    // end as a fifth byte.
    ASSERT_TRUE(transport->Write(reinterpret_cast<const BYTE*>("ping"), 4, written));
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(pty.ReadMaster(4, kBound), "ping");

    BYTE buffer[16];
    DWORD got = 0;
    // An empty queue is a success with a count of 0. Callers must look at the count, not just at
    // the result.
    ASSERT_TRUE(transport->Read(buffer, sizeof(buffer), got));
    EXPECT_EQ(got, 0u);  // nothing there: no wait

    ASSERT_TRUE(pty.WriteMaster("pong!"));
    DWORD events = 0;
    // Bytes written to the master need not be readable on the slave at once, so the test waits
    // before it asks for the count.
    ASSERT_TRUE(transport->Wait(platform::kSerialReadable, wakeup, 5000, events));
    EXPECT_NE(events & platform::kSerialReadable, 0u);
    // Asking for the count takes nothing out of the queue: the read that follows still gets the
    // five bytes.
    EXPECT_EQ(transport->BytesWaiting(), 5u);
    ASSERT_TRUE(transport->Read(buffer, sizeof(buffer), got));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "pong!");
}

TEST(SerialTransport, FullTransmitQueueGivesShortWritesInsteadOfBlocking)
{
    kvtest::CPtyPair pty;
    auto transport = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(transport);
    const std::string block(4096, 'x');
    size_t total = 0;
    // Starts at 1 so that the loop condition lets the first write through.
    DWORD written = 1;
    // A full queue shows as a successful write of 0 bytes. The limit of 10000 blocks, about 40 MB,
    // ends the loop if that never happens, and the check after it then fails.
    for (int i = 0; i < 10000 && written > 0; ++i) {  // the master never reads
        ASSERT_TRUE(transport->Write(reinterpret_cast<const BYTE*>(block.data()), 4096, written));
        total += written;
    }
    EXPECT_EQ(written, 0u);
    EXPECT_GT(total, 0u);

    // Room again once the far end reads; Wait reports it.
    pty.ReadMaster(total, 2s);
    platform::CSerialWakeup wakeup;
    DWORD events = 0;
    ASSERT_TRUE(transport->Wait(platform::kSerialWritable, wakeup, 5000, events));
    EXPECT_NE(events & platform::kSerialWritable, 0u);
}

TEST(SerialTransport, WakeupEndsAWaitWithoutTimeOut)
{
    kvtest::CPtyPair pty;
    auto transport = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(transport);
    platform::CSerialWakeup wakeup;
    // The wait has no time-out, so it runs on a thread of its own. The future is declared after
    // the transport and the wake-up, so its destructor joins that thread before the objects it
    // uses go away.
    auto waiting = std::async(std::launch::async, [&] {
        DWORD events = 0;
        transport->Wait(platform::kSerialReadable | platform::kSerialLineEvent | platform::kSerialModemEvent, wakeup,
                        INFINITE, events);
        return events;
    });
    // A quiet line must not end the wait: after 50 ms it is still going on.
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    wakeup.Signal();
    ASSERT_EQ(waiting.wait_for(kBound), std::future_status::ready);
    // Compared as a whole and not by bit, so a readable, line or modem event reported along with
    // the wake-up would fail.
    EXPECT_EQ(waiting.get(), static_cast<DWORD>(platform::kSerialWoken));

    // It stays signalled until cleared.
    EXPECT_TRUE(wakeup.WaitSignalled(0));
    wakeup.Clear();
    EXPECT_FALSE(wakeup.WaitSignalled(0));
}

TEST(SerialTransport, WaitWithTimeOutReportsNothing)
{
    kvtest::CPtyPair pty;
    auto transport = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(transport);
    platform::CSerialWakeup wakeup;
    const auto start = std::chrono::steady_clock::now();
    // The odd start value shows that a wait that times out still writes the events, setting them
    // to 0.
    DWORD events = 123;
    ASSERT_TRUE(transport->Wait(platform::kSerialReadable, wakeup, 60, events));
    EXPECT_EQ(events, 0u);
    // 5 ms less than the time-out asked for, to allow for the rounding of timers.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 55ms);
}

TEST(SerialTransport, PseudoTerminalReportsLinesAlwaysReady)
{
    kvtest::CPtyPair pty;
    auto transport = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(transport);
    DWORD lines = 0;
    ASSERT_TRUE(transport->GetModemLines(lines));
    // A pseudo-terminal has no modem lines. Reporting them as on keeps code that waits for CTS or
    // DSR from waiting for ever.
    EXPECT_EQ(lines, static_cast<DWORD>(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON));
    EXPECT_TRUE(transport->SetModemControl(false, false));
    EXPECT_EQ(transport->TakeLineEvents(), 0u);
    EXPECT_EQ(transport->TakeLineErrors(), 0u);
}

TEST(SerialTransport, FarEndClosingIsAHangup)
{
    kvtest::CPtyPair pty;
    auto transport = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(transport);
    pty.CloseMaster();
    platform::CSerialWakeup wakeup;
    DWORD events = 0;
    // Only readability was asked for, yet the hang-up is reported: it needs no flag in the
    // request.
    ASSERT_TRUE(transport->Wait(platform::kSerialReadable, wakeup, 5000, events));
    EXPECT_NE(events & platform::kSerialHangup, 0u);
    BYTE buffer[4];
    DWORD got = 0;
    // A lost far end is an error, unlike an empty queue, which is a success with 0 bytes. That
    // difference lets a reader stop.
    EXPECT_EQ(transport->Read(buffer, sizeof(buffer), got).error, SerialError::Hangup);
    DWORD written = 0;
    EXPECT_EQ(transport->Write(buffer, sizeof(buffer), written).error, SerialError::Hangup);
}

TEST(SerialTransport, ComNumberOpensTheMappedDevice)
{
    kvtest::CPtyPair pty;
    // The mapping belongs to the process, so it is removed again at the end to keep COM77 from
    // leading other tests to this terminal.
    platform::SetComPortDevice(77, pty.SlavePath());
    std::unique_ptr<CSerialTransport> transport;
    EXPECT_TRUE(platform::DefaultSerialPortOpener().Open(77, {}, transport));
    ASSERT_TRUE(transport);
    DWORD written = 0;
    ASSERT_TRUE(transport->Write(reinterpret_cast<const BYTE*>("A"), 1, written));
    EXPECT_EQ(pty.ReadMaster(1, kBound), "A");
    transport.reset();
    platform::SetComPortDevice(77, "");
}

}  // namespace

// The read watch calls the loop thread that started it while bytes wait; a callback may stop
// it, after which bytes call nobody. A hang-up calls it too (the read then fails).
TEST(SerialTransport, ReadWatchCallsItsLoopThreadWhileBytesWaitUntilStopped)
{
    kvtest::CPtyPair pty;
    auto transport = OpenOrFail(pty.SlavePath());
    ASSERT_TRUE(transport);
    EXPECT_GE(transport->ReadableFd(), 0);

    kvtest::LoopThread loop;
    platform::CSerialReadWatch watch;
    std::string seen;  // loop thread only
    std::vector<DWORD> callers;
    bool started = false;
    // Started on the loop thread, because that is the thread the callbacks will come to.
    loop.Run([&] {
        started = watch.Start(*transport, [&] {
            callers.push_back(kvtest::ThisThread());
            BYTE buffer[16];
            DWORD got = 0;
            if (transport->Read(buffer, sizeof(buffer), got))
                seen.append(reinterpret_cast<const char*>(buffer), got);
            // The bytes may come in pieces, such as "e" and then "nd", so the marker is looked for
            // at the end of everything seen. The size check comes first because size() - 3 would
            // wrap around on a shorter string.
            if (seen.size() >= 3 && seen.compare(seen.size() - 3, 3, "end") == 0)
                watch.Stop();
        });
    });
    ASSERT_TRUE(started);
    // The string is copied on the loop thread, which also appends to it, so no lock is needed.
    const auto seenOnLoop = [&] {
        std::string copy;
        loop.Run([&] { copy = seen; });
        return copy;
    };
    const auto waitSeen = [&](const std::string& expected) {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (seenOnLoop() != expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return seenOnLoop() == expected;
    };
    ASSERT_TRUE(pty.WriteMaster("one"));
    EXPECT_TRUE(waitSeen("one"));
    ASSERT_TRUE(pty.WriteMaster("end"));
    EXPECT_TRUE(waitSeen("oneend"));
    bool active = true;
    loop.Run([&] { active = watch.IsActive(); });
    EXPECT_FALSE(active);
    // Nobody reads these four bytes now. They stay in the queue for the second watch below.
    ASSERT_TRUE(pty.WriteMaster("more"));
    // Gives a callback that should not come the time to show up.
    loop.Settle();
    EXPECT_EQ(seenOnLoop(), "oneend");
    loop.Run([&] {
        for (DWORD caller : callers)
            EXPECT_EQ(caller, loop.ThreadId());
    });

    // Watched again, the bytes left behind and the far end's hang-up call it.
    bool hungUp = false;
    // The same watch object is started a second time. "more" arrived before this start, so bytes
    // already waiting have to trigger a callback, not just new ones.
    loop.Run([&] {
        started = watch.Start(*transport, [&] {
            BYTE buffer[16];
            DWORD got = 0;
            const platform::SerialResult read = transport->Read(buffer, sizeof(buffer), got);
            if (read)
                seen.append(reinterpret_cast<const char*>(buffer), got);
            // A hang-up does not go away by reading, so the watch has to be stopped here or it
            // would go on calling.
            if (read.error == SerialError::Hangup) {
                hungUp = true;
                watch.Stop();
            }
        });
    });
    ASSERT_TRUE(started);
    EXPECT_TRUE(waitSeen("oneendmore"));
    pty.CloseMaster();
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        loop.Run([&] { done = hungUp; });
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(done);
    // Stops the watch on its own thread before it and the transport are destroyed, even if the
    // hang-up never came. After a normal run it is a second stop, which has to be harmless.
    loop.Run([&] { watch.Stop(); });
}

}  // namespace SerialPortTest
