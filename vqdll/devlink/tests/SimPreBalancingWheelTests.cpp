// The simulated pre-balancer's wheel through a pre-balancing, on its own with the test's clock: the
// spindle's runs down and up, the step of the table each run after a stop takes, what the planes
// measure on the way; and the page's requests to the NC as the demonstration's NC program reads
// them.
#include "SimCycleTables.h"
#include "SimPreBalancingWheel.h"
#include "SimSpindleByNc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace SimPreBalancingWheelTests {

using namespace simmodule;
using namespace std::chrono_literals;

namespace {

// The two last numbers are times in milliseconds: a run down to standstill takes 1000 and a run up
// to the step's speed 500. The checks below sample the ramps against these, so changing either one
// moves every expected speed.
const SimPreBalancingRun kRun = {
    {
        {"neutral", 2000, {100, 50}, {0, 90}},
        {"test 1", 2000, {200, 60}, {90, 180}},
        {"corrected", 2000, {2, 1}, {0, 90}},
    },
    1000,
    500,
};

// Length of the plane's x/y vector, so the checks compare amounts without depending on the angle.
double Magnitude(const CSimPreBalancingWheel::Measured& measured, size_t plane)
{
    return std::hypot(measured.x[plane], measured.y[plane]);
}

TEST(SimPreBalancingWheel, EachRunAfterAStopTakesTheNextStepAndTheLastStays)
{
    CSimPreBalancingWheel wheel(kRun);
    const SimClock::time_point t0 = SimClock::now();
    EXPECT_FALSE(wheel.Active());
    wheel.Start(t0);
    EXPECT_FALSE(wheel.Active()) << "a start before the first stop changes nothing";

    // No run of the table has turned yet, so the speed passed in is where the ramp begins: 2400
    // falls to 1200 after 500 of the 1000 ms.
    wheel.Stop(t0, 2400);
    EXPECT_TRUE(wheel.Active());
    EXPECT_DOUBLE_EQ(wheel.At(t0).speed, 2400) << "from the speed the cycle turned at";
    EXPECT_DOUBLE_EQ(wheel.At(t0 + 500ms).speed, 1200);
    EXPECT_DOUBLE_EQ(wheel.At(t0 + 1000ms).speed, 0);
    EXPECT_DOUBLE_EQ(wheel.At(t0 + 5s).speed, 0);
    EXPECT_DOUBLE_EQ(Magnitude(wheel.At(t0 + 5s), 0), 0) << "nothing measured at standstill";

    struct Case {
        size_t step;
        double plane1;
        double plane2;
    };
    // The table has three steps, so the fourth start repeats step 2 instead of running past the
    // end.
    const Case cases[] = {{0, 100, 50}, {1, 200, 60}, {2, 2, 1}, {2, 2, 1}};
    SimClock::time_point t = t0 + 5s;
    for (const Case& c : cases) {
        wheel.Start(t);
        EXPECT_EQ(wheel.Step(), c.step);
        EXPECT_DOUBLE_EQ(wheel.At(t + 250ms).speed, 1000) << "half way up";
        // At 1000 of 2000 the factor is (1/2)² = 1/4, so a plane of 100 measures 25.
        EXPECT_NEAR(Magnitude(wheel.At(t + 250ms), 0), c.plane1 / 4, 1e-9) << "with the square of the speed";
        const CSimPreBalancingWheel::Measured up = wheel.At(t + 600ms);
        EXPECT_DOUBLE_EQ(up.speed, 2000);
        EXPECT_NEAR(Magnitude(up, 0), c.plane1, 1e-9);
        EXPECT_NEAR(Magnitude(up, 1), c.plane2, 1e-9);
        wheel.Start(t + 700ms);
        EXPECT_EQ(wheel.Step(), c.step) << "a second start without a stop takes no step";
        // The 0 passed here must not count: the wheel is turning at the step's 2000, and half the
        // run down leaves 1000.
        wheel.Stop(t + 1s, 0);
        EXPECT_DOUBLE_EQ(wheel.At(t + 1500ms).speed, 1000) << "down from its own speed";
        // The stop came at 1 s and the run down ends at 2 s, so the next start at 3 s finds the
        // wheel at standstill.
        t += 3s;
    }
    // Without this the next start would stay on step 2, the last one; ending is what takes the
    // table back to its beginning.
    wheel.End();
    EXPECT_FALSE(wheel.Active());
    wheel.Stop(t, 2400);
    wheel.Start(t + 2s);
    EXPECT_EQ(wheel.Step(), 0u) << "a new pre-balancing from the first step";
}

TEST(SimPreBalancingWheel, TheDemonstrationsTableLeavesLessThanATenthOfTheUnbalance)
{
    const SimPreBalancingRun& run = PreBalancingRun();
    ASSERT_EQ(run.steps.size(), 4u) << "neutral, two test weights, the correction";
    for (size_t plane = 0; plane < 2; ++plane) {
        EXPECT_LT(run.steps.back().unbalance[plane] * 10, run.steps.front().unbalance[plane]);
        for (size_t test = 1; test < 3; ++test)
            EXPECT_NE(run.steps[test].unbalance[plane], run.steps[0].unbalance[plane])
                << "each test weight moves both planes";
    }
}

TEST(SimSpindleByNc, ReadsStepAndActionOfThePagesText)
{
    struct Case {
        const char* text;
        std::optional<int> step;
        int action;
    };
    // A request needs the opening brace and two numeric fields at least; further fields are
    // optional. Since -1 is a valid step, unreadable text has to give no value rather than a
    // negative step.
    const Case cases[] = {
        {"{3|3|0|-1|180|-1|-1|-1|0|-1|180|-1|-1|-1}", 3, 3},
        {"{1|0|0|0|0|0|0|0|0|0|0|0|0|0}", 1, 0},
        {"{7|5}", 7, 5},
        {"{-1|2|0}", -1, 2},
        {"", std::nullopt, 0},
        {"{3}", std::nullopt, 0},
        {"{3|x|1}", std::nullopt, 0},
        {"3|3|0", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CSimSpindleByNc::Request> request = CSimSpindleByNc::Parse(c.text);
        // Asserted, not expected, because the step of the case is dereferenced below. For
        // unreadable texts the action in the table is only a filler and is not compared.
        ASSERT_EQ(request.has_value(), c.step.has_value());
        if (request) {
            EXPECT_EQ(request->step, *c.step);
            EXPECT_EQ(request->action, c.action);
        }
    }
}

}  // namespace

}  // namespace SimPreBalancingWheelTests
