// The device configurator's pictures, drawn once into pixel buffers: the tool bar strips
// (normal, hot, disabled), the list images, the PC, the device and the error mark. Pure
// functions; any thread.
#pragma once

#include "platform/ui/UiServices.h"

namespace Nodesetup {

// The tool bar strip: magnifier, network plug, lightning arrow, 16 x 15 each on (192, 192, 192);
// `look` 0 normal, 1 hot, 2 disabled.
platform::ImageData ToolBarStrip(int look);
// Eight list images 16 x 16 on black (the see-through colour).
platform::ImageData ListImages();
platform::ImageData PCPicture();      // 65 x 115
platform::ImageData DevicePicture();  // 39 x 58
platform::ImageData ErrorMark();      // 32 x 32 on black
platform::ImageData ProgramIcon();    // 32 x 32

// The module's switch block, 104 x 195: eight switches, switch 7 ON (right) when `switchSevenOn`,
// all others OFF (left); the LED of row `litLed` (1 to 8, 0: none) lit green.
constexpr int kSwitchBlockWidth = 104;
constexpr int kSwitchBlockHeight = 195;
constexpr uint32_t kSwitchLedLit = 0x00A000;
// The top of switch row `row` (1 to 8); its LED's centre is at x 14, y top + 7.
constexpr int SwitchRowTop(int row)
{
    return 14 + (row - 1) * 21;
}
platform::ImageData SwitchBlock(int switchSevenOn, int litLed);

}  // namespace Nodesetup
