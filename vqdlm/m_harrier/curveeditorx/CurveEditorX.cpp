// The envelope editor library of Harrier modules (curveeditorx): its row of the page frame and its
// five exports. A 290 x 210 view that the operator may resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/commoncurveeditor/CurveEditorResources.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"

namespace {

CWnd* MakeWindow()
{
    return CurveEditor::MakeEnvelopeWindow(CommonAE::CommonAEEnums::Harrier);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "curveeditorx",
    .startText = "curveeditorx.DLL Initializing!",
    .endText = "curveeditorx.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = MakeWindow,
    .preview = {.bitmap = CurveEditor::kPreviewBitmap},
    .registerResources = CurveEditor::RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
