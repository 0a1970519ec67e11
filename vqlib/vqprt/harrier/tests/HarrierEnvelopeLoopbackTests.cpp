// Envelopes of the simulated Harrier module over loopback TCP: written and read back block by
// block, deleted with the fixed telegram, a busy module that gets block 0 again until 3 s have
// passed, failure codes on the first and on a later block, and a dropped block.
#include "HarrierLoopbackFixture.h"

namespace HarrierEnvelopeLoopbackTests {

using namespace harriertest;
using namespace std::chrono_literals;
using Harrier::CCommonStates;
using Harrier::CStateBase;

namespace {

constexpr BYTE kSet = 2;
constexpr BYTE kEnvelopeID = 3;

// 100 samples over 1000 x 10 ms with three synchronisation points: two blocks.
Harrier::CEnvelopeData TwoBlockEnvelope()
{
    // The samples fill block 0 and the points go into block 1, so a test can fail or drop the
    // second block separately.
    return MakeEnvelope(100, 1000, {100, 500, 900}, kSet, kEnvelopeID);
}

// Copies the values, so the result can be compared without holding on to the envelope's pointer.
std::vector<Harrier::SEnvelopeSample> SamplesOf(const Harrier::CEnvelopeData& envelope)
{
    const Harrier::SEnvelopeSample* samples = nullptr;
    DWORD count = 0;
    envelope.GetEnvelope(&samples, &count);
    return std::vector<Harrier::SEnvelopeSample>(samples, samples + count);
}

std::vector<DWORD> SyncPointsOf(const Harrier::CEnvelopeData& envelope)
{
    const DWORD* points = nullptr;
    DWORD count = 0;
    envelope.GetSynchronisationPoints(&points, &count);
    return std::vector<DWORD>(points, points + count);
}

// The sizes are compared first because std::equal reads as many elements from `b` as `a` has.
bool SameSamples(const std::vector<Harrier::SEnvelopeSample>& a, const std::vector<Harrier::SEnvelopeSample>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.lower == y.lower && x.upper == y.upper;
           });
}

}  // namespace

// Gives these tests their own suite name. Each test gets a new fixture object, so SetUp connects
// again and no envelope is carried over.
class HarrierEnvelopes : public HarrierLoopback {};

TEST_F(HarrierEnvelopes, AnEnvelopeIsWrittenInBlocksAndReadBackAsItWas)
{
    const Harrier::CEnvelopeData written = TwoBlockEnvelope();
    // A result of 1 only means that the request was taken; the outcome arrives later through the
    // callback, which Await waits for.
    ASSERT_EQ(Call([&](auto& p) { return p.SetEnvelopeData(written); }), 1);
    Event event = Await("OnSetEnvelopeData").back();
    EXPECT_EQ(event.reason, CStateBase::eSuccess);
    EXPECT_EQ(event.failureCode, CCommonStates::eNoFailure);
    const std::vector<Bytes> blocks = ReceivedWith(0x19);
    ASSERT_EQ(blocks.size(), 2u);
    // Three telegram bytes (command, PC, module) precede the block, so block byte 2 with the
    // number and flags is telegram byte 5.
    EXPECT_EQ(blocks[0].size(), 3u + 269u);
    EXPECT_EQ((Bytes(blocks[0].begin(), blocks[0].begin() + 6)), (Bytes{0x19, kPc, kModule, kSet, kEnvelopeID, 0x50}));
    EXPECT_EQ(blocks[1].size(), 3u + 67u);
    EXPECT_EQ(blocks[1][5], 0xD1);
    EXPECT_FALSE(harrier->Envelope(kSet).empty());

    // Drops the telegrams of the write, which use the same command 0x19 as the read.
    sim->ClearReceived();
    ASSERT_EQ(Call([](auto& p) { return p.QueryEnvelopeData(kSet); }), 1);
    event = Await("OnQueryEnvelopeData").back();
    EXPECT_EQ(event.reason, CStateBase::eSuccess);
    EXPECT_EQ(event.failureCode, CCommonStates::eNoFailure);
    // A read request carries no data, just set, ID 0 and the block number with 0x50. The second
    // one follows because block 0 of the answer was not the last.
    EXPECT_EQ(ReceivedWith(0x19),
              (std::vector<Bytes>{{0x19, kPc, kModule, kSet, 0, 0x50}, {0x19, kPc, kModule, kSet, 0, 0x51}}))
        << "the next block is asked for with the set and ID the answer repeated";
    ASSERT_TRUE(event.envelope);
    EXPECT_EQ(event.envelope->GetEnvelopeDuration(), 1000u);
    EXPECT_TRUE(SameSamples(SamplesOf(*event.envelope), SamplesOf(written)));
    EXPECT_EQ(SyncPointsOf(*event.envelope), (std::vector<DWORD>{100, 500, 900}));
    // The qualified name selects the state of the CCommonStates base. It must be idle again, for
    // the write and the read have both ended.
    EXPECT_EQ(Call([](auto& p) { return p.CCommonStates::GetState(); }), CCommonStates::eIdle);
}

