// The serial port through a fake transport, for what a pseudo-terminal cannot do: modem lines
// in the three handshake modes, CTS flow control by the writer, breaks and line errors, failed
// writes, a port that hangs up, and a reader that does not come up in time.
#include "vqlib/vqcom/RS232.h"

#include "RS232TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace RS232FakeTest {

namespace {

using namespace std::chrono_literals;
using kvtest::CFakeOpener;
using kvtest::CFakeTransport;
using kvtest::CRecordingPort;
using kvtest::kSerialBound;
using kvtest::PortRecord;
using RS232::CRS232Enums;
using Status = CRS232Enums::EStatusReason;

// Runs the real port class against a fake opener and fake transport, so a test can set modem
// lines, inject errors and inspect what was written. The fixture hands the opener to the port
// before a test connects. After a connect, Line() reaches the transport opened last, and m_Port
// records what the port reports. Reader and writer work on their own threads, so tests wait with a
// time limit for an effect before they check exact values.
constexpr WORD kPort = 3;

class RS232Fake : public ::testing::Test {
protected:
    void SetUp() override { m_Port.SetPortOpener(&m_Opener); }

    void ConnectWith(CRS232Enums::EFlowControl flow)
    {
        ASSERT_EQ(m_Port.InternalConnect(kPort, CRS232Enums::Baud57600, flow), CRS232Enums::ConnectSuccess);
        // Line() dereferences this pointer, so it may be used only after a connect that opened a
        // transport.
        ASSERT_NE(m_Opener.Last(), nullptr);
    }
    CFakeTransport& Line() { return *m_Opener.Last(); }
    // True means only that the port accepted the bytes. They reach the transport later, which is
    // why the tests follow up with WaitWritten.
    bool Send(const std::string& bytes)
    {
        return m_Port.Send(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    }

    // Declared before the port, so it is destroyed after it: the port holds a pointer to this
    // opener.
    CFakeOpener m_Opener;
    CRecordingPort m_Port;
};

TEST_F(RS232Fake, EachFlowControlModeConfiguresTheLinesItNeeds)
{
    // The flow is an int so that the last row can pass 1, which is no valid mode. RTS handshake
    // and CTS output flow are separate settings: the NoCTSFlow mode has the first without the
    // second.
    const struct {
        int flow;
        platform::SerialLineControl rts;
        bool ctsOutputFlow;
    } cases[] = {
        {CRS232Enums::RTS_HandshakeDisabled, platform::SerialLineControl::On, false},
        {CRS232Enums::RTS_HandshakeEnabled, platform::SerialLineControl::Handshake, true},
        {CRS232Enums::RTS_HandshakeEnabledNoCTSFlow, platform::SerialLineControl::Handshake, false},
        {1, platform::SerialLineControl::On, false},  // invalid: reported, then as without handshake
    };
    for (const auto& c : cases) {
        ASSERT_EQ(m_Port.InternalConnect(kPort, CRS232Enums::Baud14400, static_cast<CRS232Enums::EFlowControl>(c.flow)),
                  CRS232Enums::ConnectSuccess)
            << c.flow;
        const platform::CSerialSettings settings = m_Opener.Settings();
        EXPECT_EQ(settings.rts, c.rts) << c.flow;
        EXPECT_EQ(settings.ctsOutputFlow, c.ctsOutputFlow) << c.flow;
        EXPECT_FALSE(settings.dtrOn);
        EXPECT_EQ(settings.baudRate, 14400u);
        EXPECT_EQ(settings.dataBits, 8);
        EXPECT_EQ(settings.parity, 'N');
        EXPECT_EQ(settings.stopBits, 1);
        // Each row needs a fresh open to get its own settings, so the port is closed before the
        // next round.
        m_Port.Disconnect();
    }
}

TEST_F(RS232Fake, ModemLineChangesAreReportedExceptWithoutHandshake)
{
    for (const auto flow : {CRS232Enums::RTS_HandshakeDisabled, CRS232Enums::RTS_HandshakeEnabled}) {
        // The second round waits for the data to equal "x" again, so the "x" and the statuses of
        // the first round must be gone.
        m_Port.ClearRecord();
        ConnectWith(flow);
        Line().SetLines(MS_DSR_ON);  // CTS and RLSD drop
        // Line states change without a report: looked at until they hold.
        ASSERT_TRUE(kvtest::WaitUntil([&] { return m_Port.GetCTS() == 0 && m_Port.GetRLSD() == 0; })) << flow;
        Line().Receive("x");  // something the reader surely handles after the line event
        ASSERT_TRUE(m_Port.WaitFor([&](const PortRecord& r) { return r.data == "x"; }));
        // The "x" has arrived, so the line event before it has been handled. An empty list now
        // means that nothing was reported, not that the report is still on its way.
        const auto statuses = m_Port.Record().statuses;
        if (flow == CRS232Enums::RTS_HandshakeDisabled)
            EXPECT_TRUE(statuses.empty());
        else
            EXPECT_EQ(statuses, (std::vector{Status::StatusCTSChanged, Status::StatusRLSDChanged}));
        // DSR stayed on throughout, which is why no status for it is expected above.
        EXPECT_EQ(m_Port.GetDSR(), 1u);
        m_Port.Disconnect();
    }
}

TEST_F(RS232Fake, WithoutCtsFlowByTheDriverTheWriterHoldsBytesWhileCtsIsOff)
{
    m_Opener.m_InitialLines = MS_DSR_ON | MS_RLSD_ON;  // CTS off from the start
    ConnectWith(CRS232Enums::RTS_HandshakeEnabledNoCTSFlow);
    // The writer has no permission to send, yet Send below still succeeds because the bytes are
    // queued.
    EXPECT_EQ(m_Port.GetWriter().GetSendPermission(), 0u);
    ASSERT_TRUE(Send("held"));
    // Waits for a single byte and expects the wait to run out: nothing may leave within 100 ms.
    EXPECT_FALSE(Line().WaitWritten(1, 100ms));

    // Switching CTS on is enough to release the queued bytes; no further Send is needed.
    Line().SetLines(MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON);
    ASSERT_TRUE(Line().WaitWritten(4, kSerialBound));
    EXPECT_EQ(Line().Written(), "held");
}

TEST_F(RS232Fake, LineErrorsAreReportedInTheirOrderAndFramingErrorsCounted)
{
    ConnectWith(CRS232Enums::RTS_HandshakeEnabled);
    // One injected mask can hold several errors. The statuses come in a fixed order, not the one
    // in which the flags are written here: parity, overrun and frame are reported as frame,
    // overrun, parity. CE_BREAK alone gives two statuses.
    const struct {
        DWORD errors;
        std::vector<Status> statuses;
    } cases[] = {
        {CE_FRAME, {Status::StatusError_Frame}},
        {CE_BREAK, {Status::StatusBreak, Status::StatusError_Break}},
        {CE_RXPARITY | CE_OVERRUN | CE_FRAME,
         {Status::StatusError_Frame, Status::StatusError_Overrun, Status::StatusError_Parity}},
        {CE_TXFULL | CE_RXOVER | CE_MODE | CE_IOE,
         {Status::StatusError_IO, Status::StatusError_Mode, Status::StatusError_RxOverrun, Status::StatusError_TxFull}},
    };
    // The port's counter runs on across the rows, as ClearRecord empties only the test's record.
    // The first and third rows contain CE_FRAME, so the expected counts are 1, 1, 2, 2.
    DWORD frames = 0;
    for (const auto& c : cases) {
        m_Port.ClearRecord();
        Line().InjectErrors(c.errors);
        // Waits for at least the expected number of statuses; the comparison after it then also
        // fails on a surplus one that has already come in.
        ASSERT_TRUE(m_Port.WaitFor([&](const PortRecord& r) { return r.statuses.size() >= c.statuses.size(); }))
            << c.errors;
        EXPECT_EQ(m_Port.Record().statuses, c.statuses) << c.errors;
        frames += (c.errors & CE_FRAME) ? 1 : 0;
        EXPECT_EQ(m_Port.GetFramingErrors(), frames);
    }
}

TEST_F(RS232Fake, FailedWriteIsReportedAndTheWriterGoesOn)
{
    ConnectWith(CRS232Enums::RTS_HandshakeEnabled);
    Line().FailNextWrite();
    ASSERT_TRUE(Send("lost"));
    ASSERT_TRUE(m_Port.WaitFor([&](const PortRecord& r) { return !r.errors.empty(); }));
    EXPECT_EQ(m_Port.Record().errors, std::vector{CRS232Enums::ErrorWrite});
    ASSERT_TRUE(Send("next"));
    ASSERT_TRUE(Line().WaitWritten(4, kSerialBound));
    // Only "next" is there: the bytes of the failed write are not sent again.
    EXPECT_EQ(Line().Written(), "next");
    EXPECT_TRUE(m_Port.IsConnected());
}

TEST_F(RS232Fake, HangupIsReportedOnceAndTheReaderWaitsForTheOwner)
{
    ConnectWith(CRS232Enums::RTS_HandshakeEnabled);
    Line().Hangup();
    ASSERT_TRUE(m_Port.WaitFor([&](const PortRecord& r) { return !r.errors.empty(); }));
    EXPECT_FALSE(m_Port.IsConnected());
    EXPECT_TRUE(m_Port.IsPortOpen());  // until the owner (or the auto-connect watch) stops it
    EXPECT_FALSE(Line().Rts());        // the lines went off when reading ended
    EXPECT_EQ(m_Port.Record().errors, std::vector{CRS232Enums::ErrorReadAborted});

    // A new Connect closes what is left of the lost connection and opens the port again.
    ASSERT_EQ(m_Port.Connect(kPort, CRS232Enums::Baud57600), CRS232Enums::ConnectSuccess);
    // One open for the first connection and one for this. Line() below therefore means the new
    // transport.
    EXPECT_EQ(m_Opener.Opens(), 2);
    ASSERT_TRUE(Send("again"));
    ASSERT_TRUE(Line().WaitWritten(5, kSerialBound));
    m_Port.Disconnect();
    EXPECT_FALSE(m_Port.IsPortOpen());
}

TEST_F(RS232Fake, ReaderThatDoesNotComeUpInTimeIsAFailedConnectNotAHang)
{
    std::promise<void> release;
    // The opener holds back the open until the promise is fulfilled, which keeps the reader thread
    // from coming up.
    m_Opener.m_Gate = release.get_future().share();
    m_Port.SetThreadTimeout(100);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_Port.Connect(kPort, CRS232Enums::Baud57600), CRS232Enums::ConnectReaderFailed);
    // The 2 s limit is far above the 100 ms timeout, so a slow machine passes while a connect that
    // waits for the gate does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_FALSE(m_Port.IsConnected());

