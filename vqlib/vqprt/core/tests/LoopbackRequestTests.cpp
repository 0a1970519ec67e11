// Requests through the whole road: the protocol sends through libdevlink's SendRawData over a
// real TCP connection on loopback to the simulated bus module, and the owner window feeds every
// telegram libdevlink delivers back into the protocol. Answers at once, answers the module
// builds by hand (sub-code pairing), silence with retries, answers during a retry wait, two
// modules at once, and late answers.
#include "ProtocolTestSupport.h"
#include "SimModule.h"

#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <gtest/gtest.h>

#include <memory>

namespace LoopbackRequestTests {

using namespace prototest;
using namespace ModuleTelegram;
using simmodule::CSimModule;

namespace {

constexpr BYTE kLoopbackPc = 104;

}  // namespace

class LoopbackRequests : public ::testing::Test {
protected:
    // Starts the simulated modules, opens the TCP channel to them and waits for the connection.
    void Connect(std::vector<simmodule::ModuleConfig> modules)
    {
        SetTransmitAddress(kLoopbackPc);
        sim = std::make_unique<CSimModule>(std::move(modules));
        ASSERT_TRUE(sim->ListenTcp(0));
        loop.Run([this] {
            protocol = std::make_unique<CRecordingProtocol>();
            protocol->forward = [](const BYTE* data, UINT length) { SendRawData(data, static_cast<int>(length)); };
        });
        owner = std::make_unique<COwnerWindow>(loop, *protocol);
        owner->Register();
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, kBoundMs));
    }

    void TearDown() override
    {
        owner.reset();
        loop.Run([this] {
            CloseConnection();
            protocol.reset();
        });
        loop.Settle();
        SetTransmitAddress(100);
    }

    int Send(int matchType, Bytes telegram, int timeout, UINT retries)
    {
        int id = 0;
        loop.Run([&] {
            id = protocol->SendRequest(matchType, telegram.data(), static_cast<UINT>(telegram.size()), timeout, retries,
                                       nullptr);
        });
        return id;
    }

    // Telegrams the module got with this command.
    size_t ModuleGot(BYTE command) const
    {
        return sim->CountReceived([command](const Bytes& t) { return t.size() >= 3 && t[0] == command; });
    }
    bool WaitModuleGot(BYTE command, size_t count) const
    {
        return sim->WaitUntil([&] { return ModuleGot(command) >= count; }, kBoundMs);
    }

    LoopThread loop;
    std::unique_ptr<CSimModule> sim;
    std::unique_ptr<CRecordingProtocol> protocol;
    std::unique_ptr<COwnerWindow> owner;
};

TEST_F(LoopbackRequests, AModuleStateQueryIsAnsweredAtOnce)
{
    Connect({{5, 1}});
    const int id = Send(kMatchHeader, {kModuleState, kRequestSenderPlaceholder, 5}, 500, 3);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(protocol->WaitForReports(1));
    const Report report = protocol->Reports()[0];
    EXPECT_EQ(report.kind, Report::Response);
    EXPECT_EQ(report.transactionID, id);
    ASSERT_GE(report.telegram.size(), 3u);
    EXPECT_EQ(report.telegram[0], kModuleState);
    EXPECT_EQ(report.telegram[1], 5);
    EXPECT_EQ(report.telegram[2], kLoopbackPc);
    // The module saw the request once, from the PC's transmit address.
    ASSERT_EQ(ModuleGot(kModuleState), 1u);
    EXPECT_EQ(sim->Received().front(), (Bytes{kModuleState, kLoopbackPc, 5}));
}

TEST_F(LoopbackRequests, AnAnswerPairsByItsSubCodeUnderTheMask)
{
    Connect({{5, 1}});
    sim->SetSilent(true);
    const int id =
        Send(kMatchSubCode, {kConfiguration, kRequestSenderPlaceholder, 5, kModuleConfigurationMinimum}, 5000, 0);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(WaitModuleGot(kConfiguration, 1));

    // Another sub-code does not pair: the owner gets it as an indication.
    ASSERT_TRUE(sim->SendTelegram({kConfiguration, 5, kLoopbackPc, kModuleConfigurationDefault, 1}));
    ASSERT_TRUE(owner->WaitForIndications(1));
    EXPECT_TRUE(protocol->Reports().empty());

    // The same sub-code with bit 7 set pairs.
    ASSERT_TRUE(sim->SendTelegram({kConfiguration, 5, kLoopbackPc, 0x80 | kModuleConfigurationMinimum, 1, 2}));
    ASSERT_TRUE(protocol->WaitForReports(1));
    const Report report = protocol->Reports()[0];
    EXPECT_EQ(report.kind, Report::Response);
    EXPECT_EQ(report.transactionID, id);
    EXPECT_EQ(report.telegram, (Bytes{kConfiguration, 5, kLoopbackPc, 0x85, 1, 2}));
    EXPECT_EQ(owner->Indications().size(), 1u);
}

