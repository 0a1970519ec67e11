// The generators of ZRRandom.h: their sequence, the ranges of every helper, the spread of the
// normal distributions and the process-wide generator under concurrent use.
#include "vqlib/vqbas/util/ZRRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

namespace {

// Sample deviation, with n - 1 as the divisor. It takes two passes because the mean must be known
// first, and needs at least two values: a single one gives 0 / 0, which is NaN.
double StandardDeviation(const std::vector<double>& values)
{
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= static_cast<double>(values.size());
    double sum = 0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / static_cast<double>(values.size() - 1));
}

// Each call starts a new generator from the same seed, so the samples repeat from run to run and
// the checks on them cannot fail by chance. Centre 100 and spread 40 are fixed here; the limits in
// the tests below follow from them.
std::vector<double> GaussSamples(int method, int count, int clamp)
{
    CZRRandGauss gauss(12345, method);
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(gauss.GetGauss(100.0, 40.0, clamp));
    return values;
}

}  // namespace

TEST(ZRRandom, SequenceIsTheClassicStepAndRepeatsForEqualSeeds)
{
    // 2745024 divided by 65536 is 41, remainder 58048. Bits 16 to 30 are 15 bits, hence the range
    // 0 to 32767 checked in the loop.
    CZRRandomizer first(1);
    EXPECT_EQ(first.Next(), 41);  // state 1 * 214013 + 2531011 = 2745024, bits 16..30
    CZRRandomizer a(987);
    CZRRandomizer b(987);
    for (int i = 0; i < 1000; ++i) {
        const int value = a.Next();
        ASSERT_EQ(value, b.Next());
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
    // A new seed replaces the whole state: after 1000 draws the sequence starts over as for a
    // fresh generator.
    a.SetSeed(1);
    EXPECT_EQ(a.Next(), 41);
    CZRRandGauss gauss(1, 0);
    EXPECT_EQ(gauss.Next(), 41);  // the same step, a state of its own
}

TEST(ZRRandom, IntAroundStaysWithinTheSpread)
{
    CZRRandomizer random(7);
    // The spread reaches to both sides of the centre, and a negative one counts by its size, so -4
    // allows 5 - 4 to 5 + 4. The spread of 40000 is larger than the 32767 a single step can
    // return.
    const struct {
        int centre;
        int spread;
        int reach;  // largest distance from the centre
    } cases[] = {{50, 0, 0}, {50, 10, 10}, {-20, 3, 3}, {0, 40000, 40000}, {5, -4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre << " spread " << c.spread);
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.GetIntAround(c.centre, c.spread);
            ASSERT_LE(std::abs(value - c.centre), c.reach);
            seen.insert(value);
        }
        // A reach of 10 has 21 possible values, about 238 draws for each. The reach of 40000 has
        // 80001, more than 5000 draws can cover, so only its limits are checked.
        if (c.reach > 0 && c.reach <= 10) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(2 * c.reach + 1));  // every value occurs
        }
    }
}

TEST(ZRRandom, RangesHoldTheirEndsAlsoBelowZero)
{
    CZRRandomizer random(99);
    const struct {
        int low;
        int high;
    } cases[] = {{1, 6}, {-6, -1}, {-3, 3}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.low << ", " << c.high << "]");
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int value = random.GetIntInRange(c.low, c.high);
            ASSERT_GE(value, c.low);
            ASSERT_LE(value, c.high);
            seen.insert(value);
        }
        // Together with the limits above, the count proves that both ends are drawn: -3 to 3 must
        // show 7 different values.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1));
    }
    for (int i = 0; i < 5000; ++i) {
        const double value = random.GetDoubleInRange(-1.0, 1.0);
        ASSERT_GE(value, -1.0);
        ASSERT_LE(value, 1.0);
    }
}

TEST(ZRRandom, GaussSpreadFollowsTheMethodAndClampHolds)
{
    constexpr int kSamples = 40000;
    // Methods 0 and 1 use a quarter of the spread as deviation, 40 / 4 = 10. Method 2 uses a
    // sixth, about 6.67, which makes the ratio to the others 2 / 3.
    const double quarterPolar = StandardDeviation(GaussSamples(0, kSamples, 0));
    const double quarterBoxMuller = StandardDeviation(GaussSamples(1, kSamples, 0));
    const double sixth = StandardDeviation(GaussSamples(2, kSamples, 0));
    EXPECT_NEAR(quarterPolar, 10.0, 0.5);  // a quarter of the spread 40
    EXPECT_NEAR(quarterBoxMuller, 10.0, 0.5);
    EXPECT_NEAR(sixth / quarterBoxMuller, 2.0 / 3.0, 0.04);

    for (int method : {0, 1, 2}) {
        // The clamp holds values within centre plus or minus spread, 100 - 40 to 100 + 40. For
        // methods 0 and 1 that is four deviations out, so few draws would pass it even without the
        // clamp.
        for (double value : GaussSamples(method, 10000, 1)) {
            ASSERT_GE(value, 60.0);
            ASSERT_LE(value, 140.0);
        }
    }
    CZRRandGauss gauss(5, 1);
    for (int i = 0; i < 10000; ++i) {
        const int value = gauss.GetGaussIntInRange(-6, -1, 1);
        ASSERT_GE(value, -6);
        ASSERT_LE(value, -1);
    }
}

TEST(ZRRandom, SharedGeneratorGivesEachStepOnceToConcurrentCallers)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 5000;
    CZRRandomizer& shared = GetSharedRandomizer();
    EXPECT_EQ(&shared, &GetSharedRandomizer());
    // Seeds the generator that the whole process shares, so any later user of it continues from
    // this sequence.
    shared.SetSeed(4242);
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    // Each thread appends only to its own vector, and the outer vector has its full size before
    // the first thread starts. The shared generator is thus the only object the threads compete
    // for.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&drawn, &shared, t] {
            for (int i = 0; i < kDraws; ++i)
                drawn[static_cast<size_t>(t)].push_back(shared.Next());
        });
    }
    // All threads must have ended before their vectors are read.
    for (std::thread& thread : threads)
        thread.join();
    std::vector<int> all;
    for (const auto& part : drawn)
        all.insert(all.end(), part.begin(), part.end());
    // Which thread gets which step is not fixed, so the draws are compared with a single-threaded
    // run after sorting. Sorted lists keep duplicates, which a set would lose: numbers of 15 bits
    // do repeat within 20000 draws.
    CZRRandomizer reference(4242);
    std::vector<int> expected;
    for (int i = 0; i < kThreads * kDraws; ++i)
        expected.push_back(reference.Next());
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);  // no step was lost or handed out twice
}
