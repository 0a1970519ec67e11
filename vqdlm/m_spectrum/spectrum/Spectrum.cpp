// The spectrum page library (Spectrum, file spectrum.so: the hydro balancer opens "spectrum.dll"):
// its row of the page frame, its pictures (the view wizard's preview, the speed dialog and its
// arrow) and its five exports.
#include "vqdlm/m_spectrum/spectrum/SpectrumDlg.h"
#include "vqdlm/m_spectrum/spectrum/SpectrumWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

constexpr UINT kPreviewBitmap = 3000;

CWnd* MakeWindow()
{
    return new CSpectrumWindow;
}

// The preview: the title, the two speed rows and a curve with a resonance over the axes.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(10, 10, 80, 22, 0x000000u),    Box(30, 35, 110, 45, 0x808080u), Box(120, 33, 160, 47, 0xFFFFFFu),
        Box(30, 55, 110, 65, 0x808080u),   Box(120, 53, 160, 67, 0xFFFFFFu), Box(20, 80, 22, 175, 0x000000u),
        Box(20, 173, 180, 175, 0x000000u), Sawtooth(25, 175, 165, -1, 1, 2, 60, 0x804000u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
    CSpectrumDlg::RegisterResources();
}

const PageFrame::CPageRow kPageRow{
    "Spectrum",
    "SPECTRUM.DLL Initializing!",
    "SPECTRUM.DLL Terminating!",
    290,
    210,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
