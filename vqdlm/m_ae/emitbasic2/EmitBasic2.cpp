// The bar graph page library (emitbasic2): its row of the page frame, its preview picture and
// its five exports. A fixed-size view: 75 x 150 pixels, not resizable.
#include "vqdlm/m_ae/emitbasic2/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page: the page background with a half-full black bar.
constexpr PageFrame::CPictureShape kPreview[] = {Picture::Box(80, 95, 108, 170, 0x000000u)};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "emitbasic2",
    .startText = "EMITBASIC2.DLL Initializing!",
    .endText = "EMITBASIC2.DLL Terminating!",
    .width = 75,
    .height = 150,
    .makeWindow = PageFrame::NewWindow<EmitBasic2::CAEWindow>,
    .preview = {.bitmap = 7000, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
