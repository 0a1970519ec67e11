// The date and time picker: windows of the built-in class "SysDateTimePick32" (an edit of a
// date or a time with a drop-down calendar; DTS_RIGHTALIGN aligns the calendar to the right
// edge) and its class CDateTimeCtrl. The value is local time of the C library's zone (TZ).
// A change by the user is sent to the parent as WM_NOTIFY DTN_DATETIMECHANGE
// (NMDATETIMECHANGE); losing the focus as NM_KILLFOCUS, gaining it as NM_SETFOCUS.
//
// Threads: UI thread. Ownership: the window belongs to its parent; the CDateTimeCtrl object
// to whoever made it.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Time.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/Wnd.h"

#define DATETIMEPICK_CLASS "SysDateTimePick32"

// Styles.
#define DTS_UPDOWN 0x0001u
#define DTS_SHOWNONE 0x0002u
#define DTS_SHORTDATEFORMAT 0x0000u
#define DTS_LONGDATEFORMAT 0x0004u
#define DTS_SHORTDATECENTURYFORMAT 0x000Cu
#define DTS_TIMEFORMAT 0x0009u
#define DTS_APPCANPARSE 0x0010u
#define DTS_RIGHTALIGN 0x0020u

// Messages.
#define DTM_FIRST 0x1000u
#define DTM_GETSYSTEMTIME (DTM_FIRST + 1)
#define DTM_SETSYSTEMTIME (DTM_FIRST + 2)
#define DTM_GETRANGE (DTM_FIRST + 3)
#define DTM_SETRANGE (DTM_FIRST + 4)

// DTM_GETSYSTEMTIME answers, DTM_SETSYSTEMTIME flags.
#define GDT_ERROR (-1)
#define GDT_VALID 0
#define GDT_NONE 1

// Notifications.
#define DTN_FIRST (0u - 760u)
#define DTN_DATETIMECHANGE (DTN_FIRST + 1)
#define DTN_DROPDOWN (DTN_FIRST + 6)
#define DTN_CLOSEUP (DTN_FIRST + 7)

struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;  // GDT_VALID or GDT_NONE
    SYSTEMTIME st;  // local time
};
typedef NMDATETIMECHANGE* LPNMDATETIMECHANGE;

class PLATFORM_API CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // GDT_VALID with the shown time, GDT_NONE (DTS_SHOWNONE without a time) or GDT_ERROR.
    DWORD GetTime(CTime& time) const;
    DWORD GetTime(LPSYSTEMTIME time) const;
    // nullptr clears the time (DTS_SHOWNONE only). False for a time the control cannot show.
    BOOL SetTime(const CTime* time);
    BOOL SetTime(const CTime& time) { return SetTime(&time); }
    BOOL SetTime(const SYSTEMTIME* time);
};
