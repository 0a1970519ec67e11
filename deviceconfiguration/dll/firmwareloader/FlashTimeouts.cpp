// The time-out table of the flashing library.
#include "deviceconfiguration/dll/firmwareloader/FlashTimeouts.h"

namespace Flash {

CFlashTimeouts& FlashTimeouts()
{
    static CFlashTimeouts table;
    return table;
}

void ResetFlashTimeouts()
{
    FlashTimeouts() = CFlashTimeouts{};
}

}  // namespace Flash
