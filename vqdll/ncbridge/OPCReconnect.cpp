#include "vqdll/ncbridge/OPCReconnect.h"

COPCReconnectWaits& OPCReconnectWaits()
{
    static COPCReconnectWaits waits;
    return waits;
}

void ResetOPCReconnectWaits()
{
    OPCReconnectWaits() = COPCReconnectWaits{};
}
