// Export macro of q5page: it marks the HMI control's wrapper, its container window and the
// information records and lists, which other programs may use beside the page operations.
#pragma once

#include "platform/core/Export.h"

#define Q5PAGE_API KV_EXPORT
