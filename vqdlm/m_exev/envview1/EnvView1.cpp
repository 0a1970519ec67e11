// The envelope view page library (envview1): its row of the page frame, its pictures (the view
// wizard's preview and the graph's pointer cursors) and its five exports.
#include "vqdlm/m_exev/envview1/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

namespace Picture = PageFrame::Picture;

// The preview: a black graph with a dark-blue envelope band and a green curve inside it.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(0, 0, 188, 12, 0x868686u),
    Picture::Box(0, 177, 188, 189, 0x868686u),
    Picture::Box(0, 60, 188, 120, 0x004080u),
    Picture::Sawtooth(0, 188, 100, 1, 7, 1, 30, 0x00FF00u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "envview1",
    .startText = "ENVVIEW1.DLL Initializing!",
    .endText = "ENVVIEW1.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<EnvView1::CAEWindow>,
    .preview = {.bitmap = 12000, .shapes = kPreview, .background = 0x000000u},
    // The graph's pointer cursors: magnifier 12001, zooming in 12003, zooming out 12002, cross-hair 12004.
    .registerResources = TimeGraph::RegisterGraphCursorsOf<12001, 12003, 12002, 12004>,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
