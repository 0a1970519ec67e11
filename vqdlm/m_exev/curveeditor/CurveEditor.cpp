// The envelope editor library of Osprey modules (curveeditor): its row of the page frame and its
// five exports. A 290 x 210 view that the operator may resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/commoncurveeditor/CurveEditorResources.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"

namespace {

CWnd* MakeWindow()
{
    return CurveEditor::MakeEnvelopeWindow(CommonAE::CommonAEEnums::AE);
}

const PageFrame::CPageRow kPageRow{
    "curveeditor",
    "curveeditor.DLL Initializing!",
    "curveeditor.DLL Terminating!",
    290,
    210,
    1,
    CurveEditor::kPreviewBitmap,
    {12001, 12002, 12003},
    MakeWindow,
    CurveEditor::RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
