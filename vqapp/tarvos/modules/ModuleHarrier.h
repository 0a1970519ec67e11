// CModuleHarrier: the module object of an extended acoustic-emission device (Harrier, device type
// code 9, label "  VQ:%02d"). It is at the same time the device's protocol object: the tile
// window hands every telegram but the keep-alive to the Harrier protocol, whose callbacks drive
// the start-up chain of configuration queries (minimum, maximum, current), the supervision and
// lock state in the keys and the data-rate follow-up. It chooses the rates of the device's seven
// signals from the pages on screen and writes them into the device's configuration, keeps the ten
// soft-key menus of the device and builds its screens 100 (module page), 110 (frequency page) and
// 120 (envelope editor).
//
// ModuleHarrier.cpp: protocol callbacks, rates and screens; ModuleHarrierMenus.cpp: menus and
// key events. Ownership and thread: as every module (Module.h); the protocol's time-outs are
// timers of the tile window.
#pragma once

#include "vqapp/tarvos/modules/DeviceModule.h"
#include "vqlib/vqprt/harrier/Harrier.h"

class CModuleHarrier : public CDeviceModule, public Harrier::CHarrier {
public:
    static constexpr int kMenuCount = 10;
    static constexpr UINT kWatchdogMs = 2500;
    static constexpr UINT_PTR kScrollTimer = 2;
    static constexpr UINT kScrollMs = 250;
    static constexpr int kStepMinimum = 0;
    static constexpr int kStepCurrent = 1;
    static constexpr int kStepMaximum = 2;
    static constexpr int kStepDone = 4;

    CModuleHarrier(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleHarrier() override;

    // --- CModule -------------------------------------------------------------------------------
    void OnModuleIdentified() override;
    // 1 only when the protocol took the new configuration (a refused request is no attempt).
    int ConfigModuleDataRate(int force) override;
    void OnViewDeleted() override;
    // A view from the add-view wizard: the grid rule and the view keys.
    void OnViewAdded(CModuleView* view) override;
    void SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    void OnEnableButtonsEx(int mask, int states) override;
    int GetHelpContext() override { return m_nMenu == 6 || m_nMenu == 7 ? -1 : 0x12000000; }
    void GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view) override;

    // --- The protocol part ---------------------------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Harrier::CModuleStateResponse* response) override;
    void OnQueryMinAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnMaxQueryAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;

    // --- State -------------------------------------------------------------------------------
    static constexpr float kRates[12] = {0.0F, 0.5F, 1.0F, 2.0F, 5.0F, 10.0F, 20.0F, 50.0F, 100.0F, 200.0F, 500.0F, 1000.0F};
    Harrier::CAEConfiguration m_minAEConfig;
    Harrier::CAEConfiguration m_maxAEConfig;
    Harrier::CAEConfiguration m_curAEConfig;
    int m_nRepeatDir = 0;
    BYTE m_nLockSaved = 0;
    int m_bLocked = 0;

protected:
    void SendFirstRequests() override;
    void OnBackOnline() override;
    void OnBackOnlineAsked() override;
    void OnChainDoneTick() override;
    void OnKeyRepeat() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;
    bool DropsOverlap(int previousPage, int page) const override;
    void RestoreView(CModuleView* view) override;

private:
    // Telegrams, rates and screens (ModuleHarrier.cpp).
    void ToProtocol(const BYTE* slot, LPARAM length);
    bool UpdateViewKey();
    void ShowGridRule(CModuleView* view);

    // Menus (ModuleHarrierMenus.cpp).
    void FillMenuTable();
    bool Running() const { return (m_nMenuCode[0][0] & 0xFFFFFF) == 0x101C; }
    bool GridShown() const { return (m_nMenuCode[2][4] & 0x0FFFFFFF) == 0x1028; }
    bool ActOnEvent(int event, bool final, bool pressed, int& menu);
    CModuleView* QuickMenuView() const;
    void PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToDataPages(UINT message, WPARAM wParam, LPARAM lParam);
    void SelectOwnScreen(int page);
    void StopScroll();
    void SetStartKeys(int event);
};
