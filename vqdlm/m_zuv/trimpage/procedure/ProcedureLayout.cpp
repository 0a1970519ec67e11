// The geometry of the balancer pre-balancing page's tabs.
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureLayout.h"

#include <algorithm>

namespace Trimpage {

namespace PreBalProcedure {

namespace {

// Computes the pixel rectangles, column widths and row heights of the page's tabs from sizes
// passed in, without touching a window. The procedure tab fixes its grids first and fits the angle
// displays into the space left above the warning. The parameter tab stacks its grids downwards
// with one common gap. Divisions truncate, so several splits give their first part an extra pixel.
RECT Rect(int left, int top, int width, int height)
{
    return RECT{left, top, left + width, top + height};
}

// The square of side 2m centred in the region, m the smaller of half its width and half its height.
RECT CentredSquare(int left, int top, int right, int bottom)
{
    // A region without room gives m = 0 and an empty square instead of a negative size.
    const int m = std::max(0, std::min((right - left) / 2, (bottom - top) / 2));
    const int x = left + ((right - left) - 2 * m) / 2;
    const int y = top + ((bottom - top) - 2 * m) / 2;
    return Rect(x, y, 2 * m, 2 * m);
}

}  // namespace

ProcedureTabLayout ComputeProcedureTabLayout(int width, int height, bool twoPlanes)
{
    ProcedureTabLayout layout;
    const int x1 = twoPlanes ? 25 : 35;
    // Example: a width of 592 gives 293 - 10 - 25 = 258 for two planes, so the grids span 25 to
    // 283 and 310 to 568. One plane gives 248, which also ends at 283.
    const int w = (width - 5) * 5 / 10 - 10 - x1;
    layout.gridWidth = w;
    layout.title = Rect(5, 0, width - 10, 60);
    layout.order = Rect(5, 50, width - 10, 60);
    layout.grid1 = Rect(x1, 145, w, 91);
    layout.grid2 = Rect(x1 + w + 27, 145, w, 91);
    layout.warning = Rect(5, height - 120, width - 10, 50);
    layout.calibratedRpm = Rect(5, height - 80, (width - 5) / 2 - 5, 51);
    // At a width of 592 this spans 291 to 587, ending level with the title and order boxes.
    layout.currentRpm = Rect((width - 5) / 2 - 2, height - 80, (width - 5) / 2 + 3, 51);
    if (twoPlanes) {
        // At 592 by 632 the region is 248 wide and 266 high, so the square has side 248 and starts
        // at (30, 250).
        layout.display1 = CentredSquare(layout.grid1.left + 5, layout.grid1.bottom + 5, layout.grid1.right - 5,
                                        layout.warning.top - 5);
        layout.display2 = layout.display1;
        // The same shift as from grid1 to grid2, which keeps each display under its own grid.
        layout.display2.left += w + 27;
        layout.display2.right += w + 27;
    } else {
        layout.display1 =
            CentredSquare(layout.grid1.right + 20, layout.order.bottom + 20, width - 20, layout.warning.top - 20);
    }
    return layout;
}

RECT PlaneLabelRect(const RECT& grid, int labelWidth)
{
    const int middle = (grid.left + grid.right) / 2;
    // Only the horizontal position follows the grid; top and height are fixed. A label 100 wide
    // over a grid from 25 to 283 starts at 154 - 50 + 15 = 119.
    return Rect(middle - labelWidth / 2 + 15, 113, labelWidth, 123);
}

void PositionGridColumns(int clientWidth, bool screws, int widths[3])
{
    if (screws) {
        widths[0] = 15 * clientWidth / 25 + 1;
        widths[1] = 5 * clientWidth / 25;
        widths[2] = 5 * clientWidth / 25;
    } else {
        widths[0] = 17 * clientWidth / 24 + 1;
        widths[1] = 7 * clientWidth / 24;
        // Width zero collapses the third column, which is used for screws alone.
        widths[2] = 0;
    }
}

void ValueGridColumns(int clientWidth, int widths[2])
{
    widths[0] = 3 * clientWidth / 5 + 1;
    widths[1] = 2 * clientWidth / 5;
}

void ProcedureGridRows(int clientHeight, int heights[3])
{
    // A height of 91 splits into 31, 30 and 30.
    heights[0] = clientHeight / 3 + 1;
    heights[1] = clientHeight / 3;
    heights[2] = clientHeight / 3;
}

ParameterTabLayout ComputeParameterTabLayout(int width, int height, int rowHeight, int headerHeight, int tabItemHeight,
                                             bool twoPlanes)
{
    ParameterTabLayout layout;
    const int r = rowHeight;
    const int paramHeight = static_cast<int>((twoPlanes ? 8.6 : 7.6) * r);
    const int used = twoPlanes ? 6 * r + 36 + static_cast<int>(10.6 * r) : 5 * r + 36 + static_cast<int>(8.6 * r);
    // With two planes, a row height of 20 and a height of 632, used is 120 + 36 + 212 = 368 and
    // the gap is 264 / 12 = 22. If the height is too small, the gap is 0.
    const int gap = std::max(0, (height - used) / (twoPlanes ? 12 : 10));
    layout.gap = gap;
    layout.screwEditor = RECT{3, 3, 3 + width - 6, height - tabItemHeight - 6};

    int top = gap;
    // These literals hold edges, unlike Rect, whose last two arguments are sizes.
    layout.machineGrid = RECT{35, top, width - 105, top + r + 2};
    top = layout.machineGrid.bottom + gap;
    layout.setGrid = RECT{33, top, width - 50, top + (twoPlanes ? 5 * r + 3 : 4 * r + 2)};
    top = layout.setGrid.bottom + gap;
    layout.paramGrid = RECT{33, top, width - 17, top + paramHeight};
    top = layout.paramGrid.bottom + gap;
    layout.weightGrid = RECT{35, top, width - 17, top + headerHeight + (twoPlanes ? 2 * r : r) + 3};
    layout.screwGrid = RECT{35, top, width - 17, top + headerHeight + (twoPlanes ? 6 * r : 4 * r) + 3};
    // The weight and screw grids share one top, so the next grid is placed below the taller screw
    // grid.
    top = layout.screwGrid.bottom + gap;
    layout.setNameGrid = RECT{37, top, width - 50, top + r + 2};
    return layout;
}

void ParameterGridColumns(int clientWidth, int rowHeight, int widths[4])
{
    widths[0] = 13 * clientWidth / 20;
    // The fixed column of one row height is taken half from each neighbour. For 400 and 20 the
    // widths are 260, 70, 20 and 50.
    widths[1] = 4 * clientWidth / 20 - rowHeight / 2;
    widths[2] = rowHeight;
    widths[3] = 3 * clientWidth / 20 - rowHeight / 2;
}

int ParameterHeaderHeight(int rowHeight)
{
    return static_cast<int>(1.5 * rowHeight);
}

}  // namespace PreBalProcedure

}  // namespace Trimpage
