// The time-out table of the flashing library.
#include "deviceconfiguration/dll/firmwareloader/FlashTimeouts.h"

#include "platform/core/Export.h"

// Defined only by test programs that shorten rows (testing/TestFlashTimeouts.cpp): the library
// refers to it weakly, so that without it (in every program of the installation) it is null and the
// table is the product's. It answers null while no test changed a row.
extern "C" KV_EXPORT __attribute__((weak)) const Flash::CFlashTimeouts* KvTestFlashTimeouts();

namespace Flash {

const CFlashTimeouts& FlashTimeouts()
{
    static const CFlashTimeouts product;
    if (KvTestFlashTimeouts != nullptr) {
        if (const CFlashTimeouts* shortened = KvTestFlashTimeouts())
            return *shortened;
    }
    return product;
}

}  // namespace Flash
