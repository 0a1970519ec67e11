// The spectrum page library (Spectrum, file spectrum.so: the hydro balancer opens "spectrum.dll"):
// its row of the page frame, its pictures (the view wizard's preview, the speed dialog and its
// arrow) and its five exports.
#include "vqdlm/m_spectrum/spectrum/SpectrumDlg.h"
#include "vqdlm/m_spectrum/spectrum/SpectrumWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

// The preview: the title, the two speed rows and a curve with a resonance over the axes.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(10, 10, 80, 22, 0x000000u),    Picture::Box(30, 35, 110, 45, 0x808080u),
    Picture::Box(120, 33, 160, 47, 0xFFFFFFu),  Picture::Box(30, 55, 110, 65, 0x808080u),
    Picture::Box(120, 53, 160, 67, 0xFFFFFFu),  Picture::Box(20, 80, 22, 175, 0x000000u),
    Picture::Box(20, 173, 180, 175, 0x000000u), Picture::Sawtooth(25, 175, 165, -1, 1, 2, 60, 0x804000u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "Spectrum",
    .startText = "SPECTRUM.DLL Initializing!",
    .endText = "SPECTRUM.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CSpectrumWindow>,
    .preview = {.bitmap = 3000, .shapes = kPreview},
    .registerResources = CSpectrumDlg::RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
