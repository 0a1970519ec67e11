// The simulated Osprey module's 0x1F group telegrams: band levels from the per-band tables while
// the last 12-byte data transmission request asked for set-up mode ('1'), envelope samples from
// their table otherwise; the counter of groups modulo 60000; the stream at the fourth channel's
// rate code while the module plays its cycle. The module is driven directly; what it sends on its
// own is recorded.
#include "DevlinkTestSupport.h"
#include "SimCycleTables.h"
#include "SimOsprey.h"

#include "platform/testing/Recorder.h"

#include <gtest/gtest.h>

using simmodule::Bytes;
using simmodule::CSimOsprey;

namespace {

using devlinktest::kPc;

constexpr BYTE kGroupModule = 6;

// The data transmission request of the module class: 12 data bytes, the mode last.
Bytes TransmissionRequest(BYTE fourthRate, BYTE mode)
{
    return {0x11, kPc, kGroupModule, 0, 0, 0, 0xB0, 0xB0, 0xB0, 0, fourthRate, 0, 0, 0, mode};
}

class SimOspreyGroups : public ::testing::Test {
protected:
    explicit SimOspreyGroups(std::shared_ptr<const simmodule::SimCycle> cycle = nullptr)
        : module({kGroupModule, simmodule::kOspreyTypeCode, std::move(cycle)}, [this](const Bytes& telegram) {
              sent.Add(telegram);
              return true;
          })
    {
    }

    // The group telegrams the module sent on its own, once `count` are there.
    std::vector<Bytes> AwaitGroups(size_t count)
    {
        EXPECT_TRUE(sent.WaitUntil([&](const std::vector<Bytes>& all) {
            size_t n = 0;
            for (const Bytes& t : all)
                n += t[0] == 0x1F ? 1 : 0;
            return n >= count;
        }));
        std::vector<Bytes> found;
        for (const Bytes& t : sent.Events()) {
            if (t[0] == 0x1F)
                found.push_back(t);
        }
        return found;
    }

    kvtest::Recorder<Bytes> sent;  // outlives the module's thread
    CSimOsprey module;
};

struct FormCase {
    const char* name;
    std::vector<Bytes> requests;  // data transmission requests before the telegram
    Bytes groups;                 // the two groups of the telegram
};

class SimOspreyGroupForms : public SimOspreyGroups, public ::testing::WithParamInterface<FormCase> {};

TEST_P(SimOspreyGroupForms, TablesByMode)
{
    module.SetBandLevels(0, {10, 11});
    module.SetBandLevels(1, {20});
    module.SetBandLevels(2, {30, 31, 32});
    module.SetBandLevels(3, {40});
    module.SetEnvelopeSamples({{100, 80, 140, 0x20}, {90, 0, 0, 0x00}});
    for (const Bytes& request : GetParam().requests)
        ASSERT_TRUE(module.Answer(request).has_value());
    ASSERT_TRUE(module.SendGroups(59999, 2));
    const std::vector<Bytes> telegrams = AwaitGroups(1);
    ASSERT_EQ(telegrams.size(), 1u);
    Bytes expected{0x1F, kGroupModule, 0, 0x5F, 0xEA};  // counter 59999 little-endian
    expected.insert(expected.end(), GetParam().groups.begin(), GetParam().groups.end());
    EXPECT_EQ(telegrams[0], expected);
}

const FormCase kFormCases[] = {
    {"EnvelopeWithoutARequest", {}, {100, 80, 140, 0x20, 90, 0, 0, 0x00}},
    {"BandsInSetUpMode", {TransmissionRequest(0xA0, '1')}, {10, 20, 30, 40, 11, 20, 31, 40}},
    {"EnvelopeAgainInNormalMode",
     {TransmissionRequest(0xA0, '1'), TransmissionRequest(0xA0, '3')},
     {100, 80, 140, 0x20, 90, 0, 0, 0x00}},
    // A configuration query (no data) is no transmission request: the mode stays.
    {"QueryKeepsSetUpMode",
     {TransmissionRequest(0xA0, '1'), {0x11, kPc, kGroupModule, 0}},
     {10, 20, 30, 40, 11, 20, 31, 40}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SimOspreyGroupForms, ::testing::ValuesIn(kFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimOspreyGroups, CounterRunsModulo60000)
{
    module.SetGroupCounter(59990);
    module.SetGroupRate(100, 20);
    const std::vector<Bytes> telegrams = AwaitGroups(2);
    module.SetGroupRate(0, 0);
    ASSERT_GE(telegrams.size(), 2u);
    EXPECT_EQ(telegrams[0][3] | (telegrams[0][4] << 8), 59990);
    EXPECT_EQ(telegrams[0].size(), 5u + 20 * 4);
    EXPECT_EQ(telegrams[1][3] | (telegrams[1][4] << 8), 10);
}

TEST_F(SimOspreyGroups, FourthRateCodeIsInTheConfiguration)
{
    module.SetFourthRateCode(0x90);
    const Bytes configuration = module.Answer({0x11, kPc, kGroupModule, 0}).value_or(Bytes{});
    ASSERT_EQ(configuration.size(), 4u + 11u);
    EXPECT_EQ(configuration[10], 0x90) << "slot byte 13";
}

class SimOspreyGroupCycle : public SimOspreyGroups {
protected:
    SimOspreyGroupCycle() : SimOspreyGroups(simmodule::GrindingCycle(simmodule::kOspreyTypeCode)) {}
};

TEST_F(SimOspreyGroupCycle, PlayingTheCycleStreamsAtTheFourthRate)
{
    ASSERT_TRUE(module.Answer(TransmissionRequest(0xA0, '1')).has_value());  // 500 groups a second
    const std::vector<Bytes> telegrams = AwaitGroups(3);
    for (const Bytes& t : telegrams)
        EXPECT_EQ(t.size(), 5u + 10 * 4) << "50 telegrams of 10 groups a second";
    EXPECT_EQ((telegrams[1][3] | (telegrams[1][4] << 8)) - (telegrams[0][3] | (telegrams[0][4] << 8)), 10);
}

}  // namespace