TEST_F(HarrierEnvelopes, DeletingSendsTheFixedEmptyBlockAndTheEnvelopeIsGone)
{
    ASSERT_EQ(Call([](auto& p) {
                  // The envelope is a local of the request and is gone before Await runs, so the
                  // later block cannot depend on it.
                  const Harrier::CEnvelopeData envelope = TwoBlockEnvelope();
                  return p.SetEnvelopeData(envelope);
              }),
              1);
    ASSERT_EQ(Await("OnSetEnvelopeData").back().reason, CStateBase::eSuccess);
    sim->ClearReceived();
    ASSERT_EQ(Call([](auto& p) { return p.DeleteEnvelopeData(kSet); }), 1);
    // A delete reports through the same callback as a write, so the second event is the one to
    // wait for.
    const Event event = Await("OnSetEnvelopeData", 2).back();
    EXPECT_EQ(event.reason, CStateBase::eSuccess);
    EXPECT_EQ(event.failureCode, CCommonStates::eNoFailure);
    // The telegram is a complete 13-byte header of block 0 without data: set, ID 0, 0xD0 for first
    // and last block, duration 0, interval 1, then no points and factor 0.
    EXPECT_EQ(ReceivedWith(0x19), (std::vector<Bytes>{{0x19, kPc, kModule, kSet, 0x00, 0xD0, 0x00, 0x00, 0x00, 0x00,
                                                       0x01, 0x00, 0x00, 0x00, 0x00, 0x00}}));
    EXPECT_TRUE(harrier->Envelope(kSet).empty());

    // Reading it now: the module's failure code comes with reason 3 and no record.
    ASSERT_EQ(Call([](auto& p) { return p.QueryEnvelopeData(kSet); }), 1);
    const Event read = Await("OnQueryEnvelopeData").back();
    EXPECT_EQ(read.reason, CStateBase::eError);
    EXPECT_EQ(read.failureCode, CCommonStates::eDataFailure);
    EXPECT_TRUE(read.nullRecord);
}

TEST_F(HarrierEnvelopes, ABusyModuleGetsBlockZeroAgainUntilThreeSecondsThenTheWriteFailsWithCodeEight)
{
    // Far longer than the 3 s of retries, so the module cannot become free during the test.
    harrier->BusyFor(60s);
    // Removes earlier lines, so the two log checks below can be met only by this transfer.
    Log().Clear();
    const Clock::time_point start = Start([](auto& p) {
        const Harrier::CEnvelopeData envelope = TwoBlockEnvelope();
        return p.SetEnvelopeData(envelope);
    });
    const Event event = Await("OnSetEnvelopeData").back();
    EXPECT_EQ(event.reason, CStateBase::eError);
    EXPECT_EQ(event.failureCode, CCommonStates::eBusy);
    // Resent at once after every busy answer for 3000 ms; a loaded machine may end later.
    EXPECT_GE(MsBetween(start, event.time), 2950);
    EXPECT_LT(MsBetween(start, event.time), 5000);
    // Many copies of block 0 and none of block 1 show that the transfer never got past its first
    // block.
    EXPECT_GT(protocol->CountSent(0x19, 0), 10u);
    EXPECT_EQ(protocol->CountSent(0x19, 1), 0u);
    EXPECT_TRUE(Log().Contains("STOP sending retry envelope"));
    EXPECT_TRUE(Log().Contains("<-- Resending last envelope due busy "));
    EXPECT_EQ(Call([](auto& p) { return p.CCommonStates::GetState(); }), CCommonStates::eIdle);
}

