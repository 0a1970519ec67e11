// The simulated Harrier module as the Harrier data pages see it: the stream rows (extended
// samples with their teach-in run and markers, plain values, band levels from one table per
// band, counters with gaps and their wrap), the state write with its indication, the
// state-and-correct request answered or taken silently, and the data-rate codes of the AE
// configuration. The module is driven directly; what it sends on its own is recorded.
#include "DevlinkTestSupport.h"
#include "SimCycleTables.h"
#include "SimHarrier.h"

#include "platform/testing/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace SimHarrierDataPageTests {

using namespace std::chrono_literals;
using simmodule::Bytes;
using simmodule::CSimHarrier;
using simmodule::HarrierStreamRow;

namespace {

using devlinktest::kPc;

constexpr BYTE kHarrierModule = 9;

class SimHarrierDataPage : public ::testing::Test {
protected:
    SimHarrierDataPage()
        : module({kHarrierModule, simmodule::kHarrierTypeCode}, [this](const Bytes& telegram) {
              sent.Add(telegram);
              return true;
          })
    {
    }

    std::optional<Bytes> Ask(Bytes request) { return module.Answer(request); }
    // What the module sent on its own with command `command`, in order.
    std::vector<Bytes> SentWith(BYTE command) const
    {
        std::vector<Bytes> found;
        for (const Bytes& telegram : sent.Events()) {
            if (telegram[0] == command)
                found.push_back(telegram);
        }
        return found;
    }
    bool AwaitSent(BYTE command, size_t count)
    {
        return sent.WaitUntil([&](const std::vector<Bytes>& all) {
            size_t n = 0;
            for (const Bytes& t : all)
                n += t[0] == command ? 1 : 0;
            return n >= count;
        });
    }
    static int Counter(const Bytes& block, size_t offset) { return block[offset] | (block[offset + 1] << 8); }

    kvtest::Recorder<Bytes> sent;  // outlives the module's thread
    CSimHarrier module;
};

TEST(SimHarrierTables, ExtendedSamplesCarryTheirBandTeachInRunAndMarkers)
{
    const Bytes samples = simmodule::HarrierExtendedSamples(130, 30, 40, 35, 5);
    ASSERT_EQ(samples.size(), 4u * 130u);
    struct Case {
        size_t sample;
        int value;
        BYTE state;
    } cases[] = {
        {0, 20, 0x20},  {5, 25, 0x21},  {29, 49, 0x20}, {30, 50, 0x30},  {35, 55, 0x34},
        {39, 59, 0x30}, {40, 60, 0x20}, {60, 80, 0x20}, {119, 21, 0x20}, {120, 20, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        const BYTE* s = samples.data() + 4 * c.sample;
        EXPECT_EQ(s[0], c.value);
        EXPECT_EQ(s[1], c.value - 15);
        EXPECT_EQ(s[2], c.value + 15);
        EXPECT_EQ(s[3], c.state);
    }
}

TEST(SimHarrierTables, BandSamplesInterleaveTheBandTablesAndRepeatTheShortOnes)
{
    const Bytes samples = simmodule::HarrierBandSamples({Bytes{1, 2, 3}, Bytes{10}, Bytes{20, 21}, Bytes{}});
    EXPECT_EQ(samples, (Bytes{1, 10, 20, 0, 2, 10, 21, 0, 3, 10, 20, 0}));
}

TEST_F(SimHarrierDataPage, StreamRowsSendTheirTablesWithCountersGapsAndTheWrap)
{
    std::vector<HarrierStreamRow> rows;
    // Extended AE: two samples a block, five samples left out after every second block.
    rows.push_back({0x1C, 0, 1, 4, simmodule::HarrierExtendedSamples(3, 1, 2, -1, -1), 2, 2, 5});
    // Band levels of the diagnosis block: no ID, no sub-type.
    rows.push_back({0x1F, 0, 0, 4, simmodule::HarrierBandSamples({Bytes{7}, Bytes{8}, Bytes{9}, Bytes{10}}), 1, 0, 0});
    // Plain AE, one value a block, a gap that runs over the wrap.
    rows.push_back({0x1C, 0, 0, 1, Bytes{42, 43}, 1, 1, 59998});
    module.SetStreamRows(rows);
    module.StreamDataBlocks(5ms, kPc);
    ASSERT_TRUE(AwaitSent(0x1C, 8));
    module.StreamDataBlocks(0ms);

    std::vector<Bytes> extended;
    std::vector<Bytes> plain;
    for (const Bytes& block : SentWith(0x1C))
        (block[4] == 1 ? extended : plain).push_back(block);
    ASSERT_GE(extended.size(), 4u);
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ((Bytes(extended[0].begin(), extended[0].begin() + 5)), (Bytes{0x1C, kHarrierModule, kPc, 0, 1}));
    // Counters 1, 3, then 5 + 5 left out, 12.
    EXPECT_EQ(Counter(extended[0], 5), 1);
    EXPECT_EQ(Counter(extended[1], 5), 3);
    EXPECT_EQ(Counter(extended[2], 5), 10);
    EXPECT_EQ(Counter(extended[3], 5), 12);
    // Samples 0, 1 | 2, 0: the table runs round.
    ASSERT_EQ(extended[1].size(), 7u + 8u);
    EXPECT_EQ((Bytes(extended[1].begin() + 7, extended[1].end())), (Bytes{22, 7, 37, 0x20, 20, 5, 35, 0x20}));
    EXPECT_EQ(extended[0][7 + 4 + 3], 0x30) << "sample 1 is in the teach-in run";
    // 1 + 1 + 59998 wraps to 0 at 60000.
    EXPECT_EQ(Counter(plain[0], 5), 1);
    EXPECT_EQ(Counter(plain[1], 5), 0);
    EXPECT_EQ((Bytes{plain[0][7], plain[1][7], plain[2][7]}), (Bytes{42, 43, 42}));

    const std::vector<Bytes> bands = SentWith(0x1F);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands[0], (Bytes{0x1F, kHarrierModule, kPc, 1, 0, 7, 8, 9, 10}));
}

TEST_F(SimHarrierDataPage, StateWritesSwitchTheAEAndAreFollowedByAnIndication)
{
    struct Case {
        BYTE state;
    } cases[] = {{1}, {2}, {1}};
    size_t indications = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.state});
        const std::optional<Bytes> answer = Ask({0x08, kPc, kHarrierModule, c.state, 1});
        ASSERT_TRUE(answer);
        ASSERT_GE(answer->size(), 4u);
        EXPECT_EQ((*answer)[3], c.state);
        ASSERT_TRUE(AwaitSent(0x08, ++indications));
        const Bytes indication = SentWith(0x08).back();
        EXPECT_EQ((Bytes(indication.begin(), indication.begin() + 4)), (Bytes{0x08, kHarrierModule, 0, c.state}));
    }
    // A state the module does not know changes nothing.
    const std::optional<Bytes> answer = Ask({0x08, kPc, kHarrierModule, 3, 1});
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[3], 1);
}

