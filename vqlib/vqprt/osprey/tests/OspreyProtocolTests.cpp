// The Osprey protocol over the whole road: libdevlink's TCP channel on loopback to the simulated
// Osprey module. Telegram layouts of the range, active set, read, write and delete transfers,
// confirmations that differ, refusals, silence, lost blocks, the active-set indication during a
// transfer, and envelopes written and read back.
#include "OspreyTestSupport.h"

#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

namespace OspreyProtocolTests {

using namespace ospreytest;
using namespace Osprey;

namespace {

// Four bytes: 0x10, sender, receiver, selector. The selector is 125 or 127 for the limits of the
// range, 0 for the active set, otherwise a set number. Writes begin with the same four bytes.
Bytes Request(BYTE selector)
{
    return Bytes{0x10, kPc, kModule, selector};
}

// Compares the whole five-byte telegram, so a write to the same set, which is longer, can't match.
// Block 3 is asked for with 0x43.
bool IsBlockRequest(const Bytes& request, BYTE set, BYTE block)
{
    return request == Bytes{0x10, kPc, kModule, set, static_cast<BYTE>(0x40 + block)};
}

bool SameEnvelope(const std::vector<SEnvelopeSample>& a, const std::vector<SEnvelopeSample>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].lower != b[i].lower || a[i].upper != b[i].upper)
            return false;
    return true;
}

// Turns stored bytes into lower/upper pairs, so {10, 120, 11, 123} gives two samples. Testing i +
// 1 keeps an empty vector out of the loop and leaves an odd last byte unused.
std::vector<SEnvelopeSample> Pairs(const Bytes& bytes)
{
    std::vector<SEnvelopeSample> pairs;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        pairs.push_back({bytes[i], bytes[i + 1]});
    return pairs;
}

}  // namespace

TEST_F(OspreyLoopback, TheSetRangeAndTheActiveSetAreAskedForWithTheirSelectors)
{
    Connect();
    const Event range = RunAndWait([](CTestOsprey& d) { return d.SetRangeRequest(); }, "OnSetRange");
    EXPECT_EQ(range.reason, AESuccess);
    EXPECT_EQ(range.value1, 1);
    EXPECT_EQ(range.value2, 4);
    // One range operation costs two telegrams, but the callback comes once, carrying both limits.
    EXPECT_EQ(Requests(), (std::vector<Bytes>{Request(125), Request(127)}));

    // The simulator keeps adding to its record, so it is emptied before the next exact comparison.
    sim->ClearReceived();
    const Event active = RunAndWait([](CTestOsprey& d) { return d.ActiveSetRequest(); }, "OnActiveSetRequest");
    EXPECT_EQ(active.reason, AESuccess);
    EXPECT_EQ(active.value1, 1);
    EXPECT_EQ(Requests(), std::vector<Bytes>{Request(0)});
    EXPECT_EQ(Run([](CTestOsprey& d) { return d.GetAESetState(); }), AESet_Idle);
}

TEST_F(OspreyLoopback, AReadLearnsTheRangeFirstAndFetchesEveryBlock)
{
    Connect();
    const CEnvelopeContainer received = Read(2);
    const std::vector<Bytes> requests = Requests();
    // 800 samples are 1600 bytes at two bytes each. The range is still unknown here, which is why
    // its two requests come first.
    ASSERT_EQ(requests.size(), 2u + 7u) << "minimum, maximum, then 7 blocks of 800 samples";
    EXPECT_EQ(requests[0], Request(125));
    EXPECT_EQ(requests[1], Request(127));
    // Blocks are asked for in ascending order from 0, so block n is request 2 + n.
    for (BYTE block = 0; block < 7; ++block)
        EXPECT_TRUE(IsBlockRequest(requests[2 + block], 2, block)) << int{block};
    const Event read = device->EventsNamed("OnEnvelopeReceived").back();
    EXPECT_TRUE(read.hasContainer);
    EXPECT_TRUE(SameEnvelope(read.envelope, Pairs(module->State().envelopes.at(2))));
    EXPECT_EQ(received.GetNumberSamples(), 800);
    EXPECT_EQ(received.IsValid(), 1);
    EXPECT_EQ(received.GetSetNumber(), 2);

    // With the range known, a set outside it is refused and nothing goes out.
    sim->ClearReceived();
    // A refused start returns 0 and brings no callback to wait for. The active set request that
    // follows serves as a marker: once it is answered, a telegram sent before it would be in the
    // list too.
    EXPECT_EQ(Run([](CTestOsprey& d) { return d.EnvelopeRequest(5); }), 0);
    RunAndWait([](CTestOsprey& d) { return d.ActiveSetRequest(); }, "OnActiveSetRequest");
    EXPECT_EQ(Requests(), std::vector<Bytes>{Request(0)}) << "only the request after the refused read";
}

