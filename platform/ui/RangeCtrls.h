// The range controls: up-down (CSpinButtonCtrl), trackbar (CSliderCtrl) and progress bar
// (CProgressCtrl), windows of the built-in classes "msctls_updown32", "msctls_trackbar32"
// and "msctls_progress32" drawn by Qt widgets. Up-down and trackbar notify their parent with
// WM_HSCROLL/WM_VSCROLL (the up-down also with WM_NOTIFY UDN_DELTAPOS).
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/Wnd.h"

#define UPDOWN_CLASS "msctls_updown32"
#define TRACKBAR_CLASS "msctls_trackbar32"
#define PROGRESS_CLASS "msctls_progress32"

#define UDS_WRAP 0x0001u
#define UDS_SETBUDDYINT 0x0002u
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_ALIGNLEFT 0x0008u
#define UDS_AUTOBUDDY 0x0010u
#define UDS_ARROWKEYS 0x0020u
#define UDS_HORZ 0x0040u
#define UDS_NOTHOUSANDS 0x0080u
#define UDS_HOTTRACK 0x0100u
// Messages of the up-down (the C++ methods below work on the control directly).
#define UDM_SETRANGE (WM_USER + 101)  // lParam MAKELPARAM(upper, lower)
#define UDM_GETRANGE (WM_USER + 102)  // MAKELONG(upper, lower)
#define UDM_SETPOS (WM_USER + 103)    // lParam the position (low word); the previous one
#define UDM_GETPOS (WM_USER + 104)    // the position in the low word; high word non-zero on error
#define UDM_SETBUDDY (WM_USER + 105)  // wParam the buddy; the previous one
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111)  // wParam lower, lParam upper
#define UDM_GETRANGE32 (WM_USER + 112)  // wParam, lParam: int* lower, upper
#define UDM_SETPOS32 (WM_USER + 113)    // lParam the position; the previous one
#define UDM_GETPOS32 (WM_USER + 114)    // lParam: BOOL* error (may be null)
#define UD_MAXVAL 0x7FFF
#define UD_MINVAL (-UD_MAXVAL)

#define UDN_FIRST KV_NM(-721)
#define UDN_DELTAPOS KV_NM(-722)

// UDN_DELTAPOS: the position before the step and the step; a nonzero answer cancels it.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;

struct UDACCEL {
    UINT nSec;
    UINT nInc;
};

#define TBS_AUTOTICKS 0x0001u
#define TBS_VERT 0x0002u
#define TBS_HORZ 0x0000u
#define TBS_TOP 0x0004u
#define TBS_BOTTOM 0x0000u
#define TBS_LEFT 0x0004u
#define TBS_RIGHT 0x0000u
#define TBS_BOTH 0x0008u
#define TBS_NOTICKS 0x0010u
#define TBS_ENABLESELRANGE 0x0020u
#define TBS_FIXEDLENGTH 0x0040u
#define TBS_NOTHUMB 0x0080u
#define TBS_TOOLTIPS 0x0100u

#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u
#define PBS_MARQUEE 0x08u

class PLATFORM_API CSpinButtonCtrl : public CWnd {
public:
    ~CSpinButtonCtrl() override;  // out of line: this library holds the class's virtual table
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    DWORD GetRange() const;
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
    int SetPos(int pos);  // the previous position
    int GetPos() const;   // LOWORD the position, HIWORD nonzero on error
    int SetPos32(int pos);
    int GetPos32(LPBOOL error = nullptr) const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    int SetBase(int base);
    UINT GetBase() const;
    BOOL SetAccel(int count, UDACCEL* accel);
    UINT GetAccel(int count, UDACCEL* accel) const;
};

class PLATFORM_API CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
    void GetRange(int& minPos, int& maxPos) const;
    void SetRangeMin(int minPos, BOOL redraw = FALSE);
    void SetRangeMax(int maxPos, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
    void SetTicFreq(int frequency);
    BOOL SetTic(int pos);
    void ClearTics(BOOL redraw = FALSE);
    UINT GetNumTics() const;
    int SetPageSize(int size);
    int GetPageSize() const;
    int SetLineSize(int size);
    int GetLineSize() const;
};

class PLATFORM_API CProgressCtrl : public CWnd {
public:
    // Out of line, so that the class's type information lives in this library only.
    ~CProgressCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // the previous position
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    COLORREF SetBarColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    BOOL SetMarquee(BOOL on, int intervalMs);
};
