// The one-line balancer page library (mechview3): its row of the page frame, its preview picture
// and its five exports. A resizable view, 290 x 25 pixels by default.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_zuv/mechview3/BalWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page in use: a line with two black values.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(50, 88, 54, 100, 0x000000u),   Picture::Box(56, 88, 60, 100, 0x000000u),
    Picture::Box(62, 88, 66, 100, 0x000000u),   Picture::Box(140, 88, 144, 100, 0x000000u),
    Picture::Box(146, 88, 150, 100, 0x000000u), Picture::Box(152, 88, 156, 100, 0x000000u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "mechview3",
    .startText = "mechview3.DLL initalizing!",
    .endText = "mechview3.DLL terminating!",
    .width = 290,
    .height = 25,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<MechView3::CBalWindow>,
    .preview = {.bitmap = 2000, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
