// The distance page's sample store without a window: the data-rate decoding, the pairing of
// samples with position values (waiting, dropping, standing still, the toggle tolerance, running
// out mid-interval), the passes and their numbering, the new-sample hand-over, the range query
// by halving, the capacity reset and the bounded waiting queues.
#include "vqdlm/m_harrier/harrier003/DataContainer.h"

#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqprt/harrier/DataBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CLogComponent* g_pLogStore = nullptr;
CLogComponent g_componentStore("harrier003_tests", &g_pLogStore);

// Defined below g_componentStore because the variables of one source file are initialised in the
// order of their definitions, so the component is constructed before its pointer is passed here.
// The flag exists to give the call an initialiser to run from.
[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogStore);

constexpr BYTE kRate1000 = 0xB0;  // 1000 samples a second
// One sample period at kRate1000 in FILETIME units of 100 ns: 1 s / 1000 = 1 ms = 10000 units. It
// has to match the period the store derives from that rate byte, or the pairing scripts would give
// other positions.
constexpr ULONGLONG kPeriod = 10000;
// The start time needs more than 32 bits, so both halves of a FILETIME take part. It must not be
// 0, because 0 is the cursor time the store reports after a capacity reset.
constexpr ULONGLONG kT0 = 133000000000000000ull;

