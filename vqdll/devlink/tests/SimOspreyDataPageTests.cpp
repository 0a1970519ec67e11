// The simulated Osprey module as the acoustic-emission data pages see it: module state and
// configuration bytes where the pages read them, the data pages' 19-byte set writes answered with
// the new current set, and the sample telegrams with their counter modulo 60000, gaps and short
// telegrams. The module is driven directly; what it sends on its own is recorded.
#include "DevlinkTestSupport.h"
#include "SimOsprey.h"

#include "platform/testing/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

using simmodule::Bytes;
using simmodule::CSimOsprey;
using simmodule::CSimSampleStream;

namespace {

using devlinktest::kPc;

constexpr BYTE kOspreyModule = 6;

class SimOspreyDataPage : public ::testing::Test {
protected:
    SimOspreyDataPage()
        : module({kOspreyModule, simmodule::kOspreyTypeCode}, [this](const Bytes& telegram) {
              sent.Add(telegram);
              return true;
          })
    {
    }

    Bytes Ask(Bytes request) { return module.Answer(request).value_or(Bytes{}); }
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

    kvtest::Recorder<Bytes> sent;  // outlives the module's thread
    CSimOsprey module;
};

TEST_F(SimOspreyDataPage, StateAndConfigurationCarryTheBytesThePagesRead)
{
    module.SetMeasurementState(2);
    module.SetAlarmBits(3);
    module.SetRateCodes(0x5A, 0x0F, 0xB0);
    // Telegram byte i is byte i + 3 of the page's receive slot.
    const Bytes state = Ask({0x08, kPc, kOspreyModule});
    ASSERT_EQ(state.size(), 8u);
    EXPECT_EQ(state[3], 2) << "slot byte 6: the measurement state";
    EXPECT_EQ(state[7], 3) << "slot byte 10: the alarm bits";
    const Bytes configuration = Ask({0x11, kPc, kOspreyModule, 0});
    ASSERT_EQ(configuration.size(), 4u + 11u) << "slot length 18";
    EXPECT_EQ((Bytes{configuration[7], configuration[8], configuration[9]}), (Bytes{0x5A, 0x0F, 0xB0}));

    ASSERT_TRUE(module.SendModuleState());
    ASSERT_TRUE(sent.WaitUntil([](const std::vector<Bytes>& all) {
        for (const Bytes& t : all) {
            if (t[0] == 0x08)
                return true;
        }
        return false;
    }));
    EXPECT_EQ(SentWith(0x08).front(), (Bytes{0x08, kOspreyModule, 0, 2, 0, 0, 0, 3}));
}

TEST_F(SimOspreyDataPage, RangeAndCurrentSetAnswersHoldTheEighteenSetBytes)
{
    for (BYTE selector : {BYTE{125}, BYTE{127}, BYTE{0}}) {
        SCOPED_TRACE(int{selector});
        const Bytes answer = Ask({0x10, kPc, kOspreyModule, selector});
        ASSERT_GE(answer.size(), 4u + 18u) << "slot length 25 at least";
        EXPECT_EQ(answer[3], selector);
    }
    EXPECT_EQ(Ask({0x10, kPc, kOspreyModule, 0})[4], 1) << "set 1 is active";
}

TEST_F(SimOspreyDataPage, NineteenByteWritesChangeTheSetAndAnswerWithTheNewCurrentSet)
{
    // 19 data bytes: `head`, then `fill`.
    auto data = [](Bytes head, BYTE fill) {
        head.resize(19, fill);
        return head;
    };
    struct Case {
        const char* what;
        Bytes data;          // the 19 data bytes
        BYTE activeSet;      // afterwards
        BYTE measuringTime;  // record byte 2 of the active set afterwards
        BYTE storedSet;      // a set whose record byte 2 is checked too (0: none)
        BYTE storedTime;
    };
    const Bytes change = data({0, 1, 0x21, 30}, 0xFF);
    const Bytes store = data({3, 0, 0x21, 44}, 0);
    const Bytes unknown = data({0, 9}, 0xFF);
    const Bytes toSet2 = data({0, 2}, 0xFF);
    const Case cases[] = {
        {"a value of the active set", change, 1, 30, 0, 0},
        {"an unknown set keeps the active one", unknown, 1, 30, 0, 0},
        {"store as set 3", store, 1, 30, 3, 44},
        {"switch to set 2", toSet2, 2, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes request(3 + c.data.size());
        request[0] = 0x10;
        request[1] = kPc;
        request[2] = kOspreyModule;
        std::copy(c.data.begin(), c.data.end(), request.begin() + 3);
        const Bytes answer = Ask(request);
        ASSERT_GE(answer.size(), 4u + 18u);
        EXPECT_EQ((Bytes{answer[0], answer[1], answer[2], answer[3]}), (Bytes{0x10, kOspreyModule, kPc, 0}));
        EXPECT_EQ(answer[4], c.activeSet);
        EXPECT_EQ(answer[6], c.measuringTime);
        EXPECT_EQ(module.State().activeSetNumber, c.activeSet);
        if (c.storedSet != 0) {
            EXPECT_EQ(module.State().sets.at(c.storedSet)[2], c.storedTime);
        }
    }
    EXPECT_EQ(module.State().sets.at(1)[1], 0x21) << "flag byte written";
}

TEST_F(SimOspreyDataPage, SampleTelegramsCountModuloSixtyThousandWithGapsAndShortOnes)
{
    module.SetSampleLevel(0, 120);
    module.SetSampleCounter(0, 59998);
    ASSERT_TRUE(module.SendSamples(0, Bytes(4, 120)));
    ASSERT_TRUE(module.SendSamples(0, Bytes(10, 120)));
    module.SkipCounterValues(5);
    ASSERT_TRUE(module.SendSamples(0, Bytes(1, 7)));
    module.SendShortTelegrams(1, 1);
    ASSERT_TRUE(module.SendSamples(0, Bytes(3, 7)));
    ASSERT_TRUE(sent.WaitUntil([](const std::vector<Bytes>& all) {
        size_t samples = 0;
        for (const Bytes& t : all)
            samples += t[0] == 0x1C ? 1 : 0;
        return samples >= 4;
    }));
    const std::vector<Bytes> telegrams = SentWith(0x1C);
    ASSERT_EQ(telegrams.size(), 4u);
    EXPECT_EQ(Bytes(telegrams[0].begin(), telegrams[0].begin() + 5), (Bytes{0x1C, kOspreyModule, 0, 0x5E, 0xEA}))
        << "59998 little-endian";
    EXPECT_EQ(telegrams[0].size(), 5u + 4u);
    EXPECT_EQ((Bytes{telegrams[1][3], telegrams[1][4]}), (Bytes{2, 0})) << "wrapped past 59999";
    EXPECT_EQ((Bytes{telegrams[2][3], telegrams[2][4]}), (Bytes{2 + 10 + 5, 0})) << "five values skipped";
    EXPECT_EQ(telegrams[3], (Bytes{0x1C, kOspreyModule, 0, 18})) << "one data byte only";

    // The stream: every channel at the chosen rate, each telegram continuing its counter.
    sent.Clear();
    module.SetDataRate(200, 8);
    ASSERT_TRUE(sent.WaitUntil([](const std::vector<Bytes>& all) { return all.size() >= 9; }));
    module.SetDataRate(0, 0);
    const std::vector<Bytes> crash = SentWith(0x1D);
    ASSERT_GE(crash.size(), 2u);
    EXPECT_EQ(crash[1][3] - crash[0][3], 8);
    EXPECT_EQ(crash[0].size(), 5u + 8u);
    EXPECT_EQ(SentWith(0x1F).size(), 0u) << "no diagnosis blocks";
    EXPECT_EQ(crash[0][5], crash[0][3]) << "a ramp from the counter";
}

}  // namespace
