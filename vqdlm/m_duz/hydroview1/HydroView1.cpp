// The hydro balancer's live page library (hydroview1): its row of the page frame, its pictures
// and its five exports. A fixed 290 x 290 view.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/pageframe/balwidgets/BalPictures.h"
#include "vqdlm/m_duz/hydroview1/HBAWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page in use: the page background with a black unbalance bar
// and its scale line.
constexpr PageFrame::CPictureShape kPreview[] = {Picture::Box(14, 30, 110, 40, 0x000000u),
                                                 Picture::Box(14, 44, 150, 45, 0x000000u)};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "hydroview1",
    .startText = "HYDROVIEW1.DLL Initializing!",
    .endText = "HYDROVIEW1.DLL Terminating!",
    .width = 290,
    .height = 290,
    .makeWindow = PageFrame::NewWindow<CHBAWindow>,
    .preview = {.bitmap = 5000, .shapes = kPreview},
    .registerResources = RegisterBalancerPictures,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
