// CPBAWindow: the page window of planebal2, the compact live page of the Wren pre-balancer: no set
// labels, bars or plane labels, only the measurement lines (amplitude, speed and optional angle of
// each plane) in a grid that follows the set's balancing mode and the page's aspect ratio, in a
// frame of its own with a separator between two planes. One speed serves both planes.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "vqdlm/m_zaz/wrenpage/WrenDataPageWindow.h"
#include "vqlib/vqgui/wren/MeasurementLine.h"

namespace Planebal2 {

class CPBAWindow : public CWrenDataPageWindow {
public:
    enum Line { eAmplitude = 0, eSpeed = 1, eAngle = 2 };
    static constexpr UINT kLineId = 100;  // 100-102 plane 1, 103-105 plane 2
    static constexpr COLORREF kShadowColor = RGB(113, 111, 100);

    CPBAWindow();
    ~CPBAWindow() override;

    CMeasurementLine& GetLine(int plane, int line) { return m_lines[plane][line]; }
    int GetMode() const { return m_mode; }
    int GetSpeed() const { return m_speed; }

protected:
    void ShowSet(const Wren::CSet& set) override;
    void ShowRPM(UINT plane, WORD rpm) override;
    void ShowAmplitude(UINT plane, WORD amplitude) override;
    void ShowModuleState(const Wren::CModuleStateResponse& state) override;
    void ShowAngle(int plane, const CString& text) override;
    void ShowOffline() override;
    void ShowOnline() override;
    void CreateViews() override;
    void ConfigureView(BOOL showAngle, BOOL displacement) override;

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void SetVisibility();
    void ShowLine(int plane, int line, BOOL show);
    void Layout();
    void Place(int plane, int line, int x, int y, int width, int height);
    void DrawFrame(CDC& dc);
    void DrawFrameNow();
    void WriteAmplitude(int plane);

    BOOL m_showAngle = FALSE;
    BOOL m_tooSlow[2] = {FALSE, FALSE};
    BOOL m_displacement = FALSE;
    COLORREF m_background = 0;
    COLORREF m_activeFrame = 0;
    BOOL m_active = FALSE;
    int m_speed = 0;  // 1/min, the last speed of either plane
    int m_amplitude[2] = {0, 0};
    CMeasurementLine m_lines[2][3];
    int m_mode = 0;  // the balancing mode of the last set that changed it
    CFont m_offlineFont;
};

}  // namespace Planebal2
