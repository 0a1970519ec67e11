// The sensor configuration page library (probesetup): its row of the page frame, its pictures
// (the preview and the default sensor picture, drawn in code), its log levels and its five
// exports. A 600 x 300 view that may be scaled.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_gaging/probesetup/ProbesetupWnd.h"

#include <vector>

namespace {

constexpr UINT kPreviewBitmap = 1001;
constexpr uint32_t kBackground = 0xECE9D8u;
constexpr DWORD kProtocolLevel = 0x10000;
constexpr DWORD kProtocolDetailLevel = 0x100000;
constexpr DWORD kLevelColor = 0x707070;

void RegisterResources()
{
    CEditChannelDialog::RegisterResources();

    // The preview: four and four channel tiles above the dialog, picture and list panels.
    using namespace PageFrame::Picture;
    std::vector<PageFrame::CPictureShape> preview;
    for (int i = 0; i < 8; ++i) {
        const int x = 6 + (i % 4) * 44;
        const int y = i < 4 ? 6 : 50;
        preview.push_back(Box(x, y, x + 40, y + 40, 0xFFFFFFu));
        preview.push_back(Box(x, y, x + 40, y + 8, 0x808080u));
    }
    preview.push_back(Box(6, 100, 90, 180, 0xFFFFFFu));
    preview.push_back(Box(96, 100, 150, 180, 0xFFFFFFu));
    preview.push_back(Box(156, 100, 182, 180, 0xFFFFFFu));
    PageFrame::RegisterPreview(kPreviewBitmap, preview, kBackground);

    // The default sensor picture: a grey probe body with its tip on white.
    const PageFrame::CPictureShape sensor[] = {Box(60, 20, 90, 110, 0x808080u), Box(70, 110, 80, 135, 0x404040u)};
    PageFrame::RegisterPicture(CSensorPreviewWnd::kDefaultPicture, CSensorPreviewWnd::kDefaultSize,
                               CSensorPreviewWnd::kDefaultSize, 0xFFFFFFu, sensor);

    if (CLogComponent* log = PageFrame::CPageLibrary::LibraryLog()) {
        log->AddLevelDescription(__FILE__, __LINE__, "RegisterResources", kProtocolLevel, "Protocol", kLevelColor);
        log->AddLevelDescription(__FILE__, __LINE__, "RegisterResources", kProtocolDetailLevel, "ProtocolDetail",
                                 kLevelColor);
    }
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "Probesetup",
    .startText = "Probesetup.DLL initializing!",
    .endText = "Probesetup.DLL terminating!",
    .width = 600,
    .height = 300,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CProbesetupWnd>,
    .preview = {.bitmap = kPreviewBitmap},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
