// CModuleAE: the module object of an acoustic-emission device of the older generation (Osprey;
// device type codes 8, 10, 11, 17 and 255, reported as 8). It follows the device's state
// telegrams (supervision started or stopped, operation locked) into its keys, runs the chain of
// configuration queries (minimum, current, maximum) on the watchdog, shares the bus data rate
// among the pages on screen and sends the device its four channel rates (the data transmission
// request), keeps the ten soft-key menus of the device with the graph scroll repeat, and builds
// its screens 100 (settings), 110 (acoustic-emission setup) and 120 (envelope editor).
//
// ModuleAE.cpp: telegrams, rates and screens; ModuleAEMenus.cpp: menus and key events.
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/DeviceModule.h"

class CModuleAE : public CDeviceModule {
public:
    static constexpr int kMenuCount = 10;
    static constexpr UINT kWatchdogMs = 2500;
    static constexpr UINT_PTR kScrollTimer = 2;
    static constexpr UINT kScrollMs = 250;

    CModuleAE(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleAE() override;

    // --- CModule -------------------------------------------------------------------------------
    void OnModuleIdentified() override;
    int ConfigModuleDataRate(int force) override;
    void OnViewDeleted() override;
    // A view from the add-view wizard: the grid rule and the view keys.
    void OnViewAdded(CModuleView* view) override;
    void SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    int GetHelpContext() override { return m_nMenu == 6 || m_nMenu == 7 ? -1 : 0x12000000; }
    void GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view) override;

    // Sets data byte 7 and the mode byte of the data transmission request and sends it.
    void SendDataTransmissionRequest(BYTE byte7, BYTE mode);

    // --- State -------------------------------------------------------------------------------
    static constexpr float kRates[12] = {0.0F, 0.5F, 1.0F, 2.0F, 5.0F, 10.0F, 20.0F, 50.0F, 100.0F, 200.0F, 500.0F, 1000.0F};
    BYTE m_rateRequest[12] = {};
    int m_nMinRate[4] = {};
    int m_nCurRate[4] = {};
    int m_nMaxRate[4] = {};
    int m_nNewRate[4] = {};
    int m_nRepeatDir = 0;  // 33 left, 34 right while a scroll key is held
    BYTE m_nLockSaved = 0;
    int m_bLocked = 0;

protected:
    void SendFirstRequests() override;
    void OnBackOnline() override;
    void OnKeyRepeat() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;
    bool DropsOverlap(int previousPage, int page) const override;
    void RestoreView(CModuleView* view) override;

private:
    // Menus (ModuleAEMenus.cpp).
    void FillMenuTable();
    bool Running() const { return (m_nMenuCode[0][0] & 0xFFFFFF) == 0x101C; }
    bool GridShown() const { return (m_nMenuCode[2][4] & 0x0FFFFFFF) == 0x1028; }
    bool ActOnEvent(int event, bool final, bool pressed, int& menu);
    void StopScroll();
    CModuleView* QuickMenuView() const;
    void PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToFirst(const char* dll, UINT message, WPARAM wParam, LPARAM lParam);
    void SelectOwnScreen(int page);

    // State telegram steps and screens (ModuleAE.cpp).
    void SetStartKeys(int event, const char* caption);
    // The view and quick-menu keys by whether a time-graph or envelope view is on screen; true
    // when a key or the menu changed.
    bool UpdateViewKeys();
    void ShowGridRule(CModuleView* view);
    void BuildSettingsScreen();
};
