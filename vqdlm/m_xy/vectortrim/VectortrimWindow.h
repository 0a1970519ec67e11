// CVectortrimWindow: the page window of vectortrim. While the module balances it draws the
// unbalance vector as a trace in an XY plot (recording starts only at the service access level),
// with the magnitude and angle of the latest vector and the seconds since the trace began. The
// left button zooms in, the right one out (CMagnifiedPlotPage; the magnifier only while shown). It attaches on WM_INITWINDOW (state and vector
// telegrams, one request of each) and every telegram brings it online; it prints the plot.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_xy/vectortrim/VectorBackgroundWnd.h"
#include "vqdlm/m_xy/vectorpage/MagnifiedPlotPage.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/label/Label.h"

#include <cstdint>

class CVectortrimWindow : public VectorPage::CMagnifiedPlotPage<PageFrame::CPageWindow> {
public:
    static constexpr UINT kBackgroundId = 100;
    static constexpr UINT kPlotId = 101;
    static constexpr UINT kLabelId = 102;
    static constexpr DWORD kServiceLevel = 0x05000000;

    CVectortrimWindow();
    ~CVectortrimWindow() override;

    CLabel& MagnitudeLabel() { return m_magnitude; }
    CLabel& ElapsedLabel() { return m_elapsed; }
    BOOL IsShown() const { return m_shown; }
    BOOL IsRecording() const { return m_recording; }

protected:
    bool ShowsMagnifier() const override { return m_shown != FALSE; }

    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleVector(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Show();
    void Hide();
    void ShowElapsed();
    void StartRecording();
    void PrintPlot(CDC& printer);

    COLORREF m_background = 0;
    CVectorBackgroundWnd m_backgroundWnd;
    int m_moduleAddress = -1;
    BOOL m_active = FALSE;
    BOOL m_shown = FALSE;
    BOOL m_recording = FALSE;
    BOOL m_serviceLevel = FALSE;
    int m_previousState = 0;
    CFont m_labelFont;
    CLabel m_magnitude;
    CLabel m_elapsed;
    int64_t m_startTime = 0;
};
