// Export macro of the OPC client library (libncbridge.so): it marks the connection, the group,
// the item base, the pre-balancing items and the server registration; everything else is hidden
// (the bounds of the waits between tries of a server too: tests shorten them from their own side,
// testing/ShortReconnectWaits.h).
#pragma once

#include "platform/core/Export.h"

#define NCBRIDGE_API KV_EXPORT
