// What the items offer and convert without a server: the value types each pre-balancing item
// accepts (what the OPC settings page offers), and the integer form of real values, including
// the values that have none.
#include "vqdll/ncbridge/OPCItem.h"
#include "vqdll/ncbridge/PreBalItems.h"

#include "platform/com/OleVariant.h"
#include "platform/core/DebugOutput.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Runs table-driven checks on static functions, so no item, group or connection is constructed.
// The first test walks the type list of each class by index, through the function pointers kept in
// this struct. The other tests reach the conversion functions through a probe struct and pass the
// accepted types with their count on each call. A conversion answers 1 or 0; after 0 the caller's
// variable must still hold its old value and the debug log must contain "invalid type".
struct ItemTypes {
    const char* item;
    int (*count)();
    VARTYPE (*at)(int);
    std::vector<VARTYPE> expected;
};

TEST(ItemVarTypes, EachPreBalancingItemListsItsTypesInOrderAndEmptyBeyond)
{
    const ItemTypes cases[] = {
        {"FromNC",
         CPreBalInterfaceFromNC::GetNumberVarTypes,
         CPreBalInterfaceFromNC::GetVarTypeAt,
         {VT_BSTR, VT_I4, VT_UI2, VT_UI4}},
        {"RotationDirection",
         CPreBalInterfaceFromNcRotationDirection::GetNumberVarTypes,
         CPreBalInterfaceFromNcRotationDirection::GetVarTypeAt,
         {VT_BSTR, VT_UI4}},
        {"TargetUnbalance",
         CPreBalInterfaceFromNcTargetUnbalance::GetNumberVarTypes,
         CPreBalInterfaceFromNcTargetUnbalance::GetVarTypeAt,
         {VT_BSTR, VT_UI4}},
        {"TestWeight",
         CPreBalInterfaceFromNcTestWeight::GetNumberVarTypes,
         CPreBalInterfaceFromNcTestWeight::GetVarTypeAt,
         {VT_BSTR, VT_UI4}},
        {"ToNC", CPreBalInterfaceToNC::GetNumberVarTypes, CPreBalInterfaceToNC::GetVarTypeAt, {VT_BSTR}},
        {"ToNCWarnings",
         CPreBalInterfaceToNCWarnings::GetNumberVarTypes,
         CPreBalInterfaceToNCWarnings::GetVarTypeAt,
         {VT_BSTR, VT_UI4}},
    };
    for (const ItemTypes& c : cases) {
        SCOPED_TRACE(c.item);
        // A wrong count ends the test here, before the loop uses it to index the list.
        ASSERT_EQ(c.count(), static_cast<int>(c.expected.size()));
        std::vector<VARTYPE> listed;
        for (int i = 0; i < c.count(); ++i)
            listed.push_back(c.at(i));
        EXPECT_EQ(listed, c.expected);
        EXPECT_EQ(c.at(c.count()), VT_EMPTY);
        // The longest list here has four entries, so index 7 is well past the end of them all, not
        // just one step beyond.
        EXPECT_EQ(c.at(7), VT_EMPTY);
        EXPECT_EQ(c.at(-1), VT_EMPTY);
    }
    EXPECT_EQ(CPreBalInterfaceFromNC::ms_AvailableVarTypes[2], VT_UI2);
}

// The conversions are the items' own; a probe class reaches them.
struct ConversionProbe : COPCItem {
    using COPCItem::VariantToDouble;
    using COPCItem::VariantToInt;
    using COPCItem::VariantToString;
};

// The array reaches the conversion as a pointer, so its length goes along as the literal 3, which
// must change with it.
const VARTYPE kConversionReals[] = {VT_R4, VT_R8, VT_I4};

