// The edit window's spin arithmetic: steps of 0.01 s for the offset and 0.5 % for the limits,
// the lower limit counted from the top of its range, values cut to three decimals.
#include "vqdlm/pageframe/commoncurveeditor/EditEnvelopeWnd.h"

#include <gtest/gtest.h>

namespace {

using W = CEditEnvelopeWnd;

TEST(SpinArithmetic, RangesPositionsAndValuesOfTheThreeParameters)
{
    const struct {
        int mode;
        double minimum, maximum;
        int range;
        int position;
        double value;
    } cases[] = {
        {W::kOffset, 0.0, 2.55, 254, 0, 0.0},  // 2.55 / 0.01 is 254.99..., truncated
        {W::kOffset, 0.0, 2.55, 254, 125, 1.25},
        {W::kOffset, 0.5, 1.5, 100, 1, 0.51},
        {W::kUpperLimit, 0.0, 100.0, 200, 25, 12.5},
        {W::kUpperLimit, 5.0, 50.0, 90, 0, 5.0},
        {W::kUpperLimit, 5.0, 50.0, 90, 90, 50.0},
        {W::kLowerLimit, 0.0, 100.0, 200, 200, 0.0},  // the top position is the lowest limit
        {W::kLowerLimit, 0.0, 100.0, 200, 180, 10.0},
        {W::kLowerLimit, 0.0, 100.0, 200, 0, 100.0},
        {W::kZoom, 0.0, 100.0, 0, 5, 0.0},
        {W::kNone, 0.0, 100.0, 0, 5, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " position " << c.position);
        EXPECT_EQ(W::GetRange(c.mode, c.minimum, c.maximum), c.range);
        EXPECT_DOUBLE_EQ(W::PosToValue(c.mode, c.position, c.minimum, c.maximum), c.value);
        if (c.mode <= W::kLowerLimit) {
            EXPECT_EQ(W::ValueToPos(c.mode, c.value, c.minimum, c.maximum), c.position);
        }
    }
}

TEST(SpinArithmetic, OneStepUpAndDown)
{
    // Offset 1.25 s one step up is 1.26 s; upper limit 12.5 % one step up is 13 %; the lower
    // limit's up arrow lowers it by 0.5 %.
    const int offset = W::ValueToPos(W::kOffset, 1.25, 0.0, 2.55);
    EXPECT_DOUBLE_EQ(W::PosToValue(W::kOffset, offset + 1, 0.0, 2.55), 1.26);
    EXPECT_DOUBLE_EQ(W::PosToValue(W::kOffset, offset - 1, 0.0, 2.55), 1.24);
    const int upper = W::ValueToPos(W::kUpperLimit, 12.5, 0.0, 100.0);
    EXPECT_DOUBLE_EQ(W::PosToValue(W::kUpperLimit, upper + 1, 0.0, 100.0), 13.0);
    const int lower = W::ValueToPos(W::kLowerLimit, 10.0, 0.0, 100.0);
    EXPECT_DOUBLE_EQ(W::PosToValue(W::kLowerLimit, lower + 1, 0.0, 100.0), 9.5);
    EXPECT_DOUBLE_EQ(W::PosToValue(W::kLowerLimit, lower - 1, 0.0, 100.0), 10.5);
}

TEST(SpinArithmetic, ValuesAreCutToThreeDecimals)
{
    EXPECT_DOUBLE_EQ(W::PosToValue(W::kOffset, 1, 0.00049, 1.0), 0.010);
    EXPECT_DOUBLE_EQ(W::PosToValue(W::kUpperLimit, 1, 0.1234, 10.0), 0.623);
}

}  // namespace
