// The geometry of the procedure tabs and the parameter tab: the grid columns of a 592-pixel tab,
// the two-plane display rule at 550/551 pixels, centred display squares and the parameter stack
// with and without room for gaps.
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureLayout.h"

#include <gtest/gtest.h>

namespace procedurelayouttests {

using namespace Trimpage;
using namespace PreBalProcedure;

TEST(ProcedureLayout, PositionGridsOfA592PixelTab)
{
    // Both grids come out 258 pixels wide (283 - 25 and 568 - 310), with 27 pixels between them.
    const ProcedureTabLayout two = ComputeProcedureTabLayout(592, 600, true);
    EXPECT_EQ(two.grid1.left, 25);
    EXPECT_EQ(two.grid1.right, 283);
    EXPECT_EQ(two.grid2.left, 310);
    EXPECT_EQ(two.grid2.right, 568);
    EXPECT_EQ(two.grid1.top, 145);
    EXPECT_EQ(two.grid1.bottom, 236);
    // With one plane the right edge stays at 283 and the left edge moves in by 10, so the grid
    // narrows to 248.
    const ProcedureTabLayout one = ComputeProcedureTabLayout(592, 600, false);
    EXPECT_EQ(one.grid1.left, 35);
    EXPECT_EQ(one.grid1.right, 283);
}

TEST(ProcedureLayout, GroupsFollowTheBottom)
{
    const ProcedureTabLayout l = ComputeProcedureTabLayout(600, 500, false);
    EXPECT_EQ(l.title.left, 5);
    EXPECT_EQ(l.title.right, 595);
    EXPECT_EQ(l.order.top, 50);
    // At height 500 the warning group spans from 120 to 70 pixels above the bottom, and the
    // calibrated speed group starts 80 above it.
    EXPECT_EQ(l.warning.top, 380);
    EXPECT_EQ(l.warning.bottom, 430);
    EXPECT_EQ(l.calibratedRpm.top, 420);
    EXPECT_EQ(l.calibratedRpm.right - l.calibratedRpm.left, 292);
    // 295 + 300 = 595, the same right edge as the title's.
    EXPECT_EQ(l.currentRpm.left, 295);
    EXPECT_EQ(l.currentRpm.right - l.currentRpm.left, 300);
}

TEST(ProcedureLayout, DisplaysAreCentredSquares)
{
    const ProcedureTabLayout two = ComputeProcedureTabLayout(592, 700, true);
    const int side = two.display1.right - two.display1.left;
    EXPECT_EQ(side, two.display1.bottom - two.display1.top);
    EXPECT_EQ(side, 248);  // 258 - 10 wide, 339 high: the width decides
    // The 10 pixels left over from the 258 are split evenly, 25 + 5 = 30. The displays stand 285
    // apart, just as the grids do (310 - 25).
    EXPECT_EQ(two.display1.left, 30);
    EXPECT_EQ(two.display2.left - two.display1.left, 285);
    const ProcedureTabLayout one = ComputeProcedureTabLayout(592, 500, false);
    // Region x 303..572, y 130..360: the height decides (230).
    EXPECT_EQ(one.display1.bottom - one.display1.top, 230);
    // The region is 269 wide, so 39 pixels remain beside the square; integer division puts 19 of
    // them on the left, giving 322.
    EXPECT_EQ(one.display1.left, 303 + (269 - 230) / 2);
    EXPECT_FALSE(TwoPlaneDisplaysFit(550));
    EXPECT_TRUE(TwoPlaneDisplaysFit(551));
}

TEST(ProcedureLayout, PlaneLabelAndGridColumns)
{
    const RECT label = PlaneLabelRect(RECT{25, 145, 283, 236}, 60);
    // The grid's middle is (25 + 283) / 2 = 154; half the text width goes off and the shift of 15
    // is added, giving 139.
    EXPECT_EQ(label.left, 154 - 30 + 15);
    EXPECT_EQ(label.top, 113);
    EXPECT_EQ(label.right - label.left, 60);
    int widths[3];
    // The expected widths add up to one pixel more than the client width: 171 + 70 = 241 here, and
    // 251 for both grids of width 250 below.
    PositionGridColumns(240, false, widths);
    EXPECT_EQ(widths[0], 171);
    EXPECT_EQ(widths[1], 70);
    PositionGridColumns(250, true, widths);
    EXPECT_EQ(widths[0], 151);
    EXPECT_EQ(widths[1], 50);
    EXPECT_EQ(widths[2], 50);
    int values[2];
    ValueGridColumns(250, values);
    EXPECT_EQ(values[0], 151);
    EXPECT_EQ(values[1], 100);
    int rows[3];
    ProcedureGridRows(88, rows);
    EXPECT_EQ(rows[0], 30);
    EXPECT_EQ(rows[1], 29);
}

TEST(ProcedureLayout, ParameterStack)
{
    // r 20: one plane uses 5*20 + 36 + 172 = 308 pixels; H 508 leaves 200 for 10 gaps.
    const ParameterTabLayout one = ComputeParameterTabLayout(600, 508, 20, 30, 24, false);
    // The 200 spare pixels divided by 10 gaps.
    EXPECT_EQ(one.gap, 20);
    EXPECT_EQ(one.machineGrid.top, 20);
    EXPECT_EQ(one.machineGrid.bottom, 42);
    EXPECT_EQ(one.machineGrid.right, 495);
    // Each grid starts one gap below the one before: 42 + 20 = 62, then 144 + 20 = 164, then 316 +
    // 20 = 336.
    EXPECT_EQ(one.setGrid.top, 62);
    EXPECT_EQ(one.setGrid.bottom, 62 + 82);
    EXPECT_EQ(one.paramGrid.top, 164);
    EXPECT_EQ(one.paramGrid.bottom, 164 + 152);
    EXPECT_EQ(one.weightGrid.top, 336);
    EXPECT_EQ(one.weightGrid.bottom, 336 + 53);
    EXPECT_EQ(one.screwGrid.top, 336);
    EXPECT_EQ(one.screwGrid.bottom, 336 + 113);
    // Weight and screw grids share their top, so the next grid is placed below the taller one: 449
    // + 20 = 469.
    EXPECT_EQ(one.setNameGrid.top, 469);
    EXPECT_EQ(one.screwEditor.bottom, 508 - 24 - 6);
    // Too low: no gaps, the grids follow each other.
    const ParameterTabLayout low = ComputeParameterTabLayout(600, 200, 20, 30, 24, true);
    // Even one plane needs 308 pixels, so at height 200 the spare height is negative and the gap
    // must stop at 0.
    EXPECT_EQ(low.gap, 0);
    EXPECT_EQ(low.machineGrid.top, 0);
    EXPECT_EQ(low.setGrid.top, low.machineGrid.bottom);
    // The second plane makes this grid 21 pixels higher than the 82 above, and the parameter grid
    // 20 higher than its 152.
    EXPECT_EQ(low.setGrid.bottom - low.setGrid.top, 103);
    EXPECT_EQ(low.paramGrid.bottom - low.paramGrid.top, 172);
    int widths[4];
    ParameterGridColumns(400, 20, widths);
    // Unlike the position grid columns, these four fill the client width exactly: 260 + 70 + 20 +
    // 50 = 400.
    EXPECT_EQ(widths[0], 260);
    EXPECT_EQ(widths[1], 70);
    EXPECT_EQ(widths[2], 20);
    EXPECT_EQ(widths[3], 50);
    // One and a half times 21 is 31.5; the odd height shows that the fraction is dropped.
    EXPECT_EQ(ParameterHeaderHeight(21), 31);
}

}  // namespace procedurelayouttests
