// The sensor configuration page library (probesetup): its row of the page frame, its pictures
// (the preview and the default sensor picture, drawn in code), its log levels and its five
// exports. A 600 x 300 view that may be scaled.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_gaging/probesetup/ProbesetupWnd.h"

namespace {

constexpr UINT kPreviewBitmap = 1001;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;
constexpr uint32_t kBackground = 0xECE9D8u;
constexpr DWORD kProtocolLevel = 0x10000;
constexpr DWORD kProtocolDetailLevel = 0x100000;
constexpr DWORD kLevelColor = 0x707070;

CWnd* MakeWindow()
{
    return new CProbesetupWnd;
}

platform::ImageData Blank(int width, int height, uint32_t colour)
{
    platform::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), colour);
    return image;
}

void FillRect(platform::ImageData& image, int left, int top, int right, int bottom, uint32_t colour)
{
    for (int y = top; y < bottom && y < image.height; ++y) {
        for (int x = left; x < right && x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = colour;
    }
}

void RegisterResources()
{
    CEditChannelDialog::RegisterResources();

    // The preview: four and four channel tiles above the dialog, picture and list panels.
    platform::ImageData preview = Blank(kPreviewWidth, kPreviewHeight, kBackground);
    for (int i = 0; i < 8; ++i) {
        const int x = 6 + (i % 4) * 44;
        const int y = i < 4 ? 6 : 50;
        FillRect(preview, x, y, x + 40, y + 40, 0xFFFFFFu);
        FillRect(preview, x, y, x + 40, y + 8, 0x808080u);
    }
    FillRect(preview, 6, 100, 90, 180, 0xFFFFFFu);
    FillRect(preview, 96, 100, 150, 180, 0xFFFFFFu);
    FillRect(preview, 156, 100, 182, 180, 0xFFFFFFu);
    platform::RegisterBitmapResource(kPreviewBitmap, preview);

    // The default sensor picture: a grey probe body with its tip on white.
    platform::ImageData sensor = Blank(CSensorPreviewWnd::kDefaultSize, CSensorPreviewWnd::kDefaultSize, 0xFFFFFFu);
    FillRect(sensor, 60, 20, 90, 110, 0x808080u);
    FillRect(sensor, 70, 110, 80, 135, 0x404040u);
    platform::RegisterBitmapResource(CSensorPreviewWnd::kDefaultPicture, sensor);

    if (CLogComponent* log = PageFrame::CPageLibrary::LibraryLog()) {
        log->AddLevelDescription(__FILE__, __LINE__, "RegisterResources", kProtocolLevel, "Protocol", kLevelColor);
        log->AddLevelDescription(__FILE__, __LINE__, "RegisterResources", kProtocolDetailLevel, "ProtocolDetail",
                                 kLevelColor);
    }
}

const PageFrame::CPageRow kPageRow{
    "Probesetup",
    "Probesetup.DLL initializing!",
    "Probesetup.DLL terminating!",
    600,
    300,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
