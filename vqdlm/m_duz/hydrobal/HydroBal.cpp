// The hydro-balancer settings page library (hydrobal): its row of the page frame, the three
// icons of its row cursor and its four exports (the page has no preview picture).
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"

#include <cstdlib>

namespace {

CWnd* MakeWindow()
{
    return new CHBAModuleCtl;
}

// 32 x 32 red arrows on the page background: 17004 points right (beside the row), 17001 up (the
// row lies above the visible rows), 17003 down (below them).
void RegisterResources()
{
    const struct {
        UINT id;
        int kind;  // 0 right, 1 up, 2 down
    } arrows[] = {{CArrowCursor::kPlainIcon, 0}, {CArrowCursor::kAboveIcon, 1}, {CArrowCursor::kBelowIcon, 2}};
    for (const auto& arrow : arrows) {
        platform::ImageData icon;
        icon.width = 32;
        icon.height = 32;
        icon.pixels.assign(32 * 32, 0xECE9D8u);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const int along = arrow.kind == 0 ? x - 8 : arrow.kind == 1 ? 23 - y : y - 8;
                const int across = arrow.kind == 0 ? std::abs(y - 16) : std::abs(x - 16);
                const bool head = along >= 8 && along <= 16 && across <= (16 - along);
                const bool shaft = along >= 0 && along < 8 && across <= 2;
                if (head || shaft)
                    icon.pixels[static_cast<size_t>(y) * 32 + static_cast<size_t>(x)] = 0xFF0000u;
            }
        }
        platform::RegisterIconResource(arrow.id, icon);
    }
}

const PageFrame::CPageRow kPageRow{
    "hydrobal",
    "HYDROBAL.DLL Initializing!",
    "HYDROBAL.DLL Terminating!",
    CHBAModuleCtl::kWidth,
    CHBAModuleCtl::kHeight,
    1,
    0,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
