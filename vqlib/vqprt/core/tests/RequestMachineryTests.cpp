// The request machinery on its own: the owner records what the protocol sends and feeds it
// answers directly. Pairing rules, refused requests, record reuse and transaction IDs,
// callbacks that send or receive again, time-outs that cannot be timed, and destruction.
// The protocol lives on a loop thread, where its timers run.
#include "ProtocolTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Window.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace RequestMachineryTests {

using namespace prototest;
using namespace ModuleTelegram;

namespace {

// Differs from the 100 that the fixture restores, so an address left at that value shows up in the
// sent bytes and in the pairing.
constexpr BYTE kPc = 103;  // the transmit address the tests run with
constexpr BYTE kModule = 5;
constexpr int kLongTimeout = 60000;  // no time-out fires during a test

}  // namespace

class RequestMachinery : public ::testing::Test {
protected:
    RequestMachinery()
    {
        SetTransmitAddress(kPc);
        loop.Run([this] { protocol = std::make_unique<CRecordingProtocol>(); });
    }
    ~RequestMachinery() override
    {
        // The protocol goes on the thread its timers run on, while the loop still exists; left to
        // member destruction, it would be destroyed on the test thread.
        loop.Run([this] { protocol.reset(); });
        SetTransmitAddress(100);
    }

    // Takes the telegram by value because SendRequest writes the transmit address into the buffer
    // it is given; the caller's bytes stay as they were. The result is the transaction ID, or 0
    // when the request was refused or was sent without a time-out.
    int Send(int matchType, Bytes telegram, int timeout = kLongTimeout, UINT retries = 0, HWND window = nullptr)
    {
        int id = 0;
        loop.Run([&] {
            id = protocol->SendRequest(matchType, telegram.data(), static_cast<UINT>(telegram.size()), timeout, retries,
                                       window);
        });
        return id;
    }
    int Receive(const Bytes& telegram)
    {
        int taken = 0;
        loop.Run([&] { taken = protocol->PutReceivedModuleData(telegram.data(), static_cast<UINT>(telegram.size())); });
        return taken;
    }
    // The tests only compare the result with null. The record belongs to the protocol, which
    // reuses it for later requests, so the pointer must not be kept or read from the test thread.
    const CProtocol::CRequest* FindByTransaction(int id)
    {
        const CProtocol::CRequest* request = nullptr;
        loop.Run([&] { request = protocol->FindRequestByTransactionID(id); });
        return request;
    }

    // Declared before the protocol so that it is destroyed after it.
    LoopThread loop;
    std::unique_ptr<CRecordingProtocol> protocol;
};

