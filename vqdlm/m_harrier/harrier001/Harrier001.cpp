// The Harrier standard data page library (harrier001): its row of the page frame, its pictures
// (the view wizard's preview and the graph's pointer cursors) and its five exports.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include <cstdint>

namespace {

constexpr UINT kPreviewBitmap = 25000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CStandardDataWindow;
}

// The preview: a black graph between grey bands with two curves (green and yellow); the graph's
// magnifier (104), zooming-in (25001) and zooming-out (25002) cursors.
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(104, 25001, 25002, 0);
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0x000000u);
    const auto put = [&](int x, int y, uint32_t color) {
        if (x >= 0 && y >= 0 && x < kPreviewWidth && y < kPreviewHeight)
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = color;
    };
    for (int x = 0; x < kPreviewWidth; ++x) {
        for (int y = 0; y < 12; ++y) {
            put(x, y, 0x868686u);
            put(x, kPreviewHeight - 1 - y, 0x868686u);
        }
        put(x, 90 + (x * 7 % 40) - 20, 0x00FF00u);
        put(x, 140 - (x * 3 % 20), 0xFFFF00u);
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "harrier001",
    "HARRIER001.DLL Initializing!",
    "HARRIER001.DLL Terminating!",
    290,
    210,
    1,
    kPreviewBitmap,
    {104, 25001, 25002},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
