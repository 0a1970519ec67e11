// The pre-balancing entries in memory: texts of their enumerations, screws, ownership of the
// plane and compensation entries, and the matrices, without a database.
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/prebaldb/PreBalBaseTableEntry.h"

#include <gtest/gtest.h>

namespace EntryTests {

namespace {

using namespace PreBalDB;
using Matrix = math::matrix<double>;

// The values 2, 7 and 5 lie outside their enumerations. The functions answer with a fallback text
// and not with null, so the result can be printed without a check.
TEST(PreBalTexts, EnumerationsHaveTheirNamesAndAFallback)
{
    EXPECT_STREQ(CTypeBase::DirectionToString(CTypeBase::eCW), "cw");
    EXPECT_STREQ(CTypeBase::DirectionToString(CTypeBase::eCCW), "ccw");
    EXPECT_STREQ(CTypeBase::DirectionToString(static_cast<CTypeBase::Direction>(2)), "invalid direction");
    EXPECT_STREQ(CTypeBase::AffectedPlaneToString(CTypeBase::ePlane2), "Plane2");
    EXPECT_STREQ(CTypeBase::AffectedPlaneToString(CTypeBase::eUnknownPlane), "UnknownPlane");
    EXPECT_STREQ(CCompensationTableEntry::CompensationMethodToString(CCompensationTableEntry::eScrewCompensation),
                 "ScrewCompensation");
    EXPECT_STREQ(CCompensationTableEntry::CompensationMethodToString(
                     static_cast<CCompensationTableEntry::CompensationMethod>(7)),
                 "UnknownCompensation");
    EXPECT_STREQ(CPlaneBalancingTableEntry::BalancingMethodToString(CPlaneBalancingTableEntry::eTwoPlane),
                 "TwoPlaneBalancing");
    EXPECT_STREQ(
        CPlaneBalancingTableEntry::BalancingMethodToString(static_cast<CPlaneBalancingTableEntry::BalancingMethod>(5)),
        "UnknownBalancing");
}

TEST(PreBalScrew, WeightsFromTextsAndAsTexts)
{
    struct Case {
        const char* text;
        double weight;
        const char* shown;
    };
    // Leading blanks are skipped and reading stops at the first character that is no part of a
    // number, so "0.5 g" gives 0.5 and "abc" gives 0. The text form has two decimals: -0.125 is
    // exactly halfway and is rounded to the even digit, "-0.12".
    const Case cases[] = {
        {"0.33", 0.33, "0.33"}, {"  2", 2.0, "2.00"}, {"0.5 g", 0.5, "0.50"},      {"+1.25", 1.25, "1.25"},
        {"abc", 0.0, "0.00"},   {"", 0.0, "0.00"},    {"-0.125", -0.125, "-0.12"},
    };
    for (const Case& c : cases) {
        const CScrew screw{std::string(c.text)};
        EXPECT_EQ(screw.GetWeight(), c.weight) << c.text;
        EXPECT_EQ(screw.GetWeightAsString(), c.shown) << c.text;
        EXPECT_TRUE(screw.GetScrewName().empty());
    }
    CScrew named("M4", std::string("0.61"));
    EXPECT_EQ(named.GetScrewName(), "M4");
    EXPECT_EQ(named.GetWeight(), 0.61);
    // Copies are independent: renaming the original leaves the copy's name alone.
    CScrew copy = named;
    named.SetScrewName("other");
    EXPECT_EQ(copy.GetScrewName(), "M4");
}

TEST(PreBalEntries, CreatingOneKindDropsTheOther)
{
    // A connection that was never opened is enough, since the entries below are only changed in
    // memory.
    CDirectSQL closed;
    CPreBalBaseTableEntry config(closed, "M1", "P1");
    EXPECT_EQ(config.GetUsedBalancingMethod(), 255);
    CSinglePlaneBalancingTableEntry& single = config.CreateSinglePlane();
    // Creating the kind that already exists returns the existing entry, so earlier references
    // remain valid.
    EXPECT_EQ(&config.CreateSinglePlane(), &single);
    EXPECT_EQ(single.GetSensorAdaption(), 255);
    EXPECT_EQ(single.GetProximitySwitchInput(), CTypeBase::eUnknownPlane);
    EXPECT_EQ(single.GetInvA(), Matrix(2, 2));
    EXPECT_EQ(single.GetUA(), Matrix(2, 1));

    CScrewCompensationTableEntry& screw = single.CreateScrewCompensationTableEntry();
    EXPECT_EQ(single.GetUsedCompensationMethod(), CCompensationTableEntry::eScrewCompensation);
    // Drops the screw entry, so `screw` must not be used from here on. The new entry starts with
    // its own defaults.
    CWeightCompensationTableEntry& weight = single.CreateWeightCompensationTableEntry();
    EXPECT_EQ(weight.GetPlane(), CTypeBase::eUnknownPlane);
    EXPECT_EQ(&single.CreateWeightCompensationTableEntry(), &weight);
    EXPECT_EQ(single.GetScrewCompensationTableEntry(), nullptr);
    EXPECT_EQ(single.GetWeightCompensationTableEntry(), &weight);
    (void)screw;

    // A new process name is passed down from the configuration to its plane entry and on to the
    // compensation, so the three keep the same key.
    config.SetProcessName("P2");
    EXPECT_EQ(single.GetProcessName(), "P2");
    EXPECT_EQ(weight.GetProcessName(), "P2");
    // Returns 1 if there was an entry to delete and 0 if not, so a second call does no harm.
    EXPECT_EQ(single.DeleteCompensationTableEntry(), 1);
    EXPECT_EQ(single.DeleteCompensationTableEntry(), 0);
    EXPECT_EQ(single.GetUsedCompensationMethod(), 255);

    // `single` and `weight` are invalid after this call, just as `screw` was before.
    CTwoPlaneBalancingTableEntry& two = config.CreateTwoPlane();
    EXPECT_EQ(config.GetSinglePlane(), nullptr);
    EXPECT_EQ(config.GetUsedBalancingMethod(), CPlaneBalancingTableEntry::eTwoPlane);
    // No SetPlane is needed: each creating method gives its entry the plane in its name.
    EXPECT_EQ(two.CreatePlane1ScrewCompensationTableEntry().GetPlane(), CTypeBase::ePlane1);
    EXPECT_EQ(two.CreatePlane2WeightCompensationTableEntry().GetPlane(), CTypeBase::ePlane2);
    EXPECT_EQ(two.GetPlane1UsedCompensationMethod(), CCompensationTableEntry::eScrewCompensation);
    EXPECT_EQ(two.GetPlane2UsedCompensationMethod(), CCompensationTableEntry::eWeightCompensation);
    EXPECT_EQ(config.DeleteBalancingTableEntry(), 1);
    EXPECT_EQ(config.DeleteBalancingTableEntry(), 0);
}

TEST(PreBalEntries, TwoPlaneVectorsInBothForms)
{
    CDirectSQL closed;
    CTwoPlaneBalancingTableEntry two(closed, "M1", "P1");
    Matrix ua(4, 1);
    for (std::size_t r = 0; r < 4; ++r)
        ua(r, 0) = static_cast<double>(r + 1);
    // Splits the vector into two halves of two rows, and GetUA below joins them again.
    two.SetUA(ua);
    EXPECT_EQ(two.GetUAPlane1()(0, 0), 1.0);
    EXPECT_EQ(two.GetUAPlane1()(1, 0), 2.0);
    EXPECT_EQ(two.GetUAPlane2()(0, 0), 3.0);
    EXPECT_EQ(two.GetUAPlane2()(1, 0), 4.0);
    EXPECT_EQ(two.GetUA(), ua);

    // A short vector: the elements before the missing one are copied, then it throws.
    Matrix shortUA(3, 1);
    shortUA(0, 0) = 7;
    shortUA(1, 0) = 8;
    shortUA(2, 0) = 9;
    // SetUA is not all-or-nothing: 7 and 8 reach plane 1 and 9 the first row of plane 2, then the
    // missing fourth element throws. The second row of plane 2 keeps the 4 from before.
    EXPECT_THROW(two.SetUA(shortUA), math::matrix_error);
    EXPECT_EQ(two.GetUAPlane2()(0, 0), 9.0);
    EXPECT_EQ(two.GetUAPlane2()(1, 0), 4.0);

    // The setter takes any size. The mismatch shows only when GetUA joins the halves and finds no
    // second row.
    two.SetUAPlane2(Matrix(1, 1));
    EXPECT_THROW((void)two.GetUA(), math::matrix_error);
}

}  // namespace

}  // namespace EntryTests
