// The grinding cycle of the simulated modules: the table player on its own, then the measurement
// streams of a balancer, an acoustic-emission module and a gauging module as the library gets them
// over loopback TCP, each playing a short table of the test's own: the values of one plateau of
// the table arrive, then those of the next. A balancing run takes the unbalance down and ends by
// itself.
#include "ChannelTestFixture.h"

#include "SimCycle.h"
#include "SimCycleTables.h"
#include "SimEmissionCycle.h"

#include <algorithm>
#include <set>

namespace SimCycleTests {

using namespace devlinktest;
using namespace simmodule;

namespace {

using namespace std::chrono_literals;

constexpr BYTE kCycleBalancer = 5;
constexpr BYTE kCycleEmission = 7;
constexpr BYTE kCycleGauge = 9;
constexpr BYTE kCyclePalomir = 9;
constexpr BYTE kCycleWren = 11;

std::shared_ptr<const SimCycle> TestCycle(std::vector<SimCyclePhase> phases, std::vector<SimCyclePhase> run = {})
{
    return std::make_shared<const SimCycle>(SimCycle{std::move(phases), std::move(run)});
}

// The telegrams from `module` with `command`, in the order they came.
std::vector<Bytes> CycleTelegramsOf(const std::vector<Received>& messages, BYTE module, BYTE command)
{
    std::vector<Bytes> telegrams;
    for (const Received& received : messages) {
        if (received.slot < 0 || received.message == WM_MODULERAWDATA)
            continue;
        const Bytes telegram = received.Telegram();
        if (telegram.size() > 3 && telegram[0] == command && telegram[1] == module)
            telegrams.push_back(telegram);
    }
    return telegrams;
}

int CycleWord(const Bytes& telegram, size_t offset)
{
    return telegram[offset] | telegram[offset + 1] << 8;
}

int CycleSigned(const Bytes& telegram, size_t offset)
{
    return static_cast<int16_t>(CycleWord(telegram, offset));
}

// True when `values`, the values of the telegrams in the order they came, holds `first` and later
// `then`.
bool CycleFirstThen(const std::vector<long long>& values, long long first, long long then)
{
    const auto seen = std::find(values.begin(), values.end(), first);
    return seen != values.end() && std::find(seen, values.end(), then) != values.end();
}

}  // namespace

class SimCycleStream : public ChannelTest {
protected:
    SimCycleStream()
    {
        // The modules send a keep-alive every second: the link is watched with room to spare, so
        // that nothing the tests wait for is lost to a reconnection.
        SocketCommTiming timing = FastTiming();
        timing.keepAliveMs = 3000;
        app->SetSocketTiming(timing);
    }

    // A module playing `cycle` on loopback TCP, the library connected to it.
    void Start(BYTE address, BYTE typeCode, std::shared_ptr<const SimCycle> cycle)
    {
        sim = TcpModule({ModuleConfig{address, typeCode, std::move(cycle)}});
        window = Receiver(kEverything, address);
        ConnectTcp(0, *sim, *window);
    }

    // Waits until the values that `value` takes from the telegrams of `command` hold `first` and
    // later `then`.
    bool WaitFirstThen(BYTE module, BYTE command, const std::function<long long(const Bytes&)>& value, long long first,
                       long long then)
    {
        return WaitForMessages(*window, [&](const std::vector<Received>& messages) {
            std::vector<long long> values;
            for (const Bytes& telegram : CycleTelegramsOf(messages, module, command))
                values.push_back(value(telegram));
            return CycleFirstThen(values, first, then);
        });
    }

    // The balancer's three channels at 20 telegrams a second: its rate configuration as the
    // control writes it (sub-code 0, two configuration bytes, three rate indices, five zeros).
    void FastBalancerRates()
    {
        const BYTE record[] = {0, 0x34, 0x12, 6, 6, 6, 0, 0, 0, 0, 0};
        app->SendData(17, kCycleBalancer, record, sizeof record);
    }

