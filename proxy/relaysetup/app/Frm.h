// CFrm: the proxy configurator's main frame on the utility frame base: menu 128 with the pictures
// of bitmap 132 beside its commands, the tool bar of those pictures, the status bar with the
// message, date and time panes, a fixed-size window (no maximise box, no sizing border) titled
// "Korvel System 4700 Proxy Configurator" with "*" while the document is modified, the view's
// validation text in place of "Ready", and the close prompt that stores the configuration and
// restarts a running service.
// UI thread. The frame deletes itself when its window goes.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqbas/util/gui/ZRCoolBar.h"
#include "vqlib/vqbas/util/gui/ZRFrameWnd.h"
#include "vqlib/vqbas/util/gui/ZRMenuHook.h"
#include "vqlib/vqbas/util/gui/ZRStatusBar.h"

class CFrm : public CZRFrameWnd {
public:
    // The tool bar's commands, 0 for a separator.
    static const UINT kToolBarCommands[13];

    CFrm();
    ~CFrm() override;

    // The application title, "*" after it while the document is modified.
    void UpdateTitle();
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // The text shown instead of "Ready" (empty: "Ready"); the view sets it after each validation.
    void SetValidationText(const CString& text) { m_ValidationText = text; }
    const CString& GetValidationText() const { return m_ValidationText; }
    // The first pane's text.
    CString GetStatusText() const;
    void GetMessageString(UINT id, CString& message) const override;
    // The program's main loop ends when the frame's window has gone.
    void SetQuitWhenClosed(bool quit) { m_QuitWhenClosed = quit; }

    CZRCoolBar& GetToolBar() { return m_ToolBar; }
    CZRStatusBar& GetStatusBar() { return m_StatusBar; }
    CZRMenuHook& GetMenuHook() { return m_MenuHook; }

    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnAppExit();
    afx_msg void OnUpdateDate(CCmdUI* item);
    afx_msg void OnUpdateTime(CCmdUI* item);
    DECLARE_MESSAGE_MAP()

private:
    bool CreateBars();

    CZRCoolBar m_ToolBar;
    CZRStatusBar m_StatusBar;
    CZRMenuHook m_MenuHook;
    CString m_ValidationText;
    bool m_QuitWhenClosed = false;
};