// Splits a 64-bit tick count into the two 32-bit halves of a FILETIME, the form in which
// AddOPCData takes its times.
FILETIME At(ULONGLONG ticks)
{
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// A pass as plain values, so that expected results can be written as nested braces. In the
// expectations direction is 1 for growing positions, 2 for falling ones and 0 while none is known;
// numbers count from 1, and colour is 1 for odd numbers and 0 for even ones.
struct Pass {
    int direction;
    int number;
    int colour;
    std::vector<std::pair<double, int>> samples;  // position, value
};

std::vector<Pass> Passes(const CDSamplesContainerArray& passes)
{
    std::vector<Pass> out;
    for (const CDSamplesContainer& pass : passes) {
        Pass p{pass.GetDirection(), pass.GetPassNumber(), pass.GetColorFlag(), {}};
        for (const CDSample& s : pass.GetConstSamples())
            p.samples.emplace_back(s.m_Position, s.m_Value);
        out.push_back(p);
    }
    return out;
}

// Text for failure messages. Cutting the number to five characters turns 2.500000 into 2.500, so
// two passes that differ by less than that can look the same here although the comparison, which
// works to 1e-9, tells them apart.
std::string Describe(const std::vector<Pass>& passes)
{
    std::string text;
    for (const Pass& p : passes) {
        text += "[dir " + std::to_string(p.direction) + " #" + std::to_string(p.number) + " c" +
                std::to_string(p.colour) + ":";
        for (const auto& [position, value] : p.samples)
            text += " " + std::to_string(position).substr(0, 5) + "/" + std::to_string(value);
        text += "]";
    }
    return text;
}

std::vector<Pass> Positions(const CDSamplesContainerArray& passes)
{
    std::vector<Pass> out = Passes(passes);
    for (Pass& p : out)
        for (auto& s : p.samples)
            s.second = 0;  // compare positions only
    return out;
}

// Directions, numbers, colours and values must match exactly, while positions may differ by up to
// 1e-9, since interpolated ones such as 2.9 need not come out as the same double as the literal.
// The sizes are compared first so that the loop can index both vectors.
bool operator==(const Pass& a, const Pass& b)
{
    if (a.direction != b.direction || a.number != b.number || a.colour != b.colour ||
        a.samples.size() != b.samples.size())
        return false;
    for (size_t i = 0; i < a.samples.size(); ++i)
        if (std::abs(a.samples[i].first - b.samples[i].first) > 1e-9 || a.samples[i].second != b.samples[i].second)
            return false;
    return true;
}

TEST(DataContainer, DataRateByteGivesTheSamplePeriod)
{
    // Periods are in units of 100 ns, so 0x20 gives 10000000, one second. The upper four bits
    // choose the period: 0x3F, 0x51 and 0xB7 carry different lower bits and still get a regular
    // step. Upper digits 0, 1, C and F give the two-second period 20000000.
    const struct {
        BYTE rate;
        int period;
    } cases[] = {{0x20, 10000000}, {0x3F, 5000000},  {0x40, 2000000},  {0x51, 1000000}, {0x60, 500000},
                 {0x70, 200000},   {0x80, 100000},   {0x90, 50000},    {0xA0, 20000},   {0xB7, 10000},
                 {0x00, 20000000}, {0x10, 20000000}, {0xC0, 20000000}, {0xFF, 20000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(CDataContainer::SamplePeriodOfDataRate(c.rate), c.period) << int(c.rate);
        // A new store for each rate, because Start is refused on a store that is already running.
        CDataContainer store(g_pLogStore);
        ASSERT_EQ(store.Start(c.rate, Harrier::eAE, 0, 1), 1);
        EXPECT_EQ(store.GetSamplePeriod(), c.period);
    }
}

TEST(DataContainer, DataBlockTypesHaveTheirLogNames)
{
    const struct {
        int type;
        const char* text;
    } cases[] = {{0, "eNoTypeSpecified"},
                 {1, "eDiagnosis"},
                 {2, "eAE"},
                 {3, "eAEextended"},
                 {4, "eCrash"},
                 {5, "eProfibus"},
                 {6, "eProfibusExtended"},
                 {7, "eVoltage"},
                 {8, "eVoltageExtended"},
                 {9, "Unknown data block type!"},
                 {-1, "Unknown data block type!"}};
    // The numbers just outside the range 0 to 8, which are -1 and 9, must also give a readable
    // text, as Start writes the type's name into its log line.
    for (const auto& c : cases)
        EXPECT_STREQ(Harrier::CDataBlock::DataBlockTypeToString(c.type).GetString(), c.text) << c.type;
}

TEST(DataContainer, StartTwiceIsRefusedAndKeepsThePasses)
{
    CDataContainer store(g_pLogStore);
    // Before the first Start the store reports -1 as its period and 255 as its block ID.
    EXPECT_EQ(store.GetSamplePeriod(), -1);
    EXPECT_EQ(store.GetDataBlockID(), 255);
    EXPECT_EQ(store.AddOPCData(1.0, At(kT0)), 0) << "no position is taken before Start";
    platform::DebugOutputCapture capture;
    ASSERT_EQ(store.Start(kRate1000, Harrier::eProfibus, 3, 0), 1);
    EXPECT_TRUE(
        capture.Contains("StartDistanceMeasurement(Datarate:10000, Type:eProfibus, ID:3, ChangeOnNewDirection:0)"));
    // AddSampleToData puts a sample straight into the passes, past the waiting queues. That is why
    // the line logged at Stop counts 2 values but 0 samples and 0 positions.
    store.AddSampleToData(CDSample(0.0, 1));
    store.AddSampleToData(CDSample(1.0, 2));
    // The refused call uses another rate and type on purpose: had it changed anything, the period
    // would now be 10000000 instead of 10000 and the type no longer eProfibus.
    EXPECT_EQ(store.Start(0x20, Harrier::eAE, 0, 1), 0);
    EXPECT_TRUE(capture.Contains("Start failed (already started)"));
    EXPECT_EQ(store.GetNumberValues(), 2);
    EXPECT_EQ(store.GetSamplePeriod(), 10000);
    EXPECT_EQ(store.GetDataBlockType(), Harrier::eProfibus);
    store.Stop();
    EXPECT_TRUE(capture.Contains("NumberValues: 2, DMSamples: 0, OPCData: 0"));
    EXPECT_EQ(store.GetNumberValues(), 2) << "Stop keeps the passes";
    // After Stop a position is refused again, just as before the first Start.
    EXPECT_EQ(store.AddOPCData(1.0, At(kT0)), 0);
    ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
    EXPECT_EQ(store.GetNumberValues(), 0) << "Start discards the passes";
}

// One step of a pairing script: samples of a data block, or a position value at a time.
struct Event {
    // An empty vector marks the event as a position value, so a step with samples needs at least
    // one of them.
    std::vector<BYTE> samples;
    double position;
    ULONGLONG time;
};

Event Samples(std::vector<BYTE> samples)
{
    return {std::move(samples), 0.0, 0};
}
Event Position(double position, ULONGLONG time)
{
    return {{}, position, time};
}

// Plays each script into a fresh store and compares the passes and what is left in both queues.
// The first position sets a cursor of time and position; a later one spans an interval in which
// the waiting samples are placed one period apart. A position that has been reached may stay
// queued, which explains the waiting count of 1 after a complete interval.
TEST(DataContainer, PairsSamplesWithPositions)
{
    // Worked example for samples running out: from 0.0 to 4.0 over four periods is one unit per
    // period, so 1 and 2 land at 0 and 1 and the cursor stops at 2. The next block puts 3 and 4 at
    // 2 and 3, and 5 waits for a position beyond 4.0. For the step back, 3.0 to 2.8 is less than
    // the tolerance 0.5, so the interval counts as still at 3 and its three samples 4, 5, 6 shrink
    // to the minimum 4 and the maximum 6.
    const struct {
        const char* name;
        double tolerance;
        std::vector<Event> events;
        std::vector<Pass> passes;
        INT_PTR waitingSamples;
        INT_PTR waitingPositions;
        const char* logged;
    } cases[] = {
        {"samples wait for the second position; the first only sets the cursor",
         0.0,
         {Samples({10, 20, 30}), Position(0.0, kT0)},
         {},
         3,
         0,
         "start measurement at 133000000000000000 / 0.000000"},
        {"the second position pairs them by interpolation",
         0.0,
         {Samples({10, 20, 30}), Position(0.0, kT0), Position(3.0, kT0 + 3 * kPeriod)},
         {{1, 1, 1, {{0, 10}, {1, 20}, {2, 30}}}},
         0,
         1,
         nullptr},
        {"a position less than one period after the cursor is dropped",
         0.0,
         {Position(0.0, kT0), Samples({5}), Position(7.0, kT0 + kPeriod / 2)},
         {},
         1,
         0,
         nullptr},
        {"an earlier time stamp is dropped",
         0.0,
         {Position(0.0, kT0), Samples({5}), Position(7.0, kT0 - 1)},
         {},
         1,
         0,
         "impossible"},
        {"standing still over four periods keeps the minimum, then the maximum",
         0.0,
         {Position(4.0, kT0), Samples({9, 3, 7, 5}), Position(4.0, kT0 + 4 * kPeriod)},
         {{0, 0, 1, {{4, 3}, {4, 9}}}},
         0,
         1,
         nullptr},
        {"two periods still are paired one by one",
         0.0,
         {Position(4.0, kT0), Samples({9, 3}), Position(4.0, kT0 + 2 * kPeriod)},
         {{0, 0, 1, {{4, 9}, {4, 3}}}},
         0,
         1,
         nullptr},
        {"samples running out mid-interval go on from the cursor",
         0.0,
         {Position(0.0, kT0), Samples({1, 2}), Position(4.0, kT0 + 4 * kPeriod), Samples({3, 4, 5})},
         {{1, 1, 1, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}}},
         1,
         0,
         nullptr},
        {"a step back below the tolerance counts as standing still",
         0.5,
         {Position(0.0, kT0), Samples({1, 2, 3}), Position(3.0, kT0 + 3 * kPeriod), Samples({4, 5, 6}),
          Position(2.8, kT0 + 6 * kPeriod)},
         {{1, 1, 1, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {3, 6}}}},
         0,
         1,
         nullptr},
        {"the same step back without tolerance reverses",
         0.0,
         {Position(0.0, kT0), Samples({1, 2, 3}), Position(3.0, kT0 + 3 * kPeriod), Samples({4, 5, 6}),
          Position(2.7, kT0 + 6 * kPeriod)},
         {{1, 1, 1, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}}, {2, 2, 0, {{2.9, 5}, {2.8, 6}}}},
         0,
         1,
         "Changing Direction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew in each round, so a text logged by an earlier script cannot satisfy the
        // check of a later one.
        platform::DebugOutputCapture capture;
        CDataContainer store(g_pLogStore);
        ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
        store.SetToggleTolerance(c.tolerance);
        for (const Event& e : c.events) {
            if (!e.samples.empty())
                store.AddDMSamples(e.samples.data(), static_cast<INT_PTR>(e.samples.size()));
            else
                EXPECT_EQ(store.AddOPCData(e.position, At(e.time)), 1);
        }
        const std::vector<Pass> got = Passes(store.GetData());
        EXPECT_TRUE(got == c.passes) << Describe(got);
        EXPECT_EQ(store.GetWaitingSamples(), c.waitingSamples);
        EXPECT_EQ(store.GetWaitingPositions(), c.waitingPositions);
        // A null text means that the script makes no demand on the log, not that nothing may be
        // logged.
        if (c.logged != nullptr) {
            EXPECT_TRUE(capture.Contains(c.logged)) << c.logged;
        }
    }
}

