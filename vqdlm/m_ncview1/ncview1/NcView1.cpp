// The OPC data page library (ncview1): its row of the page frame, its pictures (the preview and
// the rotation indicator's three states) and its five exports. A 290 x 175 view that the host
// must not scale.
#include "platform/ui/UiServices.h"
#include "vqdlm/m_ncview1/ncview1/OPCWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

// The indicator: a disc in `colour` on the page background, with a spoke whose side shows the
// direction (none while the spindle stands).
platform::ImageData SpindlePicture(uint32_t colour, int spokeDirection)
{
    constexpr int side = CSpinWnd::kSide;
    platform::ImageData image;
    image.width = side;
    image.height = side;
    image.pixels.assign(static_cast<size_t>(side * side), 0xFFECE9D8u);
    const int centre = side / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int dx = x - centre;
            const int dy = y - centre;
            uint32_t pixel = image.pixels[static_cast<size_t>(y * side + x)];
            if (dx * dx + dy * dy <= 10 * 10)
                pixel = 0xFF000000u | colour;
            if (spokeDirection != 0 && dy >= -1 && dy <= 1 && dx * spokeDirection >= 0 && dx * spokeDirection <= 9)
                pixel = 0xFF000000u;
            image.pixels[static_cast<size_t>(y * side + x)] = pixel;
        }
    }
    return image;
}

constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(12, 8, 160, 22, 0xC0C0C0u),
    Picture::Rows(12, 40, 100, 120, 26, 6, 0x000000u),
    Picture::Box(100, 128, 170, 140, 0x00FF00u),
};

void RegisterResources()
{
    platform::RegisterBitmapResource(COPCWindow::kSpindleStanding, SpindlePicture(0x808080u, 0));
    platform::RegisterBitmapResource(COPCWindow::kSpindleForward, SpindlePicture(0x00C000u, 1));
    platform::RegisterBitmapResource(COPCWindow::kSpindleBackward, SpindlePicture(0xC00000u, -1));
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "ncview1",
    .startText = "NCVIEW1.DLL Initializing!",
    .endText = "NCVIEW1.DLL Terminating!",
    .width = 290,
    .height = 175,
    .makeWindow = PageFrame::NewWindow<COPCWindow>,
    .preview = {.bitmap = 11000, .shapes = kPreview},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
