#include "vqapp/cockpit/AboutLogo.h"

#include "platform/ui/PictureCanvas.h"

#include <algorithm>

void RegisterAboutLogo(int width, int height)
{
    width = std::max(width, 24);
    height = std::max(height, 16);
    platform::CPictureCanvas canvas(width, height, kAboutLogoBackground);
    // The wheel fills the left part, as high as the picture less a margin of a tenth.
    const int radius = std::max(4, height * 2 / 5);
    const int cx = radius + std::max(2, height / 10);
    const int cy = height / 2;
    canvas.Disc(cx, cy, radius, kAboutLogoWheel);
    canvas.Disc(cx, cy, radius * 7 / 10, kAboutLogoWheelFace);
    canvas.Disc(cx, cy, std::max(2, radius / 4), kAboutLogoBackground);
    canvas.Disc(cx, cy, std::max(1, radius / 10), kAboutLogoWheel);
    // Sparks fly off the wheel's right edge, below its middle.
    const int thick = std::max(1, height / 30);
    const int sx = cx + radius;
    for (int i = 0; i < 3; ++i)
        canvas.Line(sx + 1, cy + radius / 3, sx + radius / 2 + i * radius / 6, cy + radius / 6 + i * radius / 3,
                    kAboutLogoSparks, thick);
    // The letter K right of the sparks.
    const int stroke = std::max(2, height / 12);
    const int left = sx + radius * 3 / 4 + stroke;
    const int top = cy - radius * 3 / 4;
    const int bottom = cy + radius * 3 / 4;
    const int right = std::min(width - stroke - 1, left + radius);
    canvas.Fill(left, top, stroke, bottom - top, kAboutLogoWheel);
    canvas.Line(left + stroke, cy, right, top, kAboutLogoWheel, stroke);
    canvas.Line(left + stroke, cy, right, bottom - stroke, kAboutLogoWheel, stroke);
    platform::RegisterBitmapResource(kAboutLogoBitmapId, canvas.Take());
}