TEST(DataContainer, PassesFollowTheTravelDirection)
{
    // The last argument of Start decides what counts as a new number. For 0, 1, 2, 1, 2, 1, 2 a
    // clear flag numbers the five passes 1, 1, 2, 2, 3, moving on when travel turns forward again;
    // a set flag numbers them 1 to 5. In 0, 1, 0.5 the third sample settles the direction, so a
    // single falling pass results.
    const struct {
        std::vector<double> positions;
        int changeOnNewDirection;
        std::vector<Pass> passes;
    } cases[] = {
        {{0, 1, 2, 1.5}, 0, {{1, 1, 1, {{0, 0}, {1, 0}, {2, 0}}}, {2, 1, 1, {{1.5, 0}}}}},
        {{0, 1, 2, 1.5}, 1, {{1, 1, 1, {{0, 0}, {1, 0}, {2, 0}}}, {2, 2, 0, {{1.5, 0}}}}},
        // The first two samples come before any direction is known.
        {{0, 1, 0.5}, 0, {{2, 1, 1, {{0, 0}, {1, 0}, {0.5, 0}}}}},
        // Equal positions never reverse.
        {{0, 1, 1, 1, 2}, 1, {{1, 1, 1, {{0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}}}}},
        {{0, 0, 0}, 1, {{0, 0, 1, {{0, 0}, {0, 0}, {0, 0}}}}},
        // Forward and back cycles share a number and a colour when the flag is clear...
        {{0, 1, 2, 1, 2, 1, 2},
         0,
         {{1, 1, 1, {{0, 0}, {1, 0}, {2, 0}}},
          {2, 1, 1, {{1, 0}}},
          {1, 2, 0, {{2, 0}}},
          {2, 2, 0, {{1, 0}}},
          {1, 3, 1, {{2, 0}}}}},
        // ... and every pass has its own when it is set.
        {{0, 1, 2, 1, 2, 1, 2},
         1,
         {{1, 1, 1, {{0, 0}, {1, 0}, {2, 0}}},
          {2, 2, 0, {{1, 0}}},
          {1, 3, 1, {{2, 0}}},
          {2, 4, 0, {{1, 0}}},
          {1, 5, 1, {{2, 0}}}}},
    };
    for (const auto& c : cases) {
        CDataContainer store(g_pLogStore);
        ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, c.changeOnNewDirection), 1);
        // Samples go in with their positions given, so this test depends on neither interpolation
        // nor time stamps.
        for (double p : c.positions)
            store.AddSampleToData(CDSample(p, 0));
        const std::vector<Pass> got = Passes(store.GetData());
        EXPECT_TRUE(got == c.passes) << Describe(got);
    }
}

