// The notification codes common to the common controls (NM_CLICK, NM_DBLCLK ...), sent to the
// parent with WM_NOTIFY in an NMHDR-headed record that is valid for the length of the call.
//
// Threads: any (constants only).
#pragma once

#include "platform/core/Types.h"

// Notification codes are negative numbers carried as UINT.
#define KV_NM(code) (static_cast<UINT>(code))

// --- Generic notifications --------------------------------------------------------------------

#define NM_FIRST KV_NM(0)
#define NM_OUTOFMEMORY KV_NM(-1)
#define NM_CLICK KV_NM(-2)
#define NM_DBLCLK KV_NM(-3)
#define NM_RETURN KV_NM(-4)
#define NM_RCLICK KV_NM(-5)
#define NM_RDBLCLK KV_NM(-6)
#define NM_SETFOCUS KV_NM(-7)
#define NM_KILLFOCUS KV_NM(-8)
#define NM_CUSTOMDRAW KV_NM(-12)
#define NM_HOVER KV_NM(-13)
