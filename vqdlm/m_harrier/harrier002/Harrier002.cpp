// The Harrier extended data page library (harrier002): its row of the page frame, its pictures
// (the view wizard's preview and the graph's pointer cursors) and its five exports.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_harrier/harrier002/ExtendedDataWindow.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

namespace Picture = PageFrame::Picture;

// The preview: a black graph between grey bands, a blue envelope band with a green curve inside.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(0, 0, 188, 12, 0x868686u),
    Picture::Box(0, 177, 188, 189, 0x868686u),
    Picture::Box(0, 70, 188, 120, 0xFF0000u),
    Picture::Sawtooth(0, 188, 95, 1, 7, 1, 20, 0x00FF00u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "harrier002",
    .startText = "HARRIER002.DLL Initializing!",
    .endText = "HARRIER002.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CExtendedDataWindow>,
    .preview = {.bitmap = 25000, .shapes = kPreview, .background = 0x000000u},
    // The graph's magnifier (104), zooming-in (25001) and zooming-out (25002) cursors.
    .registerResources = TimeGraph::RegisterGraphCursorsOf<104, 25001, 25002, 0>,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
