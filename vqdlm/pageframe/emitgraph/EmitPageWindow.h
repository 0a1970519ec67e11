// CEmitPageWindow: what the acoustic-emission graph pages of an Osprey module share (the time
// graph page emitbasic1, the frequency page emitbasicband, the envelope view envview1), each
// holding a copy. It registers for its module's telegrams on WM_INITWINDOW, switches between
// online (graphs shown, the start-up chain asked again) and offline (graphs hidden, the offline
// notice) and runs the start-up chain (module state, configuration, the quick menu's minimum,
// maximum and current set) on a timer until each answer has arrived. The quick-menu keys (step
// with auto-repeat while the control center is in front, focus, show, hide, store) act on the
// page's graphs; the raised border with the selection frame is drawn here. Every delivered
// telegram is handed back with FreeBuffer when its handler ends.
// A page gives its graphs and adds its reading of the telegrams through the virtual hooks.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/RequestCycle.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"

#include <span>

namespace Devlink {
class CDeliveredTelegram;
}

namespace PageFrame {

class CEmitPageWindow : public CPageWindow {
public:
    // Start-up steps 0..4 wait for status, configuration, minimum, maximum and current set.
    static constexpr int kStartupRunning = 5;
    static constexpr int kGraphID = 101;
    static constexpr UINT_PTR kStartupTimer = 1;
    static constexpr UINT_PTR kRepeatTimer = 2;  // auto-repeat of a quick-menu step
    static constexpr UINT kRepeatPeriodMs = 250;

    // The rate in samples a second of the configuration's rate byte (its high nibble).
    static double DecodeDataRate(int code);

    ~CEmitPageWindow() override;
    CEmitPageWindow(const CEmitPageWindow&) = delete;
    CEmitPageWindow& operator=(const CEmitPageWindow&) = delete;

    void SetOffline(bool offline);
    int GetStartupState() const { return m_startup.Step(); }
    int IsOnline() const { return m_online; }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);

protected:
    struct Setup {
        UINT startupPeriodMs = 200;    // the pending start-up request is asked again this often
        bool askAtOnce = true;         // going online sends the first request without a tick
        bool setBringsOnline = false;  // a set or configuration telegram brings the page online
    };
    explicit CEmitPageWindow(const Setup& setup);
    DECLARE_MESSAGE_MAP()

protected:
    // --- what a page adds --------------------------------------------------------------------------
    // The page's graphs; the first one's quick menu steps and stores.
    virtual std::span<CAEGraph> Graphs() = 0;
    // OnCreate, after the frame colours and the bold font: the page's child windows.
    virtual void CreateChildren(const CRect& inner) = 0;
    // The further child windows shown online and hidden offline beside the graphs.
    virtual void ShowFurtherChildren(int /*show*/) {}
    // The page went offline (graphs hidden).
    virtual void OnWentOffline() {}
    // WM_INITWINDOW after the registration for the module's telegrams.
    virtual void OnAttached() {}
    // A state, data or vector telegram of the module, the page online.
    virtual void OnTelegram(const Devlink::CDeliveredTelegram& telegram) = 0;
    // The configuration answer, its start-up step taken.
    virtual void ApplyConfiguration(const Devlink::CDeliveredTelegram& /*telegram*/) {}
    // The minimum (125) or maximum (127) set, given to the quick menus.
    virtual void ApplyRangeSet(int /*subCode*/, const Devlink::CDeliveredTelegram& /*telegram*/) {}
    // The last start-up answer arrived (its timer stopped).
    virtual void OnStartupDone() {}
    // The current set, given to the quick menus with its set number.
    virtual void ApplyCurrentSet(const Devlink::CDeliveredTelegram& /*telegram*/) {}
    // A module action the quick menu does not take (wParam other than 2, 3, 4 and 7).
    virtual void OnPageAction(WPARAM /*wParam*/, LPARAM /*lParam*/) {}
    // WM_PAINT with the bold font selected: the online picture beneath the border.
    virtual void PaintOnline(CDC& /*dc*/, const CRect& /*client*/) {}
    // WM_PAINT after the border.
    virtual void PaintOverBorder(CDC& /*dc*/, const CRect& /*client*/) {}

    // --- for the page --------------------------------------------------------------------------------
    void SendToModule(int command, const BYTE* data, int length) const;
    // The quick menus' entries from the plant database's mask of the module, when it has one.
    void TakeQuickMenuMask();
    CRequestCycle& Startup() { return m_startup; }
    int ModuleAddress() const { return m_moduleAddress; }
    COLORREF Background() const { return m_background; }
    CFont& BoldFont() { return m_boldFont; }

private:
    Setup m_setup;
    CRequestCycle m_startup;
    CFont m_boldFont;
    int m_moduleAddress = -1;
    int m_online = 0;
    int m_selected = 0;
    int m_repeatDirection = 0;  // 1 increment, 2 decrement (kRepeatTimer)
    COLORREF m_background = 0;
    COLORREF m_activeColor = 0;
};

}  // namespace PageFrame
