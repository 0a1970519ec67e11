// The simulated hydro balancer as the balancer pages see it: its record tables, the writes it
// takes and answers with the new record, the set switch, a request it leaves unanswered, and the
// live telegrams with their lengths, destinations and pacing. The module is driven directly; what
// it sends on its own is recorded.
#include "DevlinkTestSupport.h"
#include "SimHydroBal.h"

#include "platform/testing/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using simmodule::Bytes;
using simmodule::CSimBalStream;
using simmodule::CSimHydroBal;

namespace {

using devlinktest::kPc;

constexpr BYTE kModule = 6;

class SimHydroBalPage : public ::testing::Test {
protected:
    SimHydroBalPage()
        : module({kModule, simmodule::kHydroBalRecordsTypeCode}, [this](const Bytes& telegram) {
              sent.Add(telegram);
              return true;
          })
    {
    }
    std::optional<Bytes> Ask(const Bytes& request) { return module.Answer(request); }

    kvtest::Recorder<Bytes> sent;  // outlives the module's thread
    CSimHydroBal module;
};

struct RecordCase {
    BYTE command;
    BYTE selector;
    size_t dataBytes;  // behind the selector
    size_t probe;      // a data byte and its value
    BYTE value;
};

TEST_F(SimHydroBalPage, EveryRecordAnswersWithItsLayout)
{
    const RecordCase cases[] = {
        {0x10, 0x7F, 24, 0, 4},      // set-number maximum
        {0x10, 0x7F, 24, 13, 0x12},  // scaling 2, two planes 1
        {0x10, 0x7D, 24, 2, 100},    // internal speed minimum, low byte
        {0x10, 0x7E, 24, 17, 90},    // balancing time default
        {0x10, 0, 24, 0, 1},         // the active set is set 1
        {0x10, 3, 24, 5, 30},        // limit 1 of stored set 3
        {0x11, 0, 10, 0, 0x07},     {0x11, 1, 10, 0, 0},    {0x11, 2, 10, 2, 0x77}, {0x11, 3, 10, 6, 30},
        {0x11, 4, 6, 0, 0x06},      {0x11, 5, 6, 0, 0x80},  {0x11, 6, 6, 0, 0x02},  {0x11, 7, 6, 3, 99},
        {0x11, 8, 16, 3, 35},       {0x11, 9, 19, 16, 'O'},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.command} << "/" << int{c.selector});
        const std::optional<Bytes> answer = Ask({c.command, kPc, kModule, c.selector});
        ASSERT_TRUE(answer.has_value());
        ASSERT_EQ(answer->size(), 4 + c.dataBytes);
        EXPECT_EQ((Bytes{(*answer)[0], (*answer)[1], (*answer)[2], (*answer)[3]}),
                  (Bytes{c.command, kModule, kPc, c.selector}));
        EXPECT_EQ((*answer)[4 + c.probe], c.value);
    }
}

TEST_F(SimHydroBalPage, WritesAreTakenAndAnsweredWithTheNewRecord)
{
    Bytes set = module.Record(0x10, 2);
    set[5] = 77;
    Bytes write(4 + set.size());
    std::copy(set.begin(), set.end(), write.begin() + 4);
    write[0] = 0x10;
    write[1] = kPc;
    write[2] = kModule;
    write[3] = 2;
    std::optional<Bytes> answer = Ask(write);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)[4 + 5], 77);
    EXPECT_EQ(module.Record(0x10, 2), set);

    answer = Ask({0x11, kPc, kModule, 0, 0x0A, 0, 0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->size(), 14u);
    EXPECT_EQ(module.Record(0x11, 0)[0], 0x0A);

    answer = Ask({0x11, kPc, kModule, 4, 0x80, 61, 0, 9, 0, 0});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(module.Record(0x11, 4), (Bytes{0x80, 61, 0, 9, 0, 0}));
    // A configuration of the wrong size is no write.
    EXPECT_FALSE(Ask({0x11, kPc, kModule, 0, 1, 2, 3}).has_value());
}

TEST_F(SimHydroBalPage, TheSetSwitchMakesAStoredSetTheCurrentOne)
{
    Bytes request{0x10, kPc, kModule, 0, 3};
    request.insert(request.end(), 23, 0xFF);
    const std::optional<Bytes> answer = Ask(request);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)[3], 0);
    EXPECT_EQ((*answer)[4], 3);
    EXPECT_EQ(module.Record(0x10, 0), module.Record(0x10, 3));
}

TEST_F(SimHydroBalPage, AChosenRequestGoesUnanswered)
{
    module.SetSilentOn(0x10, 0x7D);
    EXPECT_FALSE(Ask({0x10, kPc, kModule, 0x7D}).has_value());
    EXPECT_TRUE(Ask({0x10, kPc, kModule, 0x7F}).has_value());
    module.SetSilentOn(0x10, 0x7D, false);
    EXPECT_TRUE(Ask({0x10, kPc, kModule, 0x7D}).has_value());
}

TEST_F(SimHydroBalPage, LiveAnswersCarryTheValuesAtTheirLengths)
{
    module.SetState({3, 2, 0x45, 0x10, 0x21});
    module.SetSpeed(3000);
    module.SetUnbalance(0x15, 0xFC);
    EXPECT_EQ(Ask({0x08, kPc, kModule}), (Bytes{0x08, kModule, kPc, 3, 2, 0x45, 0x10, 0x21}));
    EXPECT_EQ(Ask({0x1C, kPc, kModule}), (Bytes{0x1C, kModule, kPc, 0xB8, 0x0B}));
    EXPECT_EQ(Ask({0x1D, kPc, kModule}), (Bytes{0x1D, kModule, kPc, 0x15, 0xFC}));

    module.ForceDestination(BYTE{42});
    module.ChangeLength(CSimBalStream::kState, -1);
    EXPECT_EQ(Ask({0x08, kPc, kModule}), (Bytes{0x08, kModule, 42, 3, 2, 0x45, 0x10}));
    module.ChangeLength(CSimBalStream::kState, 1);
    EXPECT_EQ(Ask({0x08, kPc, kModule})->size(), 9u);
}

TEST_F(SimHydroBalPage, PacedVectorsLeaveAtTheirRate)
{
    module.SetVector(-3, 5);
    const auto start = std::chrono::steady_clock::now();
    module.SetLiveRate(CSimBalStream::kVector, 200, kPc);
    ASSERT_TRUE(sent.WaitUntil([](const std::vector<Bytes>& all) { return all.size() >= 5; }));
    // Never faster than the rate: the first leaves at once, the fifth four periods later at the
    // earliest (a loaded machine only makes them later).
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    module.SetLiveRate(CSimBalStream::kVector, 0);
    EXPECT_EQ(sent.Events().front(), (Bytes{0x1E, kModule, kPc, 0xFD, 0xFF, 0x05, 0x00}));
    EXPECT_GE(module.PacedSent(), 5u);
}

}  // namespace
