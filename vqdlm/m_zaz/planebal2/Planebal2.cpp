// The compact live page library of the Wren pre-balancer (planebal2): its row of the page frame,
// its preview and its five exports.
#include "vqdlm/m_zaz/planebal2/PBAWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

// The preview: value rows of two planes over a separator.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Rows(16, 20, 170, 90, 24, 12, 0x808080u),
    Picture::Box(6, 94, 182, 95, 0xFFFFFFu),
    Picture::Box(6, 95, 182, 96, 0x716F64u),
    Picture::Rows(16, 110, 170, 180, 24, 12, 0x808080u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "PLANEBAL2",
    .startText = "PLANEBAL2.DLL Initializing!",
    .endText = "PLANEBAL2.DLL Terminating!",
    .width = 200,
    .height = 130,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<Planebal2::CPBAWindow>,
    .preview = {.bitmap = 15022, .shapes = kPreview},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
