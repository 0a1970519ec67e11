// CZRWindowHook: watches and changes the messages of a window that the object does not own, by
// replacing the window's procedure. Several hooks can join one window: they form a chain, kept
// in one process-wide map from the window to its newest hook, which sees each message first and
// passes what it does not consume on (base WindowProc) to the next hook and at the end to the
// window's own procedure. The whole chain leaves the window before its last message
// (WM_NCDESTROY) reaches the window's procedure.
//
// UI thread: hooks are used on the thread that owns the hooked window; the map is made once
// (thread-safe static) and its entries are not locked. A hook belongs to its user and leaves its
// window when it goes.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/Collections.h"
#include "platform/core/Window.h"
#include "platform/ui/Wnd.h"

class CZRWindowHook : public CObject {
public:
    CZRWindowHook();
    ~CZRWindowHook() override;
    CZRWindowHook(const CZRWindowHook&) = delete;
    CZRWindowHook& operator=(const CZRWindowHook&) = delete;

    // Joins the chain of the window and keeps its handle (a handle that is not a window is kept
    // without joining). A null window, or an object without handle, does nothing. A hook that is
    // attached already leaves its window first. Answers TRUE.
    BOOL HookWindow(HWND hwnd);
    BOOL HookWindow(CWnd* wnd);
    // Leaves the chain; with the last hook the window gets its own procedure back. Nothing when
    // no window is hooked.
    void UnhookWindow();
    BOOL IsHooked() const { return m_hWnd != nullptr; }
    HWND GetHookedWindow() const { return m_hWnd; }

    // A derived hook handles what it wants and calls this for the rest: the next hook of the
    // chain, or the window's own procedure at its end.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Passes the message being handled on this thread on, as WindowProc of this class does.
    LRESULT Default();

private:
    // The procedure the hooked windows have while hooked.
    static LRESULT CALLBACK HookWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;             // the hooked window
    WNDPROC m_pOldWndProc = nullptr;   // where the chain ends: the window's own procedure
    CZRWindowHook* m_pNext = nullptr;  // the hook installed before this one on the same window
};

// The chains: window handle -> its newest hook. One per process, made on first use.
class CZRWindowHookMap : public CMapPtrToPtr {
public:
    static CZRWindowHookMap& GetMap();

    CZRWindowHook* Lookup(HWND hwnd) const;
    void Add(HWND hwnd, CZRWindowHook* hook);
    void Remove(HWND hwnd);
};
