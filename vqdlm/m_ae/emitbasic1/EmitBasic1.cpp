// The time-graph page library (emitbasic1): its row of the page frame, its pictures (the view
// wizard's preview and the graph's tool-button images) and its five exports.
#include "platform/ui/UiServices.h"
#include "vqdlm/m_ae/emitbasic1/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include <cstdint>

namespace {

constexpr UINT kPreviewBitmap = 25000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CAEWindow;
}

platform::ImageData Picture(int width, int height, uint32_t background)
{
    platform::ImageData image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), background);
    return image;
}

void Put(platform::ImageData& image, int x, int y, uint32_t color)
{
    if (x >= 0 && y >= 0 && x < image.width && y < image.height)
        image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = color;
}

// The preview (a grey-banded black graph with a green curve), the graph's button images (plus
// sign 12006, magnifier 12007, red disc with a cross 12009, green disc with a check 12010) and its
// pointer cursors (magnifier 104, zooming in 25001, zooming out 25002, cross-hair 12004).
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(104, 25001, 25002, 12004);
    platform::ImageData preview = Picture(kPreviewWidth, kPreviewHeight, 0x000000u);
    for (int x = 0; x < kPreviewWidth; ++x) {
        for (int y = 0; y < 12; ++y) {
            Put(preview, x, y, 0x868686u);
            Put(preview, x, kPreviewHeight - 1 - y, 0x868686u);
        }
        Put(preview, x, 100 + (x * 7 % 40) - 20, 0x00FF00u);
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);

    platform::ImageData plus = Picture(16, 14, 0xD4D0C8u);
    for (int i = 2; i < 12; ++i) {
        Put(plus, i + 1, 7, 0x000000u);
        Put(plus, 8, i + 1, 0x000000u);
    }
    platform::RegisterBitmapResource(12006, plus);
    platform::ImageData magnifier = Picture(15, 13, 0xD4D0C8u);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 15; ++x) {
            const int dx = x - 6;
            const int dy = y - 5;
            if (dx * dx + dy * dy >= 9 && dx * dx + dy * dy <= 20)
                Put(magnifier, x, y, 0x000000u);
        }
    }
    for (int i = 0; i < 4; ++i)
        Put(magnifier, 10 + i, 9 + i, 0x000000u);
    platform::RegisterBitmapResource(12007, magnifier);
    for (const auto& [id, color] : {std::pair<UINT, uint32_t>{12009, 0xFF0000u}, {12010, 0x00A000u}}) {
        platform::ImageData disc = Picture(17, 17, 0x868686u);
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 17; ++x) {
                if ((x - 8) * (x - 8) + (y - 8) * (y - 8) <= 56)
                    Put(disc, x, y, color);
            }
        }
        for (int i = 4; i < 13; ++i) {
            if (id == 12009) {
                Put(disc, i, i, 0xFFFFFFu);
                Put(disc, 16 - i, i, 0xFFFFFFu);
            } else {
                Put(disc, i, i < 9 ? 8 + (i - 4) / 2 : 12 - (i - 9), 0xFFFFFFu);
            }
        }
        platform::RegisterBitmapResource(id, disc);
    }
}

const PageFrame::CPageRow kPageRow{
    "emitbasic1",
    "EMITBASIC1.DLL Initializing!",
    "EMITBASIC1.DLL Terminating!",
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
