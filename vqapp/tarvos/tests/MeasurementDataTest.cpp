// Measurement blocks of an acoustic-emission module over the simulated bus: a command-28 block
// becomes the control's measurement block and one NewMeasurementData event while the module's
// channel mask has bit 0 set. The library's largest received frame holds 1024 data bytes, so a
// block brings at most 1022 samples (the handler cuts anything beyond 1024 all the same).
#include "BusTestSupport.h"

#include "ControlTestAccess.h"
#include "vqapp/tarvos/TarvosInterfaces.h"

#include <gtest/gtest.h>

namespace {

using kvtest::BusTest;
using kvtest::kBusPc;
using kvtest::PumpUntil;
using simmodule::Bytes;

using MeasurementDataTest = BusTest;

constexpr BYTE kMeasuringAe = 5;

// A block of `dataBytes` data bytes: the position (little-endian), then samples 0, 1, 2, ...
Bytes Block(int position, size_t dataBytes)
{
    Bytes telegram{28, kMeasuringAe, kBusPc, static_cast<BYTE>(position & 0xFF), static_cast<BYTE>(position >> 8)};
    for (size_t i = 2; i < dataBytes; ++i)
        telegram.push_back(static_cast<BYTE>((i - 2) % 251));
    return telegram;
}

struct BlockRow {
    const char* what;
    size_t dataBytes;  // the message is 6 bytes longer
    int mask;
    long samples;  // -1: no event
};

TEST_F(MeasurementDataTest, BlocksBecomeEventsWhileTheChannelIsAskedFor)
{
    StartBus({{kMeasuringAe, 8}});
    Connect();
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(kMeasuringAe) != nullptr; }));
    ASSERT_EQ(ModuleAt(kMeasuringAe)->m_nModuleType, 3);
    ASSERT_EQ(ModuleAt(kMeasuringAe)->m_strLabel, "  AE:05");

    const BlockRow rows[] = {
        {"300-byte message", 294, 1, 292},
        {"the largest block the library takes", 1024, 1, 1022},
        {"one byte more: the library drops the frame", 1025, 1, -1},
        {"only the position", 2, 1, 0},
        {"bit 0 clear", 294, 2, -1},
    };
    int position = 100;
    for (const BlockRow& row : rows) {
        SCOPED_TRACE(row.what);
        CTarvosCtrlTestAccess::SetChannelMask(*m_control, kMeasuringAe, row.mask);
        const size_t before = m_sink->Count(eventNewMeasurementData);
        ++position;
        ASSERT_TRUE(m_sim->SendTelegram(Block(position, row.dataBytes)));
        // A marker behind it (an identification answer of a new address).
        ASSERT_TRUE(m_sim->SendTelegram(IdentificationAnswer(static_cast<BYTE>(position - 80), 200)));
        ASSERT_TRUE(PumpUntil([&] { return ModuleAt(position - 80) != nullptr; }));
        if (row.samples < 0) {
            EXPECT_EQ(m_sink->Count(eventNewMeasurementData), before);
            continue;
        }
        ASSERT_EQ(m_sink->Count(eventNewMeasurementData), before + 1);
        EXPECT_EQ(m_sink->Of(eventNewMeasurementData).back().numbers,
                  (std::vector<long>{kMeasuringAe, 0, position, row.samples}));
        const CMeasurementBlock& block = CTarvosCtrlTestAccess::Measurement(*m_control);
        EXPECT_EQ(block.sampleCount, row.samples);
        EXPECT_EQ(block.position, position);
        if (row.samples > 0) {
            EXPECT_EQ(block.samples[row.samples - 1], (row.samples - 1) % 251);
        }
        EXPECT_EQ(block.samples[row.samples], 0) << "zero behind the samples";
    }
    EXPECT_TRUE(Logged("update Devlink notify mask for module 5 to: 1"));
}

}  // namespace
