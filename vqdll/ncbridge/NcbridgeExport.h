// Export macro of the OPC client library (libncbridge.so): it marks the connection, the group,
// the item base, the pre-balancing items, the server registration and the bounds of the waits
// between tries of a server; everything else is hidden.
#pragma once

#include "platform/core/Export.h"

#define NCBRIDGE_API KV_EXPORT