TEST_F(OspreyLoopback, WritingTheActiveSetIsOneHeaderTelegramAndItsConfirmationIsCompared)
{
    Connect();
    CEnvelopeContainer active = Read(1);
    // Set number 0 addresses the active set, so the write goes out under selector 0 although the
    // envelope was read from set 1.
    active.SetSetNumber(0);
    // Set 1 is the active one in the simulated module, so its record is what the write must carry.
    const Bytes stored = module->State().sets.at(1);
    struct Case {
        const char* what;
        // Counted from the start of the telegram, including the four leading bytes: telegram byte
        // 22 is record byte 18.
        int byte;  // telegram byte the confirmation changes; -1 none
        int expected;
    } cases[] = {
        {"confirmation as sent", -1, AESuccess},
        {"byte 5 differs", 5, AESuccessButValuesChanged},
        {"the envelope flag byte differs", 22, AESuccess},
        {"the byte after it differs", 23, AESuccess},
        {"byte 43 differs", 43, AESuccessButValuesChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->ClearReceived();
        // The test for -1 must come before the cast, which would turn it into a huge index.
        if (c.byte >= 0)
            module->ChangeNextConfirmation(static_cast<size_t>(c.byte), 0xA5);
        const Event sent = RunAndWait([&](CTestOsprey& d) { return d.SendEnvelopeRequest(active); }, "OnEnvelopeSent");
        EXPECT_EQ(sent.reason, c.expected) << CAEProtocol::LogGetReason(sent.reason);
        const std::vector<Bytes> requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        // 4 leading bytes and 41 record bytes. No block byte and no samples follow when the active
        // set is written.
        ASSERT_EQ(requests[0].size(), 45u);
        EXPECT_EQ(Bytes(requests[0].begin(), requests[0].begin() + 4), Request(0));
        EXPECT_EQ(Bytes(requests[0].begin() + 4, requests[0].end()), stored) << "the header as read";
    }
}

TEST_F(OspreyLoopback, ADeleteSendsTheSetBackWithoutEnvelope)
{
    Connect();
    // Copied before the delete, because the module changes its own record when the telegram
    // arrives.
    const Bytes before = module->State().sets.at(2);
    // Bit 0 of record byte 18 says that the set has an envelope. It must be on at first, or the
    // check for its clearing would prove nothing.
    ASSERT_EQ(before[18] & 1, 1);
    const Event deleted =
        RunAndWait([](CTestOsprey& d) { return d.DeleteEnvelopeRequest(2); }, "OnDeleteEnvelopeRequest");
    EXPECT_EQ(deleted.reason, AESuccess);
    EXPECT_TRUE(deleted.hasContainer);
    EXPECT_TRUE(deleted.envelope.empty());

    // A delete is a read of the set followed by a write, so the fields it doesn't touch go back as
    // they were.
    const std::vector<Bytes> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], Request(2));
    const Bytes& telegram = requests[1];
    // 4 leading bytes, 41 record bytes and one block byte, with no sample behind it.
    ASSERT_EQ(telegram.size(), 46u);
    EXPECT_EQ(Bytes(telegram.begin(), telegram.begin() + 4), Request(2));
    EXPECT_EQ(telegram[22] & 1, 0) << "envelope off";
    EXPECT_EQ(Bytes(telegram.begin() + 32, telegram.begin() + 36), Bytes(4, 0)) << "duration 0";
    EXPECT_EQ(telegram[45], 0xC0) << "one last block 0";
    // Covers the 41 record bytes except the flag byte 22 and the duration in 32 to 35. The record
    // has no leading bytes, hence i - 4: telegram byte 23 is compared with before[19].
    for (size_t i = 4; i < 45; ++i) {
        if (i != 22 && (i < 32 || i > 35)) {
            EXPECT_EQ(telegram[i], before[i - 4]) << "byte " << i << " as read";
        }
    }
    EXPECT_TRUE(module->State().envelopes.at(2).empty());
    EXPECT_EQ(module->State().sets.at(2)[18] & 1, 0);
}

