// CQ5Window (q5page): the page that shows the machine group's HMI control inside a view of the
// Q5 module. It first shows the page chooser (CAxDialog); after "Apply", or with a page stored in
// the view record, it shows the HMI control (in its container CVXSCtrl) on that page. It is the
// view's soft-key menu (CQ5Menu): the HMI control's soft keys become the six function keys of the
// Q5 module, whose presses come back as WM_SOFTKEYDOWN / WM_SOFTKEYUP. It hands the system's
// access level and language on to the HMI control.
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow.
#pragma once

#include "platform/ui/MessageMap.h"
#include "vqdlm/m_q5page/q5page/AxDialog.h"
#include "vqdlm/m_q5page/q5page/VXSCtrl.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqbas/Q5Menu.h"

#define WM_PAGECHOSEN (WM_USER + 334)
#define WM_HMINOTIFY (WM_USER + 335)

class CQ5Window : public PageFrame::CPageWindow, public CQ5Menu {
public:
    static constexpr UINT kContainerId = 1359;

    CQ5Window();
    ~CQ5Window() override;

    // The HMI control's level for a system access level code (level in the top byte).
    static int HmiAccessLevel(uintptr_t code);
    // The HMI control's language code for a language name (first matching part wins).
    static CString LanguageCode(const CString& languageName);

    // CQ5Menu
    void onKeyUp(uint32_t eventId) override;
    void onKeyDown(uint32_t eventId) override;
    void onMenuChanged() override;

    const CVXSCtrlPageInfo& ActivePage() const { return m_activePage; }
    CVXSCtrl& Container() { return m_vxsCtrl; }
    CAxDialog& Chooser() { return m_axDialog; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetViewParameter(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSoftkeyDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSoftkeyUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageChosen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHmiNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SyncLanguage();
    void PostToChooser(UINT message);
    // Shows the HMI control on the active page; true when the control took it.
    bool ShowActivePage();
    void PlaceContainer();
    void RebuildMenu();

    CVXSCtrl m_vxsCtrl;
    CAxDialog m_axDialog;
    CVXSCtrlPageInfo m_activePage{-1, 1, CVXSCtrlPageInfo::kChosenPage, 1, 0, 0};
    int m_nHmiLevel = -1;
    int m_bSelected = 0;
    COLORREF m_BackgroundColor = RGB(236, 233, 216);
    COLORREF m_ActiveColor = RGB(255, 128, 0);
};
