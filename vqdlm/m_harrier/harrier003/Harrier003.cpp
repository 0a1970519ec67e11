// The Harrier distance page library (harrier003): its row of the page frame, its pictures (the
// view wizard's preview and the distance graph's pointer cursors) and its five exports.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_harrier/harrier003/DistanceDataWindow.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

namespace Picture = PageFrame::Picture;

// The preview: a black plot between grey bands, a blue limit line and a green curve over the
// position.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(0, 0, 188, 12, 0x868686u),
    Picture::Box(0, 177, 188, 189, 0x868686u),
    Picture::Box(0, 60, 188, 61, 0xFF0000u),
    Picture::Sawtooth(0, 188, 120, 1, 5, 1, 47, 0x00FF00u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "harrier003",
    .startText = "HARRIER003.DLL Initializing!",
    .endText = "HARRIER003.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CDistanceDataWindow>,
    .preview = {.bitmap = 25000, .shapes = kPreview, .background = 0x000000u},
    // The graph's magnifier (104), zooming-in (25001), zooming-out (25002) and position-dragging
    // (25003) cursors.
    .registerResources = TimeGraph::RegisterGraphCursorsOf<104, 25001, 25002, 25003>,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
