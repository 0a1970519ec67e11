// The mechanical balancer's settings page library (mechbal): its row of the page frame, its
// preview picture (a title bar over rows of values) and its five exports.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_zuv/mechbal/MechBalWindow.h"

namespace {

namespace Picture = PageFrame::Picture;
constexpr PageFrame::CPictureShape kPreview[] = {Picture::Box(10, 10, 178, 34, 0x000080u),
                                                 Picture::Rows(10, 44, 178, 170, 12, 2, 0x808080u)};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "mechbal",
    .startText = "MECHBAL.DLL Initializing!",
    .endText = "MECHBAL.DLL Terminating!",
    .width = MechBal::CMechBalWindow::kWidth,
    .height = MechBal::CMechBalWindow::kHeight,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<MechBal::CMechBalWindow>,
    .preview = {.bitmap = 19100, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
