// Shared by the process and the component log controls. Private to the logging library.
#pragma once

#include "platform/core/Types.h"

// The value of "_StopOnAssert" and "StopOnAssert" that switches stopping on.
inline constexpr DWORD kStopOnAssertOn = 4700;
