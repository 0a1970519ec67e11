// The screen-layout editor library (measurelayout): its row of the page frame, its preview
// picture and its five exports. A 600 x 300 view that may be scaled.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_gaging/dialogtemplates/GagingDialogTemplates.h"
#include "vqdlm/m_gaging/measurelayout/ConfigWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 1001;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;
constexpr uint32_t kBackground = 0xECE9D8u;

CWnd* MakeWindow()
{
    return new CConfigWindow;
}

// The form's template and the preview of the view wizard (a heading rule and eight form rows of
// fields).
void RegisterResources()
{
    GagingDialogs::RegisterLayoutDialogTemplate();
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, kBackground);
    auto fill = [&](int left, int top, int right, int bottom, uint32_t colour) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = colour;
        }
    };
    fill(8, 20, 180, 21, 0x000000u);
    const int columns[][2] = {{8, 52}, {58, 80}, {86, 108}, {114, 136}, {142, 158}, {164, 180}};
    for (int row = 0; row < 8; ++row) {
        for (const auto& column : columns)
            fill(column[0], 30 + 19 * row, column[1], 42 + 19 * row, 0xFFFFFFu);
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "measurelayout",
    "measurelayout.DLL initializing!",
    "measurelayout.DLL terminating!",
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
