// CPBAWindow: the page window of planebal1, the first live page of the Wren pre-balancer: one
// Wren view over the whole page, fed by the query chain after the attach and then by the module's
// own telegrams (set, speed, amplitude, state; the angle averaged from the coordinates). The view
// configuration shows the angle lines and switches the amplitude to displacement.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/MessageMap.h"
#include "vqdlm/m_zaz/wrenpage/WrenDataPageWindow.h"
#include "vqlib/vqgui/wren/WrenView.h"

namespace Planebal1 {

class CPBAWindow : public CWrenDataPageWindow {
public:
    static constexpr UINT kViewId = 100;

    CPBAWindow();
    ~CPBAWindow() override;

    CWrenView& GetView() { return m_view; }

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
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    CWrenView m_view;
};

}  // namespace Planebal1
