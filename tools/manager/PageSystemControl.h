// CPageSystemControl ("Control Registration", dialog 109): registers and unregisters the control
// with a report ("env_register.txt", reviewed through the page's link while it exists) and sets
// or clears the PC-panel marker "cockpit.pc4" of the configuration folder. Text only; the text is
// rebuilt after every action.
//
// UI thread. Belongs to the view; the tasks behind the links are the application's
// (CManagerPageTasks).
#pragma once

#include "platform/core/CString.h"
#include "tools/manager/ManagerPage.h"

class CPageSystemControl : public CManagerPage {
public:
    CPageSystemControl();
    ~CPageSystemControl() override;

    // Registers the page's dialog (the constructor does it).
    static void RegisterTemplate();

    // The marker file of a PC-panel installation.
    static CString GetPanelMarkerPath();

    // Rebuilds the page text: the review link only while the registration report exists.
    void ShowPage() override;

protected:
    void OnLinkClicked(const CString& target) override;

    afx_msg void OnRegister();
    afx_msg void OnUnregister();
    afx_msg void OnSetPanelMarker();
    afx_msg void OnClearPanelMarker();
    DECLARE_MESSAGE_MAP()

private:
    // Registers (flag 1) or unregisters the control and tells the outcome.
    void RunRegistration(int bRegister, const char* successText, const char* question);
};