TEST_F(SimHarrierDataPage, TheStateAndCorrectRequestIsKeptAnsweredOrTakenSilently)
{
    const Bytes correction{0x08, kPc, kHarrierModule, 1, 1, 0x81, 11, 0, 0x78, 0, 0, 0, 0x5E, 1, 0, 0};
    const std::optional<Bytes> answered = Ask(correction);
    ASSERT_TRUE(answered);
    EXPECT_EQ((*answered)[3], 1);
    module.ConfirmCorrectionsSilently(true);
    EXPECT_FALSE(Ask(correction)) << "confirmed without a record";
    ASSERT_EQ(module.EnvelopeCorrections().size(), 2u);
    EXPECT_EQ(module.EnvelopeCorrections()[1], (Bytes(correction.begin() + 3, correction.end())));
    EXPECT_TRUE(SentWith(0x08).empty()) << "no indication follows a correction";
}

TEST_F(SimHarrierDataPage, TheAEConfigurationCarriesTheExtendedAndDiagnosisRates)
{
    module.SetExtendedRateCodes(0xB0);
    module.SetDiagnosisRateCode(0xA0);
    const std::optional<Bytes> answer = Ask({0x11, kPc, kHarrierModule, 0});
    ASSERT_TRUE(answer);
    ASSERT_GE(answer->size(), 4u + 27u);
    // Record bytes 5 + field: AE Ex (1), Profibus 1-4 Ex (5, 8, 11, 14), voltage Ex (17), diagnosis (19).
    for (size_t field : {1u, 5u, 8u, 11u, 14u, 17u})
        EXPECT_EQ((*answer)[4 + 5 + field], 0xB0) << field;
    EXPECT_EQ((*answer)[4 + 5 + 19], 0xA0);
    EXPECT_NE((*answer)[4 + 5 + 0], 0xB0) << "the plain AE rate stays";
}

}  // namespace

namespace {

TEST(SimHarrierDemonstration, ACycleRunsTheAEAndStreamsPlainAndExtendedSamplesAtTheNamedRate)
{
    kvtest::Recorder<Bytes> sent;
    CSimHarrier module(
        {kHarrierModule, simmodule::kHarrierTypeCode, simmodule::GrindingCycle(simmodule::kHarrierTypeCode)},
        [&](const Bytes& telegram) {
            sent.Add(telegram);
            return true;
        });
    // The module state: eAEStarted.
    const std::optional<Bytes> state = module.Answer({0x08, kPc, kHarrierModule});
    ASSERT_TRUE(state.has_value());
    ASSERT_GE(state->size(), 4u);
    EXPECT_EQ((*state)[3], 2);
    // The AE's standard and extended rate: 100 samples a second.
    EXPECT_EQ(module.AEConfiguration(0)[5], 0x80);
    EXPECT_EQ(module.AEConfiguration(0)[6], 0x80);
    // Set 1 carries an envelope supervision (type 0x21) on its AE.
    const std::optional<Bytes> set = module.Answer({0x10, kPc, kHarrierModule, 0x02});
    ASSERT_TRUE(set.has_value());
    EXPECT_NE(std::find(set->begin(), set->end(), BYTE{0x21}), set->end());
    // Blocks of 10 plain and 10 extended samples, each kind its own counter.
    ASSERT_TRUE(sent.WaitUntil([](const std::vector<Bytes>& all) {
        size_t plain = 0;
        size_t extended = 0;
        for (const Bytes& t : all) {
            plain += t.size() == 7 + 10 && t[0] == 0x1C && t[4] == 0 ? 1 : 0;
            extended += t.size() == 7 + 40 && t[0] == 0x1C && t[4] == 1 ? 1 : 0;
        }
        return plain >= 2 && extended >= 2;
    }));
}

}  // namespace

}  // namespace SimHarrierDataPageTests
