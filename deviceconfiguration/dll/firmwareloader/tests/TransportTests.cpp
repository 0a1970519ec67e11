// The flasher connections against real peers: the COM-port transport on a pseudo-terminal behind
// a COM name, the TCP transport against a loopback listener.
#include "RecordingOwner.h"

#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "deviceconfiguration/dll/firmwareloader/SerialCommunication.h"
#include "deviceconfiguration/dll/firmwareloader/SocketCommunication.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

using flashtest::CRecordingOwner;

namespace {

// The serial tests map this number to a device path of their own and pass it to Connect as bare
// text, "231".
constexpr unsigned kComNumber = 231;  // a COM number no default device has

// A loopback listener for the socket transport: accepts one connection on request.
class CLoopbackListener {
public:
    // Leaves sin_port at zero, so the kernel picks a free port, and getsockname reads back which
    // one. If any step fails, m_port stays 0, which tests check through Port() before they
    // connect.
    CLoopbackListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(m_fd, 1) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    // The listener owns both descriptors, so a test must not close the one it got from Accept.
    ~CLoopbackListener()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::string Text() const { return "127.0.0.1:" + std::to_string(m_port); }
    uint16_t Port() const { return m_port; }
    // The pending connection (the kernel has completed it already).
    int Accept()
    {
        // The listening socket is blocking, so this call would hang with no connection pending;
        // tests call it once the transport has reported "connected".
        m_peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        return m_peer;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    uint16_t m_port = 0;
};

// Blocks until count bytes have come, the stream ends or a read fails. The result can be longer
// than count, since each read takes up to 4096 bytes, or shorter after an end or error, which the
// caller's comparison then shows.
std::string ReadAtLeast(int fd, size_t count)
{
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < count) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
}

}  // namespace

TEST(FlashSerialTransport, ConnectsAt57600WithoutHandshakeAndPassesBytesOneByOne)
{
    kvtest::CPtyPair pty;
    ASSERT_TRUE(pty.IsOpen());
    platform::SetComPortDevice(kComNumber, pty.SlavePath());
    CRecordingOwner owner;
    {
        // The inner scope destroys the transport before the COM number is mapped to something
        // else.
        Flash::CSerialCommunication serial(&owner);
        ASSERT_EQ(serial.Connect(std::to_string(kComNumber).c_str()), 1);
        // Told before Connect returned.
        ASSERT_EQ(owner.events, std::vector<std::string>({"connected"}));
        // Terminal settings belong to the device, not to a descriptor, so reading them through the
        // fixture's slave side shows what the transport has set.
        const kvtest::CTermiosView settings = kvtest::ReadTermios(pty.Slave());
        ASSERT_TRUE(settings.ok);
        EXPECT_EQ(settings.ospeed, 57600u);
        EXPECT_EQ(settings.cflag & kvtest::kCflagCrtscts, 0u);

        ASSERT_TRUE(pty.WriteMaster("\xA0\x01\x02\x83"));
        // Received bytes reach the owner while messages are dispatched, so the test has to pump
        // before it can compare.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.received.size() == 4; }));
        EXPECT_EQ(owner.received, std::string("\xA0\x01\x02\x83"));
        // Four chunks with a largest size of 1 prove that each byte was handed over by itself.
        EXPECT_EQ(owner.chunks, 4u);
        EXPECT_EQ(owner.largestChunk, 1u);

        const BYTE out[] = {0x20, 0x55, 0x80};
        EXPECT_EQ(serial.SendData(Base::CDataBuffer{out, 3}), 1);
        EXPECT_EQ(pty.ReadMaster(3, kvtest::kBoundMs), std::string("\x20\x55\x80"));
        serial.Disconnect();
    }
    platform::SetComPortDevice(kComNumber, "");
}

TEST(FlashSerialTransport, RefusesTextsThatNameNoPort)
{
    // Connect wants a bare positive number: "0" and "-3" are out of range, and "COM3" is refused
    // although it looks like a port name.
    for (const char* text : {"0", "-3", "COM3", "", "x1"}) {
        SCOPED_TRACE(text);
        CRecordingOwner owner;
        Flash::CSerialCommunication serial(&owner);
        EXPECT_EQ(serial.Connect(text), 0);
        EXPECT_TRUE(owner.events.empty());
        // A null window handle shows that a refused text leaves no window behind.
        EXPECT_EQ(serial.GetSafeHwnd(), nullptr);
    }
}

TEST(FlashSerialTransport, APortThatCannotOpenIsRefused)
{
    // The number itself is acceptable here, so the refusal comes from opening the device. It is
    // told by the result 0 alone, without an event.
    platform::SetComPortDevice(kComNumber, "/nonexistent/tty");
    CRecordingOwner owner;
    Flash::CSerialCommunication serial(&owner);
    EXPECT_EQ(serial.Connect(std::to_string(kComNumber).c_str()), 0);
    EXPECT_TRUE(owner.events.empty());
    platform::SetComPortDevice(kComNumber, "");
}

