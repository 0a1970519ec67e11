// The grinding-disk data page library (acqview2): its row of the page frame, its preview picture
// and its five exports. A 290 x 290 view that the operator may resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_da/acqview2/MainWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page: a white tree area with rows of labels and values.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(8, 8, 180, 165, 0xFFFFFFu),
    Picture::Rows(8, 21, 180, 165, 14, 1, 0xC0C0C0u),
    Picture::Box(114, 8, 115, 165, 0xC0C0C0u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "acqview2",
    .startText = "ACQVIEW2.DLL Initializing!",
    .endText = "ACQVIEW2.DLL Terminating!",
    .width = 290,
    .height = 290,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CMainWindow>,
    .preview = {.bitmap = 5001, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
