// The first live page library of the Wren pre-balancer (planebal1): its row of the page frame, its
// preview and its five exports.
#include "vqdlm/m_zaz/planebal1/PBAWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

// The preview: a light pane with a black bar over its axis, and two value rows below.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(10, 30, 178, 178, 0xF4F2E8u),
    Picture::Box(16, 50, 110, 66, 0x000000u),
    Picture::Box(16, 70, 150, 72, 0x000000u),
    Picture::Rows(16, 100, 150, 170, 24, 12, 0x808080u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "PLANEBAL1",
    .startText = "PLANEBAL1.DLL Initializing!",
    .endText = "PLANEBAL1.DLL Terminating!",
    .width = 270,
    .height = 268,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<Planebal1::CPBAWindow>,
    .preview = {.bitmap = 15022, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
