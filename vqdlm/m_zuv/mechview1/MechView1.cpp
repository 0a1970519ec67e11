// The mechanical balancer's live page library (mechview1): its row of the page frame, its
// pictures and its five exports. A fixed 290 x 290 view.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/pageframe/balwidgets/BalPictures.h"
#include "vqdlm/m_zuv/mechview1/MBAWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page in use: the page background with a black unbalance bar
// and a column of four cells.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(14, 30, 90, 40, 0x000000u),
    Picture::Rows(14, 82, 40, 153, 23, 2, 0x000000u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "mechview1",
    .startText = "MECHVIEW1.DLL Initializing!",
    .endText = "MECHVIEW1.DLL Terminating!",
    .width = 290,
    .height = 290,
    .makeWindow = PageFrame::NewWindow<MechView1::CMBAWindow>,
    .preview = {.bitmap = 15022, .shapes = kPreview},
    .registerResources = RegisterMechanicalBalancerPictures,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