// Consecutive hand-overs overlap by one sample, which lets a caller join the new piece of a curve
// to the one it already has.
TEST(DataContainer, NewSamplesRepeatTheLastDeliveredOne)
{
    CDataContainer store(g_pLogStore);
    ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
    CDSamplesContainerArray out;
    store.GetNewSamples(out);
    EXPECT_TRUE(out.IsEmpty()) << "nothing stored yet";
    for (double p : {0.0, 1.0, 2.0})
        store.AddSampleToData(CDSample(p, static_cast<BYTE>(p)));
    store.GetNewSamples(out);
    EXPECT_TRUE(Passes(out) == std::vector<Pass>({{1, 1, 1, {{0, 0}, {1, 1}, {2, 2}}}})) << Describe(Passes(out));
    // Without new samples the output is emptied, and the last delivered one is not repeated on its
    // own.
    store.GetNewSamples(out);
    EXPECT_TRUE(out.IsEmpty()) << "second call without new samples";
    // New samples across a reversal: the last delivered sample comes first, in its own pass.
    for (double p : {3.0, 2.5, 2.0})
        store.AddSampleToData(CDSample(p, 7));
    store.GetNewSamples(out);
    // Positions sets the values to 0 because the repeated sample carries 2 and the new ones 7.
    // Pass 2 starts at its own first sample 2.5; the turning point 3 is not copied into it, unlike
    // in the range query.
    EXPECT_TRUE(Positions(out) == std::vector<Pass>({{1, 1, 1, {{2, 0}, {3, 0}}}, {2, 2, 0, {{2.5, 0}, {2, 0}}}}))
        << Describe(Passes(out));
    store.AddSampleToData(CDSample(1.0, 7));
    store.GetNewSamples(out);
    EXPECT_TRUE(Positions(out) == std::vector<Pass>({{2, 2, 0, {{2, 0}, {1, 0}}}})) << Describe(Passes(out));
}

