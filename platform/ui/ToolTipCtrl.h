// Tool tips (CToolTipCtrl): a window of the built-in class "tooltips_class32"; Qt shows the
// tip when the mouse rests over a tool. A tool added with LPSTR_TEXTCALLBACK asks its window
// for the text with WM_NOTIFY TTN_GETDISPINFO.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/Wnd.h"

#define TOOLTIPS_CLASS "tooltips_class32"

#define TTS_ALWAYSTIP 0x01u
#define TTS_NOPREFIX 0x02u
#define TTS_NOANIMATE 0x10u
#define TTS_NOFADE 0x20u
#define TTS_BALLOON 0x40u

#define TTF_IDISHWND 0x0001u
#define TTF_CENTERTIP 0x0002u
#define TTF_SUBCLASS 0x0010u
#define TTF_TRACK 0x0020u
#define TTF_ABSOLUTE 0x0080u
#define TTF_TRANSPARENT 0x0100u

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTN_FIRST KV_NM(-520)
#define TTN_GETDISPINFO KV_NM(-520)
#define TTN_NEEDTEXT TTN_GETDISPINFO
#define TTN_SHOW KV_NM(-521)
#define TTN_POP KV_NM(-522)

// The text of a tool added with LPSTR_TEXTCALLBACK is asked from its window with
// WM_NOTIFY TTN_GETDISPINFO each time the tip shows.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<LONG_PTR>(-1)))

struct NMTTDISPINFO {
    NMHDR hdr;  // idFrom: the tool id (or the tool window with TTF_IDISHWND)
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFO* LPNMTTDISPINFO;
typedef NMTTDISPINFO TOOLTIPTEXT;
typedef NMTTDISPINFO* LPTOOLTIPTEXT;

struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;  // the window the tool lies in
    UINT_PTR uId;
    RECT rect;  // client coordinates of hwnd; empty: the whole window
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
typedef TOOLINFO TTTOOLINFO;
typedef TOOLINFO* LPTOOLINFO;

// A tool's record with room for its text (CToolTipCtrl::GetToolInfo): lpszText points at szText,
// or is LPSTR_TEXTCALLBACK for a tool that asks its window.
class CToolInfo : public TOOLINFO {
public:
    char szText[256];
};

class PLATFORM_API CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // text: UTF-8, a string-table id (the UINT form) or LPSTR_TEXTCALLBACK. A NULL rectangle
    // covers the whole window.
    BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR toolId = 0);
    void GetText(CString& text, CWnd* wnd, UINT_PTR toolId = 0) const;
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
    // The tool of the window and id (the same rule as DelTool); FALSE when there is none. A text
    // longer than szText holds is cut.
    BOOL GetToolInfo(CToolInfo& info, CWnd* wnd, UINT_PTR toolId = 0) const;
    int GetToolCount() const;
    void Activate(BOOL activate);
    BOOL IsActive() const;
    // Qt follows the mouse itself; kept for code that forwards its mouse messages.
    void RelayEvent(LPMSG msg) { (void)msg; }
    void SetDelayTime(UINT delayMs);
    void SetDelayTime(DWORD duration, int timeMs);
    int GetDelayTime(DWORD duration) const;
    int SetMaxTipWidth(int width);
    void Pop();
    void Update() {}
    void SetTipBkColor(COLORREF color) { (void)color; }
    void SetTipTextColor(COLORREF color) { (void)color; }
};
