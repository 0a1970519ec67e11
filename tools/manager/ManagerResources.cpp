/*
 * Hands the UI layer the manager's strings, page texts, view form and picture strips. The pictures
 * are drawn in code: RegisterManagerResources fills a colour table for each strip and
 * ResourceStrip turns each entry into one square, so an entry's position in the table is its image
 * index.
 */
#include "tools/manager/ManagerResources.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/UiServices.h"
#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPage.h"
#include "tools/manager/ManagerPageText.h"

#include <cstdint>

namespace {

constexpr int kResourceImageSize = 16;
constexpr uint32_t kResourceMask = 0xFFFF00FFu;  // magenta, see-through

// A strip of square pictures: each a filled shape of its colour with a dark outline on the
// see-through colour.
platform::ImageData ResourceStrip(const uint32_t* colours, int count)
{
    platform::ImageData image;
    image.width = kResourceImageSize * count;
    image.height = kResourceImageSize;
    // The whole strip starts see-through and the loops paint just the shapes, which leaves a
    // margin of 2 pixels around each.
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), kResourceMask);
    for (int index = 0; index < count; ++index) {
        const int left = index * kResourceImageSize;
        for (int y = 2; y < kResourceImageSize - 2; ++y) {
            for (int x = 2; x < kResourceImageSize - 2; ++x) {
                // The shape covers 2 to 13 in both directions; the outline takes 2 and 13, so 10
                // by 10 pixels keep the colour.
                const bool edge = y == 2 || y == kResourceImageSize - 3 || x == 2 || x == kResourceImageSize - 3;
                // A row runs through all pictures of the strip: with five of them (80 wide), pixel
                // (2, 2) of picture 1 is at 2 * 80 + 16 + 2 = 178.
                image
                    .pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(left + x)] =
                    edge ? 0xFF303030u : colours[index];
            }
        }
    }
    return image;
}

void RegisterManagerForm()
{
    platform::DialogTemplate form;
    form.style = WS_CHILD;
    form.cx = kManagerPageWidthDlu + 6;
    form.cy = kManagerPageHeightDlu + 20;
    form.items = {
        platform::DialogItem::Control("", static_cast<int>(IDC_TAB), WC_TABCONTROL, WS_VISIBLE | WS_TABSTOP, 0, 0,
                                      form.cx, form.cy),
    };
    platform::RegisterDialogTemplate(IDD_COCKPITMANAGER_FORM, form);
}

}  // namespace

void RegisterManagerResources()
{
    // The IDR_MAINFRAME text is a document string of seven fields parted by line feeds and known
    // by position, so the empty ones must stay.
    platform::RegisterStringResources({
        {IDS_APP_TITLE, "CockpitManager"},
        {IDR_MAINFRAME, "CockpitManager\n\nCockpitManager\n\n\nCockpitManager.Document\nCockpitManager.Document"},
    });
    RegisterManagerPageTexts();
    RegisterManagerForm();
    // Welcome, serial interfaces, proxy service, VOXA support, system.
    const uint32_t pages[] = {0xFF3C8CDCu, 0xFF50A050u, 0xFFE08C28u, 0xFF8C50C8u, 0xFF808080u};
    platform::RegisterBitmapResource(IDB_PAGE_IMAGES, ResourceStrip(pages, static_cast<int>(std::size(pages))));
    uint32_t ports[16];
    // Red rises from 40 to 235, green falls from 200 to 65 and blue rises from 60 to 225, so no
    // part spills into its neighbour's byte. An 18th entry would bring red to 261.
    for (int index = 0; index < 16; ++index)
        ports[index] = 0xFF000000u | (static_cast<uint32_t>(40 + index * 13) << 16) |
                       (static_cast<uint32_t>(200 - index * 9) << 8) | static_cast<uint32_t>(60 + index * 11);
    platform::RegisterBitmapResource(IDB_PORT_IMAGES, ResourceStrip(ports, 16));
    // The buttons' pictures: 5 start (green), 7 remove (red), the others grey.
    uint32_t buttons[8];
    // Grey goes in first, and the two coloured entries then overwrite it.
    for (uint32_t& colour : buttons)
        colour = 0xFFA0A0A0u;
    buttons[5] = 0xFF30A030u;
    buttons[7] = 0xFFD03030u;
    platform::RegisterBitmapResource(IDB_BUTTON_IMAGES, ResourceStrip(buttons, 8));
}
