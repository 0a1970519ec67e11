// The proxy configurator's pictures, drawn once into pixel buffers: the tree and combo icons
// (bitmap 130), the event-list icons (bitmap 131), the tool-bar and menu strip (bitmap 132) and
// the program icon. Each icon carries its own colour so that a picture of the window tells them
// apart. Pure functions; any thread.
#pragma once

#include "platform/ui/UiServices.h"

#include <cstdint>

namespace RelaySetup {

inline constexpr uint32_t kPictureMask = 0xFF00FF;  // the see-through colour of every strip

// The colour an icon of bitmap 130 is drawn in (0x00RRGGBB): 0 proxy, 1 port, 2 IP connection,
// 3 serial connection; 4 to 7 are the same pictures with the failure cross, 8 the unknown item.
uint32_t TreeIconColour(int index);
inline constexpr uint32_t kFailureCrossColour = 0xE00000;
// The colour of the event icons of bitmap 131: 0 information, 1 warning, 2 error.
uint32_t EventIconColour(int index);

platform::ImageData TreeImages();     // 9 icons, 16 x 16
platform::ImageData EventImages();    // 3 icons, 16 x 16
platform::ImageData ToolBarImages();  // 13 pictures, 16 x 16
platform::ImageData ProgramIcon();    // 32 x 32

}  // namespace RelaySetup
