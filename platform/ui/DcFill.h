// Area fills of the device contexts that follow what is already drawn or blend colours:
// flood fills to a border colour or over a surface colour, and gradient fills of rectangles.
// Called on the thread that uses the context (the UI thread for window contexts); the caller
// owns the context.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/ui/GdiObjects.h"

#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1

// Fills the area around (x, y) with the selected brush: with FLOODFILLBORDER every pixel
// reached without crossing pixels of `color`; with FLOODFILLSURFACE every pixel of `color`
// reached from (x, y). Pixels connect left, right, up and down; the fill stays within the
// clip region. FALSE when the point is outside the surface or the clip, when it is of the
// border colour (FLOODFILLBORDER) or not of the surface colour (FLOODFILLSURFACE), or when the
// context cannot be read.
PLATFORM_API BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);
// ExtFloodFill with FLOODFILLBORDER.
PLATFORM_API BOOL FloodFill(HDC hdc, int x, int y, COLORREF border);

typedef USHORT COLOR16;

// A corner of a gradient: position in logical units and colour with 16 bits per channel
// (0x0000..0xFF00; the high byte counts).
struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};
typedef TRIVERTEX* PTRIVERTEX;

// A rectangle between two vertices, by their indexes.
struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

#define GRADIENT_FILL_RECT_H 0x00u
#define GRADIENT_FILL_RECT_V 0x01u
#define GRADIENT_FILL_TRIANGLE 0x02u

// Fills each GRADIENT_RECT of `mesh` (meshCount of them) from the colour of its first vertex
// to that of its second: left to right (GRADIENT_FILL_RECT_H) or top to bottom
// (GRADIENT_FILL_RECT_V). The rectangle leaves out its right and bottom edges; its first
// column (row) has the first colour and its last the second, the ones between are
// interpolated linearly. Triangles are not drawn: FALSE + ERROR_NOT_SUPPORTED. FALSE +
// ERROR_INVALID_PARAMETER for a vertex index out of range.
PLATFORM_API BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                               ULONG mode);
