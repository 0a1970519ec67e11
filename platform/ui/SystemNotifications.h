// What the system tells windows about the display and the power: WM_DISPLAYCHANGE, the
// WM_POWERBROADCAST events, and the WM_SIZE states beyond those of UserApi.h. Constants only.
#pragma once

#include "platform/ui/UserApi.h"

// WM_SIZE wParam: another window was maximised (hidden behind it) or restored (shown again).
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// The display's resolution changed (wParam bits per pixel, lParam width and height).
#define WM_DISPLAYCHANGE 0x007E

// WM_POWERBROADCAST (platform/core/Types.h) wParam.
#ifndef PBT_APMSUSPEND
#define PBT_APMSUSPEND 0x0004
#define PBT_APMRESUMECRITICAL 0x0006
#define PBT_APMRESUMESUSPEND 0x0007
#define PBT_APMRESUMEAUTOMATIC 0x0012
#endif
