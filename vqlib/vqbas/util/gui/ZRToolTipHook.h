// CZRToolTipHook: gives any window a tool tip. The hook owns a tool-tip control for the hooked
// window and relays the window's mouse messages to it before the window gets them; tools are
// set by text and rectangle (by default the window's client area, with the window's handle as
// tool id), and setting the same text and rectangle again changes nothing.
//
// UI thread (the hooked window's). The hook belongs to its user (for example a hyperlink); it
// owns its tool-tip control from Create to Destroy or its own end.
#pragma once

#include "platform/ui/ToolTipCtrl.h"
#include "vqlib/vqbas/util/gui/ZRWindowHook.h"

class CZRToolTipHook : public CZRWindowHook {
public:
    CZRToolTipHook();
    ~CZRToolTipHook() override;

    // FALSE when the hook is attached already or the window is null or has no handle. Otherwise
    // the hook attaches, makes the tool-tip control (FALSE when that fails; the hook then stays
    // attached) and switches it on or off.
    BOOL Create(CWnd* wnd, BOOL activate = TRUE);
    void Activate(BOOL activate);
    // Adds the tool or replaces its text and rectangle when either differs; only while attached
    // with a tool-tip control. Null rectangle: the client area; tool id 0: the window's handle.
    void SetToolTip(LPCTSTR text, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    // Deletes the tool (same defaults) when the control has it.
    void RemoveToolTip(UINT_PTR toolId = 0);
    // Switches the tool tip off, destroys it and leaves the window.
    void Destroy();
    BOOL IsCreated() const { return IsHooked(); }
    const CToolTipCtrl& GetToolTipCtrl() const { return m_toolTip; }

    // Mouse messages (WM_MOUSEMOVE to 0x20E) go to the tool tip first; all go on to the window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT_PTR ToolId(UINT_PTR toolId) const;

    CToolTipCtrl m_toolTip;
};
