// Frames relayed to a COM port over real parts: a center's pipelined frames arrive on a loopback
// connection in one write, the TCP transport finds them in its read and hands each to the COM
// transport of a real pseudo-terminal. They reach the far end of the terminal whole and in
// order, and the port gets far fewer writes than frames: the frames of one read go together.
// The other way, the module's frames written to the terminal reach the COM transport's receiver
// whole and in order.
#include "proxy/lib/communication/FalconSerialCommunication.h"
#include "proxy/lib/communication/FalconSocketCommunication.h"
#include "LoopbackPair.h"

#include "platform/core/SerialPort.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

constexpr WORD kComNumber = 62;
constexpr BYTE kModule = 5;
constexpr BYTE kCenter = 101;

Bytes EncodeTelegram(const Bytes& telegram)
{
    Bytes frame(telegram.size() * 2 + 8);
    const int n = Devlink::EncodeFrame(telegram, frame);
    frame.resize(n > 0 ? static_cast<size_t>(n) : 0u);
    return frame;
}

// The frames of `count` requests of `size` bytes from the center to the module, numbered.
Bytes Requests(int count, size_t size)
{
    Bytes all;
    for (int i = 0; i < count; ++i) {
        Bytes telegram(size, static_cast<BYTE>(i & 0x7F));
        telegram[0] = 0x08;
        telegram[1] = kCenter;
        telegram[2] = kModule;
        const Bytes frame = EncodeTelegram(telegram);
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

// Hands every frame it hears to another transport, as a module connection does; records
// keep-alives.
class CRelayReceiver : public CIFromCommunication {
public:
    void OnConnect(bool) override {}
    void OnDisconnect() override {}
    void OnCommand(BYTE, BYTE, BYTE, BYTE* frame, DWORD length) override
    {
        m_frames.Add(Bytes(frame, frame + length));
        if (m_pTarget != nullptr && m_pTarget->Send(frame, length) == 0)
            m_refused.Add(length);
    }
    void OnKeepAliveReceived(BYTE source) override { m_keepAlives.Add(source); }
    void OnCommunicationError() override {}
    void SendLogMessage(BYTE, BYTE, const CString&, const CString&) override {}
    CString GetName() override { return "relay"; }

    CIToCommunication* m_pTarget = nullptr;
    kvtest::Recorder<Bytes> m_frames;
    kvtest::Recorder<BYTE> m_keepAlives;
    kvtest::Recorder<DWORD> m_refused;
};

struct BatchCase {
    const char* name;
    int frames;
    size_t telegramSize;
};

void PrintTo(const BatchCase& c, std::ostream* out)
{
    *out << c.name;
}

class SerialSendBatch : public ::testing::TestWithParam<BatchCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_pty.IsOpen());
        platform::SetComPortDevice(kComNumber, m_pty.SlavePath());
        bool connected = false;
        m_loop.Run([&] {
            m_serial = std::make_unique<CFalconSerialCommunication>(&m_fromModule);
            connected = m_serial->Connect((std::to_string(kComNumber) + "@10").c_str()) != FALSE;
        });
        ASSERT_TRUE(connected);
        // Nothing goes to a module that has not spoken yet.
        ASSERT_TRUE(m_pty.WriteMaster(AsString(EncodeTelegram(Bytes{0x04, kModule, 0}))));
        ASSERT_TRUE(m_fromModule.m_keepAlives.WaitForCount(1));

        const LoopbackPair pair = ConnectLoopbackPair();
        ASSERT_GE(pair.accepted, 0);
        m_center = pair.client;
        const int accepted = pair.accepted;
        m_fromCenter.m_pTarget = m_serial.get();
        m_loop.Run([&] {
            m_socket = std::make_unique<CFalconSocketCommunication>(&m_fromCenter, true);
            ASSERT_TRUE(m_socket->Attach(accepted));
        });
    }
    void TearDown() override
    {
        m_loop.Run([&] {
            if (m_socket)
                m_socket->Disconnect();
            m_socket.reset();
            m_serial.reset();
        });
        platform::SetComPortDevice(kComNumber, "");
        if (m_center >= 0)
            ::close(m_center);
    }

    static std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

    uint64_t PortWrites()
    {
        uint64_t writes = 0;
        m_loop.Run([&] { writes = m_serial->GetWriter().GetWriteCount(); });
        return writes;
    }

    kvtest::LoopThread m_loop;
    kvtest::CPtyPair m_pty;
    CRelayReceiver m_fromModule;
    CRelayReceiver m_fromCenter;
    std::unique_ptr<CFalconSerialCommunication> m_serial;
    std::unique_ptr<CFalconSocketCommunication> m_socket;
    int m_center = -1;
};

TEST_P(SerialSendBatch, PipelinedFramesReachThePortWholeInOrderWithFewWrites)
{
    const BatchCase c = GetParam();
    const Bytes requests = Requests(c.frames, c.telegramSize);
    const uint64_t writesBefore = PortWrites();

    ASSERT_EQ(::send(m_center, requests.data(), requests.size(), MSG_NOSIGNAL), ssize_t(requests.size()));

    EXPECT_EQ(m_pty.ReadMaster(requests.size(), kvtest::kBoundMs), AsString(requests));
    EXPECT_EQ(m_fromCenter.m_refused.Count(), 0u);
    const uint64_t writes = PortWrites() - writesBefore;
    EXPECT_GE(writes, (requests.size() + RS232::CRS232Writer::kBlockSize - 1) / RS232::CRS232Writer::kBlockSize)
        << "no write is larger than the writer's block";
    EXPECT_LE(writes * 8, uint64_t(c.frames)) << requests.size() << " bytes in " << writes << " writes";
}

// The module's answers, read by the service thread's loop, reach the receiver whole and in order
// whether a read holds many frames or a frame comes in pieces.
TEST_P(SerialSendBatch, AnswersReadFromThePortReachTheReceiverWholeInOrder)
{
    const BatchCase c = GetParam();
    std::vector<Bytes> answers;
    Bytes all;
    for (int i = 0; i < c.frames; ++i) {
        Bytes telegram(c.telegramSize, static_cast<BYTE>(i & 0x7F));
        telegram[0] = 0x08;
        telegram[1] = kModule;
        telegram[2] = kCenter;
        answers.push_back(EncodeTelegram(telegram));
        all.insert(all.end(), answers.back().begin(), answers.back().end());
    }
    m_fromModule.m_frames.Clear();
    // Half at once, the rest in pieces that cut frames.
    const size_t half = all.size() / 2;
    ASSERT_TRUE(m_pty.WriteMaster(AsString(Bytes(all.begin(), all.begin() + static_cast<long>(half)))));
    ASSERT_TRUE(m_fromModule.m_frames.WaitForCount(static_cast<size_t>(c.frames) / 2 - 1));
    for (size_t at = half; at < all.size(); at += 13) {
        const size_t end = std::min(all.size(), at + 13);
        ASSERT_TRUE(m_pty.WriteMaster(
            AsString(Bytes(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(end)))));
    }

    ASSERT_TRUE(m_fromModule.m_frames.WaitForCount(answers.size()));
    EXPECT_EQ(m_fromModule.m_frames.Events(), answers);
}

INSTANTIATE_TEST_SUITE_P(Batches, SerialSendBatch,
                         ::testing::Values(BatchCase{"ThirtyTwoRequestsOfSixteenBytes", 32, 16},
                                           BatchCase{"TwoHundredRequestsOverSeveralBlocks", 200, 16}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

}  // namespace
