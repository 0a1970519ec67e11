// The command numbers of the module telegrams (telegram byte 0): the one table that the bus
// library's delivery, the protocols, the control and the pages name commands by. What the data
// blocks 28 to 31 carry depends on the device family (balancers: 28 speed, 29 unbalance,
// 30 unbalance vector; acoustic emission: 28 AE samples, 29 crash samples; gauging: 28 line
// values, 29 live values; diagnosis and sensor modules: 31 samples and measured values).
// Header only: constants. Any thread; owns nothing.
#pragma once

#include "platform/core/Types.h"

namespace ModuleTelegram {

enum Command : BYTE {
    kKeepAlive = 4,       // [4][PC][0] every second; every module and PC sends it
    kProxyState = 5,      // proxy service to control centre: kind, code, three texts
    kModuleState = 8,     // query: 3 bytes; set: the module-state request record
    kSets = 16,           // parameter sets (SetSubCode / set numbers in byte 3)
    kConfiguration = 17,  // configuration, identification, diagnosis (ConfigurationSubCode)
    kHardwareId = 24,     // the module's hardware id
    kEnvelopeData = 25,   // envelope blocks, set and block in bytes 3 and 4
    kMemoryBlock = 26,    // the data storage unit's memory blocks
    kDebugText = 27,      // a module's debug text
    kDataBlock1 = 28,     // plane or block in byte 3; meaning by device family (above)
    kDataBlock2 = 29,
    kDataBlock3 = 30,
    kDataBlock4 = 31,
};

}  // namespace ModuleTelegram
