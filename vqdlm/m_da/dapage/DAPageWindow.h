// CDAPageWindow: the page window base of the data storage unit's pages (raw memory page and
// grinding-disk data page). Each is at the same time the view and the owner of the block
// protocol: the unit's answers arrive as WM_MODULESET (WM_USER+15) and go to the request
// machinery under the protocol's lock, the request timers are window timers of the page (every
// WM_TIMER goes to the base library's timer dispatch), and telegrams leave through SendRawData.
//
// The base makes the page look alike: colours by the display's depth, the raised border with the
// selection frame while the view is active, a content window (control 101, made by the page),
// the status label (102, sunken, bold status font) and a progress bar (103) that takes the
// label's place while a transfer runs. Attaching (WM_INITWINDOW) registers for the unit's block
// telegrams (mask 0x80) and ties the protocol to the window; soft keys (WM_MODULEACTION) go to
// the page, the settings key (WM_MODULESETTINGS) is answered with 1.
//
// Thread: the host's user-interface thread. Made by the page library's GetWindow, deleted
// through DeleteDllWindow; the host creates and destroys the system window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqprt/curlew/DAProtocolEx.h"

#define WM_MODULESETTINGS (WM_USER + 53)  // the unit module's settings key; wParam 0

class CLogComponent;

class CDAPageWindow : public PageFrame::CPageWindow, public Curlew::CDAProtocolEx {
public:
    static constexpr UINT kContentId = 101;
    static constexpr UINT kLabelId = 102;
    static constexpr UINT kProgressId = 103;
    // Soft-key commands of the unit module (WM_MODULEACTION wParam).
    static constexpr WPARAM kUpdateData = 64;
    static constexpr WPARAM kRead = 96;
    static constexpr WPARAM kWrite = 97;

    ~CDAPageWindow() override;

protected:
    CDAPageWindow();

    // --- What the page adds ---------------------------------------------------------------------
    // Creates the content window (control kContentId) in `rect`; false fails the creation.
    virtual bool CreateContent(const CRect& rect) = 0;
    virtual CWnd* Content() = 0;
    // The content window was placed at `rect` (the page's layout step).
    virtual void OnContentPlaced(const CRect& rect) { (void)rect; }
    // After attaching to the unit.
    virtual void OnAttached() {}
    virtual void OnSoftKey(WPARAM command) = 0;

    // --- For the page ----------------------------------------------------------------------------
    void ShowStatus(const CString& text);
    // Hides the progress bar and shows the label (a transfer ended).
    void ShowLabel();
    CLogComponent* PageLog() const;
    int ModuleAddress() const { return m_nModuleAddress; }
    COLORREF BackgroundColor() const { return m_InactiveColor; }

    CFont m_DumpFont;    // "Courier", height 12, normal weight
    CFont m_StatusFont;  // the GUI font, height 16, bold
    CLabel m_Label;
    CProgressCtrl m_Progress;

    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnProgress(BYTE percent) override;

    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSettings(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_bOnline = 0;
    int m_nModuleAddress = -1;  // -1 until attached
    int m_bActive = 0;
    COLORREF m_InactiveColor = RGB(236, 233, 216);  // also the page background
    COLORREF m_ActiveColor = RGB(255, 128, 0);
};
