// Export macro of the machine database library (libplantdata.so): it marks exactly the classes
// and functions the library exports; everything else is hidden.
#pragma once

#include "platform/core/Export.h"

#define PLANTDATA_API KV_EXPORT