TEST_F(HarrierEnvelopes, AModuleBusyForAWhileGetsTheWriteAndTheReadThrough)
{
    // The write has to come first, because the read fetches the envelope it stored. 300 ms of busy
    // answers stay well below the 3 s limit.
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write ? "write" : "read");
        // The counter runs on through the whole test, so each pass compares with its own starting
        // value.
        const size_t before = protocol->CountSent(0x19, 0);
        harrier->BusyFor(300ms);
        if (write) {
            ASSERT_EQ(Call([](auto& p) {
                          const Harrier::CEnvelopeData envelope = TwoBlockEnvelope();
                          return p.SetEnvelopeData(envelope);
                      }),
                      1);
            EXPECT_EQ(Await("OnSetEnvelopeData").back().reason, CStateBase::eSuccess);
        } else {
            ASSERT_EQ(Call([](auto& p) { return p.QueryEnvelopeData(kSet); }), 1);
            const Event read = Await("OnQueryEnvelopeData").back();
            EXPECT_EQ(read.reason, CStateBase::eSuccess);
            ASSERT_TRUE(read.envelope);
            EXPECT_EQ(read.envelope->GetNumberSamples(), 100u);
        }
        EXPECT_GT(protocol->CountSent(0x19, 0) - before, 1u) << "block 0 went more than once";
    }
}

TEST_F(HarrierEnvelopes, AFailureCodeOnALaterBlockEndsTheTransferAtOnce)
{
    // Code 8 leads to repeats on block 0 but is final on block 1. The other codes end the write on
    // either block, and 9 is reported as unknown.
    struct Case {
        BYTE block;
        BYTE code;
        int expected;
    } cases[] = {
        {1, 8, CCommonStates::eBusy},  // busy only counts on block 0
        {1, 3, CCommonStates::eNotEnoughMemory},
        {0, 2, CCommonStates::eLengthFailure},
        {0, 9, CCommonStates::eUnknownFailure},
    };
    // Events pile up over the cases, so case n waits for n callbacks and looks at the last one.
    size_t done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << int(c.block) << " code " << int(c.code));
        const size_t sentBefore = protocol->CountSent(0x19, c.block);
        harrier->FailEnvelopeBlock(c.block, c.code);
        ASSERT_EQ(Call([](auto& p) {
                      const Harrier::CEnvelopeData envelope = TwoBlockEnvelope();
                      return p.SetEnvelopeData(envelope);
                  }),
                  1);
        const Event event = Await("OnSetEnvelopeData", ++done).back();
        EXPECT_EQ(event.reason, CStateBase::eError) << "ended by the answer, not by a time-out";
        EXPECT_EQ(event.failureCode, c.expected);
        EXPECT_EQ(protocol->CountSent(0x19, c.block) - sentBefore, 1u) << "not sent again";
    }
    EXPECT_TRUE(Log().Contains("Unknown Failure"));
}

TEST_F(HarrierEnvelopes, ReadFailuresAndADroppedBlockEndTheRead)
{
    ASSERT_EQ(Call([](auto& p) {
                  const Harrier::CEnvelopeData envelope = TwoBlockEnvelope();
                  return p.SetEnvelopeData(envelope);
              }),
              1);
    ASSERT_EQ(Await("OnSetEnvelopeData").back().reason, CStateBase::eSuccess);

    // Code 2 on block 0 ends this read before block 1 is requested, which the count of block 1
    // further down relies on.
    harrier->FailEnvelopeBlock(0, 2);
    ASSERT_EQ(Call([](auto& p) { return p.QueryEnvelopeData(kSet); }), 1);
    Event event = Await("OnQueryEnvelopeData").back();
    EXPECT_EQ(event.reason, CStateBase::eError);
    EXPECT_EQ(event.failureCode, CCommonStates::eLengthFailure);
    EXPECT_TRUE(event.nullRecord);

    // A lost block is not asked for again: one time-out ends the read.
    harrier->DropEnvelopeBlock(1);
    const Clock::time_point start = Start([](auto& p) { return p.QueryEnvelopeData(kSet); });
    event = Await("OnQueryEnvelopeData", 2).back();
    EXPECT_EQ(event.reason, CStateBase::eTimeout);
    EXPECT_EQ(event.failureCode, CCommonStates::eNoFailure);
    EXPECT_EQ(protocol->CountSent(0x19, 1), 2u) << "once by the write, once by the read";
    // The lower bound shows that the read really waited; the upper one leaves room for a slow
    // machine.
    EXPECT_GE(MsBetween(start, event.time), 480);
    EXPECT_LT(MsBetween(start, event.time), 2000);
}

}  // namespace HarrierEnvelopeLoopbackTests
