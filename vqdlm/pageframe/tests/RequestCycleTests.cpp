// The request cycle of the settings pages: answers move it along its links (by command and
// sub-code, any sub-code of a command, any answer), others leave it where it is; the request
// timer sends the current step's request again, and nothing once the cycle is complete.
#include "vqdlm/pageframe/RequestCycle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using PageFrame::CRequestCycle;
using Sent = std::pair<int, int>;
constexpr int kAny = CRequestCycle::kAny;
constexpr int kDone = 9;

struct Cycle {
    std::vector<Sent> sent;
    CRequestCycle cycle{1,
                        kDone,
                        {{1, kAny, 0x7F, 0x10, 0x7D, 2},
                         {2, 0x11, kAny, 0x11, 1, 3},
                         {3, kAny, kAny, CRequestCycle::kNone, 0, kDone}},
                        {{1, 0x10, 0x7F, 1}, {2, 0x10, 0x7D, 1}, {3, CRequestCycle::kNone, 0, 3}},
                        [this](int command, int subCode) { sent.emplace_back(command, subCode); }};
};

TEST(RequestCycle, AnswersFollowTheLinksOfTheCurrentStepOnly)
{
    Cycle c;
    const struct {
        int command;
        int subCode;
        bool moved;
        int step;
        std::vector<Sent> sent;
    } answers[] = {
        {0x10, 0x7D, false, 1, {}},                        // another sub-code
        {0x11, 0xFF, true, 2, {{0x10, 0x7D}}},             // bit 7 does not count, any command
        {0x10, 0x00, false, 2, {{0x10, 0x7D}}},            // another command
        {0x11, 0x05, true, 3, {{0x10, 0x7D}, {0x11, 1}}},  // any sub-code of 0x11
        {0x42, 0x42, true, kDone, {{0x10, 0x7D}, {0x11, 1}}},  // any answer; the last link sends nothing
        {0x10, 0x7F, false, kDone, {{0x10, 0x7D}, {0x11, 1}}},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(testing::Message() << std::hex << a.command << " " << a.subCode);
        EXPECT_EQ(c.cycle.Advance(a.command, a.subCode), a.moved);
        EXPECT_EQ(c.cycle.Step(), a.step);
        EXPECT_EQ(c.sent, a.sent);
    }
    EXPECT_TRUE(c.cycle.IsComplete());
}

TEST(RequestCycle, TheTimerRepeatsTheCurrentRequestUntilTheCycleIsComplete)
{
    Cycle c;
    EXPECT_TRUE(c.cycle.RepeatRequest());
    EXPECT_EQ(c.sent, (std::vector<Sent>{{0x10, 0x7F}}));
    c.cycle.SetStep(2);
    EXPECT_TRUE(c.cycle.RepeatRequest());  // sent again, and back to the first step
    EXPECT_EQ(c.cycle.Step(), 1);
    c.cycle.SetStep(3);
    EXPECT_TRUE(c.cycle.RepeatRequest());  // a step that waits without a request
    EXPECT_EQ(c.sent.size(), 2u);
    c.cycle.SetStep(kDone);
    EXPECT_FALSE(c.cycle.RepeatRequest());
    EXPECT_EQ(c.sent.size(), 2u);
}

}  // namespace
