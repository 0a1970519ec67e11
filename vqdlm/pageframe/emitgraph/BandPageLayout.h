// The layout of the four-band frequency pages (emitbasicband of an Osprey module, harrier_freq of
// a Harrier module), which look alike: the four band graphs two by two above a 70-pixel strip with
// the recommended band's and offset's labels, and the view wizard's preview of such a page.
// Header only, so that a page reaches it without the emission page base.
// Pure functions; the thread of the page.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PreviewPicture.h"

#include <array>

namespace PageFrame::BandPage {

constexpr int kBands = 4;

// Moves the band graphs (LOW, MIDDLE_LOW, MIDDLE_HIGH, HIGH) and the two labels into a page of
// cx x cy; a window not made yet is left out.
inline void PlaceWindows(int cx, int cy, const std::array<CWnd*, kBands>& graphs, CWnd& bandLabel, CWnd& offsetLabel)
{
    const int r = cx - 10;
    const int b = cy - 70;
    const CRect places[kBands] = {
        CRect(CPoint(11, 11), CSize(r / 2 - 5, b / 2 - 5)),
        CRect(CPoint(r / 2 + 10, 11), CSize(r / 2 - 10, b / 2 - 5)),
        CRect(CPoint(11, b / 2 + 10), CSize(r / 2 - 5, b / 2 - 10)),
        CRect(CPoint(r / 2 + 10, b / 2 + 10), CSize(r / 2 - 10, b / 2 - 10)),
    };
    for (size_t band = 0; band < graphs.size(); ++band) {
        if (graphs[band]->GetSafeHwnd() != nullptr)
            graphs[band]->MoveWindow(&places[band]);
    }
    if (bandLabel.GetSafeHwnd() != nullptr)
        bandLabel.MoveWindow(250, cy - 60, 150, 20);
    if (offsetLabel.GetSafeHwnd() != nullptr)
        offsetLabel.MoveWindow(250, cy - 35, 150, 20);
}

// The preview: four black band graphs with a curve each in its band's colour, two label lines
// below.
inline void RegisterPreview(UINT bitmap)
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(4, 4, 92, 70, 0x000000u),
        Box(96, 4, 184, 70, 0x000000u),
        Box(4, 74, 92, 140, 0x000000u),
        Box(96, 74, 184, 140, 0x000000u),
        Sawtooth(6, 90, 40, 1, 5, 1, 20, 0xFFFF00u),
        Sawtooth(98, 182, 40, 1, 7, 1, 25, 0x00FF00u),
        Sawtooth(6, 90, 110, 1, 9, 1, 20, 0x00FFFFu),
        Sawtooth(98, 182, 110, 1, 11, 1, 15, 0xFF0000u),
        Box(60, 150, 150, 162, 0xFFFFFFu),
        Box(60, 168, 150, 180, 0xFFFFFFu),
    };
    PageFrame::RegisterPreview(bitmap, preview, 0xECE9D8u);
}

}  // namespace PageFrame::BandPage
