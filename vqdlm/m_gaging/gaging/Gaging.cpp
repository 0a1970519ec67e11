// The gauging settings page library (gaging): its row of the page frame, its pictures and its
// five exports. A 700 x 500 view that may be scaled.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_gaging/gaging/GagingWindow.h"
#include "vqdlm/m_gaging/gaging/frame/MerlinBitmap.h"

#include <vector>

namespace {

namespace Picture = PageFrame::Picture;

constexpr uint32_t kBackground = 0xECE9D8u;
constexpr UINT kIcons[3] = {24003, 24004, 24005};

// The sequence pictures: a workpiece bar whose length and gauge marks tell the picture number
// (one mark per unit of the number), so that each of them looks different.
platform::ImageData SequencePicture(int number)
{
    std::vector<PageFrame::CPictureShape> shapes{Picture::Box(10, 35, 60 + 6 * number, 55, 0x808080u)};
    for (int i = 0; i < number; ++i)
        shapes.push_back(Picture::Box(12 + 8 * i, 20, 16 + 8 * i, 32, 0x0000C0u));
    return PageFrame::DrawPicture(Gaging::CMerlinBitmap::kWidth, Gaging::CMerlinBitmap::kHeight, 0xFFFFFFu, shapes);
}

// The preview of the view wizard: a header band, a value bar and grid lines.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(10, 10, 178, 40, 0x000080u),
    Picture::Box(10, 60, 120, 72, 0x000000u),
    Picture::Rows(10, 100, 178, 155, 18, 1, 0x808080u),
};

// The sequence pictures and the row marker's three arrows.
void RegisterResources()
{
    for (int number = 0; number <= 22; ++number) {
        if (number != 9)
            platform::RegisterBitmapResource(Gaging::CMerlinBitmap::ResourceOf(number), SequencePicture(number));
    }
    platform::RegisterBitmapResource(Gaging::CMerlinBitmap::kPictureNine, SequencePicture(9));
    PageFrame::RegisterPicture(Gaging::CMerlinBitmap::kNoPicture, Gaging::CMerlinBitmap::kWidth,
                               Gaging::CMerlinBitmap::kHeight, kBackground, {});

    // A wedge pointing right (the row), up or down (the row lies out of sight).
    for (int direction : {Picture::kRight, Picture::kUp, Picture::kDown}) {
        const PageFrame::CPictureShape arrow[] = {Picture::Wedge(8, 16, 16, direction, 0xFF0000u)};
        platform::RegisterIconResource(kIcons[direction], PageFrame::DrawPicture(32, 32, kBackground, arrow));
    }
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "gaging",
    .startText = "VUVERI.DLL Initializing!",
    .endText = "VUVERI.DLL Terminating!",
    .width = 700,
    .height = 500,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<Gaging::CGagingWindow>,
    .preview = {.bitmap = 14000, .shapes = kPreview, .background = kBackground},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
