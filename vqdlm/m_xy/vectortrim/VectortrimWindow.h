// CVectortrimWindow: the page window of vectortrim. While the module balances it draws the
// unbalance vector as a trace in an XY plot (recording starts only at the service access level),
// with the magnitude and angle of the latest vector and the seconds since the trace began. The
// left button zooms in, the right one out. It attaches on WM_INITWINDOW (state and vector
// telegrams, one request of each) and every telegram brings it online; it prints the plot.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_xy/vectortrim/VectorBackgroundWnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqgui/xyplot/XYWnd.h"

#include <cstdint>

class CVectortrimWindow : public PageFrame::CPageWindow {
public:
    static constexpr UINT kBackgroundId = 100;
    static constexpr UINT kPlotId = 101;
    static constexpr UINT kLabelId = 102;
    static constexpr DWORD kServiceLevel = 0x05000000;
    // The magnifying-glass cursor, resource 104 of this library. The process keeps one cursor
    // registry for every library it loads, and the time-graph pages hold their own cursor 104
    // there, so this library registers its picture under a number of its own.
    static constexpr UINT kMagnifierCursor = 104;
    static constexpr UINT kMagnifierCursorRegistered = 18104;
    static constexpr POINT kMagnifierHotSpot = {14, 12};

    CVectortrimWindow();
    ~CVectortrimWindow() override;

    CXYWnd& Plot() { return m_plot; }
    CLabel& MagnitudeLabel() { return m_magnitude; }
    CLabel& ElapsedLabel() { return m_elapsed; }
    BOOL IsShown() const { return m_shown; }
    BOOL IsRecording() const { return m_recording; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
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
    void ZoomIn();
    void ZoomOut();
    void ShowElapsed();
    void StartRecording();
    void PrintPlot(CDC& printer);

    COLORREF m_background = 0;
    CVectorBackgroundWnd m_backgroundWnd;
    CXYWnd m_plot;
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
    const double m_degreesPerRadian;
};
