// Solid one-pixel lines along a row or a column are drawn as runs: every direction sets exactly
// the pixels from the start up to the one before the end, also with a moved window origin.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// The pixels of colour `color` in the canvas, as the smallest rectangle holding them, and their
// number.
struct LineInk {
    CRect box;
    int count = 0;
};

LineInk LineInkOf(HDC dc, int size, COLORREF color)
{
    LineInk ink;
    ink.box = CRect(size, size, 0, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (GetPixel(dc, x, y) != color)
                continue;
            ++ink.count;
            ink.box.left = std::min<LONG>(ink.box.left, x);
            ink.box.top = std::min<LONG>(ink.box.top, y);
            ink.box.right = std::max<LONG>(ink.box.right, x + 1);
            ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
        }
    }
    return ink;
}

TEST(LineRuns, EveryDirectionLeavesOutTheEndPoint)
{
    struct LineCase {
        const char* name;
        POINT from, to;
        POINT origin;  // window origin
        CRect box;     // device pixels set
        int count;
    };
    const LineCase cases[] = {
        {"right", {5, 10}, {25, 10}, {0, 0}, CRect(5, 10, 25, 11), 20},
        {"left", {25, 10}, {5, 10}, {0, 0}, CRect(6, 10, 26, 11), 20},
        {"down", {7, 3}, {7, 30}, {0, 0}, CRect(7, 3, 8, 30), 27},
        {"up", {7, 30}, {7, 3}, {0, 0}, CRect(7, 4, 8, 31), 27},
        {"one pixel", {9, 9}, {10, 9}, {0, 0}, CRect(9, 9, 10, 10), 1},
        {"no length", {9, 9}, {9, 9}, {0, 0}, CRect(), 0},
        {"moved origin", {15, 20}, {35, 20}, {10, 10}, CRect(5, 10, 25, 11), 20},
    };
    constexpr COLORREF kLine = RGB(200, 0, 0);
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCanvas canvas(40, 40);
        HPEN pen = CreatePen(PS_SOLID, 1, kLine);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        SetWindowOrgEx(canvas.dc(), c.origin.x, c.origin.y, nullptr);
        MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc(), c.to.x, c.to.y);
        SetWindowOrgEx(canvas.dc(), 0, 0, nullptr);  // read device pixels
        const LineInk ink = LineInkOf(canvas.dc(), 40, kLine);
        EXPECT_EQ(ink.count, c.count);
        if (c.count > 0) {
            EXPECT_TRUE(ink.box == c.box) << ink.box.left << "," << ink.box.top << " - " << ink.box.right << ","
                                          << ink.box.bottom;
        }
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
    }
}

}  // namespace
