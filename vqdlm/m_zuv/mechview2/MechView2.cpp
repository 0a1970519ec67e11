// The compact balancer page library (mechview2): its row of the page frame, its preview picture
// and its five exports. A fixed 185 x 75 view.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_zuv/mechview2/MBAWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page in use: the page background with two black value blocks.
constexpr PageFrame::CPictureShape kPreview[] = {Picture::Box(60, 60, 140, 80, 0x000000u),
                                                 Picture::Box(60, 100, 140, 120, 0x000000u)};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "mechview2",
    .startText = "MECHVIEW2.DLL Initializing!",
    .endText = "MECHVIEW2.DLL Terminating!",
    .width = 185,
    .height = 75,
    .makeWindow = PageFrame::NewWindow<MechView2::CMBAWindow>,
    .preview = {.bitmap = 19000, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
