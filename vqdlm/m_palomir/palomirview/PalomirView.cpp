// The Palomir sensor page library (palomirview): its row of the page frame, its pictures (the
// view wizard's preview and the two sensor symbols) and its five exports.
#include "vqdlm/m_palomir/palomirview/PalomirWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

constexpr UINT kSensorFailedBitmap = 4001;
constexpr UINT kSensorGoodBitmap = 4002;
constexpr int kSensorSymbolSide = 24;

// The preview: the LED bar (green below, red above), three number boxes and the sensor box; the
// sensor symbol (a dark sensor body with its cable) on a red and on a green ground.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(12, 20, 40, 110, 0xFFFFFFu),    Picture::Box(12, 110, 40, 175, 0xDE4121u),
    Picture::Box(12, 140, 40, 175, 0xA2D025u),   Picture::Rows(12, 20, 40, 175, 6, 1, 0x808080u),
    Picture::Box(95, 30, 150, 65, 0xFFFFFFu),    Picture::Box(100, 80, 140, 105, 0xD8E9ECu),
    Picture::Box(100, 120, 140, 145, 0xD8E9ECu), Picture::Box(110, 155, 130, 175, 0x99CC33u),
};

void RegisterResources()
{
    const PageFrame::CPictureShape symbol[] = {
        Picture::Disc(12, 10, 0, 30, 0x202020u),
        Picture::Box(11, 15, 13, 22, 0x202020u),
        Picture::Box(6, 21, 18, 23, 0x202020u),
    };
    PageFrame::RegisterPicture(kSensorFailedBitmap, kSensorSymbolSide, kSensorSymbolSide, 0xFF3333u, symbol);
    PageFrame::RegisterPicture(kSensorGoodBitmap, kSensorSymbolSide, kSensorSymbolSide, 0x99CC33u, symbol);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "palomirview",
    .startText = "palomirview.DLL Initializing!",
    .endText = "palomirview.DLL Terminating!",
    .width = 177,
    .height = 250,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CPalomirWindow>,
    .preview = {.bitmap = 4000, .shapes = kPreview},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