    std::unique_ptr<CSimModule> sim;
    std::unique_ptr<ReceiverWindow> window;
};

TEST(SimCyclePlayer, MovesInStraightLinesFromPhaseToPhase)
{
    const std::vector<SimCyclePhase> phases = {
        {"a", 1000, {10, 0, 0}}, {"b", 1000, {20, 100, 0}}, {"c", 0, {5, 5, 5}},  // a step
    };
    const SimClock::time_point start = SimClock::now();
    const CSimCyclePlayer loop(phases, true, start);
    const CSimCyclePlayer once(phases, false, start);
    const struct {
        const char* name;
        const CSimCyclePlayer& player;
        long long atMs;
        size_t phase;
        bool over;
        SimCycleValues values;
    } cases[] = {
        {"a loop starts from its last phase", loop, 0, 0, false, {5, 5, 5}},
        {"half way through a", loop, 500, 0, false, {7.5, 2.5, 2.5}},
        {"b starts where a ended", loop, 1000, 1, false, {10, 0, 0}},
        {"half way through b", loop, 1500, 1, false, {15, 50, 0}},
        {"the loop comes round", loop, 2500, 0, false, {7.5, 2.5, 2.5}},
        {"before the start", loop, -300, 0, false, {5, 5, 5}},
        {"played once, a holds", once, 500, 0, false, {10, 0, 0}},
        {"played once, b moves", once, 1500, 1, false, {15, 50, 0}},
        {"played once, it ends on the step", once, 2000, 2, true, {5, 5, 5}},
        {"and stays there", once, 9000, 2, true, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        const CSimCyclePlayer::Point point = c.player.At(start + std::chrono::milliseconds(c.atMs));
        EXPECT_EQ(point.phase, c.phase) << c.name;
        EXPECT_EQ(point.over, c.over) << c.name;
        for (size_t column = 0; column < kSimCycleColumns; ++column)
            EXPECT_DOUBLE_EQ(point.values[column], c.values[column]) << c.name << ", column " << column;
    }
    EXPECT_EQ(once.End(), start + 2000ms);
    EXPECT_EQ(loop.End(), SimClock::time_point::max());
    const CSimCyclePlayer empty({}, true, start);
    EXPECT_TRUE(empty.At(start).over);
    EXPECT_EQ(empty.At(start).values, (SimCycleValues{0, 0, 0}));
}

TEST(SimCycleTables, TheDemonstrationPlaysEveryFamilyOfItsModules)
{
    for (const BYTE type : {BYTE{1}, BYTE{3}, BYTE{8}, BYTE{9}, BYTE{11}, BYTE{17}, BYTE{100}})
        EXPECT_NE(GrindingCycle(type), nullptr) << int{type};
    for (const BYTE type : {BYTE{2}, BYTE{12}, BYTE{18}})
        EXPECT_NE(GrindingCycle(type), nullptr) << int{type};
    EXPECT_FALSE(GrindingCycle(1)->balancingRun.empty());
    EXPECT_EQ(GrindingCycle(24), nullptr);
    // AE levels in % travel in raw counts of 0.5 %.
    EXPECT_EQ(CSimEmissionCycle::Sample(3), 6);
    EXPECT_EQ(CSimEmissionCycle::Sample(55), 110);
    EXPECT_EQ(CSimEmissionCycle::Sample(200), 255);
    EXPECT_EQ(CSimEmissionCycle::Sample(-1), 0);
}

TEST_F(SimCycleStream, BalancerSpeedAndVibrationFollowTheTable)
{
    Start(kCycleBalancer, 1,
          TestCycle({{"low", 400, {1200, 300, 0}},
                     {"rise", 300, {2400, 300, 60}},
                     {"high", 400, {2400, 300, 60}},
                     {"fall", 300, {1200, 300, 0}}}));
    FastBalancerRates();
    const auto speed = [](const Bytes& t) { return CycleWord(t, 3); };
    const auto amplitude = [](const Bytes& t) { return (t[4] & 3) * 256 + t[3]; };
    EXPECT_TRUE(WaitFirstThen(kCycleBalancer, 0x1C, speed, 1200, 2400));
    EXPECT_TRUE(WaitFirstThen(kCycleBalancer, 0x1D, amplitude, 300, 360));
    EXPECT_TRUE(WaitFirstThen(kCycleBalancer, 0x1D, amplitude, 360, 300));  // and round again
    for (const Bytes& t : CycleTelegramsOf(window->Messages(), kCycleBalancer, 0x1C)) {
        EXPECT_EQ(t.size(), 5u);
        EXPECT_EQ(t[2], 0) << "measured values go to every receiver";
        EXPECT_GE(speed(t), 1200);
        EXPECT_LE(speed(t), 2400);
    }
    // A request is answered with the value of its time.
    app->SendData(29, kCycleBalancer, nullptr, 0);
    EXPECT_TRUE(WaitForMessages(*window, [](const std::vector<Received>& m) {
        for (const Bytes& t : CycleTelegramsOf(m, kCycleBalancer, 29)) {
            if (t.size() == 5 && t[2] == kPc)
                return true;
        }
        return false;
    }));
}

TEST_F(SimCycleStream, ABalancingRunTakesTheUnbalanceDownAndEndsByItself)
{
    // A steady wheel; a run that measures, then leaves 10 % of the unbalance.
    Start(kCycleBalancer, 3,
          TestCycle({{"steady", 1000, {3000, 400, 0}}}, {{"measure", 200, {1, 0, 0}}, {"correct", 400, {0.1, 0, 0}}}));
    FastBalancerRates();
    const auto amplitude = [](const Bytes& t) { return (t[4] & 3) * 256 + t[3]; };
    const auto vector = [](const Bytes& t) { return CycleSigned(t, 3) * 100000LL + CycleSigned(t, 5); };
    const auto told = [&](const Bytes& state) {
        return WaitForMessages(*window, [&](const auto& m) { return CountTelegram(m, state) == 1; });
    };
    ASSERT_TRUE(WaitFirstThen(kCycleBalancer, 0x1D, amplitude, 400, 400));
    app->SendData(8, kCycleBalancer, nullptr, 0);
    ASSERT_TRUE(told({8, kCycleBalancer, kPc, 1, 0, 0, 0, 0})) << "idle, no flags, no symbols";

    const BYTE start[] = {2, 0};
    app->SendData(8, kCycleBalancer, start, sizeof start);
    EXPECT_TRUE(told({8, kCycleBalancer, kPc, 2, 0, 0, 0, 0})) << "the command is answered with the balancing state";
    EXPECT_TRUE(told({8, kCycleBalancer, 0, 1, 0, 0, 0, 0})) << "the run's end is told to every receiver";
    // 10 % of 400 µm/s is left, at 35°: (328, 229) before, (33, 23) after.
    EXPECT_TRUE(WaitFirstThen(kCycleBalancer, 0x1D, amplitude, 400, 40));
    EXPECT_TRUE(WaitFirstThen(kCycleBalancer, 0x1E, vector, 328 * 100000LL + 229, 33 * 100000LL + 23));
}

TEST_F(SimCycleStream, AcousticEmissionRisesAtContact)
{
    // Type 8 is served by the answer rules alone; with a cycle it plays the Osprey module, whose
    // configuration samples every channel 1000 times a second.
    Start(kCycleEmission, 8,
          TestCycle({{"air", 400, {5, 1, 20}},
                     {"contact", 300, {60, 5, 40}},
                     {"grinding", 400, {60, 5, 40}},
                     {"retract", 300, {5, 1, 20}}}));
    // A telegram whose samples all show one level: that level, else -1.
    const auto level = [](const Bytes& t) -> long long {
        if (t.size() <= 5 || std::adjacent_find(t.begin() + 5, t.end(), std::not_equal_to<>()) != t.end())
            return -1;
        return t[5];
    };
    EXPECT_TRUE(WaitFirstThen(kCycleEmission, 0x1C, level, 10, 120));
    EXPECT_TRUE(WaitFirstThen(kCycleEmission, 0x1D, level, 2, 10));
    const std::vector<Bytes> ae = CycleTelegramsOf(window->Messages(), kCycleEmission, 0x1C);
    ASSERT_GE(ae.size(), 2u);
    for (size_t i = 1; i < ae.size(); ++i) {
        EXPECT_EQ(ae[i].size(), 5u + 100) << "a tenth of a second of samples";
        EXPECT_EQ(CycleWord(ae[i], 3), (CycleWord(ae[i - 1], 3) + 100) % 60000) << "the counter runs on";
    }
}

TEST_F(SimCycleStream, GaugeDiameterApproachesSize)
{
    Start(kCycleGauge, 100,
          TestCycle({{"load", 300, {40.4, 0, 0}},
                     {"approach", 300, {40.4, 0, 0}},
                     {"grind", 400, {40.0, 0, 0}},
                     {"at size", 300, {40.0, 0, 0}}}));
    const BYTE lines[] = {0x03, 0x00};  // lines 0 and 1
    app->SendData(28, kCycleGauge, lines, sizeof lines);
    // Counts of 0.025 µm: 40.4 mm and 40.0 mm.
    const auto line1 = [](const Bytes& t) -> long long {
        return t.size() == 13 ? static_cast<int32_t>(t[9] | t[10] << 8 | t[11] << 16 | t[12] << 24) : -1;
    };
    EXPECT_TRUE(WaitFirstThen(kCycleGauge, 28, line1, 1616000, 1600000));
    EXPECT_TRUE(WaitFirstThen(kCycleGauge, 28, line1, 1600000, 1616000));
}

TEST_F(SimCycleStream, PalomirSampleBlocksFollowTheLevelAtTheRatesOfItsConfiguration)
{
    Start(kCyclePalomir, 12,
          TestCycle({{"air", 400, {5, 1, 0}},
                     {"contact", 300, {60, 5, 0}},
                     {"grinding", 400, {60, 5, 0}},
                     {"retract", 300, {5, 1, 0}}}));
    // The AE configuration as the control writes it: sensor 1, AE and crash at 1000 samples a second.
    const BYTE configuration[] = {0, 0x01, 0x00, 0, 0xB0, 0xB0, 0, 0, 1, 2, 0};
    app->SendData(17, kCyclePalomir, configuration, sizeof configuration);
    const auto level = [](const Bytes& t) -> long long {
        if (t.size() <= 5 || std::adjacent_find(t.begin() + 5, t.end(), std::not_equal_to<>()) != t.end())
            return -1;
        return t[5];
    };
    EXPECT_TRUE(WaitFirstThen(kCyclePalomir, 0x1C, level, 10, 120));
    EXPECT_TRUE(WaitFirstThen(kCyclePalomir, 0x1C, level, 120, 10));
    EXPECT_TRUE(WaitFirstThen(kCyclePalomir, 0x1D, level, 2, 10));
}

TEST_F(SimCycleStream, WrenSendsBothPlanesMovingWithTheCycle)
{
    Start(kCycleWren, 2,
          TestCycle({{"low", 400, {1200, 100, 0}},
                     {"rise", 300, {2400, 100, 0}},
                     {"high", 400, {2400, 100, 0}},
                     {"fall", 300, {1200, 100, 0}}}));
    // The balancer configuration with 20 telegrams a second for every value of both planes.
    const BYTE configuration[] = {0, 0x05, 0, 0x34, 0x12, 6, 6, 6, 0, 6, 6, 6, 0, 0x30, 9};
    app->SendData(17, kCycleWren, configuration, sizeof configuration);
    const auto ofPlane = [](BYTE plane, size_t offset, bool isSigned) {
        return [=](const Bytes& t) -> long long {
            if (t.size() < offset + 2 || t[3] != plane)
                return -1;
            return isSigned ? CycleSigned(t, offset) : CycleWord(t, offset);
        };
    };
    for (const BYTE plane : {BYTE{0}, BYTE{1}}) {
        SCOPED_TRACE(int{plane});
        EXPECT_TRUE(WaitFirstThen(kCycleWren, 28, ofPlane(plane, 4, false), 1200, 2400));
        EXPECT_TRUE(WaitFirstThen(kCycleWren, 28, ofPlane(plane, 4, false), 2400, 1200));
    }
    // Each plane its share of the unbalance at its own angle: all of it at 35°, 60 % at 210°.
    EXPECT_TRUE(WaitFirstThen(kCycleWren, 29, ofPlane(0, 4, false), 100, 100));
    EXPECT_TRUE(WaitFirstThen(kCycleWren, 29, ofPlane(1, 4, false), 60, 60));
    EXPECT_TRUE(WaitFirstThen(kCycleWren, 30, ofPlane(0, 4, true), 82, 82));
    EXPECT_TRUE(WaitFirstThen(kCycleWren, 30, ofPlane(1, 6, true), -30, -30));
}

TEST_F(SimCycleStream, TheDemonstrationsTwoBalancersMeasureValuesOfTheirOwn)
{
    // Both balancer families of the demonstration on one bus, playing their cycles from one start.
    sim = TcpModule({ModuleConfig{5, 1, GrindingCycle(1)}, ModuleConfig{6, 3, GrindingCycle(3)}});
    window = Receiver(kEverything);
    ConnectTcp(0, *sim, *window);
    const BYTE rates[] = {0, 0x34, 0x12, 6, 6, 6, 0, 0, 0, 0, 0};
    for (const BYTE module : {BYTE{5}, BYTE{6}})
        app->SendData(17, module, rates, sizeof rates);
    std::set<int> speeds[2];
    std::set<int> amplitudes[2];
    ASSERT_TRUE(WaitForMessages(*window, [&](const std::vector<Received>& messages) {
        for (int i = 0; i < 2; ++i) {
            const auto module = static_cast<BYTE>(5 + i);
            for (const Bytes& t : CycleTelegramsOf(messages, module, 0x1C))
                speeds[i].insert(CycleWord(t, 3));
            for (const Bytes& t : CycleTelegramsOf(messages, module, 0x1D))
                amplitudes[i].insert((t[4] & 3) * 256 + t[3]);
        }
        return speeds[0].size() > 1 && speeds[1].size() > 1 && amplitudes[0].size() > 1 && amplitudes[1].size() > 1;
    }));
    const auto shared = [](const std::set<int>& a, const std::set<int>& b) {
        return std::find_first_of(a.begin(), a.end(), b.begin(), b.end()) != a.end();
    };
    EXPECT_FALSE(shared(speeds[0], speeds[1])) << "no speed of the one is a speed of the other";
    EXPECT_FALSE(shared(amplitudes[0], amplitudes[1]));
}

}  // namespace SimCycleTests
