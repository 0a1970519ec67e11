// What the owner-drawn and extended controls of the utility classes tell their parent: the
// private message WM_USER_CTRLNOTIFY with a CZRCtrlNotify record; the map of stored window
// positions (CZRWndPosition, ZRWndPosition.h) by window or control id; and TrackMouse, which asks
// for the mouse-leave and hover messages of a window.
//
// UI thread: a record is made by a control while it handles a message and lives only for the
// length of the SendMessage to its parent (the parent must not keep the pointer). Positions and
// maps are plain values owned by their users.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/ZRWndPosition.h"

// Sent (never posted) by a control to its parent: wParam = the sending control object (CWnd*),
// lParam = the CZRCtrlNotify record. The answer is not used.
#define WM_USER_CTRLNOTIFY (WM_USER + 23)

// Codes of the notifications of the static and hyperlink controls.
inline constexpr int kZRCtrlNotifyLinkClicked = 4;    // a hyperlink was clicked; value 0
inline constexpr int kZRCtrlNotifyFilesDropped = 18;  // files dropped on an owner-drawn static; value: the drop handle

class CZRCtrlNotify {
public:
    // A record of `code` from `control` (may be null: id 0, no control) with `value`; the
    // cursor position is read now.
    CZRCtrlNotify(CWnd* control, int code, LPARAM value);
    // The same with an item or edit text.
    CZRCtrlNotify(CWnd* control, int code, LPARAM value, const CString& text);
    // The same with a second value (previous selection, other item), kept as second and third.
    CZRCtrlNotify(CWnd* control, int code, LPARAM value, LPARAM secondValue);
    // A key notification: the virtual-key code and the key flags of the key message.
    CZRCtrlNotify(CWnd* control, int code, LPARAM value, UINT keyCode, UINT keyFlags);
    virtual ~CZRCtrlNotify();
    CZRCtrlNotify(const CZRCtrlNotify&) = default;
    CZRCtrlNotify& operator=(const CZRCtrlNotify&) = default;

    int m_nCode;             // what happened
    LPARAM m_lValue;         // the main datum
    LPARAM m_lValue2 = 0;    // the second value, else 0
    LPARAM m_lValue3 = 0;    // a copy of the second value
    LPARAM m_lValueCopy;     // a copy of m_lValue
    UINT m_nCtrlID;          // the control's dialog id; 0 for a window without one
    CWnd* m_pCtrl;           // the sending control
    CPoint m_ptCursor;       // the cursor position when the record was made, screen coordinates
    int m_nNumber1 = 0;      // the virtual-key code of a key notification, else 0
    int m_nNumber2 = 0;      // its key flags, else 0
    CString m_strText;       // an item or edit text, else empty
    LPARAM m_lReserved = 0;  // item data: 0 when built; a receiver may write it for the sender to read
};

// Window positions by window or control id. Serialize writes the archive's element count, then per
// entry the id as 4 bytes and the four coordinates as 4 bytes each (little-endian); reading creates
// or replaces one entry per id and keeps the entries it does not read.
class CZRWndPositionMap : public CMap<UINT, UINT, CZRWndPosition, const CZRWndPosition&> {
public:
    void Serialize(CArchive& archive);
};

// Asks for the mouse messages of `window` that `flags` name (TME_LEAVE, TME_HOVER, ...) with the
// hover time in ms; with `repaint` the window is invalidated afterwards. A null window (or one
// without handle) asks nothing.
void TrackMouse(CWnd* window, DWORD flags, DWORD hoverTimeMs, BOOL repaint);
