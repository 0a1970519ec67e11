#include "vqdll/ncbridge/OPCReconnect.h"

#include "platform/core/Export.h"

// Defined only by test programs that shorten the waits (testing/ShortReconnectWaits.cpp): the library
// refers to it weakly, so that without it (in every program of the installation) it is null and the
// bounds are the product's. It answers null while no test asks for shorter waits.
extern "C" KV_EXPORT __attribute__((weak)) const COPCReconnectWaits* KvTestOPCReconnectWaits();

COPCReconnectWaits OPCReconnectWaits()
{
    if (KvTestOPCReconnectWaits != nullptr) {
        if (const COPCReconnectWaits* shortened = KvTestOPCReconnectWaits())
            return *shortened;
    }
    return COPCReconnectWaits{};
}
