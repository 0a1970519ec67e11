// The record view of a delivered telegram: the sub-code and the bytes after it, as far as the
// delivery counted them valid, for every length around the frame header.
#include "vqdll/devlink/telegram/DeliveredTelegram.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Devlink::CDeliveredTelegram;

// Slot index 0xFFFF (no slot: giving it back does nothing), frame type 0x10 from module 9 to
// the PC, sub-code 0x7F, then three record bytes.
const BYTE kBlock[] = {0xFF, 0xFF, 0x00, 0x10, 9, 100, 0x7F, 1, 2, 3};

struct RecordRow {
    LPARAM length;
    BYTE subCode;
    std::vector<BYTE> payload;
};

TEST(DeliveredTelegram, SubCodeAndPayloadAreTheBytesAfterTheHeaderAsFarAsDelivered)
{
    const RecordRow rows[] = {
        {0, 0, {}}, {6, 0, {}}, {7, 0x7F, {}}, {8, 0x7F, {1}}, {10, 0x7F, {1, 2, 3}},
    };
    for (const RecordRow& row : rows) {
        SCOPED_TRACE(row.length);
        const CDeliveredTelegram telegram(reinterpret_cast<WPARAM>(kBlock), row.length);
        EXPECT_EQ(telegram.SubCode(), row.subCode);
        ASSERT_EQ(telegram.PayloadLength(), static_cast<int>(row.payload.size()));
        if (row.payload.empty()) {
            EXPECT_EQ(telegram.Payload(), nullptr);
        } else {
            ASSERT_NE(telegram.Payload(), nullptr);
            EXPECT_EQ(std::vector<BYTE>(telegram.Payload(), telegram.Payload() + telegram.PayloadLength()),
                      row.payload);
        }
    }
}

TEST(DeliveredTelegram, AMessageWithoutASlotHasNoRecord)
{
    const CDeliveredTelegram telegram(0, 10);
    EXPECT_EQ(telegram.Block(), nullptr);
    EXPECT_EQ(telegram.SubCode(), 0);
    EXPECT_EQ(telegram.PayloadLength(), 0);
    EXPECT_EQ(telegram.Payload(), nullptr);
}

}  // namespace