TEST(DataContainer, CapacityResetEmptiesThePassesAndKeepsTheMeasurement)
{
    // One sample below the capacity and exactly at it: 999999 samples stay, the 1000000th brings
    // the reset.
    const struct {
        int samples;
        bool reset;
    } cases[] = {{static_cast<int>(CDataContainer::kCapacity) - 1, false},
                 {static_cast<int>(CDataContainer::kCapacity), true}};
    for (const auto& c : cases) {
        platform::DebugOutputCapture capture;
        CDataContainer store(g_pLogStore);
        ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
        // One position and one waiting sample are enough to set the cursor but not to pair
        // anything, as the second position is missing. The passes therefore hold exactly the
        // samples added in the loop, and a cursor time other than 0 is there for the reset to
        // clear.
        store.AddOPCData(5.0, At(kT0));
        const BYTE one = 1;
        store.AddDMSamples(&one, 1);
        ASSERT_NE(store.GetCursorTime(), 0u);
        for (int i = 0; i < c.samples; ++i)
            store.AddSampleToData(CDSample(i, 1));
        CDSamplesContainerArray out;
        store.GetNewSamples(out);
        EXPECT_EQ(out.IsEmpty(), c.reset) << c.samples;
        EXPECT_EQ(capture.Contains("Maximum data memory reached (1000000 samples) ==> resetting AE-Distance values"),
                  c.reset);
        EXPECT_EQ(store.GetNumberValues(), c.reset ? 0 : c.samples);
        EXPECT_EQ(store.GetCursorTime(), c.reset ? 0u : kT0);
        // The reset clears passes and cursor but does not end the measurement, so no new Start is
        // needed.
        EXPECT_EQ(store.IsStarted(), 1);
        store.GetNewSamples(out);
        EXPECT_TRUE(out.IsEmpty());
    }
}

