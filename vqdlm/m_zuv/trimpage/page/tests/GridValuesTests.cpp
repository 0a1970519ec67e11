// The grid-values helper of the page on its own: real views on a stand-in page window, a data
// set in memory (no database) and module records as the connection keeps them. Labels with and
// without a slave, the parameter tab's values (one row or all), the procedure tabs' position
// grids for masses and screws, and the states of the tabs and spins.
#include "vqdlm/m_zuv/trimpage/page/GridValues.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/testing/PageTestHost.h"

#include "ModuleAnswers.h"
#include "StandInPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace trimpagetest::gridvaluestests {
namespace {

using namespace Trimpage;

// A COLORREF is laid out as 0x00BBGGRR, so this is red 0xD0, green 0xE0, blue 0xF0. The tests pass
// it to UpdateValues and look for it again as the background of the editable cells.
constexpr COLORREF kWindowColour = 0x00F0E0D0;

class GridValues : public StandInViews {
protected:
    // The modules as the connection knows them after their answers, and the parameter tab laid
    // out for them (the page sizes itself before it fills its grids).
    void Modules(int slave)
    {
        // Slave address 0 stands for one plane. The slave's identification is handed in below even
        // then, so labels and titles have to follow the address and not the presence of a record.
        link.SetAddresses(5, slave);
        link.TakeIdentification(CPreBalModuleLink::Plane::kMaster, IdentificationAnswer(0x123456, 261).data());
        link.TakeIdentification(CPreBalModuleLink::Plane::kSlave, IdentificationAnswer(0x123456, 262).data());
        // Set number 3 comes back as "(S:03)" in the title of the position grid.
        link.TakeSet(CPreBalModuleLink::Plane::kMaster, SetAnswerBytes(3, 0).data());
        set.Data().m_nMode = slave > 0 ? 1 : 0;
        CRect client;
        views.TabCtrl().GetClientRect(&client);
        views.LayoutParameterTab(page, client.Width(), client.Height(), slave > 0, true, slave > 0);
    }