TEST_F(RequestMachinery, AnswersPairWithRequestsByTheRulesOfTheirMatchType)
{
    // A request carries the PC in byte 1 and the module in byte 2; an answer has them swapped, and
    // its PC byte may also be 0. So {8, 103, 5} pairs with {8, 5, 103} but not with {8, 5, 104}.
    // The sub-code type also compares byte 3 without bit 7, where 0x85 equals 5. The third type
    // compares bytes 3 and 4 exactly, so 0x81 does not equal 1.
    struct Case {
        const char* what;
        int matchType;
        Bytes request;  // byte 1 is the placeholder
        Bytes answer;
        bool pairs;
    } cases[] = {
        {"header", kMatchHeader, {8, 0xCD, kModule}, {8, kModule, kPc, 0, 0, 1, 0, 0}, true},
        {"answer to every PC", kMatchHeader, {8, 0xCD, kModule}, {8, kModule, 0}, true},
        {"answer to another PC", kMatchHeader, {8, 0xCD, kModule}, {8, kModule, kPc + 1}, false},
        {"answer from another module", kMatchHeader, {8, 0xCD, kModule}, {8, kModule + 1, kPc}, false},
        {"another command", kMatchHeader, {8, 0xCD, kModule}, {16, kModule, kPc}, false},
        {"too short to have a header", kMatchHeader, {8, 0xCD, kModule}, {8, kModule}, false},
        {"sub-code", kMatchSubCode, {17, 0xCD, kModule, 5}, {17, kModule, kPc, 5, 1, 2}, true},
        {"sub-code with bit 7 set", kMatchSubCode, {17, 0xCD, kModule, 5}, {17, kModule, kPc, 0x85}, true},
        {"request with bit 7 set", kMatchSubCode, {17, 0xCD, kModule, 0x85}, {17, kModule, 0, 5}, true},
        {"other sub-code", kMatchSubCode, {17, 0xCD, kModule, 5}, {17, kModule, kPc, 6}, false},
        {"no sub-code", kMatchSubCode, {17, 0xCD, kModule, 5}, {17, kModule, kPc}, false},
        {"sub-code and next", kMatchSubCodeAndNext, {25, 0xCD, kModule, 1, 7}, {25, kModule, kPc, 1, 7, 9}, true},
        {"sub-code bit 7 under type 2",
         kMatchSubCodeAndNext,
         {25, 0xCD, kModule, 1, 7},
         {25, kModule, kPc, 0x81, 7},
         false},
        {"other next byte", kMatchSubCodeAndNext, {25, 0xCD, kModule, 1, 7}, {25, kModule, kPc, 1, 8}, false},
        {"4 bytes under type 2", kMatchSubCodeAndNext, {25, 0xCD, kModule, 1, 7}, {25, kModule, kPc, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that must not pair leave their request waiting. A new protocol for each case keeps
        // such a leftover from taking the next case's answer.
        loop.Run([this] { protocol = std::make_unique<CRecordingProtocol>(); });
        const int id = Send(c.matchType, c.request);
        ASSERT_NE(id, 0);
        EXPECT_EQ(Receive(c.answer), c.pairs ? 1 : 0);
        const std::vector<Report> reports = protocol->Reports();
        if (c.pairs) {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].kind, Report::Response);
            EXPECT_EQ(reports[0].transactionID, id);
            EXPECT_EQ(reports[0].telegram, c.answer);
            EXPECT_EQ(FindByTransaction(id), nullptr) << "an answered request is free again";
        } else {
            EXPECT_TRUE(reports.empty());
            EXPECT_NE(FindByTransaction(id), nullptr) << "the request still waits";
        }
    }
}

TEST_F(RequestMachinery, TelegramsTooShortForTheirMatchTypeAreRefusedWithTheErrorBox)
{
    // Each match type is tried one byte below its minimum and exactly at it: 3, 4 and 5 bytes. The
    // values 3 and -1 are refused even with ten bytes, so there the type itself is the reason.
    struct Case {
        int matchType;
        size_t length;
        bool sent;
    } cases[] = {
        {kMatchHeader, 2, false},
        {kMatchHeader, 3, true},
        {kMatchSubCode, 3, false},
        {kMatchSubCode, 4, true},
        {kMatchSubCodeAndNext, 4, false},
        {kMatchSubCodeAndNext, 5, true},
        {3, 10, false},
        {-1, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "match type " << c.matchType << ", " << c.length << " bytes");
        // Lives for one case, so the box count starts at zero each time.
        platform::ScopedMessageBoxAnswer boxes;
        // The protocol is shared by all cases, so sends are counted as a difference from this
        // value.
        const size_t sentBefore = protocol->SentCount();
        Bytes telegram(c.length, 0);
        telegram[0] = 17;
        const int id = Send(c.matchType, telegram);
        EXPECT_EQ(id != 0, c.sent);
        EXPECT_EQ(protocol->SentCount() - sentBefore, c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(boxes.Count(), 0u);
        } else {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, "invalid size");
            EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
        }
    }
}

