// CControlWindowHost: what the parts working on the control's window ask of it — the view
// editor (CFreeScreenEditor) and the print and export commands (CViewOutput) — carried out on
// that window: its drawing, a message box over it, the window itself for the trackers, the
// hard copy and the dialogs. Owned with the control; its user-interface thread.
#pragma once

#include "vqapp/tarvos/FreeScreenEditor.h"
#include "vqapp/tarvos/ViewOutput.h"

class CWnd;

class CControlWindowHost final : public CFreeScreenEditorHost, public CViewOutputHost {
public:
    explicit CControlWindowHost(CWnd& window) : m_window(window) {}

    CWnd& ControlWindow() override { return m_window; }
    void InvalidateControl(bool erase) override;
    void RepaintControlNow() override;
    void MessageToOperator(const char* text, const char* caption, UINT type) override;

private:
    CWnd& m_window;
};