TEST(FlashSocketTransport, ConnectsSendsAndReceives)
{
    CLoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    CRecordingOwner owner;
    Flash::CSocketCommunication socket(&owner);
    // A result of 1 means only that the attempt has started; the outcome comes later as an event,
    // unlike the serial transport, which reports "connected" before Connect returns.
    ASSERT_EQ(socket.Connect(listener.Text().c_str()), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !owner.events.empty(); }));
    EXPECT_EQ(owner.events, std::vector<std::string>({"connected"}));
    EXPECT_EQ(socket.GetState(), Flash::CSocketCommunication::StateConnected);
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);

    // 3000 bytes exceed the 1024-byte limit checked below, so they must arrive in at least three
    // pieces (for example 1024 + 1024 + 952). The pattern runs through all byte values, zero
    // included.
    std::string big(3000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    ASSERT_EQ(::write(peer, big.data(), big.size()), static_cast<ssize_t>(big.size()));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.received.size() == big.size(); }));
    EXPECT_EQ(owner.received, big);
    EXPECT_LE(owner.largestChunk, 1024u);

    const BYTE out[] = {0xA0, 0x00, 0x00, 0x01};
    EXPECT_EQ(socket.SendData(Base::CDataBuffer{out, 4}), 1);
    // The explicit length 4 is needed because the expected text contains zero bytes; without it
    // the string would end after \xA0.
    EXPECT_EQ(ReadAtLeast(peer, 4), std::string("\xA0\x00\x00\x01", 4));

    // A second Connect while connected is refused.
    EXPECT_EQ(socket.Connect(listener.Text().c_str()), 0);
    // Disconnect takes effect at once: the state is back without pumping, and a later send returns
    // 0.
    socket.Disconnect();
    EXPECT_EQ(socket.GetState(), Flash::CSocketCommunication::StateNotConnected);
    EXPECT_EQ(socket.SendData(Base::CDataBuffer{out, 4}), 0);
}

TEST(FlashSocketTransport, ARefusedConnectIsReportedAsFailed)
{
    const uint16_t port = kvtest::FreeLoopbackPort();  // nothing listens there
    CRecordingOwner owner;
    Flash::CSocketCommunication socket(&owner);
    // The text is a valid address, so Connect returns 1 and the refusal by the peer's host arrives
    // as a "failed" event.
    ASSERT_EQ(socket.Connect(("127.0.0.1:" + std::to_string(port)).c_str()), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !owner.events.empty(); }));
    EXPECT_EQ(owner.events, std::vector<std::string>({"failed"}));
    EXPECT_EQ(socket.GetState(), Flash::CSocketCommunication::StateNotConnected);
}

TEST(FlashSocketTransport, RefusesTextsThatAreNoAddress)
{
    CRecordingOwner owner;
    Flash::CSocketCommunication socket(&owner);
    // Unlike a refused connection, an unusable text or null fails directly: the result is 0 and no
    // event follows.
    EXPECT_EQ(socket.Connect("COM3"), 0);
    EXPECT_EQ(socket.Connect(nullptr), 0);
    EXPECT_TRUE(owner.events.empty());
}

TEST(FlashSocketTransport, ConnectTimeOutReportsAFailure)
{
    // A listener whose backlog is full leaves further connects unanswered (SYNs are dropped).
    CLoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    std::vector<int> fillers;
    // Eight attempts are more than a backlog of 1 can hold, and nobody accepts them. The sockets
    // are non-blocking so that connect returns at once even when its SYN goes unanswered.
    for (int i = 0; i < 8; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(listener.Port());
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        fillers.push_back(fd);
    }
    // Has to be set before Connect, so that the attempt gives up after 300 ms and the test need
    // not wait for the normal limit.
    kvtest::TestFlashTimeouts().tcpConnect = std::chrono::milliseconds(300);
    CRecordingOwner owner;
    {
        Flash::CSocketCommunication socket(&owner);
        ASSERT_EQ(socket.Connect(listener.Text().c_str()), 1);
        // The failure is awaited only if the attempt is really still open at this point.
        if (socket.GetState() == Flash::CSocketCommunication::StateConnecting) {
            ASSERT_TRUE(kvtest::PumpUntil([&] { return !owner.events.empty(); }));
            EXPECT_EQ(owner.events.front(), "failed");
        }
        // Connecting in state 1 again is refused.
        EXPECT_EQ(socket.Connect(listener.Text().c_str()), 0);
    }
    // The timeouts are shared by the tests of this process, so the shortened value must not
    // outlive this one.
    kvtest::ResetTestFlashTimeouts();
    for (int fd : fillers)
        ::close(fd);
}

