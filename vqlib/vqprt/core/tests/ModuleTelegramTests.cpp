// The read-only view of a module telegram and the telegram found in a delivery message.
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <gtest/gtest.h>

#include <vector>

namespace ModuleTelegramTests {

using namespace ModuleTelegram;

TEST(ModuleTelegramView, FieldsOfFullAndHeaderOnlyTelegrams)
{
    // Six bytes split into a three-byte header, the sub-code at byte 3 and two payload bytes, so
    // Payload()[1] is byte 5 of the telegram, 0x22.
    const BYTE full[] = {kConfiguration, 5, 100, kIdentification, 0x11, 0x22};
    const CView telegram(full, sizeof full);
    EXPECT_TRUE(telegram.HasSubCode());
    EXPECT_EQ(telegram.Command(), kConfiguration);
    EXPECT_EQ(telegram.Sender(), 5);
    EXPECT_EQ(telegram.Receiver(), 100);
    EXPECT_EQ(telegram.SubCode(), kIdentification);
    ASSERT_EQ(telegram.PayloadLength(), 2u);
    EXPECT_EQ(telegram.Payload()[1], 0x22);
    EXPECT_TRUE(telegram.IsFrom(5));
    EXPECT_FALSE(telegram.IsFrom(6));

    // With three bytes the header is complete but nothing follows it: the sub-code reads as 0 and
    // the payload as null, so a caller must ask HasSubCode() to tell a missing sub-code from a
    // real 0.
    const BYTE header[] = {kModuleState, 5, 0};
    const CView query(header, sizeof header);
    EXPECT_TRUE(query.HasHeader());
    EXPECT_FALSE(query.HasSubCode()) << "a 3-byte telegram has no byte 3";
    EXPECT_EQ(query.SubCode(), 0);
    EXPECT_EQ(query.Payload(), nullptr);

    // Length 2 over the same array: byte 1 does hold 5, yet IsFrom(5) is false, because an
    // incomplete header matches no sender.
    const CView cut(header, 2);
    EXPECT_FALSE(cut.HasHeader());
    EXPECT_FALSE(cut.IsFrom(5));
    EXPECT_EQ(cut.Receiver(), 0);
}

TEST(ModuleTelegramView, TheTelegramOfADeliveryMessageStartsThreeBytesBehindWParam)
{
    // Slot index (2 bytes), freeze flag, then the telegram; lParam counts from wParam.
    const std::vector<BYTE> message{0x07, 0x00, 0x00, kSets, 5, 100, kSetActive, 3};
    // lParam is 8 here; less the three leading bytes, that leaves the five telegram bytes expected
    // below.
    const auto view =
        CView::FromDelivery(reinterpret_cast<WPARAM>(message.data()), static_cast<LPARAM>(message.size()));
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->Length(), 5u);
    EXPECT_EQ(view->Command(), kSets);
    EXPECT_EQ(view->SubCode(), kSetActive);
    // An lParam of 5 leaves 2 bytes after the prefix, too few for a header, so there is no view. A
    // null wParam gives none either, whatever the length.
    EXPECT_FALSE(CView::FromDelivery(reinterpret_cast<WPARAM>(message.data()), 5).has_value());
    EXPECT_FALSE(CView::FromDelivery(0, 8).has_value());
}

TEST(ModuleTelegramCommands, MatchTypesAndMinimumLengthsOfRequests)
{
    EXPECT_EQ(MatchTypeFor(kModuleState), kMatchHeader);
    EXPECT_EQ(MatchTypeFor(kDataBlock3), kMatchHeader);
    EXPECT_EQ(MatchTypeFor(kSets), kMatchSubCode);
    EXPECT_EQ(MatchTypeFor(kConfiguration), kMatchSubCode);
    EXPECT_EQ(MatchTypeFor(kEnvelopeData), kMatchSubCodeAndNext);
    EXPECT_EQ(MinimumRequestLength(kMatchHeader), 3u);
    EXPECT_EQ(MinimumRequestLength(kMatchSubCode), 4u);
    EXPECT_EQ(MinimumRequestLength(kMatchSubCodeAndNext), 5u);
    // A value that is none of the three match types has the minimum length 0.
    EXPECT_EQ(MinimumRequestLength(3), 0u);
}

}  // namespace ModuleTelegramTests