TEST(DataContainer, RangeQueryFindsTheEndsByHalving)
{
    CDataContainer store(g_pLogStore);
    ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
    // Forward 0..5, back 4.5..2.5, and a pass of one sample (never part of a result).
    for (double p : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 4.5, 3.5, 2.5, 3.0})
        store.AddSampleToData(CDSample(p, 0));
    // Makes sure that the final 3.0 really opened a third pass; otherwise the cases could not show
    // that a single sample is left out although 3.0 lies within 1 to 3.
    ASSERT_EQ(store.GetData().GetSize(), 3);
    const struct {
        double a, b;
        std::vector<Pass> passes;
    } cases[] = {
        {1, 3, {{1, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}, {2, 2, 0, {{3.5, 0}, {2.5, 0}}}}},
        {3, 1, {{1, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}, {2, 2, 0, {{3.5, 0}, {2.5, 0}}}}},
        {-10, 0, {{1, 1, 1, {{0, 0}, {1, 0}}}}},
        // A range at the start of a pass takes the previous pass's last sample.
        {4.2, 4.8, {{2, 2, 0, {{5, 0}, {4.5, 0}, {3.5, 0}}}}},
        // A range between two samples finds nothing.
        {1.2, 1.8, {}},
        {10, 20, {}},
        {-1,
         100,
         {{1, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
          {2, 2, 0, {{5, 0}, {4.5, 0}, {3.5, 0}, {2.5, 0}}}}},
    };
    for (const auto& c : cases) {
        CDSamplesContainerArray out;
        store.Get(c.a, c.b, out);
        const std::vector<Pass> got = Passes(out);
        EXPECT_TRUE(got == c.passes) << c.a << ".." << c.b << " " << Describe(got);
    }

    // A pass that stands still is in the range only as a whole.
    CDataContainer still(g_pLogStore);
    ASSERT_EQ(still.Start(kRate1000, Harrier::eAE, 0, 1), 1);
    // Two equal positions give a pass with direction 0, which has no order to halve by: 1 to 3
    // contains 2 and returns both samples, 2.5 to 3 returns none.
    still.AddSampleToData(CDSample(2.0, 1));
    still.AddSampleToData(CDSample(2.0, 9));
    CDSamplesContainerArray out;
    still.Get(1, 3, out);
    EXPECT_TRUE(Passes(out) == std::vector<Pass>({{0, 0, 1, {{2, 1}, {2, 9}}}})) << Describe(Passes(out));
    // Reuses the filled output on purpose: the query has to empty it when nothing matches.
    still.Get(2.5, 3, out);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(DataContainer, ShrinkKeepsTheLastPassAsTheFirst)
{
    CDataContainer store(g_pLogStore);
    ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
    // Gives the passes 0, 1, 2 then 1 then 2, 3, numbered 1 to 3. After shrinking, the third is
    // left and is renumbered to 1 with colour 1.
    for (double p : {0.0, 1.0, 2.0, 1.0, 2.0, 3.0})
        store.AddSampleToData(CDSample(p, 0));
    ASSERT_EQ(store.GetData().GetSize(), 3);
    store.ShrinkToLastDirection();
    EXPECT_TRUE(Passes(store.GetData()) == std::vector<Pass>({{1, 1, 1, {{2, 0}, {3, 0}}}}))
        << Describe(Passes(store.GetData()));
    // 2.0 lies below the kept last position 3.0, so the store still recognises the reversal, and
    // numbering goes on from the new 1 to 2.
    store.AddSampleToData(CDSample(2.0, 0));
    EXPECT_EQ(store.GetData()[1].GetPassNumber(), 2);
}

TEST(DataContainer, ViolatedConditionsGiveTheSafeAnswer)
{
    platform::DebugOutputCapture capture;
    CDataContainer store(g_pLogStore);
    // With no pass stored, the call still returns an array that can be used, an empty one, and
    // logs the condition.
    EXPECT_TRUE(store.GetLastDataArray().IsEmpty());
    EXPECT_TRUE(capture.Contains("no data arrays available"));
    // Index 0 is out of range as well while there are no passes; both calls answer with direction
    // 0.
    EXPECT_EQ(store.GetArrayDirection(0), 0);
    EXPECT_EQ(store.GetArrayDirection(-1), 0);
    EXPECT_TRUE(capture.Contains("impossible"));
    store.SetToggleTolerance(0.25);
    EXPECT_TRUE(capture.Contains("SetToggleTolerance( 0.250000)"));
}

TEST(DataContainer, WaitingQueuesKeepTheNewestEntries)
{
    platform::DebugOutputCapture capture;
    CDataContainer store(g_pLogStore);
    ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
    // No NC: the samples wait, and at the bound the oldest go.
    std::vector<BYTE> block(static_cast<size_t>(CDataContainer::kCapacity) - 2, 1);
    store.AddDMSamples(block.data(), static_cast<INT_PTR>(block.size()));
    const std::vector<BYTE> newest = {2, 3, 4, 5, 6};
    // The queue holds 999998 entries, so three more exceed the bound by one and the following two
    // by two: three samples dropped in all, over two separate calls.
    store.AddDMSamples(newest.data(), 3);
    store.AddDMSamples(newest.data() + 3, 2);
    EXPECT_EQ(store.GetWaitingSamples(), CDataContainer::kCapacity);
    EXPECT_EQ(store.GetDroppedSamples(), 3);
    size_t warnings = 0;
    for (const std::string& text : capture.Texts())
        warnings += text.find("Waiting queue full (1000000 entries)") != std::string::npos ? 1u : 0u;
    EXPECT_EQ(warnings, 1u) << "logged once per measurement";

    // Positions wait while no data block comes.
    ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 0);
    store.Stop();
    ASSERT_EQ(store.Start(kRate1000, Harrier::eAE, 0, 1), 1);
    // A new Start sets the drop count back to 0. The waiting samples of the first measurement must
    // be gone too, or the positions below would be paired with them instead of piling up.
    EXPECT_EQ(store.GetDroppedSamples(), 0);
    // The bound is included, so this adds 1000001 positions, one unit and one period apart, and
    // the oldest, 0, is pushed out.
    for (INT_PTR i = 0; i <= CDataContainer::kCapacity; ++i)
        ASSERT_EQ(store.AddOPCData(static_cast<double>(i), At(kT0 + static_cast<ULONGLONG>(i) * kPeriod)), 1);
    EXPECT_EQ(store.GetWaitingPositions(), CDataContainer::kCapacity);
    EXPECT_EQ(store.GetDroppedPositions(), 1);
    // The first position that is still there (1, not 0) starts the interpolation.
    const BYTE one = 9;
    store.AddDMSamples(&one, 1);
    // The cursor starts at position 1, the sample is stored there, and one period later the cursor
    // stands at 2. Had position 0 survived, the sample would lie at 0 and the cursor at 1.
    EXPECT_EQ(store.GetCursorPosition(), 2.0);
    EXPECT_TRUE(Passes(store.GetData()) == std::vector<Pass>({{0, 0, 1, {{1, 9}}}}))
        << Describe(Passes(store.GetData()));
}

}  // namespace
