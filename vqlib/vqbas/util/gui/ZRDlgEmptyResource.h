// CZRDlgEmptyResource: a dialog that needs no registered template. It builds a tiny empty
// template (1 x 1 dialog units, no controls, no title) in memory and runs it modally or
// modeless; the utility dialogs that only keep a message loop running while something else
// happens (a started program, an applet, a count-down) derive from it. A modeless one may turn
// OK and Cancel into a message to a notify window instead of ending.
// Also the application's wait cursor (BeginAppWaitCursor / EndAppWaitCursor) and the
// application's main window, as the utility dialogs use them.
//
// UI thread. The caller owns the dialog object (usually on the stack for one DoModal); a modeless
// one lives from CreateModeless to CloseModeless.
#pragma once

#include "platform/ui/Dialog.h"

class CWinApp;

// Window styles of the two templates: popup with set-font and the fixed system font; the
// modeless one also child. Modal: not activated; modeless: a tool window.
inline constexpr DWORD kZRDlgEmptyModalStyle = 0x80000048u;
inline constexpr DWORD kZRDlgEmptyModalExStyle = 0x08000000u;
inline constexpr DWORD kZRDlgEmptyModelessStyle = 0xC0000048u;
inline constexpr DWORD kZRDlgEmptyModelessExStyle = 0x00000080u;

class CZRDlgEmptyResource : public CDialog {
public:
    explicit CZRDlgEmptyResource(CWnd* parent);
    ~CZRDlgEmptyResource() override;

    // Runs the empty modal template; the dialog's result.
    INT_PTR DoModal() override;
    // Creates the dialog from the empty modeless template with `parent`, shows it and then keeps
    // the notify window and message; non-zero when the window was created.
    virtual INT_PTR CreateModeless(CWnd* parent, CWnd* notifyWnd, UINT notifyMessage);
    // Ends a modeless dialog with IDCANCEL (when its window exists) and destroys the window.
    virtual void CloseModeless();

    // With a notify window: sends it the notify message with wParam IDOK / IDCANCEL and lParam 0,
    // and the dialog stays open. Without: the dialog ends as any dialog does.
    void OnOK() override;
    void OnCancel() override;

    CWnd* GetNotifyWnd() const { return m_pNotifyWnd; }
    UINT GetNotifyMessage() const { return m_nNotifyMessage; }

    // The two in-memory templates.
    static platform::DialogTemplate MakeTemplate(bool modeless);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pNotifyWnd = nullptr;  // not owned; null: OK and Cancel end the dialog
    UINT m_nNotifyMessage = WM_USER;
};

// Shows the wait cursor until the matching EndAppWaitCursor (calls nest); returns `value`.
int BeginAppWaitCursor(int value);
void EndAppWaitCursor();
// The program's main window (null without one).
CWnd* GetAppMainWnd();
// The program's application object (null without one).
CWinApp* GetApp();
