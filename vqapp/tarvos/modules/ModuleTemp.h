// CModuleTemp: the module object of a temperature module (device type code 16, label
// "   T:%02d"). It registers for state telegrams only, runs a 2000 ms watchdog, keeps two
// soft-key menus (start and stop of the measurement; the keys of its settings screen) locked
// and unlocked from the state telegrams, and builds the settings screen 100 from the diagnosis
// page and the balancer settings page. No data rates, no set data.
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"

class CModuleTemp : public CDeviceModule {
public:
    static constexpr int kMenuCount = 2;
    static constexpr UINT kWatchdogMs = 2000;

    CModuleTemp(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleTemp() override;

    void DeleteView(CModuleView* view, int save) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    int GetHelpContext() override { return 0x13000000; }

    int m_bAllKeysDisabled = 0;  // keys 0..5 of both menus locked by the error flag
    int m_bMainKeysLocked = 0;   // the run lock of key 0 of menu 0

protected:
    void SendFirstRequests() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void RestoreView(CModuleView* view) override;

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void PostToActiveView(WPARAM wParam, LPARAM lParam);
    void BuildSettingsScreen();
};
