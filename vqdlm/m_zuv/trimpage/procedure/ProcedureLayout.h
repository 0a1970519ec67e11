// The geometry of the balancer pre-balancing page's tabs: where the size handler puts the grids of
// the parameter tab and the groups, grids, labels and displays of the calibration and
// re-balancing tabs, as rectangles in the tab control's client coordinates (left, top, right,
// bottom). Pure functions of the client size and row heights; any thread; owns nothing.
#pragma once

#include "platform/core/Types.h"

namespace Trimpage {

namespace PreBalProcedure {

// Two-plane displays are shown only on a tab client area higher than this (pixels).
constexpr int kTwoPlaneDisplayMinHeight = 551;
inline bool TwoPlaneDisplaysFit(int clientHeight)
{
    return clientHeight >= kTwoPlaneDisplayMinHeight;
}

struct ProcedureTabLayout {
    RECT title{};
    RECT order{};
    RECT grid1{};  // position grid 1 and value grid 1
    RECT grid2{};  // position grid 2 and value grid 2
    RECT warning{};
    RECT calibratedRpm{};
    RECT currentRpm{};
    RECT display1{};  // angle display 1 and screw display 1
    RECT display2{};  // angle display 2 and screw display 2 (two planes)
    int gridWidth = 0;
};

// W x H is the tab control's client size.
ProcedureTabLayout ComputeProcedureTabLayout(int width, int height, bool twoPlanes);
// A plane label of the given text width centred over its grid (moved right by 15).
RECT PlaneLabelRect(const RECT& grid, int labelWidth);

// Column widths of a position grid (weights: 2 columns, screws: 3) and of a value grid (2), and
// the three row heights of either, from the grid's client size.
void PositionGridColumns(int clientWidth, bool screws, int widths[3]);
void ValueGridColumns(int clientWidth, int widths[2]);
void ProcedureGridRows(int clientHeight, int heights[3]);

struct ParameterTabLayout {
    int gap = 0;
    RECT machineGrid{};
    RECT setGrid{};
    RECT paramGrid{};
    RECT weightGrid{};
    RECT screwGrid{};
    RECT setNameGrid{};
    RECT screwEditor{};
};

// `rowHeight` is the height of the parameter grid's row 1, `headerHeight` that of its row 0,
// `tabItemHeight` the height of one tab of the tab control.
ParameterTabLayout ComputeParameterTabLayout(int width, int height, int rowHeight, int headerHeight, int tabItemHeight,
                                             bool twoPlanes);
// The four columns of the parameter grid from its client width; its header row's height.
void ParameterGridColumns(int clientWidth, int rowHeight, int widths[4]);
int ParameterHeaderHeight(int rowHeight);

}  // namespace PreBalProcedure

}  // namespace Trimpage
