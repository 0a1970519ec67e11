// The acoustic-emission module page library (emitbasic): its row of the page frame, the three
// icons of its row arrow and its four exports (the page has no preview picture).
#include "platform/ui/UiServices.h"
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
#include "vqdlm/pageframe/PageExports.h"

#include <cstdlib>
#include <cstdint>

namespace {

CWnd* MakeWindow()
{
    return new CAEModuleCtl;
}

// 32 x 32 arrows on the arrow's background: 24003 points right (the row), 24004 up (the row
// lies above the visible rows), 24005 down (below them).
void RegisterResources()
{
    for (int kind = 0; kind < 3; ++kind) {
        platform::ImageData icon;
        icon.width = 32;
        icon.height = 32;
        icon.pixels.assign(32 * 32, 0xECE9D8u);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // A triangle of half-width 8 around the centre, pointing by the kind.
                const int along = kind == 0 ? x - 8 : kind == 1 ? 23 - y : y - 8;
                const int across = kind == 0 ? std::abs(y - 16) : std::abs(x - 16);
                if (along >= 0 && along <= 16 && across <= (16 - along) / 2)
                    icon.pixels[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = 0x000080u;
            }
        }
        platform::RegisterIconResource(CArrowCursor::kIcons[kind], icon);
    }
}

const PageFrame::CPageRow kPageRow{
    "emitbasic",
    "EMITBASIC.DLL Initializing!",
    "EMITBASIC.DLL Terminating!",
    CAEModuleCtl::kWidth,
    CAEModuleCtl::kHeight,
    1,
    0,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
