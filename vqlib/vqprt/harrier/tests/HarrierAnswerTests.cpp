// The Harrier machines fed by hand, without a bus: odd and failing answers end each request in
// exactly one callback with the right reason and failure code, indications and data blocks that
// are not usable are left alone, and sends that cannot be made never leave a machine stuck. The
// protocol object lives on a loop thread (its time-outs are timers of that thread); its sends
// are only recorded, and the module's answers are handed to PutReceivedModuleData directly.
#include "HarrierTestSupport.h"

#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace HarrierAnswerTests {

using namespace harriertest;
using Harrier::CCommonStates;
using Harrier::CModuleStates;
using Harrier::CSetStates;
using Harrier::CStateBase;

namespace {

// An answer of the module to the PC: command, then the bytes from byte 3 on.
Bytes Answer(BYTE command, const Bytes& rest)
{
    // Builds the whole telegram, sender in byte 1 and receiver in byte 2: Answer(0x10, {1, 3, 7})
    // is the 6 bytes 0x10, kModule, kPc, 1, 3, 7.
    Bytes telegram(3 + rest.size());
    telegram[0] = command;
    telegram[1] = kModule;
    telegram[2] = kPc;
    std::copy(rest.begin(), rest.end(), telegram.begin() + 3);
    return telegram;
}

// The bytes from byte 3 on of an AE configuration answer with `record` record bytes.
Bytes AEAnswer(BYTE subCode, size_t record)
{
    // The sub-code counts as well: record 26 gives 27 bytes from byte 3 on and a telegram of 30
    // bytes.
    Bytes rest{subCode};
    rest.resize(1 + record, 0);
    return rest;
}

}  // namespace

// Keeps the protocol object on the loop thread for its whole life: SetUp creates and attaches it
// there, the tests reach it through Call and Feed, and TearDown destroys it there. An answer
// arrives only when a test feeds one, so a test can look at a machine between request and answer.
class HarrierAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTransmitAddress(kPc);
        loop.Run([this] {
            protocol = std::make_unique<CRecordingHarrier>();
            protocol->AttachToModule(nullptr, kModule);
        });
    }

    void TearDown() override
    {
        // Left to the fixture's destructor, the object would be destroyed on the test thread, away
        // from its timers.
        loop.Run([this] { protocol.reset(); });
        loop.Settle();
    }

    // Runs the request on the loop thread and returns its result. This relies on Run coming back
    // only after the function has run, as result and request are captured by reference.
    int Call(const std::function<int(CRecordingHarrier&)>& request)
    {
        int result = 0;
        loop.Run([&] { result = request(*protocol); });
        return result;
    }

    // Hands a telegram of the module to the protocol; what PutReceivedModuleData returned.
    int Feed(const Bytes& telegram)
    {
        return Call(
            [&](auto& p) { return p.PutReceivedModuleData(telegram.data(), static_cast<UINT>(telegram.size())); });
    }

    // Declared before protocol, so that it is destroyed after it.
    kvtest::LoopThread loop;
    std::unique_ptr<CRecordingHarrier> protocol;
};