TEST_F(OspreyLoopback, RefusalsEndEveryTransferWithAnError)
{
    Connect();
    // Gives the write case an envelope to send and learns the range, so that the first refused
    // read fails on its own request and not on the range.
    const CEnvelopeContainer envelope = Read(1);
    // The order counts: the last case relies on the range request before it having failed.
    struct Case {
        const char* what;
        BYTE code;
        std::function<int(CTestOsprey&)> start;
        const char* callback;
    } cases[] = {
        {"active set", 8, [](CTestOsprey& d) { return d.ActiveSetRequest(); }, "OnActiveSetRequest"},
        {"read", 1, [](CTestOsprey& d) { return d.EnvelopeRequest(2); }, "OnEnvelopeReceived"},
        {"write", 0x7F, [&](CTestOsprey& d) { return d.SendEnvelopeRequest(envelope); }, "OnEnvelopeSent"},
        {"delete", 3, [](CTestOsprey& d) { return d.DeleteEnvelopeRequest(2); }, "OnDeleteEnvelopeRequest"},
        {"range", 8, [](CTestOsprey& d) { return d.SetRangeRequest(); }, "OnSetRange"},
        // The range is forgotten: a read learns it first, and its refusal reaches the read.
        {"range of a read", 2, [](CTestOsprey& d) { return d.EnvelopeRequest(2); }, "OnEnvelopeReceived"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        module->FailNext(c.code);
        const Event failed = RunAndWait(c.start, c.callback);
        // The refusal codes differ from case to case, but the callback reports the same AEError
        // for each and carries neither values nor a container.
        EXPECT_EQ(failed.reason, AEError);
        EXPECT_FALSE(failed.hasContainer);
        EXPECT_EQ(failed.value1, 0);
        // The transfer must be over by now, or the next case could not start its own.
        EXPECT_EQ(Run([](CTestOsprey& d) { return d.GetAESetState(); }), AESet_Idle);
    }
    // The one event belongs to the explicit range request. The range learned by the first read
    // also raised no OnSetRange.
    EXPECT_EQ(device->Count("OnSetRange"), 1u) << "the read's range failure went to the read";
}

TEST_F(OspreyLoopback, ASilentModuleTimesOutAfterTheRetries)
{
    Connect();
    sim->SetSilent(true);
    const Clock::time_point start = Clock::now();
    // The wait has to outlast all the retries, nominally 4 x 500 = 2000 ms, so it gets a bound of
    // 6000 ms.
    const Event timedOut =
        RunAndWait([](CTestOsprey& d) { return d.SetRangeRequest(); }, "OnSetRange", std::chrono::milliseconds(6000));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(timedOut.at - start);
    EXPECT_EQ(timedOut.reason, AETimeout);
    EXPECT_EQ(timedOut.value1, 0);
    // 100 ms below the nominal 2000 leaves room for timer inaccuracy. The end time is stamped
    // inside the callback, so the waking of the test thread doesn't count.
    EXPECT_GE(elapsed.count(), 1900) << "four sends of 500 ms";
    EXPECT_LT(elapsed.count(), 4000);
    EXPECT_EQ(CountRequests([](const Bytes& r) { return r == Request(125); }), 4u);
}

TEST_F(OspreyLoopback, ALostBlockIsAskedForAgainAFewTimes)
{
    Connect();
    Read(1);  // learns the range
    sim->ClearReceived();
    module->DropBlock(3);
    const CEnvelopeContainer received = Read(2);
    // The first request, whose answer was dropped, and one repeat.
    EXPECT_EQ(CountRequests([](const Bytes& r) { return IsBlockRequest(r, 2, 3); }), 2u);
    EXPECT_EQ(received.GetNumberSamples(), 800);
    EXPECT_TRUE(SameEnvelope(device->EventsNamed("OnEnvelopeReceived").back().envelope,
                             Pairs(module->State().envelopes.at(2))));

    sim->ClearReceived();
    // Now block 3 is lost four times, which uses up the repeats and ends the read.
    module->DropBlock(3, 4);
    const Event failed = RunAndWait([](CTestOsprey& d) { return d.EnvelopeRequest(2); }, "OnEnvelopeReceived",
                                    std::chrono::milliseconds(6000));
    EXPECT_EQ(failed.reason, AEError);
    EXPECT_FALSE(failed.hasContainer);
    EXPECT_EQ(CountRequests([](const Bytes& r) { return IsBlockRequest(r, 2, 3); }),
              1u + CAEProtocol::kMaxBlockRepeats);
    // Blocks are fetched one after another, so nothing behind the missing one is requested.
    EXPECT_EQ(CountRequests([](const Bytes& r) { return IsBlockRequest(r, 2, 4); }), 0u);
}

TEST_F(OspreyLoopback, ABlockTheBufferCannotTakeIsAskedForAgain)
{
    Connect();
    Read(1);  // learns the range
    // Set 4 with the largest envelope: its block 15 has room for 214 sample bytes.
    simmodule::OspreyState state = module->State();
    const std::vector<SEnvelopeSample> samples = TestSamples(CEnvelopeContainer::kMaxSamples, 7);
    state.envelopes[4].clear();
    for (const SEnvelopeSample& sample : samples)
        state.envelopes[4].insert(state.envelopes[4].end(), {sample.lower, sample.upper});
    // The state was changed in a copy. The module serves the large envelope only after it is
    // handed back.
    module->SetState(state);
    // A full set record, the block byte for block 15 and 300 sample bytes, more than the 214 that
    // fit.
    Bytes oversized = state.sets.at(4);
    oversized.push_back(0x8F);
    oversized.insert(oversized.end(), 300, 0x30);
    // Skips the answers to blocks 0 to 14 and replaces that of block 15. This count holds only
    // because the range is already known; otherwise its two requests would be among those skipped.
    module->AnswerNextWith(oversized, 15);

    sim->ClearReceived();
    const CEnvelopeContainer received = Read(4);
    EXPECT_EQ(CountRequests([](const Bytes& r) { return IsBlockRequest(r, 4, 15); }), 2u);
    EXPECT_EQ(received.GetNumberSamples(), CEnvelopeContainer::kMaxSamples);
    // The 300 bytes of 0x30 must leave no trace: the repeated block supplies the right samples.
    EXPECT_TRUE(SameEnvelope(device->EventsNamed("OnEnvelopeReceived").back().envelope, samples));
}

TEST_F(OspreyLoopback, TheActiveSetIndicationArrivesWhileAReadGoesOn)
{
    Connect();
    Read(1);
    const size_t reads = device->Count("OnEnvelopeReceived");
    // Started with Run and not RunAndWait, since the module has to switch while the read is still
    // under way.
    ASSERT_EQ(Run([](CTestOsprey& d) { return d.EnvelopeRequest(2); }), 1);
    ASSERT_TRUE(module->SwitchItself(3));
    ASSERT_TRUE(device->WaitForCount("OnActiveSetRequest", 1));
    ASSERT_TRUE(device->WaitForCount("OnEnvelopeReceived", reads + 1));
    const Event indication = device->EventsNamed("OnActiveSetRequest")[0];
    EXPECT_EQ(indication.reason, AEIndication);
    EXPECT_EQ(indication.value1, 3);
    EXPECT_EQ(device->EventsNamed("OnEnvelopeReceived").back().reason, AESuccess);

    // Data blocks are no answers and no indications of this protocol.
    module->SetDataRate(100, 8);
    // Telegrams the protocol doesn't claim end up here. Finding only data blocks also shows that
    // the read's answers and the indication were consumed.
    ASSERT_TRUE(WaitForUnconsumed(4));
    module->SetDataRate(0, 0);
    for (const Bytes& telegram : Unconsumed())
        EXPECT_TRUE(telegram[0] >= 0x1C && telegram[0] <= 0x1F) << int{telegram[0]};
}

TEST_F(OspreyLoopback, EnvelopesWrittenAreReadBackEqual)
{
    Connect();
    // Learns the range and supplies the header of set 3, on which both writes are built.
    const CEnvelopeContainer emptySet = Read(3);
    ASSERT_EQ(emptySet.GetNumberSamples(), 0);
    // Each confirmed write starts the read back from inside its callback.
    device->onEvent = [this](const Event& event) {
        if (event.callback == "OnEnvelopeSent" && event.reason == AESuccess) {
            EXPECT_EQ(device->EnvelopeRequest(3), 1);
        }
    };
    struct Case {
        size_t samples;
        size_t blocks;
    } cases[] = {{800, 7}, {1600, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        // The seeds are 8 and 16, so the second envelope also differs from the first in its
        // leading samples.
        const std::vector<SEnvelopeSample> samples = TestSamples(c.samples, static_cast<BYTE>(c.samples / 100));
        CEnvelopeContainer envelope = emptySet;
        ASSERT_EQ(envelope.SetData(3, samples.data(), static_cast<DWORD>(samples.size())), 1);
        sim->ClearReceived();
        // Counted before the write starts, because the callback of the write launches the read and
        // its result may arrive early.
        const size_t reads = device->Count("OnEnvelopeReceived");
        const Event sent =
            RunAndWait([&](CTestOsprey& d) { return d.SendEnvelopeRequest(envelope); }, "OnEnvelopeSent");
        EXPECT_EQ(sent.reason, AESuccess);
        ASSERT_TRUE(device->WaitForCount("OnEnvelopeReceived", reads + 1));
        const Event read = device->EventsNamed("OnEnvelopeReceived").back();
        EXPECT_EQ(read.reason, AESuccess);
        EXPECT_TRUE(SameEnvelope(read.envelope, samples));
        // Telegrams to set 3 are told apart by length: above 45 bytes they carry a block of a
        // write, with exactly 5 they ask for a block. Both directions need the same number of
        // blocks.
        EXPECT_EQ(CountRequests([](const Bytes& r) { return r.size() > 45 && r[3] == 3; }), c.blocks);
        EXPECT_EQ(CountRequests([](const Bytes& r) { return r.size() == 5 && r[3] == 3; }), c.blocks);
    }
}

TEST_F(OspreyLoopback, AReadBeforeTheRangeIsKnownDoesNotCheckTheSet)
{
    Connect();
    const Event failed = RunAndWait([](CTestOsprey& d) { return d.EnvelopeRequest(9); }, "OnEnvelopeReceived");
    EXPECT_EQ(failed.reason, AEError) << "the module has no set 9";
    // The range 1 to 4 learned on the way isn't applied to the read already started. Block 0 of
    // set 9 is still requested, and the module's refusal ends the transfer.
    EXPECT_EQ(Requests(), (std::vector<Bytes>{Request(125), Request(127), Bytes{0x10, kPc, kModule, 9, 0x40}}));
    EXPECT_EQ(Run([](CTestOsprey& d) { return d.GetMaximumSet(); }), 4) << "the range was learned on the way";
}

TEST_F(OspreyLoopback, TheSimulatedModuleAnswersItsOtherRecords)
{
    Connect();
    const Bytes configuration = {0x03, 0x00, 0x20, 0x20, 0x90, 0xA0, 0, 0, 0, 0, 0};
    Bytes write = {0x11, kPc, kModule, 0};
    write.insert(write.end(), configuration.begin(), configuration.end());
    // Sent raw, past the Osprey protocol, so the answers stay unconsumed and can be checked in the
    // order of the telegrams.
    for (const Bytes& telegram : {Bytes{0x08, kPc, kModule}, Bytes{0x11, kPc, kModule, 8}, write})
        SendRawData(telegram.data(), static_cast<int>(telegram.size()));
    ASSERT_TRUE(WaitForUnconsumed(3));
    const std::vector<Bytes> answers = Unconsumed();
    // Sender and receiver change places in the answer.
    EXPECT_EQ(answers[0], (Bytes{0x08, kModule, kPc, 0, 0, 0, 0, 0}));
    ASSERT_GT(answers[1].size(), 4u);
    EXPECT_EQ(answers[1][4], simmodule::kOspreyTypeCode);
    EXPECT_EQ(Bytes(answers[2].begin() + 4, answers[2].end()), configuration);
    EXPECT_EQ(module->State().aeConfiguration, configuration);
}

TEST_F(OspreyLoopback, AnswersTooShortForASetRecordEndTheTransferWithAnError)
{
    Connect();
    const CEnvelopeContainer envelope = Read(1);
    // A full set record has 41 bytes, so payloads of 40 and 37 fall one and four short. The read
    // above has learned the range, so a skip of 0 hits the first set request and 1 the second.
    struct Case {
        const char* what;
        Bytes payload;
        int skip;  // requests of the transfer answered as usual before it
        std::function<int(CTestOsprey&)> start;
        const char* callback;
    } cases[] = {
        {"active set without its number",
         {},
         0,
         [](CTestOsprey& d) { return d.ActiveSetRequest(); },
         "OnActiveSetRequest"},
        {"block 0 with 40 record bytes", Bytes(40, 2), 0, [](CTestOsprey& d) { return d.EnvelopeRequest(2); },
         "OnEnvelopeReceived"},
        {"block 1 with 40 record bytes", Bytes(40, 2), 1, [](CTestOsprey& d) { return d.EnvelopeRequest(2); },
         "OnEnvelopeReceived"},
        {"write confirmation of 40 record bytes", Bytes(40, 1), 0,
         [&](CTestOsprey& d) { return d.SendEnvelopeRequest(envelope); }, "OnEnvelopeSent"},
        {"set read before a delete with 40 record bytes", Bytes(40, 2), 0,
         [](CTestOsprey& d) { return d.DeleteEnvelopeRequest(2); }, "OnDeleteEnvelopeRequest"},
        {"delete confirmation with 37 record bytes", Bytes(37, 2), 1,
         [](CTestOsprey& d) { return d.DeleteEnvelopeRequest(2); }, "OnDeleteEnvelopeRequest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        module->AnswerNextWith(c.payload, c.skip);
        const Event failed = RunAndWait(c.start, c.callback);
        EXPECT_EQ(failed.reason, AEError) << CAEProtocol::LogGetReason(failed.reason);
        EXPECT_EQ(Run([](CTestOsprey& d) { return d.GetAESetState(); }), AESet_Idle);
    }
    // 800 samples of two bytes are still there, even though the last case got as far as sending
    // its delete telegram.
    EXPECT_EQ(module->State().envelopes.at(2).size(), 1600u) << "the module answered but stored nothing";
}

}  // namespace OspreyProtocolTests
