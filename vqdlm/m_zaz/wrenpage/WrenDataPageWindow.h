// CWrenDataPageWindow: what the two live data pages of the Wren pre-balancer (planebal1,
// planebal2) share beside the Wren part of CWrenPageWindow:
//  - the query chain after the attach: active set, speed, amplitude, coordinates, module state,
//    each sent when the previous one was answered, and nothing more once the module state came
//    (afterwards only the module's own telegrams update the page);
//  - offline and back: WM_MODULEOFFLINE takes the page offline, the module's next keep-alive
//    brings it back and starts the chain again;
//  - the angle: every 50 ms the last coordinates of each plane go into a moving average of ten
//    samples, every 250 ms each plane's mean angle (whole degrees) is shown;
//  - the view configuration word of WM_CONFIGWINDOW: 0x100 shows the angle, 0x1 shows the
//    amplitude as displacement.
// A page shows what arrives through the Show... hooks.
// Thread: the host's user-interface thread. Owner: the page library's window list.
#pragma once

#include "platform/ui/MessageMap.h"
#include "vqdlm/m_zaz/wrenpage/WrenPageWindow.h"
#include "vqlib/vqbas/XYMovingAverage.h"

class CWrenDataPageWindow : public CWrenPageWindow {
public:
    static constexpr UINT_PTR kSampleTimer = 1;
    static constexpr UINT kSampleTimerMs = 50;
    static constexpr UINT_PTR kScreenTimer = 2;
    static constexpr UINT kScreenTimerMs = 250;
    static constexpr UINT kAverageSamples = 10;
    // Bits of the view configuration word.
    static constexpr LPARAM kShowAngleBit = 0x100;
    static constexpr LPARAM kDisplacementBit = 0x1;

    BOOL IsOnline() const { return m_online; }
    BOOL IsChainDone() const { return m_chainDone; }
    // The mean angle (whole degrees, 0 without samples) the screen timer shows for a plane.
    int MeanAngle(int plane) const;

protected:
    explicit CWrenDataPageWindow(const char* protocolName);

    // --- the page's hooks ------------------------------------------------------------------------
    // The page's child windows, made when its window is created (after the timers started).
    virtual void CreateViews() = 0;
    virtual void ShowSet(const Wren::CSet& set) = 0;
    virtual void ShowRPM(UINT plane, WORD rpm) = 0;
    virtual void ShowAmplitude(UINT plane, WORD amplitude) = 0;
    virtual void ShowModuleState(const Wren::CModuleStateResponse& state) = 0;
    // The averaged angle text ("%d") of a plane, every 250 ms.
    virtual void ShowAngle(int plane, const CString& text) = 0;
    virtual void ShowOffline() = 0;
    // The keep-alive after offline, before the chain starts again.
    virtual void ShowOnline() = 0;
    // The view configuration: the angle shown or not, the amplitude as displacement or velocity.
    virtual void ConfigureView(BOOL showAngle, BOOL displacement) = 0;

    void OnAttach() override;
    void OnKeepAlive() override;

    void OnSetRequest(int reason, const Wren::CSet* set) override;
    void OnRPMData(int reason, const UINT* plane, const WORD* rpm) override;
    void OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude) override;
    void OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y) override;
    void OnModuleState(int reason, const Wren::CModuleStateResponse* state) override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    // The page paints its whole client area itself (or its children cover it): no erasing.
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Whether the chain goes on after an answer of this reason.
    bool ChainGoesOn(int reason) const;
    void AskActiveSet();

    BOOL m_online = TRUE;
    BOOL m_chainDone = FALSE;
    short m_x[2] = {0, 0};  // last coordinates of each plane
    short m_y[2] = {0, 0};
    CXYMovingAverage m_average[2];
};