    // `values` is built from views, set and link, so it has to stay declared behind them: members
    // are constructed in the order of their declaration.
    CPreBalSet set{&page};
    CPreBalModuleLink link;
    CPreBalGridValues values{views, set, link};
};

// The cases run on the same views and change between one and two planes. The last one asks for row
// 7 with one plane after two cases with a slave, so it also shows that no second-plane label is
// written there.
TEST_F(GridValues, LabelsNameThePlanesOnlyWithASlave)
{
    const struct {
        int slave;
        int row;
        const char* label;
    } cases[] = {
        {0, 5, "PB_ROTATION_DIRECTION_TEXT"},
        {6, 5, "PB_ROTATION_DIRECTION_TEXT PB_PLANE_TEXT 1"},
        {6, 7, "PB_SENSOR_ADAPTATION_TEXT PB_PLANE_TEXT 2"},
        {0, 7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "slave " << c.slave << " row " << c.row);
        Modules(c.slave);
        // The label column is emptied after the layout, so a label found below was written by
        // FillGrids and is not left from the case before.
        for (int row = 0; row < views.ParamGrid().GetRowCount(); ++row)
            views.ParamGrid().SetItemText(row, 0, "");
        values.FillGrids(0, 1);
        EXPECT_STREQ(views.ParamGrid().GetItemText(c.row, 0), c.label);
        // The reference row of the screw grid moves down by two with a slave, from row 4 to row 6.
        const int reference = c.slave > 0 ? 6 : 4;
        EXPECT_STREQ(views.ScrewGrid().GetItemText(reference, 0), "PB_REFERENCE_ELEMENT_TEXT");
    }
}

// The title joins article and module number with a dash and adds the address in two digits, so
// address 5 becomes "M:05". The letter depends on the identification: article number R27530 gives
// H.
TEST_F(GridValues, TheMachineCellNamesTheMasterAndMarksAHydroBalancer)
{
    Modules(0);
    values.UpdateValues(-1, 0, 1, kWindowColour);
    EXPECT_EQ(views.MachineGrid().GetItemText(0, 1), CString("123456-261 (M:05)"));
    CMBAIdentification hydro;
    hydro.m_articleNumber = "R27530";
    EXPECT_EQ(CPreBalGridValues::ModuleTitleSuffix(hydro, 5), CString(" (H:05)"));
}

// The first argument -1 refreshes every row. The speed is stored as 3000 from the start but shown
// as "--" until the calibrated flag is set, so the same data is displayed twice with only that
// flag changed.
TEST_F(GridValues, AllValuesOfTheParameterTab)
{
    Modules(0);
    CPreBalSetData& d = set.Data();
    d.m_strName = "Wheel";
    d.m_CalibratedRPM.SetValue(3000);
    values.UpdateValues(-1, 0, 1, kWindowColour);
    EXPECT_STREQ(views.DataSetGrid().GetItemText(0, 1), "Wheel");
    EXPECT_STREQ(views.SetNameGrid().GetItemText(0, 1), "Wheel");
    EXPECT_STREQ(views.ParamGrid().GetItemText(2, 1), "--") << "a speed of a set not calibrated";
    EXPECT_STREQ(views.ScrewGrid().GetItemText(1, 1), "<Screw Table Name>") << "no screw table stored";
    EXPECT_STREQ(views.ScrewGrid().GetItemText(4, 3), "g");
    // The editable rows' labels and values in the window colour.
    EXPECT_EQ(views.ParamGrid().GetItemBkColour(3, 0), kWindowColour);
    EXPECT_EQ(views.ParamGrid().GetItemBkColour(5, 1), kWindowColour);
    EXPECT_EQ(views.DataSetGrid().GetItemBkColour(1, 0), kWindowColour);

    // Only the flag changes here; the speed of 3000 set above now appears in row 2.
    d.m_Calibrated.SetValue(1);
    values.UpdateValues(-1, 0, 1, kWindowColour);
    EXPECT_STREQ(views.ParamGrid().GetItemText(2, 1), d.m_CalibratedRPM.FormatValue());
}

// The row argument counts from 0 without the header row, so 2 refreshes grid row 3. Both the
// tolerance and the target unbalance are changed, and row 4 must still show its old text.
TEST_F(GridValues, OneRowRefreshesOnlyThatRowOfTheParameterGrid)
{
    Modules(0);
    CPreBalSetData& d = set.Data();
    values.UpdateValues(-1, 0, 1, kWindowColour);
    const CString unbalanceBefore = views.ParamGrid().GetItemText(4, 1);
    d.m_RPMTolerance.SetValue(7);
    // Adding 5 to the present value makes the data differ from what row 4 shows; otherwise an
    // unwanted refresh of that row would go unnoticed.
    d.m_TargetUnbalance.SetValue(static_cast<uint8_t>(d.m_TargetUnbalance.GetValue() + 5));
    values.UpdateValues(2, 0, 1, kWindowColour);
    EXPECT_STREQ(views.ParamGrid().GetItemText(3, 1), d.m_RPMTolerance.FormatValue());
    EXPECT_STREQ(views.ParamGrid().GetItemText(4, 1), unbalanceBefore);
}

// Method 0 gives the mass layout with one value column, method 1 the screw layout with two. The
// title shows address 5 and set number 3 from Modules, and the second argument of FillGrids is the
// procedure step that decides whether the screw cells are filled, dashed or left alone.
TEST_F(GridValues, TheProcedureTabsShowTheModuleAndItsMassesOrScrews)
{
    Modules(0);
    CPreBalSetData& d = set.Data();
    // Masses: two columns, the angle display's texts.
    d.m_CompMethod1.SetValue(0);
    math::matrix<int> angles(2, 1);
    angles(0, 0) = 30;
    angles(1, 0) = 150;
    views.AngleDisplay1().SetAngles(angles);
    CString first;
    CString second;
    views.AngleDisplay1().GetAngleTexts(first, second);
    values.FillGrids(1, 9);
    CDisplayOnlyGridCtrl& grid = views.PositionGrid1();
    EXPECT_STREQ(grid.GetItemText(0, 0), "MODULE M:05  (S:03)");
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_STREQ(grid.GetItemText(1, 1), first);
    EXPECT_STREQ(grid.GetItemText(2, 1), second);

    // Screws: three columns, weight and hole (a quarter turn of 12 holes is hole 4).
    d.m_CompMethod1.SetValue(1);
    d.m_Holes1.SetValue(12);
    math::matrix<double> screwAngles(2, 1);
    math::matrix<double> screwWeights(2, 1);
    // With 12 holes the spacing is 30 degrees; 90 / 30 = 3 steps from hole 1 lead to hole 4. The
    // second entry, with angle -1, comes out as "--" in step 4.
    screwAngles(0, 0) = std::numbers::pi / 2;
    screwAngles(1, 0) = -1.0;
    screwWeights(0, 0) = 1.5;
    views.ScrewDisplay1().SetScrews(screwAngles, screwWeights);
    const struct {
        int step;
        const char* weight;
        const char* hole;
        const char* second;
    } cases[] = {{4, "1.5", "4", "--"}, {5, "--", "--", "--"}, {9, "kept", "kept", "kept"}};
    // Each cell is set to "kept" first, which tells a cell overwritten with "--" (step 5) from one
    // that FillGrids did not touch (step 9). The column count and the "#1" heading are expected in
    // step 9 as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        for (int col = 1; col <= 2; ++col)
            for (int row = 1; row <= 2; ++row)
                grid.SetItemText(row, col, "kept");
        values.FillGrids(1, c.step);
        EXPECT_EQ(grid.GetColumnCount(), 3);
        EXPECT_STREQ(grid.GetItemText(0, 1), "#1");
        EXPECT_STREQ(grid.GetItemText(1, 1), c.weight);
        EXPECT_STREQ(grid.GetItemText(2, 1), c.hole);
        EXPECT_STREQ(grid.GetItemText(1, 2), c.second);
    }
}

