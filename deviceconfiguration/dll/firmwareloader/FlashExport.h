// The export mark of the flashing library (libfirmwareloader.so): what it marks is visible to the
// programs that link the library; everything else stays inside it.
#pragma once

#include "platform/core/Export.h"

#define FLASH_API KV_EXPORT
