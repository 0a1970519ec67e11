// CMainFrame: the device configurator's main frame: a window of fixed size (650 x 500, scaled),
// the flat tool bar with its normal, hot and disabled pictures, the status bar with the progress
// control of the time-driven progress display, and the client split into the device list (left),
// the picture of the selected connection (top right) and the page of the list mode (bottom
// right). The pages and the document drive the progress display; a run ends at its last timer
// step and then calls the finish interface it was started with.
// UI thread. The frame deletes itself when its window goes; it borrows the finish interface.
#pragma once

#include "platform/ui/FrameWnd.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

class CNodesetupDoc;

// What a page does when its progress run has ended.
class CProgressTimerInterface {
public:
    virtual ~CProgressTimerInterface() = default;
    virtual void OnProgressFinished() = 0;
};

// A static splitter of the frame.
class CStaticSplitterWnd : public CSplitterWnd {};

class CMainFrame : public CFrameWnd {
public:
    static constexpr int kFrameWidth = 650;
    static constexpr int kFrameHeight = 500;
    static constexpr int kProgressRange = 10;

    CMainFrame();
    ~CMainFrame() override;

    // Restarts the run: `durationMs` over the range's ten steps; `text` (may be null) into pane 1.
    void StartProgress(LPCTSTR text, UINT durationMs, CProgressTimerInterface* finish);
    void SetProgress(int percent);
    void EndProgress();
    bool IsProgressVisible() const;
    int GetProgressPos() const;
    void SetStatusText(LPCTSTR text);
    CString GetStatusText() const;
    // Puts the page of the document's mode into the lower right pane.
    void UpdateFormView();
    // Resizes to `height` (scaled), keeping the left, top and right edge, inside the desktop.
    void SetFrameHeight(int height);
    CNodesetupDoc* GetNodesetupDoc();
    CToolBar& GetToolBar() { return m_wndToolBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CSplitterWnd& GetOuterSplitter() { return m_wndSplitter; }
    CSplitterWnd& GetInnerSplitter() { return m_wndSplitter2; }
    // The program's main loop ends when the frame's window has gone.
    void SetQuitWhenClosed(bool quit) { m_bQuitWhenClosed = quit; }

    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    // The bars and the panes; the tool bar takes the top edge above the panes.
    void RecalcLayout(BOOL notify = TRUE) override;
    // The tool bar's buttons enabled and checked as the commands' states say.
    void UpdateToolBarStates();

protected:
    BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg LRESULT OnNcHitTestMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSearchDevices();
    afx_msg void OnUpdateSearchDevices(CCmdUI* item);
    afx_msg void OnIPConfiguration();
    afx_msg void OnUpdateIPConfiguration(CCmdUI* item);
    afx_msg void OnSoftwareUpdate();
    afx_msg void OnUpdateSoftwareUpdate(CCmdUI* item);
    afx_msg void OnKorvelCockpit();
    afx_msg void OnProxyConfigurator();
    afx_msg void OnAppAbout();
    afx_msg void OnAppExit();
    DECLARE_MESSAGE_MAP()

private:
    void SwitchMode(int mode);
    bool CreateToolBar();
    bool CreateStatusBar();

    CStaticSplitterWnd m_wndSplitter;
    CStaticSplitterWnd m_wndSplitter2;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CImageList m_ToolBarImages[3];  // normal, hot, disabled
    CProgressCtrl m_wndProgress;
    CProgressTimerInterface* m_pProgressFinish = nullptr;  // borrowed
    bool m_bQuitWhenClosed = false;
};
