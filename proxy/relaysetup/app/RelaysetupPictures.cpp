#include "proxy/relaysetup/app/RelaysetupPictures.h"

#include "platform/ui/PictureCanvas.h"

#include <algorithm>

namespace RelaySetup {

namespace {

using platform::CPictureCanvas;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDark = 0x303030;

const uint32_t kTreeColours[9] = {
    0x1E5AC8,  // proxy
    0x20A040,  // listening port
    0x00A0A0,  // IP connection
    0xE08000,  // serial connection
    0x1E5AC8, 0x20A040, 0x00A0A0, 0xE08000,
    0x808080,  // anything else
};

const uint32_t kEventColours[3] = {0x2060E0, 0xF0C000, 0xD02020};

// The proxy: a box with two arrows through it.
void DrawProxy(CPictureCanvas& canvas, int left, uint32_t colour)
{
    canvas.Fill(left + 3, 3, 10, 10, colour);
    canvas.Line(left + 0, 6, left + 15, 6, kDark);
    canvas.Line(left + 0, 9, left + 15, 9, kDark);
    canvas.Line(left + 13, 4, left + 15, 6, kDark);
    canvas.Line(left + 2, 11, left + 0, 9, kDark);
}

// A listening port: a socket with a dark opening.
void DrawPort(CPictureCanvas& canvas, int left, uint32_t colour)
{
    canvas.Fill(left + 2, 2, 12, 12, colour);
    canvas.Fill(left + 5, 5, 6, 4, kDark);
    canvas.Fill(left + 7, 9, 2, 3, kDark);
}

// An IP connection: a network plug on its cable.
void DrawNetwork(CPictureCanvas& canvas, int left, uint32_t colour)
{
    canvas.Fill(left + 3, 2, 10, 8, colour);
    canvas.Fill(left + 5, 4, 6, 2, kWhite);
    canvas.Fill(left + 7, 10, 2, 5, kDark);
}

// A serial connection: a connector shell with its pins.
void DrawSerial(CPictureCanvas& canvas, int left, uint32_t colour)
{
    canvas.Fill(left + 1, 4, 14, 8, colour);
    for (int pin = 0; pin < 5; ++pin)
        canvas.Fill(left + 3 + 2 * pin, 6, 1, 1, kDark);
    for (int pin = 0; pin < 4; ++pin)
        canvas.Fill(left + 4 + 2 * pin, 9, 1, 1, kDark);
}

void DrawCross(CPictureCanvas& canvas, int left)
{
    canvas.Line(left + 8, 8, left + 14, 14, kFailureCrossColour, 2);
    canvas.Line(left + 14, 8, left + 8, 14, kFailureCrossColour, 2);
}

}  // namespace

uint32_t TreeIconColour(int index)
{
    return index >= 0 && index < 9 ? kTreeColours[index] : kTreeColours[8];
}

uint32_t EventIconColour(int index)
{
    return index >= 0 && index < 3 ? kEventColours[index] : kEventColours[1];
}

platform::ImageData TreeImages()
{
    CPictureCanvas canvas(16 * 9, 16, kPictureMask);
    for (int failing = 0; failing < 2; ++failing) {
        const int first = failing * 4;
        DrawProxy(canvas, 16 * first, kTreeColours[first]);
        DrawPort(canvas, 16 * (first + 1), kTreeColours[first + 1]);
        DrawNetwork(canvas, 16 * (first + 2), kTreeColours[first + 2]);
        DrawSerial(canvas, 16 * (first + 3), kTreeColours[first + 3]);
        if (failing != 0)
            for (int icon = first; icon < first + 4; ++icon)
                DrawCross(canvas, 16 * icon);
    }
    // Anything else: a grey question box.
    canvas.Fill(16 * 8 + 3, 3, 10, 10, kTreeColours[8]);
    canvas.Fill(16 * 8 + 7, 5, 2, 4, kWhite);
    canvas.Fill(16 * 8 + 7, 10, 2, 2, kWhite);
    return canvas.Take();
}

platform::ImageData EventImages()
{
    CPictureCanvas canvas(16 * 3, 16, kPictureMask);
    // Information: a blue disc with an "i".
    canvas.Disc(8, 8, 7, kEventColours[0]);
    canvas.Fill(7, 3, 2, 2, kWhite);
    canvas.Fill(7, 6, 2, 7, kWhite);
    // Warning: a yellow triangle with "!".
    for (int row = 0; row < 14; ++row)
        canvas.Fill(16 + 8 - row / 2, 1 + row, std::max(1, row | 1), 1, kEventColours[1]);
    canvas.Fill(16 + 7, 5, 2, 5, kBlack);
    canvas.Fill(16 + 7, 11, 2, 2, kBlack);
    // Error: a red disc with a white cross.
    canvas.Disc(32 + 8, 8, 7, kEventColours[2]);
    canvas.Line(32 + 5, 5, 32 + 10, 10, kWhite, 2);
    canvas.Line(32 + 10, 5, 32 + 5, 10, kWhite, 2);
    return canvas.Take();
}

platform::ImageData ToolBarImages()
{
    constexpr uint32_t kBlue = 0x2050C0;
    constexpr uint32_t kGreen = 0x20A040;
    constexpr uint32_t kRed = 0xD02020;
    CPictureCanvas canvas(16 * 13, 16, kPictureMask);
    int left = 0;
    // 0 Reload: a circling arrow.
    canvas.Line(left + 3, 3, left + 12, 3, kBlue, 2);
    canvas.Line(left + 12, 3, left + 12, 12, kBlue, 2);
    canvas.Line(left + 12, 12, left + 3, 12, kBlue, 2);
    canvas.Line(left + 3, 1, left + 1, 3, kBlue, 2);
    // 1 New: a blank sheet.
    left += 16;
    canvas.Fill(left + 3, 1, 10, 14, kWhite);
    canvas.Line(left + 3, 1, left + 3, 14, kDark);
    canvas.Line(left + 12, 1, left + 12, 14, kDark);
    canvas.Line(left + 3, 1, left + 12, 1, kDark);
    canvas.Line(left + 3, 14, left + 12, 14, kDark);
    // 2 Import: an arrow into a tray.
    left += 16;
    canvas.Line(left + 8, 1, left + 8, 9, kGreen, 2);
    canvas.Line(left + 4, 6, left + 8, 10, kGreen, 2);
    canvas.Line(left + 12, 6, left + 8, 10, kGreen, 2);
    canvas.Fill(left + 2, 12, 12, 3, kDark);
    // 3 Export: an arrow out of a tray.
    left += 16;
    canvas.Line(left + 8, 10, left + 8, 2, kBlue, 2);
    canvas.Line(left + 4, 5, left + 8, 1, kBlue, 2);
    canvas.Line(left + 12, 5, left + 8, 1, kBlue, 2);
    canvas.Fill(left + 2, 12, 12, 3, kDark);
    // 4 Start Service: a green triangle.
    left += 16;
    for (int row = 0; row < 12; ++row)
        canvas.Fill(left + 4, 2 + row, 1 + (row < 6 ? row : 11 - row), 1, kGreen);
    // 5 Stop Service: a red square.
    left += 16;
    canvas.Fill(left + 3, 3, 10, 10, kRed);
    // 6 Add Link, 7 Add IP Connection, 8 Add Serial Connection: the items with a plus.
    left += 16;
    DrawPort(canvas, left, kTreeColours[1]);
    left += 16;
    DrawNetwork(canvas, left, kTreeColours[2]);
    left += 16;
    DrawSerial(canvas, left, kTreeColours[3]);
    for (int icon = 6; icon <= 8; ++icon) {
        canvas.Fill(16 * icon + 10, 11, 6, 2, kDark);
        canvas.Fill(16 * icon + 12, 9, 2, 6, kDark);
    }
    // 9 Delete: a red cross.
    left = 16 * 9;
    canvas.Line(left + 2, 2, left + 13, 13, kRed, 2);
    canvas.Line(left + 13, 2, left + 2, 13, kRed, 2);
    // 10 Flush: a disk.
    left += 16;
    canvas.Fill(left + 2, 2, 12, 12, kBlue);
    canvas.Fill(left + 4, 2, 8, 5, kWhite);
    canvas.Fill(left + 5, 10, 6, 4, kDark);
    // 11 About: a question mark.
    left += 16;
    canvas.Disc(left + 8, 8, 7, kBlue);
    canvas.Fill(left + 6, 4, 4, 2, kWhite);
    canvas.Fill(left + 9, 5, 2, 3, kWhite);
    canvas.Fill(left + 7, 8, 2, 2, kWhite);
    canvas.Fill(left + 7, 11, 2, 2, kWhite);
    // 12 Exit: a door with an arrow.
    left += 16;
    canvas.Fill(left + 2, 1, 7, 14, 0x906030);
    canvas.Line(left + 8, 8, left + 15, 8, kDark, 2);
    return canvas.Take();
}

platform::ImageData ProgramIcon()
{
    CPictureCanvas canvas(32, 32, 0xC0C0C0);
    canvas.Fill(2, 10, 10, 12, kTreeColours[3]);
    canvas.Fill(20, 10, 10, 12, kTreeColours[1]);
    canvas.Line(12, 13, 20, 13, kDark, 2);
    canvas.Line(12, 18, 20, 18, kDark, 2);
    canvas.Fill(13, 4, 6, 4, kTreeColours[0]);
    return canvas.Take();
}

}  // namespace RelaySetup