// The expected numbers follow from adding 0.5 and cutting the fraction toward zero: 2.6 becomes
// 3.1 and gives 3, while -2.6 becomes -2.1 and gives -2. The range applies to the sum, not the
// input: -2147483648.6 lies below the int range but becomes -2147483648.1 and still converts.
TEST(ItemConversion, RealsRoundHalfUpTowardZeroAndValuesWithoutIntegerFormFail)
{
    struct Case {
        VARTYPE type;
        double value;
        int converted;  // 0: fails
        int number;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {VT_R8, 2.6, 1, 3},
        {VT_R8, -2.6, 1, -2},
        {VT_R4, 2.5, 1, 3},
        {VT_R8, 2147483646.5, 1, 2147483647},
        {VT_R8, -2147483648.0, 1, -2147483647},  // -2147483647.5 truncates toward zero
        {VT_R8, -2147483648.6, 1, -2147483647 - 1},
        {VT_R8, 2147483647.5, 0, 0},  // rounds to 2^31: beyond the range
        {VT_R8, -2147483649.5, 0, 0},
        {VT_R8, 1e300, 0, 0},
        {VT_R4, nan, 0, 0},
        {VT_R8, nan, 0, 0},
        {VT_R8, inf, 0, 0},
        {VT_R8, -inf, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
        platform::DebugOutputCapture log;
        // A start value that no row expects, so a write by a failed conversion would show.
        int number = 12345;
        COleVariant value(c.value);
        if (c.type == VT_R4)
            value = COleVariant(static_cast<float>(c.value));
        EXPECT_EQ(ConversionProbe::VariantToInt(number, value, kConversionReals, 3), c.converted);
        if (c.converted) {
            EXPECT_EQ(number, c.number);
        } else {
            EXPECT_EQ(number, 12345) << "a failed conversion leaves the caller's value";
            EXPECT_TRUE(log.Contains("invalid type"));
        }
    }
}

// Each type of the table gives its text, integer and double; a text gives the number at its
// start (none: 0).
TEST(ItemConversion, EveryAcceptedTypeConvertsToTextIntegerAndDouble)
{
    const VARTYPE all[] = {VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_INT, VT_UI4, VT_UINT, VT_R4, VT_R8, VT_BSTR};
    struct Case {
        COleVariant value;
        const char* text;
        int number;
        double real;
    };
    // The VT_UI4 row keeps its 32 bits as an integer, so 4294967295 reads as -1, while text and
    // double show the unsigned value. Text is not rounded: "3.75 mm" gives 3, where the real 2.5
    // gives 3 by rounding up.
    const Case cases[] = {
        {COleVariant(-5, VT_I1), "-5", -5, -5.0},
        {COleVariant(BYTE{200}), "200", 200, 200.0},
        {COleVariant(short{-300}), "-300", -300, -300.0},
        {COleVariant(65535, VT_UI2), "65535", 65535, 65535.0},
        {COleVariant(-7, VT_I4), "-7", -7, -7.0},
        {COleVariant(-8, VT_INT), "-8", -8, -8.0},
        {COleVariant(static_cast<long>(0xFFFFFFFFu), VT_UI4), "4294967295", -1, 4294967295.0},
        {COleVariant(9, VT_UINT), "9", 9, 9.0},
        {COleVariant(2.5), "2.500000", 3, 2.5},
        {COleVariant(-2.6), "-2.600000", -2, -2.6},
        {COleVariant("12"), "12", 12, 12.0},
        {COleVariant("es"), "es", 0, 0.0},
        {COleVariant("3.75 mm"), "3.75 mm", 3, 3.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString text;
        int number = 0;
        double real = 0;
        ASSERT_EQ(ConversionProbe::VariantToString(text, c.value, all, 11), 1);
        EXPECT_EQ(text, c.text);
        ASSERT_EQ(ConversionProbe::VariantToInt(number, c.value, all, 11), 1);
        EXPECT_EQ(number, c.number);
        ASSERT_EQ(ConversionProbe::VariantToDouble(real, c.value, all, 11), 1);
        EXPECT_DOUBLE_EQ(real, c.real);
    }
    platform::DebugOutputCapture log;
    // The list passed in decides, not the ability to convert: integers became text above with the
    // full list, yet with VT_BSTR alone the integer 1 is refused and the text stays as it was.
    const VARTYPE textOnly[] = {VT_BSTR};
    CString text = "kept";
    EXPECT_EQ(ConversionProbe::VariantToString(text, COleVariant(1), textOnly, 1), 0);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(log.Contains("invalid type"));
}

}  // namespace