TEST_F(RequestMachinery, TheTransmitAddressIsWrittenIntoTheRequestAndItsStoredCopy)
{
    Bytes telegram{17, kRequestSenderPlaceholder, kModule, 4};
    int id = 0;
    // Calls SendRequest directly because the Send helper passes on a copy, which would hide the
    // write into the caller's buffer.
    loop.Run([&] { id = protocol->SendRequest(kMatchSubCode, telegram.data(), 4, kLongTimeout, 3, nullptr); });
    ASSERT_NE(id, 0);
    EXPECT_EQ(telegram[1], kPc) << "the caller's buffer is written to";
    ASSERT_EQ(protocol->SentCount(), 1u);
    EXPECT_EQ(protocol->SentTelegrams()[0].telegram, (Bytes{17, kPc, kModule, 4}));

    // The stored copy is read after the loop call has returned. That works because the request is
    // still pending: no answer comes, and its time-out is a minute away.
    const BYTE* copy = nullptr;
    UINT length = 0;
    loop.Run([&] { EXPECT_EQ(protocol->GetRequestData(id, &copy, &length), 1); });
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(Bytes(copy, copy + length), (Bytes{17, kPc, kModule, 4}));
    // Both outputs still hold the values of the successful call, so the null and the 0 checked
    // below show that a failed lookup clears them.
    loop.Run([&] { EXPECT_EQ(protocol->GetRequestData(id + 1000, &copy, &length), 0); });
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(RequestMachinery, ARequestWithoutTimeoutLeavesUnchangedAndWaitsForNothing)
{
    const Bytes telegram{8, kRequestSenderPlaceholder, kModule};
    // With a time-out of 0 the telegram is sent but no record is made. The 0 returned here
    // therefore does not mean that sending failed, as the next check shows.
    EXPECT_EQ(Send(kMatchHeader, telegram, 0), 0);
    ASSERT_EQ(protocol->SentCount(), 1u);
    EXPECT_EQ(protocol->SentTelegrams()[0].telegram, telegram) << "byte 1 is not touched";
    EXPECT_EQ(protocol->GetRequestCount(), 0u);
    EXPECT_EQ(Receive({8, kModule, kPc}), 0);
    EXPECT_TRUE(protocol->Reports().empty());
}

TEST_F(RequestMachinery, TheEarlierOfTwoEqualRequestsTakesTheFirstAnswer)
{
    const int first = Send(kMatchHeader, {8, 0xCD, kModule});
    const int second = Send(kMatchHeader, {8, 0xCD, kModule});
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(protocol->GetRequestCount(), 2u);
    // Byte 3 only labels the answers, because header matching ignores it. Answer 1 goes to the
    // first request, answer 2 to the second, and answer 3 finds nothing waiting.
    EXPECT_EQ(Receive({8, kModule, kPc, 1}), 1);
    EXPECT_EQ(Receive({8, kModule, kPc, 2}), 1);
    EXPECT_EQ(Receive({8, kModule, kPc, 3}), 0);
    const std::vector<Report> reports = protocol->Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].transactionID, first);
    EXPECT_EQ(reports[0].telegram[3], 1);
    EXPECT_EQ(reports[1].transactionID, second);
}

TEST_F(RequestMachinery, RecordsAreReusedWithANewTransactionIdAndCallbacksGetRecordsOfTheirOwn)
{
    const int first = Send(kMatchHeader, {8, 0xCD, kModule});
    ASSERT_EQ(Receive({8, kModule, kPc}), 1);
    const int reused = Send(kMatchHeader, {8, 0xCD, kModule});
    EXPECT_NE(reused, first) << "an answered record reports a new transaction ID";
    // IDs rise and are not handed out again with the record, so an ID kept from the answered
    // request cannot name the new one.
    EXPECT_GT(reused, first);
    EXPECT_EQ(protocol->GetRequestCount(), 1u) << "the free record was taken again";

    // A request sent while its predecessor is being answered needs a second record; the
    // answered one is free once the callback has returned.
    int followUp = 0;
    bool answeredStillPending = false;
    // The hook already runs on the loop thread, inside PutReceivedModuleData, so it calls the
    // protocol directly.
    protocol->duringResponse = [&](int id, const BYTE*, UINT) {
        BYTE next[] = {16, 0xCD, kModule, 2};
        followUp = protocol->SendRequest(kMatchSubCode, next, sizeof next, kLongTimeout, 0, nullptr);
        // During its own callback the answered request can still be found by ID. Its record is
        // therefore not free yet, and the follow-up must not overwrite it.
        answeredStillPending = protocol->FindRequestByTransactionID(id) != nullptr;
    };
    ASSERT_EQ(Receive({8, kModule, kPc}), 1);
    EXPECT_NE(followUp, 0);
    EXPECT_TRUE(answeredStillPending);
    // The count covers free records too: one of these two is already free, as the next check
    // shows.
    EXPECT_EQ(protocol->GetRequestCount(), 2u);
    EXPECT_EQ(FindByTransaction(reused), nullptr);
    EXPECT_NE(FindByTransaction(followUp), nullptr);
}

