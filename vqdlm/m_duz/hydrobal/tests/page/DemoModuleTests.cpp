// The settings page against the hydro balancer as the demonstration plays it (device type 3 with
// its grinding cycle, SimMechBal.h), not the records simulation of the other page tests: every
// request of the load sequence is answered, so the page shows the set number, the speed input,
// the limits and the ranges of every set parameter, none of them the placeholder "--", and the
// set-number spin switches to a stored set.
#include "PageFixture.h"

#include "SimCycleTables.h"
#include "SimMechBal.h"

namespace hydrobal {
namespace {

class DemoModule : public pagetest::CSimPageFixture<simmodule::CSimMechBal, CHBAModuleCtl> {
protected:
    DemoModule()
        : CSimPageFixture(
              std::vector<simmodule::ModuleConfig>{
                  {kModule, simmodule::kHydroBalTypeCode, simmodule::GrindingCycle(simmodule::kHydroBalTypeCode)}},
              "hydrobal.dll")
    {
    }
    void SelectTab(int tab)
    {
        page->GetTabCtrl().SetCurSel(tab);
        page->OnTabChange();
    }
    CString Cell(int row, int column) { return page->GetParameterGrid().GetItemText(row, column); }
    void OpenLoaded()
    {
        ASSERT_NO_FATAL_FAILURE(Load(kAdministrator));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLoadStep() == CHBAModuleCtl::kLoadComplete; }))
            << "load step " << page->GetLoadStep();
        pagetest::Pump();
    }
};

// Rows of the set views.
constexpr int kSpeedInputRow = 1;
constexpr int kLimit1Row = 4;
constexpr int kLimit2Row = 5;
constexpr int kSetRows = 19;
// The ranges view lists the set number first.
constexpr int kRangesRowShift = 1;

TEST_F(DemoModule, ShowsTheSetNumberSpeedInputLimitsAndTheRangesOfEverySetParameter)
{
    ASSERT_NO_FATAL_FAILURE(OpenLoaded());
    SelectTab(0);
    EXPECT_EQ(page->GetSetNumberField().GetItemText(0, 1), CString("1"));
    EXPECT_NE(Cell(kSpeedInputRow, 1), CString("--"));
    EXPECT_FALSE(Cell(kSpeedInputRow, 1).IsEmpty());
    EXPECT_EQ(Cell(kLimit1Row, 1), CString("40"));
    EXPECT_EQ(Cell(kLimit2Row, 1), CString("160"));

    SelectTab(2);  // minimum and maximum of every set parameter
    for (int row = 1; row <= kSetRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_NE(Cell(row, 1), CString("--"));
        EXPECT_NE(Cell(row, 2), CString("--"));
        EXPECT_FALSE(Cell(row, 1) == CString("0") && Cell(row, 2) == CString("0")) << "a range 0..0";
    }
    EXPECT_EQ(Cell(kLimit1Row + kRangesRowShift, 2), CString("200"));
    EXPECT_EQ(Cell(kLimit2Row + kRangesRowShift, 2), CString("2000"));

    SelectTab(3);  // defaults
    for (int row = 1; row <= kSetRows; ++row)
        EXPECT_NE(Cell(row, 1), CString("--")) << row;
}

TEST_F(DemoModule, TheSetNumberSpinSwitchesToStoredSetTwoWithItsLimits)
{
    ASSERT_NO_FATAL_FAILURE(OpenLoaded());
    page->SendMessage(WM_SPINUP, 1, reinterpret_cast<LPARAM>(&page->GetSetNumberField()));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetSetNumberField().GetItemText(0, 1) == CString("2"); }));
    EXPECT_EQ(Cell(kLimit1Row, 1), CString("25"));
    EXPECT_EQ(Cell(kLimit2Row, 1), CString("120"));
}

}  // namespace
}  // namespace hydrobal
