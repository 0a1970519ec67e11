// CModuleAE: the module object of an acoustic-emission device of the older generation (Osprey;
// device type codes 8, 10, 11, 17 and 255, reported as 8). It follows the device's state
// telegrams (supervision started or stopped, operation locked) into its keys, runs the chain of
// configuration queries (minimum, current, maximum) on the watchdog, shares the bus data rate
// among the pages on screen and sends the device its four channel rates (the data transmission
// request), keeps the ten soft-key menus of the device with the graph scroll repeat, and builds
// its screens 100 (settings), 110 (acoustic-emission setup) and 120 (envelope editor). What it
// does as the Harrier module does is CEmissionModule's.
//
// ModuleAE.cpp: telegrams, rates and screens; ModuleAEMenus.cpp: menus and key events.
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/EmissionModule.h"

class CModuleAE : public CEmissionModule {
public:
    CModuleAE(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleAE() override;

    // --- CModule -------------------------------------------------------------------------------
    int ConfigModuleDataRate(int force) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    void GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view) override;

    // Sets data byte 7 and the mode byte of the data transmission request and sends it.
    void SendDataTransmissionRequest(BYTE byte7, BYTE mode);

    // --- State -------------------------------------------------------------------------------
    BYTE m_rateRequest[12] = {};
    int m_nMinRate[4] = {};
    int m_nCurRate[4] = {};
    int m_nMaxRate[4] = {};
    int m_nNewRate[4] = {};

protected:
    void SendFirstRequests() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;
    void RestoreView(CModuleView* view) override;

    // --- CEmissionModule -----------------------------------------------------------------------
    bool UpdateViewKeys() override;
    bool ActOnHeldKey(int event, bool pressed) override;
    void ActOnOwnKey(int event, int& menu) override;
    void RequestRun(bool start) override;
    void BuildOwnScreen(int page) override;
    void OnSetupMenuLeft() override;

private:
    // Menus (ModuleAEMenus.cpp).
    void FillMenuTable();

    // Screens (ModuleAE.cpp).
    void BuildSettingsScreen();
};
