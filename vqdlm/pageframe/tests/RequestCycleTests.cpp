// The request cycle of the settings pages: answers move it along its links (by command and
// sub-code, any sub-code of a command, any answer, a least length), others leave it where it is;
// the request timer sends the current step's request again, and nothing once the cycle is
// complete; requests with a second byte carry a fixed number or the page's.
#include "vqdlm/pageframe/RequestCycle.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace {

using PageFrame::CRequestCycle;
using Sent = std::pair<int, int>;
constexpr int kAny = CRequestCycle::kAny;
constexpr int kDone = 9;

struct Cycle {
    std::vector<Sent> sent;
    CRequestCycle cycle{
        1,
        kDone,
        {{1, kAny, 0x7F, 0x10, 0x7D, 2}, {2, 0x11, kAny, 0x11, 1, 3}, {3, kAny, kAny, CRequestCycle::kNone, 0, kDone}},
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
        {0x10, 0x7D, false, 1, {}},                            // another sub-code
        {0x11, 0xFF, true, 2, {{0x10, 0x7D}}},                 // bit 7 does not count, any command
        {0x10, 0x00, false, 2, {{0x10, 0x7D}}},                // another command
        {0x11, 0x05, true, 3, {{0x10, 0x7D}, {0x11, 1}}},      // any sub-code of 0x11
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

using Request = std::tuple<int, int, int>;  // command, sub-code, second byte or kNoArgument

// A cycle of records with least lengths, one link with the page's number and one with a fixed one.
struct ArgumentCycle {
    std::vector<Request> sent;
    CRequestCycle cycle{
        0,
        kDone,
        {{0, kAny, 8, 0x11, 9, 1, 51},
         {1, kAny, 9, 0x13, 1, 2, 28, CRequestCycle::kPageArgument},
         {2, kAny, 1, 0x15, 0, kDone, 28, 7}},
        {{0, 0x11, 8, 0}, {1, 0x11, 9, 1}, {2, 0x13, 1, 2, 0}},
        [this](int command, int subCode, int argument) { sent.emplace_back(command, subCode, argument); }};
};

TEST(RequestCycle, ShortAnswersDoNotMoveTheCycle)
{
    ArgumentCycle c;
    const struct {
        int subCode;
        int length;
        int step;
    } answers[] = {{8, 50, 0}, {8, 51, 1}, {9, 27, 1}, {9, 52, 2}, {1, 27, 2}, {1, 28, kDone}};
    for (const auto& a : answers) {
        SCOPED_TRACE(testing::Message() << a.subCode << " " << a.length);
        c.cycle.Advance(0x11, a.subCode, a.length);
        EXPECT_EQ(c.cycle.Step(), a.step);
    }
    const std::vector<Request> expected = {
        {0x11, 9, CRequestCycle::kNoArgument}, {0x13, 1, CRequestCycle::kPageArgument}, {0x15, 0, 7}};
    EXPECT_EQ(c.sent, expected);
}

TEST(RequestCycle, TheFirstRequestIsTheCurrentStepsRepeatWithoutMovingOn)
{
    ArgumentCycle c;
    c.cycle.SendCurrent();
    c.cycle.SetStep(2);
    c.cycle.SendCurrent();
    c.cycle.SetStep(kDone);
    c.cycle.SendCurrent();  // no repeat in the last step: nothing
    const std::vector<Request> expected = {{0x11, 8, CRequestCycle::kNoArgument}, {0x13, 1, 0}};
    EXPECT_EQ(c.sent, expected);
    EXPECT_EQ(c.cycle.Step(), kDone);
}

TEST(RequestCycle, AnAnswerWithoutALengthMeetsEveryLeastLength)
{
    ArgumentCycle c;
    EXPECT_TRUE(c.cycle.Advance(0x42, 8));
    EXPECT_EQ(c.cycle.Step(), 1);
}

TEST(RequestCycle, APageRequestGoesToThePageWhichMayMoveTheCycleOn)
{
    std::vector<Request> sent;
    CRequestCycle* self = nullptr;
    CRequestCycle cycle{
        1,
        kDone,
        {},
        {{1, CRequestCycle::kPageRequest, 1, 1}, {2, CRequestCycle::kPageRequest, 2, 2}, {3, 0x10, 5, 3}},
        [&](int command, int subCode, int argument) {
            sent.emplace_back(command, subCode, argument);
            if (command == CRequestCycle::kPageRequest && subCode == 2)
                self->SetStep(3);  // the page skips a step it has nothing to ask for
        }};
    self = &cycle;
    EXPECT_TRUE(cycle.RepeatRequest());
    EXPECT_EQ(cycle.Step(), 1);
    cycle.SetStep(2);
    EXPECT_TRUE(cycle.RepeatRequest());
    EXPECT_EQ(cycle.Step(), 3) << "the page's move stands after its request";
    EXPECT_TRUE(cycle.RepeatRequest());
    const std::vector<Request> expected = {{CRequestCycle::kPageRequest, 1, CRequestCycle::kNoArgument},
                                           {CRequestCycle::kPageRequest, 2, CRequestCycle::kNoArgument},
                                           {0x10, 5, CRequestCycle::kNoArgument}};
    EXPECT_EQ(sent, expected);
}

}  // namespace