TEST(FlashSerialTransport, BytesThePortCannotTakeWaitAndGoInOrder)
{
    kvtest::CPtyPair pty;
    ASSERT_TRUE(pty.IsOpen());
    platform::SetComPortDevice(kComNumber, pty.SlavePath());
    CRecordingOwner owner;
    std::string expected;
    {
        Flash::CSerialCommunication serial(&owner);
        ASSERT_EQ(serial.Connect(std::to_string(kComNumber).c_str()), 1);
        // Nobody reads the line: the terminal's buffer and then the writer's queue fill up, and
        // a send that does not fit waits as the pending send.
        std::vector<BYTE> chunk(4000);
        // Stops at the first "interrupted". The bound of 64 rounds, 64 * 4000 = 256000 bytes,
        // makes a transport that never reports it fail the check below instead of looping forever.
        for (int round = 0; round < 64 && !owner.Saw("interrupted"); ++round) {
            // Each chunk starts at another value (round 0 at 0, round 1 at 7) and does not
            // continue its predecessor, which ends at 3999 & 0xFF = 159, so a lost or swapped
            // chunk shows up in the comparison.
            for (size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = static_cast<BYTE>((round * 7 + i) & 0xFF);
            // The result is 1 even for the send that has to wait, so every chunk counts as
            // expected output.
            ASSERT_EQ(serial.SendData(Base::CDataBuffer{chunk.data(), static_cast<DWORD>(chunk.size())}), 1);
            expected.append(chunk.begin(), chunk.end());
        }
        ASSERT_TRUE(owner.Saw("interrupted"));
        // Bytes sent behind the pending ones follow them.
        const BYTE tail[] = {0xA5, 0x5A};
        ASSERT_EQ(serial.SendData(Base::CDataBuffer{tail, 2}), 1);
        expected.append(reinterpret_cast<const char*>(tail), 2);

        std::string got;
        // The condition does two jobs: it drains the master side, which makes room, while the pump
        // around it lets the transport send the rest.
        ASSERT_TRUE(kvtest::PumpUntil([&] {
            if (got.size() < expected.size())
                got += pty.ReadMaster(expected.size() - got.size(), std::chrono::milliseconds(1));
            // Both parts are needed, since the last byte may be read before "resumed" has been
            // reported.
            return got.size() >= expected.size() && owner.Saw("resumed");
        }));
        EXPECT_EQ(got, expected);
        serial.Disconnect();
    }
    platform::SetComPortDevice(kComNumber, "");
}

TEST(FlashSocketTransport, ASendThatMustWaitGoesWhenThereIsRoomAgain)
{
    CLoopbackListener listener;
    CRecordingOwner owner;
    Flash::CSocketCommunication socket(&owner);
    ASSERT_EQ(socket.Connect(listener.Text().c_str()), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.Saw("connected"); }));
    const int peer = listener.Accept();
    ASSERT_GE(peer, 0);

    // The peer does not read: the socket's buffers fill and a send has to wait.
    std::vector<BYTE> chunk(64 * 1024);
    std::string expected;
    // The bound is 400 * 64 KiB = 25 MiB, meant to be more than the socket buffers on both ends
    // take in. As in the serial test, each round starts its pattern at another value (0, 13, 26).
    for (int round = 0; round < 400 && !owner.Saw("interrupted"); ++round) {
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<BYTE>((round * 13 + i) & 0xFF);
        ASSERT_EQ(socket.SendData(Base::CDataBuffer{chunk.data(), static_cast<DWORD>(chunk.size())}), 1);
        expected.append(chunk.begin(), chunk.end());
    }
    ASSERT_TRUE(owner.Saw("interrupted"));
    // Nothing has been read yet, so the waiting send must still show in the state.
    EXPECT_EQ(socket.GetState(), Flash::CSocketCommunication::StateSendPending);

    std::string got;
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        char buffer[65536];
        for (;;) {
            // The peer descriptor is blocking, so a zero-timeout poll comes before each read. A
            // read with nothing to fetch would stop this thread, and with it the message loop the
            // transport needs to send the remainder.
            pollfd readable{peer, POLLIN, 0};
            if (::poll(&readable, 1, 0) <= 0)
                break;
            const ssize_t n = ::read(peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got.size() >= expected.size() && owner.Saw("resumed");
    }));
    EXPECT_EQ(got, expected);
    // Once the waiting bytes are gone, the state returns from StateSendPending to StateConnected.
    EXPECT_EQ(socket.GetState(), Flash::CSocketCommunication::StateConnected);
}
