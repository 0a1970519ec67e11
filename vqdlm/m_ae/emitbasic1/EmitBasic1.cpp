// The time-graph page library (emitbasic1): its row of the page frame, its pictures (the view
// wizard's preview and the graph's tool-button images) and its five exports.
#include "vqdlm/m_ae/emitbasic1/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include <cstdint>

namespace {

namespace Picture = PageFrame::Picture;

// The preview: a grey-banded black graph with a green curve.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(0, 0, 188, 12, 0x868686u),
    Picture::Box(0, 177, 188, 189, 0x868686u),
    Picture::Sawtooth(0, 188, 80, 1, 7, 1, 40, 0x00FF00u),
};

// The graph's pointer cursors (magnifier 104, zooming in 25001, zooming out 25002, cross-hair
// 12004) and button images (plus sign 12006, magnifier 12007, red disc with a cross 12009, green
// disc with a check 12010).
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(104, 25001, 25002, 12004);

    constexpr uint32_t kButtonFace = 0xD4D0C8u;
    const PageFrame::CPictureShape plus[] = {Picture::Box(3, 7, 13, 8, 0x000000u),
                                             Picture::Box(8, 3, 9, 13, 0x000000u)};
    PageFrame::RegisterPicture(12006, 16, 14, kButtonFace, plus);
    const PageFrame::CPictureShape magnifier[] = {Picture::Disc(6, 5, 9, 20, 0x000000u),
                                                  Picture::Line(10, 9, 4, 1, 1, 0x000000u)};
    PageFrame::RegisterPicture(12007, 15, 13, kButtonFace, magnifier);
    const PageFrame::CPictureShape cancel[] = {
        Picture::Disc(8, 8, 0, 56, 0xFF0000u),
        Picture::Line(4, 4, 9, 1, 1, 0xFFFFFFu),
        Picture::Line(12, 4, 9, -1, 1, 0xFFFFFFu),
    };
    PageFrame::RegisterPicture(12009, 17, 17, 0x868686u, cancel);
    const PageFrame::CPictureShape confirm[] = {
        Picture::Disc(8, 8, 0, 56, 0x00A000u),     Picture::Box(4, 8, 6, 9, 0xFFFFFFu),
        Picture::Box(6, 9, 8, 10, 0xFFFFFFu),      Picture::Box(8, 10, 9, 11, 0xFFFFFFu),
        Picture::Line(9, 12, 4, 1, -1, 0xFFFFFFu),
    };
    PageFrame::RegisterPicture(12010, 17, 17, 0x868686u, confirm);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "emitbasic1",
    .startText = "EMITBASIC1.DLL Initializing!",
    .endText = "EMITBASIC1.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<EmitBasic1::CAEWindow>,
    .preview = {.bitmap = 25000, .shapes = kPreview, .background = 0x000000u},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