// The third tab appears once the set is calibrated, and the lock takes no tab away: it only
// disables the control. The selected tab stays the one passed in.
TEST_F(GridValues, TabsFollowTheCalibrationSpinsTheLock)
{
    Modules(0);
    const struct {
        bool calibrated;
        bool locked;
        int tabs;
    } cases[] = {{false, false, 2}, {true, false, 3}, {true, true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "calibrated " << c.calibrated << " locked " << c.locked);
        set.Data().m_Calibrated.SetValue(c.calibrated ? 1 : 0);
        values.UpdateControlStates(1, c.locked);
        EXPECT_EQ(views.TabCtrl().GetItemCount(), c.tabs);
        EXPECT_EQ(views.TabCtrl().GetCurSel(), 1);
        EXPECT_EQ(views.TabCtrl().IsWindowEnabled() != FALSE, !c.locked);
        // Calibration, calibrated speed and the sensor adaptations are never edited with spins.
        for (int i = 0; i <= 7; ++i) {
            const CCockpitSpin* spin = views.ParamGrid().GetSpin(i);
            ASSERT_NE(spin, nullptr);
            // Spin i belongs to grid row i + 1: spin 1 is the calibrated speed in row 2, spin 6
            // the second sensor adaptation in row 7.
            const bool editable = i != 0 && i != 1 && i != 5 && i != 6;
            EXPECT_EQ(spin->IsWindowEnabled() != FALSE, editable && !c.locked) << "parameter spin " << i;
        }
        // Of the four data set spins, 2 and 3 stay disabled in every case; 0 and 1 follow the
        // lock.
        for (int i = 0; i <= 3; ++i)
            EXPECT_EQ(views.DataSetGrid().GetSpin(i)->IsWindowEnabled() != FALSE, i <= 1 && !c.locked)
                << "set spin " << i;
    }
}

}  // namespace
}  // namespace trimpagetest::gridvaluestests
