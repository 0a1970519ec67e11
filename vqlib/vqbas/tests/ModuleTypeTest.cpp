// The table of module types: both directions of the names, the facts, and everything outside it.
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

namespace {

struct TypeName {
    int type;
    const char* name;
};

// The expected names are literals here, so a renamed or shifted entry in the module's table fails
// the tests. A new type 11 needs a row here and has to leave the unknown numbers below.
constexpr TypeName kTable[] = {
    {1, "ZUV"}, {2, "DUZ"},     {3, "AE"},      {4, "VUVERI"}, {5, "TEMP"},
    {6, "DA"},  {7, "HARRIER"}, {8, "PALOMIR"}, {9, "ZAZ"},    {10, "Q5"},
};

TEST(ModuleType, EveryTypeHasItsNameAndSurvivesTheRoundTrip)
{
    for (const TypeName& entry : kTable) {
        EXPECT_STREQ(GetModuleTypeName(entry.type).GetString(), entry.name);
        EXPECT_EQ(GetModuleTypeFromName(entry.name), entry.type);
        EXPECT_EQ(GetModuleTypeFromName(GetModuleTypeName(entry.type)), entry.type);
    }
}

TEST(ModuleType, NumbersOutsideTheTableAreUnknown)
{
    // 0 and 11 are the direct neighbours of the range 1 to 10, and 0x7FFFFFFF is the largest int.
    for (int type : {0, 11, -1, 255, 0x7FFFFFFF})
        EXPECT_STREQ(GetModuleTypeName(type).GetString(), "UNKNOWN") << type;
}

TEST(ModuleType, NamesOutsideTheTableGiveZero)
{
    // The match is exact: case counts, blanks are not trimmed, and a mere prefix such as "Q" is
    // refused.
    for (const char* name : {"UNKNOWN", "zuv", "Zuv", "", " ZUV", "ZUV ", "HARRIER2", "Q"})
        EXPECT_EQ(GetModuleTypeFromName(name), 0) << '"' << name << '"';
}

TEST(ModuleType, FactsStandAtTheirNumberAndUnknownNumbersGetTheUnknownFacts)
{
    for (const TypeName& entry : kTable) {
        EXPECT_EQ(GetModuleTypeFacts(entry.type).type, entry.type);
        EXPECT_STREQ(GetModuleTypeFacts(entry.type).name, entry.name);
    }
    for (int type : {0, 11, -1, 255}) {
        const CModuleTypeFacts& facts = GetModuleTypeFacts(type);
        EXPECT_EQ(facts.type, ModuleType_Unknown) << type;
        // Code that prints the prefix has to allow for null here.
        EXPECT_EQ(facts.labelPrefix, nullptr) << type;
        EXPECT_EQ(facts.setTelegramLength, 0) << type;
    }
}

}  // namespace
