// The raw memory page library (acqview1): its row of the page frame, its preview picture and
// its five exports. A 290 x 290 view that the operator may resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_da/acqview1/DAWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page: the page background around a white dump area with
// grey text lines (the first one cut at the top of the area).
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(8, 8, 180, 165, 0xFFFFFFu),
    Picture::Box(15, 8, 158, 12, 0x808080u),
    Picture::Rows(15, 12, 158, 165, 10, 3, 0x808080u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "acqview1",
    .startText = "ACQVIEW1.DLL Initializing!",
    .endText = "ACQVIEW1.DLL Terminating!",
    .width = 290,
    .height = 290,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CDAWindow>,
    .preview = {.bitmap = 1000, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