    // The late thread finds it was given up and closes what it opened.
    release.set_value();
    // The qualified call asks the base thread class itself whether the thread still runs.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !m_Port.GetReader().Base::CThread::IsActive(); }, kSerialBound));
    EXPECT_FALSE(m_Port.IsPortOpen());
    // The one open is that of the late thread; the failed connect did not start a second.
    EXPECT_EQ(m_Opener.Opens(), 1);

    m_Opener.m_Gate = {};
    EXPECT_EQ(m_Port.Connect(kPort, CRS232Enums::Baud57600), CRS232Enums::ConnectSuccess);
}

// A transport without a descriptor cannot be watched from a loop: the reader thread reads it
// as it always does.
TEST_F(RS232Fake, PortThatCannotBeWatchedIsReadByTheReaderThread)
{
    // Set before connecting, since the connect decides who reads. OwnerReads() then shows that the
    // request was not followed.
    m_Port.SetReadOnOwnerThread(TRUE);
    ConnectWith(CRS232Enums::RTS_HandshakeEnabled);
    EXPECT_FALSE(m_Port.GetReader().OwnerReads());
    Line().Receive("abc");
    EXPECT_TRUE(m_Port.WaitFor([](const PortRecord& r) { return r.data == "abc"; }));
    EXPECT_TRUE(m_Port.Record().errors.empty());
}

TEST_F(RS232Fake, SendWithoutConnectionFails)
{
    EXPECT_FALSE(Send("x"));
    ConnectWith(CRS232Enums::RTS_HandshakeEnabled);
    EXPECT_TRUE(Send("x"));
    m_Port.Disconnect();
    EXPECT_FALSE(Send("x"));
}

TEST_F(RS232Fake, AutoConnectRetriesPortsHeldByAnotherProgramWithoutOpeningThem)
{
    // Probe answers busy or free as the test chooses, while Open goes to an inner fake that
    // counts. Probes and real opens can so be told apart.
    class CBusyOpener : public platform::CSerialPortOpener {
    public:
        platform::SerialResult Open(unsigned c, const platform::CSerialSettings& s,
                                    std::unique_ptr<platform::CSerialTransport>& t) override
        {
            return m_Inner.Open(c, s, t);
        }
        platform::SerialResult Probe(unsigned) override
        {
            ++m_Probes;
            return m_Busy ? platform::SerialResult{platform::SerialError::Busy, EBUSY} : platform::SerialResult{};
        }
        CFakeOpener m_Inner;
        // Atomic, because the test changes and reads these while the port may probe from another
        // thread.
        std::atomic<bool> m_Busy{true};
        std::atomic<int> m_Probes{0};
    } opener;
    m_Port.SetPortOpener(&opener);
    m_Port.SetReconnectInterval(30);

    // False means not connected yet; the retries go on in the background every 30 ms.
    EXPECT_FALSE(m_Port.AutoConnect(kPort, CRS232Enums::Baud57600));
    // Four probes show that the port keeps retrying and does not stop after the first busy answer.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return opener.m_Probes >= 4; }, kSerialBound));
    EXPECT_EQ(opener.m_Inner.Opens(), 0);
    opener.m_Busy = false;
    ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Port.IsConnected(); }, kSerialBound));
    EXPECT_EQ(opener.m_Inner.Opens(), 1);
    // Ends the connection while the local opener still exists; it is destroyed before the
    // fixture's port.
    m_Port.Disconnect();
}

}  // namespace

}  // namespace RS232FakeTest
