// CZRStatusBar: the status bar of the tool programs' frames. It paints the platform bar through
// a memory context: with visual styles on the bar gradient (or the plain bar colour) with thin
// lines between the panes, without them on the button face with a frame round each pane; the
// panes themselves (texts) come from the platform bar's WM_PRINT. Every 500 ms, while a modal
// dialog keeps the main frame disabled (the frame's idle update then stops), the bar runs the
// command update of its panes itself, so that clock panes keep going. A click on a pane reaches
// the parent as the utility control notification (code 4, the pane index).
//
// UI thread only. Ownership: the frame keeps the bar object; the bar owns its theme data.
#pragma once

#include "platform/ui/StatusBar.h"
#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"

// Timer of the bar's own command update, and its period.
inline constexpr UINT_PTR kZRStatusBarUpdateTimer = 4096;
inline constexpr UINT kZRStatusBarUpdateMs = 500;
// The notification code of a click on a pane; the value is the pane index.
inline constexpr int kZRStatusBarPaneClicked = 4;

class CZRStatusBar : public CStatusBar {
public:
    CZRStatusBar();
    ~CZRStatusBar() override;
    CZRStatusBar(const CZRStatusBar&) = delete;
    CZRStatusBar& operator=(const CZRStatusBar&) = delete;

    // The platform bar, its theme data and the update timer; `gradient` 1 paints the themed
    // background as the two-band gradient. FALSE when the window cannot be made.
    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR,
                        int gradient = 1);
    // Panes for the ids, the first one 200 pixels wide, all without the platform's pane borders,
    // the bar a quarter higher than the menu buttons (or its text). FALSE when the panes cannot
    // be set.
    BOOL InitIndicators(const UINT* ids, int count);
    // Sets the text of the pane of `state`'s command, widening the pane to fit it (never
    // narrowing); FALSE when no pane has that command.
    BOOL SetPaneTextFit(CCmdUI* state, LPCTSTR text);

    int GetGradient() const { return m_bGradient; }
    BOOL IsThemed() const { return m_theme.IsThemed(); }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaneClick(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnThemeChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_bGradient = 1;
    CZRThemeContainer m_theme;
};
