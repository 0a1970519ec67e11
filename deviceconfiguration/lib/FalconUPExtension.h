// Lantronix::CFalconUPExtension: the part of an adapter's setup record that the system's FalconUP
// modules use: the module's bus address and two baud-rate codes (record byte 7), and the
// device's user serial setting (record byte 19, read only). Copied as 16 bytes; any thread.
#pragma once

#include "platform/core/Types.h"

namespace Lantronix {

class CFalconUPExtension {
public:
    // 1, 2 and 3 stay; every other value becomes 0 (none).
    static int ToBaudrateCode(int value) { return (value >= 1 && value <= 3) ? value : 0; }

    BYTE ModulAddress = 0;
    int CANBaudrate = 0;
    int SerialBaudrate = 0;
    BYTE UserSerialSetting = 0;  // record byte 19; never encoded
};
static_assert(sizeof(CFalconUPExtension) == 16, "the extension is copied as 16 bytes");

}  // namespace Lantronix