TEST_F(RequestMachinery, AnAnswerArrivingAgainInsideItsOwnCallbackIsNotReportedTwice)
{
    // An OnResponse that runs a nested message loop (a message box, say) can see the module's
    // next telegram before it returns: that telegram must not pair with the request again.
    const int id = Send(kMatchHeader, {8, 0xCD, kModule});
    // Stays -1 if the callback does not run, so the 0 expected below can only come from the nested
    // call.
    int nested = -1;
    protocol->duringResponse = [&](int, const BYTE* data, UINT length) {
        protocol->duringResponse = nullptr;
        nested = protocol->PutReceivedModuleData(data, length);
    };
    ASSERT_EQ(Receive({8, kModule, kPc}), 1);
    EXPECT_EQ(nested, 0);
    const std::vector<Report> reports = protocol->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].transactionID, id);
    EXPECT_EQ(FindByTransaction(id), nullptr);
}

TEST_F(RequestMachinery, RetriesResendTheStoredCopyAndTheFinalTimeoutFreesTheRecord)
{
    // Each time-out starts before its telegram leaves, so the three of them are measured from
    // before the request was made.
    const auto beforeRequest = std::chrono::steady_clock::now();
    // Two retries mean three telegrams and three time-outs of 30 ms, and only the last time-out is
    // reported.
    const int id = Send(kMatchSubCode, {17, 0xCD, kModule, 8}, 30, 2);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(protocol->WaitForReports(1));
    const std::vector<Sent> sent = protocol->SentTelegrams();
    ASSERT_EQ(sent.size(), 3u);
    // The retries carry 103 in byte 1 and not the placeholder 0xCD, so they come from the stored
    // copy with the address already filled in.
    for (const Sent& s : sent)
        EXPECT_EQ(s.telegram, (Bytes{17, kPc, kModule, 8}));
    const std::vector<Report> reports = protocol->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Report::Timeout);
    EXPECT_EQ(reports[0].transactionID, id);
    // Only the lower bound of 90 ms is checked, since a busy machine can delay the timers by any
    // amount.
    EXPECT_GE(reports[0].at - beforeRequest, std::chrono::milliseconds(3 * 30));
    EXPECT_EQ(FindByTransaction(id), nullptr);
    EXPECT_EQ(Receive({17, kModule, kPc, 8}), 0) << "a late answer pairs with nothing";
}

TEST_F(RequestMachinery, ACancelledRequestIsNeitherRetriedNorReportedAndItsRecordIsFree)
{
    // Left alone, this request would report after about 3 * 30 = 90 ms, well within the 200 ms of
    // the later one.
    const int cancelled = Send(kMatchSubCode, {17, 0xCD, kModule, 8}, 30, 2);
    ASSERT_NE(cancelled, 0);
    size_t sentByTheCancel = 0;  // a loaded machine may have retried before the cancel
    // The cancel and the count share one loop call. No timer can expire between them, so a retry
    // cannot slip in uncounted.
    loop.Run([&] {
        protocol->CancelRequest(cancelled + 1000);  // names nothing: no effect
        EXPECT_NE(protocol->FindRequestByTransactionID(cancelled), nullptr);
        protocol->CancelRequest(cancelled);
        sentByTheCancel = protocol->SentCount();
    });
    EXPECT_EQ(FindByTransaction(cancelled), nullptr);
    EXPECT_EQ(Receive({17, kModule, kPc, 8}), 0) << "an answer pairs with nothing";
    // A later request on the same record times out after the cancelled one would have been
    // retried twice and reported: its report is the only one, and only the two requests left.
    const int later = Send(kMatchSubCode, {17, 0xCD, kModule, 9}, 200, 0);
    ASSERT_NE(later, 0);
    EXPECT_NE(later, cancelled);
    EXPECT_EQ(protocol->GetRequestCount(), 1u) << "the freed record is reused";
    ASSERT_TRUE(protocol->WaitForReports(1));
    const std::vector<Report> reports = protocol->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].transactionID, later);
    EXPECT_EQ(protocol->SentCount(), sentByTheCancel + 1);
}

TEST_F(RequestMachinery, ARetryThatCannotBeTimedEndsInATimeoutReport)
{
    // The request's time-outs run on a window; when the first one expires the window is gone,
    // so no timer can carry the retry.
    COwnerWindow owner(loop, *protocol);
    // Destroys the window inside its own WM_TIMER. The tick still goes on to the timers, so the
    // first time-out expires normally, but the next one has no window to run on.
    owner.beforeTimer = [](HWND hwnd) { DestroyWindow(hwnd); };
    // Three retries are allowed, yet a single send and a single report are expected: a retry that
    // cannot be timed ends the request at once, whatever number is left.
    const int id = Send(kMatchHeader, {8, 0xCD, kModule}, 20, 3, owner.Handle());
    ASSERT_NE(id, 0);
    ASSERT_TRUE(protocol->WaitForReports(1));
    const std::vector<Report> reports = protocol->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Report::Timeout);
    EXPECT_EQ(reports[0].transactionID, id);
    EXPECT_EQ(protocol->SentCount(), 1u) << "the retry was not sent without a timer";
    EXPECT_EQ(FindByTransaction(id), nullptr);
}

