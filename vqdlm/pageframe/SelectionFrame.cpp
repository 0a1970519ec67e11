/*
 * Chooses the frame colours by colour depth and draws the frame, alone or as the last part of a
 * raised border, putting the context's earlier objects back before the local pens are destroyed.
 */
#include "vqdlm/pageframe/SelectionFrame.h"

#include "platform/ui/DeviceContext.h"

namespace PageFrame {

namespace {

constexpr int kFewColoursBits = 8;  // up to this depth the frame uses system colours
// A COLORREF holds red in its lowest byte, so 0x0000FF is pure red and 0x0080FF below is red 255,
// green 128, blue 0.
constexpr COLORREF kActiveFewColours = 0x0000FF;
constexpr COLORREF kInactiveTrueColour = 0xD8E9EC;
constexpr COLORREF kActiveTrueColour = 0x0080FF;
constexpr int kFrameRings = 3;
constexpr COLORREF kShadowColour = RGB(113, 111, 100);

}  // namespace

CFrameColors FrameColorsForDepth(int bitsPerPixel)
{
    if (bitsPerPixel <= kFewColoursBits)
        return {::GetSysColor(COLOR_BTNFACE), kActiveFewColours};
    return {kInactiveTrueColour, kActiveTrueColour};
}

CFrameColors FrameColorsOf(CDC* dc)
{
    return FrameColorsForDepth(dc->GetDeviceCaps(BITSPIXEL));
}

void DrawSelectionFrame(CDC* dc, const CRect& client, COLORREF color)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, color);
    CPen* const oldPen = dc->SelectObject(&pen);
    CGdiObject* const oldBrush = dc->SelectStockObject(NULL_BRUSH);
    // Rectangle leaves out its right and bottom edges: for a client from 0 to 100 the rings span
    // columns 0 to 99, 1 to 98 and 2 to 97.
    for (int i = 0; i < kFrameRings; ++i)
        dc->Rectangle(client.left + i, client.top + i, client.right - i, client.bottom - i);
    dc->SelectObject(oldPen);
    if (oldBrush != nullptr)
        dc->SelectObject(oldBrush);
}

void DrawRaisedBorder(CDC* dc, const CRect& client, COLORREF frameColor)
{
    CPen shadow;
    shadow.CreatePen(PS_SOLID, 1, kShadowColour);
    CGdiObject* const oldPen = dc->SelectStockObject(WHITE_PEN);
    // The fixed 3 and 4 presume a client rectangle that starts at (0, 0). The border lies just
    // inside the three frame rings.
    dc->MoveTo(client.right - 4, 3);
    dc->LineTo(3, 3);
    dc->LineTo(3, client.bottom - 4);
    dc->SelectObject(&shadow);
    dc->MoveTo(client.right - 4, 4);
    dc->LineTo(client.right - 4, client.bottom - 4);
    // LineTo does not paint its end point, so the target column 2 makes column 3 the last one
    // painted.
    dc->LineTo(2, client.bottom - 4);
    if (oldPen != nullptr)
        dc->SelectObject(oldPen);
    DrawSelectionFrame(dc, client, frameColor);
}

}  // namespace PageFrame
