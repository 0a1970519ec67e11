// CModuleHarrier: the module object of an extended acoustic-emission device (Harrier, device type
// code 9, label "  VQ:%02d"). It is at the same time the device's protocol object: the tile
// window hands every telegram but the keep-alive to the Harrier protocol, whose callbacks drive
// the start-up chain of configuration queries (minimum, maximum, current), the supervision and
// lock state in the keys and the data-rate follow-up. It chooses the rates of the device's seven
// signals from the pages on screen and writes them into the device's configuration, keeps the ten
// soft-key menus of the device and builds its screens 100 (module page), 110 (frequency page) and
// 120 (envelope editor). What it does as the older acoustic-emission module does is
// CEmissionModule's.
//
// ModuleHarrier.cpp: protocol callbacks, rates and screens; ModuleHarrierMenus.cpp: menus and
// key events. Ownership and thread: as every module (Module.h); the protocol's time-outs are
// timers of the tile window.
#pragma once

#include "vqapp/tarvos/modules/EmissionModule.h"
#include "vqlib/vqprt/harrier/Harrier.h"

class CModuleHarrier : public CEmissionModule, public Harrier::CHarrier {
public:
    static constexpr int kStepMinimum = 0;
    static constexpr int kStepCurrent = 1;
    static constexpr int kStepMaximum = 2;
    static constexpr int kStepDone = 4;

    CModuleHarrier(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleHarrier() override;

    // --- CModule -------------------------------------------------------------------------------
    // 1 only when the protocol took the new configuration (a refused request is no attempt).
    int ConfigModuleDataRate(int force) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    void OnEnableButtonsEx(int mask, int states) override;
    void GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view) override;

    // --- The protocol part ---------------------------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Harrier::CModuleStateResponse* response) override;
    void OnQueryMinAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnMaxQueryAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;

    // --- State -------------------------------------------------------------------------------
    Harrier::CAEConfiguration m_minAEConfig;
    Harrier::CAEConfiguration m_maxAEConfig;
    Harrier::CAEConfiguration m_curAEConfig;

protected:
    void SendFirstRequests() override;
    void OnBackOnlineAsked() override;
    void OnChainDoneTick() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;
    void RestoreView(CModuleView* view) override;

    // --- CEmissionModule -----------------------------------------------------------------------
    bool UpdateViewKeys() override;
    bool ActOnHeldKey(int event, bool pressed) override;
    void ActOnOwnKey(int event, int& menu) override;
    void RequestRun(bool start) override;
    void BuildOwnScreen(int page) override;

private:
    // Telegrams, rates and screens (ModuleHarrier.cpp).
    void ToProtocol(const BYTE* slot, LPARAM length);

    // Menus (ModuleHarrierMenus.cpp).
    void FillMenuTable();
};
