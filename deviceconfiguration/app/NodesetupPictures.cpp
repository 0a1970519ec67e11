/*
 * Draws the program's bitmaps in code, each function filling a canvas of fixed size and handing
 * over its pixels. Strips are rows of cells 16 pixels wide, so a picture's index times 16 is its
 * left edge. Later shapes cover earlier ones, which makes the drawing order part of each picture.
 * The functions share only the colours and the two small helpers, and keep no state between calls.
 */
#include "deviceconfiguration/app/NodesetupPictures.h"

#include "platform/ui/PictureCanvas.h"

namespace Nodesetup {

namespace {

using platform::CPictureCanvas;

// Colours are written 0xRRGGBB.
constexpr uint32_t kPictureSilver = 0xC0C0C0;
constexpr uint32_t kPictureBlack = 0x000000;
constexpr uint32_t kPictureWhite = 0xFFFFFF;
constexpr uint32_t kPictureRed = 0xE00000;
constexpr uint32_t kPictureGreen = 0x00A000;
constexpr uint32_t kPictureYellow = 0xF0C000;
constexpr uint32_t kPictureBlue = 0x2050C0;
constexpr uint32_t kPictureGrey = 0x606060;

// Left and top are the corner of a cell, not of the plug: the shape covers columns 4 to 11 and
// rows 1 to 13 of it.
void DrawPlug(CPictureCanvas& canvas, int left, int top, uint32_t colour)
{
    canvas.Fill(left + 4, top + 3, 8, 7, colour);
    canvas.Fill(left + 5, top + 1, 2, 2, colour);
    canvas.Fill(left + 9, top + 1, 2, 2, colour);
    canvas.Fill(left + 7, top + 10, 2, 4, colour);
}

// The far ends are size - 1 away, so a cross of size 9 at column 6 ends at column 14 and stays
// within its cell.
void DrawCross(CPictureCanvas& canvas, int left, int top, int size)
{
    canvas.Line(left, top, left + size - 1, top + size - 1, kPictureRed, 2);
    canvas.Line(left + size - 1, top, left, top + size - 1, kPictureRed, 2);
}

}  // namespace

// Three cells of 16 pixels: magnifier, plug, lightning arrow. Look 2 is drawn in greys, look 1 in
// bright colours, and any other value in the dark set.
platform::ImageData ToolBarStrip(int look)
{
    const uint32_t ink = look == 2 ? 0x808080 : (look == 1 ? 0x0040FF : 0x000080);
    const uint32_t bolt = look == 2 ? 0xA0A0A0 : (look == 1 ? 0xFFD000 : 0xE0A000);
    CPictureCanvas canvas(48, 15, kPictureSilver);
    // Magnifier.
    canvas.Ring(6, 6, 5, ink);
    canvas.Line(9, 9, 14, 14, ink, 2);
    // Network plug.
    DrawPlug(canvas, 16, 0, ink);
    // Lightning arrow.
    canvas.Line(42, 0, 36, 7, bolt, 2);
    canvas.Line(36, 7, 41, 7, bolt, 2);
    canvas.Line(41, 7, 35, 14, bolt, 2);
    return canvas.Take();
}

// Eight cells make the width of 128. The warning triangle grows by row: row / 2 moves the left
// edge and row | 1 keeps the width odd and centred on column 24. Row 0 is one pixel at 24, row 5
// covers 22 to 26, and row 12 covers 18 to 30.
platform::ImageData ListImages()
{
    CPictureCanvas canvas(128, 16, kPictureBlack);
    // 0 green check.
    canvas.Line(2, 8, 6, 12, kPictureGreen, 2);
    canvas.Line(6, 12, 13, 3, kPictureGreen, 2);
    // 1 warning sign.
    for (int row = 0; row < 13; ++row)
        canvas.Fill(16 + 8 - row / 2, 2 + row, row | 1, 1, kPictureYellow);
    // One step off pure black: the list view treats black as transparent, and the exclamation mark
    // would become a hole in the sign.
    canvas.Fill(16 + 7, 5, 2, 5, kPictureBlack + 1);
    canvas.Fill(16 + 7, 12, 2, 2, kPictureBlack + 1);
    // 2 error mark.
    DrawCross(canvas, 32 + 2, 2, 12);
    // 3 serial cable, 4 with the error mark.
    for (int image = 3; image <= 4; ++image) {
        // Images 3 and 4 start at 48 and 64 and share the same cable, so they differ only in the
        // cross.
        const int left = 16 * image;
        canvas.Fill(left + 1, 4, 9, 6, kPictureBlue);
        canvas.Line(left + 10, 7, left + 15, 13, kPictureGrey, 2);
        if (image == 4)
            DrawCross(canvas, left + 6, 6, 9);
    }
    // 5 network plug, 6 with the error mark.
    DrawPlug(canvas, 80, 1, kPictureBlue);
    DrawPlug(canvas, 96, 1, kPictureBlue);
    DrawCross(canvas, 96 + 6, 6, 9);
    // 7 two circling arrows.
    canvas.Ring(112 + 8, 8, 6, kPictureBlue);
    // The two black fills cut gaps into the ring and the lines then draw the arrow heads there, so
    // ring, gaps and heads must keep this order.
    canvas.Fill(112 + 1, 6, 4, 3, kPictureBlack);
    canvas.Fill(112 + 11, 7, 4, 3, kPictureBlack);
    canvas.Line(112 + 1, 5, 112 + 3, 9, kPictureBlue, 2);
    canvas.Line(112 + 12, 9, 112 + 14, 5, kPictureBlue, 2);
    return canvas.Take();
}

platform::ImageData PCPicture()
{
    CPictureCanvas canvas(65, 115, kPictureWhite);
    // Screen on top, tower below.
    canvas.Fill(2, 2, 61, 45, 0xB0B0B0);
    // The frame follows the fill of the same rectangle, which would otherwise paint over it.
    canvas.Frame(2, 2, 61, 45, kPictureBlack);
    canvas.Fill(7, 7, 51, 35, kPictureBlue);
    canvas.Fill(26, 47, 13, 6, kPictureGrey);
    canvas.Fill(14, 53, 37, 4, kPictureGrey);
    canvas.Fill(12, 62, 41, 50, 0xB0B0B0);
    canvas.Frame(12, 62, 41, 50, kPictureBlack);
    canvas.Fill(18, 68, 29, 4, kPictureGrey);
    canvas.Fill(18, 76, 29, 4, kPictureGrey);
    canvas.Fill(42, 100, 4, 4, kPictureGreen);
    return canvas.Take();
}

platform::ImageData DevicePicture()
{
    CPictureCanvas canvas(39, 58, kPictureWhite);
    canvas.Fill(3, 2, 33, 54, 0x404858);
    canvas.Frame(3, 2, 33, 54, kPictureBlack);
    canvas.Fill(9, 8, 21, 10, 0x90A0B0);
    canvas.Fill(9, 44, 4, 4, kPictureGreen);
    canvas.Fill(16, 44, 4, 4, kPictureYellow);
    canvas.Fill(12, 26, 15, 10, kPictureBlack);
    return canvas.Take();
}

platform::ImageData ErrorMark()
{
    CPictureCanvas canvas(32, 32, kPictureBlack);
    // The corners outside the disc keep the black background.
    canvas.Disc(16, 16, 14, kPictureRed);
    canvas.Line(10, 10, 21, 21, kPictureWhite, 3);
    canvas.Line(21, 10, 10, 21, kPictureWhite, 3);
    return canvas.Take();
}

platform::ImageData ProgramIcon()
{
    CPictureCanvas canvas(32, 32, kPictureSilver);
    canvas.Fill(2, 4, 14, 12, kPictureBlue);
    canvas.Fill(20, 10, 9, 16, 0x404858);
    canvas.Line(16, 16, 20, 16, kPictureBlack);
    return canvas.Take();
}

// litLed counts from 1 like the switches; a value outside 1 to 8 lights none. The yellow frame
// lies 3 pixels outside switch 7 on each side: 44 - 3 = 41, 40 + 6 = 46 wide and 14 + 6 = 20 high.
platform::ImageData SwitchBlock(int switchSevenOn, int litLed)
{
    // A red block with eight switches from top to bottom, the LED column at its left.
    CPictureCanvas canvas(kSwitchBlockWidth, kSwitchBlockHeight, kPictureSilver);
    canvas.Fill(30, 8, 64, 179, kPictureRed);
    canvas.Frame(30, 8, 64, 179, kPictureBlack);
    for (int i = 0; i < 8; ++i) {
        // SwitchRowTop takes the switch number, so the loop index is raised by one.
        const int top = SwitchRowTop(i + 1);
        canvas.Fill(44, top, 40, 14, kPictureWhite);
        canvas.Frame(44, top, 40, 14, kPictureBlack);
        // A switch is OFF (left) unless it is switch 7 and that is shown ON (right).
        const bool on = i + 1 == 7 && switchSevenOn != 0;
        // The knob is 16 wide in a slot from 44 to 83. Starting at 46 or 66 leaves the same 2
        // pixels to the left or right edge.
        canvas.Fill(on ? 66 : 46, top + 2, 16, 10, kPictureBlack);
        const bool lit = i + 1 == litLed;
        // Row top plus 7 is the middle of the 14 pixel high slot, so the LED sits level with its
        // switch.
        canvas.Disc(14, top + 7, 5, lit ? kPictureGreen : kPictureGrey);
    }
    // Switch 7 is marked with a yellow frame.
    canvas.Frame(41, SwitchRowTop(7) - 3, 46, 20, kPictureYellow);
    return canvas.Take();
}

}  // namespace Nodesetup