TEST_F(RequestMachinery, ARequestThatCannotBeTimedIsNotSent)
{
    COwnerWindow owner(loop, *protocol);
    const HWND gone = owner.Handle();
    // Windows lets only the thread that created a window destroy it, so this must run on the loop.
    loop.Run([&] { DestroyWindow(gone); });
    EXPECT_EQ(Send(kMatchHeader, {8, 0xCD, kModule}, 100, 3, gone), 0);
    // Nothing left because the timer is started before the telegram is sent; a failed start leaves
    // neither a telegram nor a record.
    EXPECT_EQ(protocol->SentCount(), 0u);
    EXPECT_EQ(protocol->GetRequestCount(), 0u);
}

TEST_F(RequestMachinery, DestroyingTheProtocolDropsPendingRequestsWithoutCallbacks)
{
    ASSERT_NE(Send(kMatchHeader, {8, 0xCD, kModule}, 20, 5), 0);
    ASSERT_NE(Send(kMatchHeader, {28, 0xCD, kModule}, 20, 5), 0);
    std::vector<Report> reports;
    // The reports are copied in the same loop call that destroys the protocol. No time-out can
    // expire in between, and the records are gone afterwards.
    loop.Run([&] {
        reports = protocol->Reports();
        protocol.reset();
    });
    EXPECT_TRUE(reports.empty());
    // Nothing fires on the destroyed protocol: a new protocol's request, sent after them with a
    // longer time-out, expires on the same loop after the moments of their first time-outs, and
    // its report is the only one.
    loop.Run([&] { protocol = std::make_unique<CRecordingProtocol>(); });
    // Its 40 ms are longer than the 20 ms of the two dropped requests, whose timers, if still
    // running, would expire first.
    const int witness = Send(kMatchHeader, {8, 0xCD, kModule}, 40, 0);
    ASSERT_NE(witness, 0);
    ASSERT_TRUE(protocol->WaitForReports(1));
    loop.Settle();
    const std::vector<Report> seen = protocol->Reports();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, Report::Timeout);
    EXPECT_EQ(seen[0].transactionID, witness);
}

TEST_F(RequestMachinery, AnExpiryWithoutItsRequestChangesNothing)
{
    const int id = Send(kMatchHeader, {8, 0xCD, kModule});
    // Plays an expiry whose request is already gone. The ID is far above what a counter starting
    // at 1 reaches here, so it cannot belong to the pending request.
    loop.Run([&] { protocol->OnIDTimeout(0x7FFFFFF0u); });
    EXPECT_TRUE(protocol->Reports().empty());
    EXPECT_EQ(protocol->SentCount(), 1u);
    EXPECT_NE(FindByTransaction(id), nullptr);
}

namespace {

// The transaction ID of the first request of a new protocol; run in a fresh process.
[[noreturn]] void SendFirstRequestAndExit()
{
    class CFirst : public CProtocol {
        int SendDataToModule(const BYTE*, UINT) override { return 1; }
        void OnResponse(int, const BYTE*, UINT) override {}
        void OnRequestTimeout(int) override {}
    };
    int id = 0;
    {
        // The inner scope destroys the protocol before _Exit, which ends the process without
        // running destructors of local objects.
        CFirst protocol;
        BYTE query[] = {8, kRequestSenderPlaceholder, kModule};
        id = protocol.SendRequest(kMatchHeader, query, sizeof query, kLongTimeout, 0, nullptr);
    }
    // A wrong ID is visible in the exit code: 0 would exit with 10 and 2 with 12, so a failure
    // tells which ID came out.
    std::_Exit(id == 1 ? 0 : 10 + id);
}

}  // namespace

TEST(TransactionIds, TheFirstTransactionIdOfAProcessIsOne)
{
    // The counter belongs to the process: the death-test child starts with a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parent only sees the child's exit code, so the check on the ID is made in the child and
    // passed on as 0 for success.
    EXPECT_EXIT(SendFirstRequestAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace RequestMachineryTests
