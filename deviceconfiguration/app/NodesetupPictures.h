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

}  // namespace Nodesetup
