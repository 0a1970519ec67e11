// pagetest::PanelPlaces: the rectangles the control gives a page that fills a module screen
// (CDeviceModule::PlaceFullScreen) on the panel sizes the system runs on, for the layout tests of
// pages: the program's window fills the panel, the soft-key bar takes its bottom (45 pixels below
// a height of 1024, a twentieth of the height from there on, and 2 pixels of gap), and the page
// keeps 10 pixels from the control's sides, 30 from its top and 10 from its bottom.
//
// Header only; plain data, any thread.
#pragma once

#include <vector>

namespace pagetest {

struct PanelPlace {
    int panelWidth;   // pixels
    int panelHeight;  // pixels
    int pageWidth;    // the page's rectangle on that panel, pixels
    int pageHeight;
};

inline PanelPlace FullScreenPlaceOn(int panelWidth, int panelHeight)
{
    const int bar = panelHeight < 1024 ? 45 : panelHeight / 20;
    const int control = panelHeight - bar - 2;
    return {panelWidth, panelHeight, panelWidth - 20, control - 40};
}

// 640 x 480, 1024 x 768, 1280 x 1024 and 1920 x 1080.
inline std::vector<PanelPlace> PanelPlaces()
{
    return {FullScreenPlaceOn(640, 480), FullScreenPlaceOn(1024, 768), FullScreenPlaceOn(1280, 1024),
            FullScreenPlaceOn(1920, 1080)};
}

}  // namespace pagetest
