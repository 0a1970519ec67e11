// The label page library (label): its row of the page frame, its preview picture and its five
// exports. A 290 x 29 caption view that the operator may resize.
#include "vqdlm/m_label/label/LabelWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page: one dark line of text across the view.
constexpr PageFrame::CPictureShape kPreview[] = {Picture::Box(12, 8, 150, 14, 0x000000u)};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "Label",
    .startText = "LABEL.DLL Initializing!",
    .endText = "LABEL.DLL Terminating!",
    .width = 290,
    .height = 29,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CLabelWindow>,
    .preview = {.bitmap = 29000, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
