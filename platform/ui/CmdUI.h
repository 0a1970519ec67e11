// CCmdUI: the state of one command asked of its handlers (ON_UPDATE_COMMAND_UI) for a menu
// entry, a control bar's item or any other window. DoUpdate routes the request
// (CN_UPDATE_COMMAND_UI) through a command target; an unanswered command can be disabled when
// nobody handles the command itself.
// Threads: UI thread. Ownership: a short-lived record on the caller's stack; menus and windows
// named by it are borrowed.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/Types.h"

class CCmdTarget;
class CMenu;
class CWnd;

class PLATFORM_API CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;

    UINT m_nID = 0;               // the command
    UINT m_nIndex = 0;            // the menu position or the bar's item index
    CMenu* m_pMenu = nullptr;     // the menu holding the entry; null for other items
    CMenu* m_pSubMenu = nullptr;  // the entry's own popup, when it is one
    CWnd* m_pOther = nullptr;     // the window of a bar item or control; null for menu entries
    UINT m_nIndexMax = 0;         // number of items being updated
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCTSTR text);
    // Lets the request go on to the next command target after this handler.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks `target`; when nobody answered and `disableIfNoHandler` is set, the item is
    // enabled only when a handler of the command itself exists. TRUE when answered.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};
