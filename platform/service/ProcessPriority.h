// Priority classes of a process, as Windows numbers them, mapped to nice values:
// IDLE 19, BELOW_NORMAL 10, NORMAL 0, ABOVE_NORMAL -5, HIGH -10, REALTIME -15.
// Any thread; acts on the calling process.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#define IDLE_PRIORITY_CLASS 0x00000040u
#define BELOW_NORMAL_PRIORITY_CLASS 0x00004000u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define ABOVE_NORMAL_PRIORITY_CLASS 0x00008000u
#define HIGH_PRIORITY_CLASS 0x00000080u
#define REALTIME_PRIORITY_CLASS 0x00000100u

// FALSE + ERROR_INVALID_PARAMETER for an unknown class, ERROR_ACCESS_DENIED when the system
// refuses a higher priority (an unprivileged process may not lower its nice value).
PLATFORM_API BOOL SetProcessPriorityClass(DWORD priorityClass);
// The nice value a class stands for; false for an unknown class.
PLATFORM_API bool PriorityClassToNice(DWORD priorityClass, int& nice);
