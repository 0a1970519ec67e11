// The screen-layout editor library (measurelayout): its row of the page frame, its preview
// picture and its five exports. A 600 x 300 view that may be scaled.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_gaging/dialogtemplates/GagingDialogTemplates.h"
#include "vqdlm/m_gaging/measurelayout/ConfigWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

constexpr uint32_t kBackground = 0xECE9D8u;

// The preview of the view wizard: a heading rule and eight form rows of fields.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(8, 20, 180, 21, 0x000000u),
    Picture::Rows(8, 30, 52, 182, 19, 12, 0xFFFFFFu),
    Picture::Rows(58, 30, 80, 182, 19, 12, 0xFFFFFFu),
    Picture::Rows(86, 30, 108, 182, 19, 12, 0xFFFFFFu),
    Picture::Rows(114, 30, 136, 182, 19, 12, 0xFFFFFFu),
    Picture::Rows(142, 30, 158, 182, 19, 12, 0xFFFFFFu),
    Picture::Rows(164, 30, 180, 182, 19, 12, 0xFFFFFFu),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "measurelayout",
    .startText = "measurelayout.DLL initializing!",
    .endText = "measurelayout.DLL terminating!",
    .width = 600,
    .height = 300,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CConfigWindow>,
    .preview = {.bitmap = 1001, .shapes = kPreview, .background = kBackground},
    .registerResources = GagingDialogs::RegisterLayoutDialogTemplate,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
