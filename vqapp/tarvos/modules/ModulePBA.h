// CPBAModule: the module object of a Wren pre-balancer (device type code 2, label "   P:%02d"),
// which is at the same time the Wren protocol object of its device. Its start-up chain runs
// through the protocol's callbacks (minimum, maximum and current balancer configuration, then the
// active set); the device's lock state disables every key; the data rates of both planes follow
// the pages on screen and the pre-balancing variant. It keeps the 37 soft-key menus of the
// pre-balancer and builds its screens: the free screens from the machine database, 100 (settings
// page planebal) and 110 (pre-balancing page trimguide).
//
// ModulePBA.cpp: construction, telegrams, callbacks, rates and screens; ModulePBAMenus.cpp: the
// menu table and the key events. Ownership and thread: as every module (Module.h); the protocol's
// time-outs are window timers of the tile window.
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqlib/vqprt/wren/WrenProtocol.h"

class CPBAModule : public CDeviceModule, public Wren::CWrenProtocol {
public:
    static constexpr int kMenuCount = 37;
    static constexpr int kMenuSettings = 1;      // screen 100
    static constexpr int kMenuPrebalancing = 2;  // screen 110
    static constexpr UINT kWatchdogMs = 2500;
    // Steps of the start-up chain (m_nStartupState).
    static constexpr int kAskedMinimum = 0;
    static constexpr int kAskedMaximum = 2;
    static constexpr int kAskedConfiguration = 1;
    static constexpr int kAskedActiveSet = 4;  // the chain is through: rates are configured

    // Builds the module for `address` and creates its hidden tile window as child 1 of `parent`
    // (the control window); then builds the views of `currentPage` (none for -1).
    CPBAModule(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CPBAModule() override;

    // --- CModule -------------------------------------------------------------------------------
    int ConfigModuleDataRate(int force) override;
    void SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    void OnEnableButtonsEx(int mask, int states) override;

    // The pre-balancing keys of menu 0 by the active set's mode; posts WM_MODULECHANGED.
    void UpdateMenu();

    // --- State -------------------------------------------------------------------------------
    Wren::CBalConfiguration m_MinBalConfiguration{"notSet"};
    Wren::CBalConfiguration m_MaxBalConfiguration{"notSet"};
    Wren::CBalConfiguration m_BalConfiguration{"notSet"};
    int m_nSetMode = 1;              // Wren::CSetParams::Mode of the active set (255 undefined)
    int m_nPrebalancingVariant = 0;  // 0 plane 1 / rotor A, 1 plane 2 / rotor B, 2 two planes
    int m_nStartupState = kAskedMinimum;
    float m_fDataRateTable[12] = {0.0F, 0.5F, 1.0F, 2.0F, 5.0F, 10.0F, 20.0F, 50.0F, 100.0F, 200.0F, 500.0F, 1000.0F};

protected:
    // --- CDeviceModule ---------------------------------------------------------------------------
    void SendFirstRequests() override;
    void OnBackOnlineAsked() override;
    void OnChainDoneTick() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;

    // --- Wren protocol ---------------------------------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Wren::CModuleStateResponse* state) override;
    void OnSetRequest(int reason, const Wren::CSet* set) override;
    void OnBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnQueryMinBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;
    void OnMaxQueryBalConfiguration(int reason, const Wren::CBalConfiguration* configuration) override;

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    // Step 0 of the start-up chain: asks for the minimum configuration.
    void StartChain();
    // Hands a telegram of the module (from the command byte on) to the protocol.
    void ToProtocol(const BYTE* slot, LPARAM length);
    // The rate indices the budgets allow within the device's limits (RPM, amplitude, XY).
    void ChooseRates(int rates[3]) const;

    // Menus (ModulePBAMenus.cpp).
    void FillMenuTable();
    void PostToActiveView(WPARAM action, LPARAM argument);
    void AskForScreen(int page);
    void OnPrebalancingKey(int variant, bool final);
};