// One protocol object serves every row, so each row also relies on the row before having left the
// machines ready for a new request. The rows mix failures reported by the module, answers that are
// too short or do not fit, and good answers.
TEST_F(HarrierAnswers, EveryAnswerEndsItsRequestInOneCallback)
{
    struct Case {
        const char* what;
        std::function<int(CRecordingHarrier&)> request;
        Bytes answer;
        const char* callback;
        int reason;
        int failureCode;     // -1: not an envelope callback
        const char* logged;  // null: nothing particular
    } cases[] = {
        {"set failure answer", [](auto& p) { return p.QuerySet(3); }, Answer(0x10, {1, 3, 7}), "OnSetRequest",
         CStateBase::eError, -1, "Set Failure Code: 0x07"},
        {"5-byte set answer", [](auto& p) { return p.QuerySet(3); }, Answer(0x10, {1, 3}), "OnSetRequest",
         CStateBase::eError, -1, "Invalid response received"},
        {"range that does not decode", [](auto& p) { return p.QueryMinSetValues(); }, Answer(0x10, {125, 125, 1, 2}),
         "OnMinSetValues", CStateBase::eError, -1, "Invalid response received"},
        {"AE configuration of 27 bytes behind byte 2", [](auto& p) { return p.QueryAEConfiguration(); },
         Answer(0x11, AEAnswer(0, 26)), "OnAEConfiguration", CStateBase::eSuccess, -1, nullptr},
        {"AE configuration of 26 bytes behind byte 2", [](auto& p) { return p.QueryAEConfiguration(); },
         Answer(0x11, AEAnswer(0, 25)), "OnAEConfiguration", CStateBase::eError, -1, "not enough data"},
        {"default module configuration", [](auto& p) { return p.QueryDefaultModuleConfiguration(); },
         Answer(0x11, {6, 0x13, 45, 0, 0, 0, 0}), "OnQueryDefaultModuleConfiguration", CStateBase::eSuccess, -1,
         nullptr},
        {"identification one byte short", [](auto& p) { return p.QueryModuleIdentification(); },
         Answer(0x11, AEAnswer(8, 44)), "OnQueryModuleIdentification", CStateBase::eError, -1,
         "Invalid response received"},
        {"module state that is neither stopped nor started", [](auto& p) { return p.QueryModuleState(); },
         Answer(0x08, {3, 0, 0, 0, 0, 0}), "OnModuleState", CStateBase::eError, -1,
         "--> ModuleStateResponse failure(0x08)"},
        {"envelope block 1 while block 0 was asked for", [](auto& p) { return p.QueryEnvelopeData(1); },
         Answer(0x19, {1, 0, 0x51, 1, 2, 3, 4}), "OnQueryEnvelopeData", CStateBase::eError, CCommonStates::eNoFailure,
         "received BlockNumber does not match with the sent number"},
        {"envelope read failure 2", [](auto& p) { return p.QueryEnvelopeData(1); }, Answer(0x19, {1, 0, 0x50, 2}),
         "OnQueryEnvelopeData", CStateBase::eError, CCommonStates::eLengthFailure, nullptr},
        {"envelope read failure 9", [](auto& p) { return p.QueryEnvelopeData(1); }, Answer(0x19, {1, 0, 0x50, 9}),
         "OnQueryEnvelopeData", CStateBase::eError, CCommonStates::eUnknownFailure, "Unknown Failure"},
        {"envelope block 0 with sample interval 0", [](auto& p) { return p.QueryEnvelopeData(1); },
         Answer(0x19, {1, 0, 0xD0, 100, 0, 0, 0, 0, 0, 0, 0, 1, 0}), "OnQueryEnvelopeData", CStateBase::eError,
         CCommonStates::eNoFailure, nullptr},
        {"delete acknowledged", [](auto& p) { return p.DeleteEnvelopeData(1); }, Answer(0x19, {1, 0, 0xD0, 0}),
         "OnSetEnvelopeData", CStateBase::eSuccess, CCommonStates::eNoFailure, "--> SetEnvelopeDataResponse(0x19)"},
        {"write answer without block mark",
         [](auto& p) {
             // This envelope ends with the lambda, before the answer is fed, so the machine cannot
             // lean on the caller's object while it waits.
             const Harrier::CEnvelopeData envelope = MakeEnvelope(10, 100, {}, 1, 0);
             return p.SetEnvelopeData(envelope);
         },
         Answer(0x19, {1, 0, 0x00, 0}), "OnSetEnvelopeData", CStateBase::eError, CCommonStates::eNoFailure,
         "invalid size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Events pile up over the rows, and callbacks such as OnSetRequest occur in several, so
        // the count is compared with the one before the request.
        const size_t before = protocol->EventsOf(c.callback).size();
        // Cleared so that a text logged by an earlier row cannot satisfy this one.
        Log().Clear();
        ASSERT_EQ(Call(c.request), 1);
        EXPECT_EQ(Feed(c.answer), 1) << "taken as the answer";
        const std::vector<Event> events = protocol->EventsOf(c.callback);
        ASSERT_EQ(events.size(), before + 1) << "exactly one callback";
        EXPECT_EQ(events.back().reason, c.reason);
        // A record is expected only with a success outside the envelope callbacks: the
        // acknowledged delete succeeds, yet its failure code is not -1, so its record is null.
        EXPECT_EQ(events.back().nullRecord, c.reason != CStateBase::eSuccess || c.failureCode >= 0);
        EXPECT_EQ(events.back().failureCode, c.failureCode);
        if (c.logged != nullptr) {
            EXPECT_TRUE(Log().Contains(c.logged)) << c.logged;
        }
        // The qualified names select the GetState of each of the three machines; idle is 0 in
        // each, so the sum is 0 when none is waiting.
        EXPECT_EQ(Call([](auto& p) {
                      return p.CModuleStates::GetState() + p.CSetStates::GetState() + p.CCommonStates::GetState();
                  }),
                  0)
            << "every machine idle again";
    }
}

// Checks that an unsolicited telegram does not end a pending request, and that an unusable one
// makes PutReceivedModuleData return 0 and raises no event.
TEST_F(HarrierAnswers, IndicationsAreReportedWhateverTheStateAndUnusableOnesAreLeftAlone)
{
    // While the maximum AE configuration is asked for, the module reports a change of the current one.
    ASSERT_EQ(Call([](auto& p) { return p.QueryMaxAEConfiguration(); }), 1);
    // Byte 2 is 0 here, where an answer has the PC's address.
    Bytes indication{0x11, kModule, 0, 0};
    // 31 bytes in all, with 27 behind the sub-code where the answer fed below has 26.
    indication.resize(4 + 27, 0);
    EXPECT_EQ(Feed(indication), 1) << "sub-code 0 does not pair with the pending sub-code 3: an indication";
    const std::vector<Event> ae = protocol->EventsOf("OnAEConfiguration");
    ASSERT_EQ(ae.size(), 1u);
    EXPECT_EQ(ae[0].reason, CStateBase::eIndication);
    // The request is still open, so its own answer with sub-code 3 must be accepted next.
    EXPECT_EQ(Call([](auto& p) { return p.CCommonStates::GetState(); }), CCommonStates::eQueryMaxAEConfiguration);
    EXPECT_EQ(Feed(Answer(0x11, AEAnswer(3, 26))), 1);
    EXPECT_EQ(protocol->EventsOf("OnMaxQueryAEConfiguration").back().reason, CStateBase::eSuccess);

    // What spoils the last two: module 6 in byte 1, and a 9 in byte 6 where the usable set
    // indication further down has a 6.
    struct Ignored {
        const char* what;
        Bytes telegram;
        const char* logged;
    } ignored[] = {
        {"data block of an unknown sub-type", Bytes{0x1C, kModule, 0, 1, 3, 1, 0, 9}, "invalid type"},
        {"diagnosis block of 5 bytes", Bytes{0x1F, kModule, 0, 1, 0}, nullptr},
        {"a set indication of another module", Bytes{0x10, 6, 0, 2, 1, 1, 6, 1, 1, 30, 0}, nullptr},
        {"a set indication that does not decode", Bytes{0x10, kModule, 0, 2, 1, 1, 9, 1}, nullptr},
    };
    for (const Ignored& i : ignored) {
        SCOPED_TRACE(i.what);
        Log().Clear();
        // Events of all callbacks are counted, since none may come, whatever its name.
        const size_t events = protocol->Events().size();
        EXPECT_EQ(Feed(i.telegram), 0);
        EXPECT_EQ(protocol->Events().size(), events);
        if (i.logged != nullptr) {
            EXPECT_TRUE(Log().Contains(i.logged));
        }
    }

    // A set indication while a set is asked for is reported at once; the request goes on.
    ASSERT_EQ(Call([](auto& p) { return p.QuerySet(1); }), 1);
    EXPECT_EQ(Feed(Bytes{0x10, kModule, 0, 2, 4, 1, 6, 1, 1, 30, 0}), 1);
    EXPECT_EQ(protocol->EventsOf("OnSetRequest").back().reason, CStateBase::eIndication);
    // The test ends with this request still open, so TearDown also destroys an object that is
    // waiting for an answer.
    EXPECT_EQ(Call([](auto& p) { return p.CSetStates::GetState(); }), CSetStates::eSet);
}

// Covers both moments at which a send can fail. When the first block fails, the request itself
// returns 0 and no callback follows. When a later one fails, the request was already accepted, so
// the failure has to arrive as a callback with eError.
TEST_F(HarrierAnswers, ABlockThatCannotBeSentNeverLeavesTheMachineBusy)
{
    // The first block: the request is refused and the machine takes the next one.
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        // With 1 the sends that follow fail, until 0 lets them through again.
        loop.Run([this] { protocol->failSendFrom = 1; });
        EXPECT_EQ(Call([write](auto& p) {
                      const Harrier::CEnvelopeData envelope = MakeEnvelope(200, 2000, {}, 1, 0);
                      return write ? p.SetEnvelopeData(envelope) : p.QueryEnvelopeData(1);
                  }),
                  0);
        EXPECT_EQ(Call([](auto& p) { return p.CCommonStates::GetState(); }), CCommonStates::eIdle);
        // Refused because of the failing send, not because the machine is busy: the line before
        // has just shown it idle.
        EXPECT_EQ(Call([](auto& p) { return p.DeleteEnvelopeData(1); }), 0);
        EXPECT_EQ(Call([](auto& p) { return p.CCommonStates::GetState(); }), CCommonStates::eIdle);
        // Holds in both rounds, as nothing earlier in this test reports an event.
        EXPECT_TRUE(protocol->Events().empty()) << "nothing was pending, nothing is reported";
        loop.Run([this] { protocol->failSendFrom = 0; });
    }

    // A further block: the transfer ends as failed, once.
    struct Case {
        const char* callback;
        std::function<int(CRecordingHarrier&)> start;
        Bytes answer;  // to block 0
    } cases[] = {
        {"OnQueryEnvelopeData", [](auto& p) { return p.QueryEnvelopeData(1); },
         Answer(0x19, {1, 0, 0x50, 0xD0, 0x07, 0, 0, 10, 0, 0, 0, 1, 0, 1, 2})},
        {"OnSetEnvelopeData",
         [](auto& p) {
             // The envelope has to need more than one block; otherwise no send would follow the
             // answer to block 0, and there would be nothing to fail.
             const Harrier::CEnvelopeData envelope = MakeEnvelope(200, 2000, {}, 1, 0);
             return p.SetEnvelopeData(envelope);
         },
         Answer(0x19, {1, 0, 0x50, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        ASSERT_EQ(Call(c.start), 1);
        // Set only after the start, so that block 0 goes out and the failure meets the send that
        // the answer triggers.
        loop.Run([this] { protocol->failSendFrom = 1; });
        // The answer itself is good and counts as taken, even though the next block cannot go out.
        EXPECT_EQ(Feed(c.answer), 1);
        const std::vector<Event> events = protocol->EventsOf(c.callback);
        // No earlier count is needed: each callback name occurs in one row, and the refused
        // requests above reported nothing.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].reason, CStateBase::eError);
        EXPECT_TRUE(events[0].nullRecord);
        EXPECT_EQ(Call([](auto& p) { return p.CCommonStates::GetState(); }), CCommonStates::eIdle);
        // Without this reset the first send of the next row would fail and its start would be
        // refused.
        loop.Run([this] { protocol->failSendFrom = 0; });
    }
}

TEST_F(HarrierAnswers, NamesAndAddressesOfTheProtocolObject)
{
    loop.Run([] {
        // Never attached, so its module address is still 0; it is created and destroyed on the
        // loop thread within this function.
        CRecordingHarrier unattached;
        Harrier::CHarrier& harrier = unattached;
        EXPECT_EQ(harrier.GetModuleAddress(), 0);
        EXPECT_STREQ(harrier.GetLogID(), "harrier");
        // A null name has to come back as an empty string, not as null.
        harrier.SetModuleName(nullptr);
        EXPECT_STREQ(harrier.GetModuleName(), "");
        EXPECT_EQ(unattached.QueryActiveSet(), 1);
        // Guards the index below; a failed ASSERT leaves only this lambda, and the checks after
        // Run are still made.
        ASSERT_EQ(unattached.SentTelegrams().size(), 1u);
        // A sent telegram mirrors an answer: the PC is in byte 1 and the module in byte 2.
        EXPECT_EQ(unattached.SentTelegrams()[0].telegram, (Bytes{0x10, kPc, 0, 2})) << "module address 0";
    });
    EXPECT_STREQ(Harrier::CStateBase::ReasonToString(CStateBase::eTimeout), "eTimeout");
    EXPECT_STREQ(CCommonStates::FailureCodeToString(8), "Busy");
    // 255 gets the fallback text, the same one that is logged for envelope read failure 9.
    EXPECT_STREQ(CCommonStates::FailureCodeToString(255), "Unknown Failure");
}

}  // namespace HarrierAnswerTests
