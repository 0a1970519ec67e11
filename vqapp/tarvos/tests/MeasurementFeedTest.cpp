// CMeasurementFeed on its own, with a recording host: which data telegrams become the recorder's
// block and a NewMeasurementData event (a command-28 block with its position bytes, of an
// acoustic-emission module whose mask asks for channel 0), and that every telegram gives its
// receive slot back without a word to the container otherwise.
#include "vqapp/tarvos/MeasurementFeed.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/MeasurementRecorder.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace measurement_feed {

constexpr int kAeAt = 12;
constexpr int kBalancerAt = 7;

// Writes each event as text: "data 12 at 258, 3 samples".
class RecordingHost final : public CMeasurementFeedHost {
public:
    HWND TelegramWindow() const override { return nullptr; }
    void NewMeasurementData(SHORT moduleId, LONG positionNumber, LONG numberOfSamples) override
    {
        m_events.push_back("data " + std::to_string(moduleId) + " at " + std::to_string(positionNumber) + ", " +
                           std::to_string(numberOfSamples) + " samples");
    }
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    std::vector<std::string> m_events;
};

// A delivered data telegram as the control window's message carries it: the slot index (one no
// slot has, so giving it back changes nothing), the freeze flag, command, sender, receiver,
// the position (two bytes) and the samples.
struct Telegram {
    std::vector<BYTE> bytes;
    WPARAM WParam() const { return reinterpret_cast<WPARAM>(bytes.data()); }
    LPARAM LParam() const { return static_cast<LPARAM>(bytes.size()); }
};

Telegram DataTelegram(BYTE command, BYTE sender, std::vector<BYTE> data)
{
    Telegram telegram{{0xFF, 0xFF, 0, command, sender, 0}};
    telegram.bytes.insert(telegram.bytes.end(), data.begin(), data.end());
    return telegram;
}

class MeasurementFeedTest : public kvtest::TarvosTest {
protected:
    MeasurementFeedTest()
    {
        m_modules.AddModule(new CModule(kAeAt, ModuleType_AE, 0, "  AE:12"));
        m_modules.AddModule(new CModule(kBalancerAt, ModuleType_ZUV, 0, "   M:07"));
    }

    kvtest::CPartsAround m_around;
    CSystemConfiguration& m_modules = m_around.modules;
    CMeasurementRecorder& m_measurement = m_around.measurement;
    RecordingHost m_host;
    CMeasurementFeed m_feed{m_host, m_around.model};
};

TEST_F(MeasurementFeedTest, ABlockOfAnAskedForChannelReachesTheContainer)
{
    using ModuleTelegram::kDataBlock1;
    m_measurement.SetChannelMask(kAeAt, 1);
    m_measurement.SetChannelMask(kBalancerAt, 1);
    struct Case {
        const char* what;
        Telegram telegram;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"a block", DataTelegram(kDataBlock1, kAeAt, {2, 1, 10, 20, 30}), {"data 12 at 258, 3 samples"}},
        {"only the position", DataTelegram(kDataBlock1, kAeAt, {4, 0}), {"data 12 at 4, 0 samples"}},
        {"no position", DataTelegram(kDataBlock1, kAeAt, {4}), {}},
        {"another command", DataTelegram(kDataBlock1 + 1, kAeAt, {2, 1, 10}), {}},
        {"no acoustic-emission module", DataTelegram(kDataBlock1, kBalancerAt, {2, 1, 10}), {}},
        {"no module", DataTelegram(kDataBlock1, 30, {2, 1, 10}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m_feed.OnModuleData(c.telegram.WParam(), c.telegram.LParam()), 1);
        EXPECT_EQ(m_host.Take(), c.events);
    }
    EXPECT_EQ(m_measurement.Block().address, kAeAt);
    EXPECT_EQ(m_measurement.Block().position, 4);

    m_measurement.SetChannelMask(kAeAt, 2);
    const Telegram other = DataTelegram(kDataBlock1, kAeAt, {2, 1, 10});
    EXPECT_EQ(m_feed.OnModuleData(other.WParam(), other.LParam()), 1);
    EXPECT_TRUE(m_host.Take().empty()) << "channel 0 not asked for";
    EXPECT_EQ(m_feed.OnModuleData(0, 0), 1) << "no telegram";
    EXPECT_TRUE(m_host.Take().empty());
}

TEST_F(MeasurementFeedTest, TheContainerReadsTheBlockOfAnAcousticEmissionModuleOnChannelZeroOnly)
{
    m_measurement.SetChannelMask(kAeAt, 1);
    const Telegram block = DataTelegram(ModuleTelegram::kDataBlock1, kAeAt, {0, 0, 10, 20, 30});
    m_feed.OnModuleData(block.WParam(), block.LParam());
    struct Case {
        const char* what;
        int address;
        int channel;
        LONG sample;   // the answer of Sample (index 1)
        LONG samples;  // the answer of CopySamples (no argument)
        LONG mask;     // the answer of SetChannelMask (mask 1)
    };
    const Case cases[] = {
        {"the module", kAeAt, 0, 0, CMeasurementRecorder::kSamplesNoArgument, 0},
        {"another channel", kAeAt, 1, 253, -3, 0},
        {"no acoustic-emission module", kBalancerAt, 0, 254, -2, -2},
        {"no module", 30, 0, 255, -1, -1},
        {"no bus address", 100, 0, 255, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LONG value = -1;
        EXPECT_EQ(m_feed.Sample(c.address, c.channel, 1, &value), c.sample);
        EXPECT_EQ(value, c.sample == 0 ? 20 : -1);
        EXPECT_EQ(m_feed.CopySamples(c.address, c.channel, nullptr), c.samples);
        EXPECT_EQ(m_feed.SetChannelMask(c.address, 1), c.mask);
    }
    EXPECT_EQ(m_measurement.ChannelMask(kBalancerAt), 1) << "stored for any module's address";
    EXPECT_EQ(m_measurement.ChannelMask(100), 0) << "no mask outside the bus addresses";
    EXPECT_TRUE(m_host.Take().size() == 1u) << "the block's event only";
}

}  // namespace measurement_feed
}  // namespace