TEST_F(LoopbackRequests, ASilentModuleGetsTheRequestRetriesPlusOneTimesThenOneTimeout)
{
    constexpr int kTimeout = 150;
    constexpr UINT kRetries = 3;
    Connect({{5, 1}});
    sim->SetSilent(true);
    const int id = Send(kMatchHeader, {kModuleState, kRequestSenderPlaceholder, 5}, kTimeout, kRetries);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(protocol->WaitForReports(1));
    ASSERT_TRUE(WaitModuleGot(kModuleState, kRetries + 1));

    const std::vector<Bytes> received = sim->Received();
    size_t requests = 0;
    for (const Bytes& t : received) {
        if (t[0] != kModuleState)
            continue;
        ++requests;
        EXPECT_EQ(t, (Bytes{kModuleState, kLoopbackPc, 5})) << "every send carries the PC's transmit address";
    }
    EXPECT_EQ(requests, kRetries + 1);

    const std::vector<Report> reports = protocol->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Report::Timeout);
    EXPECT_EQ(reports[0].transactionID, id);
    const auto waited = reports[0].at - protocol->SentTelegrams().front().at;
    EXPECT_GE(waited, std::chrono::milliseconds((kRetries + 1) * kTimeout - 10));
    EXPECT_LT(waited, std::chrono::milliseconds((kRetries + 1) * kTimeout) + kvtest::kBound / 4);

    // Nothing more goes out after the final time-out.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * kTimeout));
    EXPECT_EQ(ModuleGot(kModuleState), kRetries + 1);
}

TEST_F(LoopbackRequests, AnAnswerDuringARetryWaitEndsTheRequest)
{
    constexpr int kTimeout = 200;
    Connect({{5, 1}});
    sim->SetSilent(true);
    const int id = Send(kMatchHeader, {kModuleState, kRequestSenderPlaceholder, 5}, kTimeout, 3);
    ASSERT_TRUE(WaitModuleGot(kModuleState, 2));  // first send and one retry
    ASSERT_TRUE(sim->SendTelegram({kModuleState, 5, kLoopbackPc, 0, 0, 1, 0, 0}));
    ASSERT_TRUE(protocol->WaitForReports(1));
    const size_t sends = ModuleGot(kModuleState);

    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kTimeout));
    const std::vector<Report> reports = protocol->Reports();
    ASSERT_EQ(reports.size(), 1u) << "no time-out follows the answer";
    EXPECT_EQ(reports[0].kind, Report::Response);
    EXPECT_EQ(reports[0].transactionID, id);
    EXPECT_EQ(ModuleGot(kModuleState), sends) << "no retry after the answer";
    EXPECT_LE(sends, 3u);
}

TEST_F(LoopbackRequests, TwoModulesAnswerTheirOwnPendingRequests)
{
    Connect({{5, 1}, {7, 8}});
    // Both leave in one go on the owner's thread, so neither answer can be taken before the
    // second request is pending.
    int toFive = 0;
    int toSeven = 0;
    loop.Run([&] {
        BYTE five[] = {kConfiguration, kRequestSenderPlaceholder, 5, kIdentification};
        BYTE seven[] = {kConfiguration, kRequestSenderPlaceholder, 7, kIdentification};
        toFive = protocol->SendRequest(kMatchSubCode, five, sizeof five, 2000, 3, nullptr);
        toSeven = protocol->SendRequest(kMatchSubCode, seven, sizeof seven, 2000, 3, nullptr);
    });
    ASSERT_NE(toFive, 0);
    ASSERT_NE(toSeven, 0);
    EXPECT_NE(toFive, toSeven);
    ASSERT_TRUE(protocol->WaitForReports(2));
    for (const Report& report : protocol->Reports()) {
        ASSERT_EQ(report.kind, Report::Response);
        ASSERT_GE(report.telegram.size(), 5u);
        const BYTE module = report.telegram[1];
        EXPECT_EQ(report.transactionID, module == 5 ? toFive : toSeven);
        EXPECT_EQ(report.telegram[4], module == 5 ? 1 : 8) << "the device type code of the answering module";
    }
    EXPECT_EQ(protocol->GetRequestCount(), 2u);
    EXPECT_TRUE(owner->Indications().empty());
}

TEST_F(LoopbackRequests, ALateAnswerAfterTheTimeoutIsLeftToTheIndicationHandling)
{
    Connect({{5, 1}});
    sim->SetSilent(true);
    const int id = Send(kMatchHeader, {kModuleState, kRequestSenderPlaceholder, 5}, 50, 0);
    ASSERT_TRUE(protocol->WaitForReports(1));
    ASSERT_EQ(protocol->Reports()[0].kind, Report::Timeout);
    ASSERT_TRUE(sim->SendTelegram({kModuleState, 5, kLoopbackPc, 0, 0, 1, 0, 0}));
    ASSERT_TRUE(owner->WaitForIndications(1));
    EXPECT_EQ(protocol->Reports().size(), 1u);
    EXPECT_EQ(owner->Indications()[0], (Bytes{kModuleState, 5, kLoopbackPc, 0, 0, 1, 0, 0}));

    // The record serves the next request with a new transaction ID.
    sim->SetSilent(false);
    const int next = Send(kMatchHeader, {kModuleState, kRequestSenderPlaceholder, 5}, 2000, 0);
    EXPECT_NE(next, id);
    ASSERT_TRUE(protocol->WaitForReports(2));
    EXPECT_EQ(protocol->Reports()[1].transactionID, next);
    EXPECT_EQ(protocol->GetRequestCount(), 1u);
}

}  // namespace LoopbackRequestTests
