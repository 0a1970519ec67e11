// What the items offer and convert without a server: the value types each pre-balancing item
// accepts (what the OPC settings page offers), and the integer form of real values, including
// the values that have none.
#include "vqdll/ncbridge/OPCItem.h"
#include "vqdll/ncbridge/PreBalItems.h"

#include "platform/core/DebugOutput.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace OPCVarTypes;

struct ItemTypes {
    const char* item;
    int (*count)();
    OPCVarType (*at)(int);
    std::vector<OPCVarType> expected;
};

TEST(ItemVarTypes, EachPreBalancingItemListsItsTypesInOrderAndEmptyBeyond)
{
    const ItemTypes cases[] = {
        {"FromNC", CPreBalInterfaceFromNC::GetNumberVarTypes, CPreBalInterfaceFromNC::GetVarTypeAt,
         {kBstr, kI4, kUI2, kUI4}},
        {"RotationDirection", CPreBalInterfaceFromNcRotationDirection::GetNumberVarTypes,
         CPreBalInterfaceFromNcRotationDirection::GetVarTypeAt, {kBstr, kUI4}},
        {"TargetUnbalance", CPreBalInterfaceFromNcTargetUnbalance::GetNumberVarTypes,
         CPreBalInterfaceFromNcTargetUnbalance::GetVarTypeAt, {kBstr, kUI4}},
        {"TestWeight", CPreBalInterfaceFromNcTestWeight::GetNumberVarTypes,
         CPreBalInterfaceFromNcTestWeight::GetVarTypeAt, {kBstr, kUI4}},
        {"ToNC", CPreBalInterfaceToNC::GetNumberVarTypes, CPreBalInterfaceToNC::GetVarTypeAt, {kBstr}},
        {"ToNCWarnings", CPreBalInterfaceToNCWarnings::GetNumberVarTypes, CPreBalInterfaceToNCWarnings::GetVarTypeAt,
         {kBstr, kUI4}},
    };
    for (const ItemTypes& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_EQ(c.count(), static_cast<int>(c.expected.size()));
        std::vector<OPCVarType> listed;
        for (int i = 0; i < c.count(); ++i)
            listed.push_back(c.at(i));
        EXPECT_EQ(listed, c.expected);
        EXPECT_EQ(c.at(c.count()), kEmpty);
        EXPECT_EQ(c.at(7), kEmpty);
        EXPECT_EQ(c.at(-1), kEmpty);
    }
    EXPECT_EQ(CPreBalInterfaceFromNC::ms_AvailableVarTypes[2], kUI2);
}

// The conversions are the items' own; a probe class reaches them.
struct ConversionProbe : COPCItem {
    using COPCItem::VariantToInt;
};

const OPCVarType kConversionReals[] = {kR4, kR8, kI4};

TEST(ItemConversion, RealsRoundHalfUpTowardZeroAndValuesWithoutIntegerFormFail)
{
    struct Case {
        OPCVarType type;
        double value;
        int converted;  // 0: fails
        int number;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {kR8, 2.6, 1, 3},
        {kR8, -2.6, 1, -2},
        {kR4, 2.5, 1, 3},
        {kR8, 2147483646.5, 1, 2147483647},
        {kR8, -2147483648.0, 1, -2147483647},  // -2147483647.5 truncates toward zero
        {kR8, -2147483648.6, 1, -2147483647 - 1},
        {kR8, 2147483647.5, 0, 0},  // rounds to 2^31: beyond the range
        {kR8, -2147483649.5, 0, 0},
        {kR8, 1e300, 0, 0},
        {kR4, nan, 0, 0},
        {kR8, nan, 0, 0},
        {kR8, inf, 0, 0},
        {kR8, -inf, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
        platform::DebugOutputCapture log;
        int number = 12345;
        const COPCValue value{c.type, 0, c.value, {}};
        EXPECT_EQ(ConversionProbe::VariantToInt(number, value, kConversionReals, 3), c.converted);
        if (c.converted) {
            EXPECT_EQ(number, c.number);
        } else {
            EXPECT_EQ(number, 12345) << "a failed conversion leaves the caller's value";
            EXPECT_TRUE(log.Contains("invalid type"));
        }
    }
}

}  // namespace
