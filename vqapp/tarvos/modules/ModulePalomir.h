// CModulePalomir: the module object of a Palomir acoustic-emission sensor module (device type
// code 12, label "   S:%02d"), which is at the same time the device logic of its device
// (Palomir::CPalomir over the Palomir protocol). Its soft keys rotate through the three values of
// the active set and step them (with auto-repeat), toggle the frequency range, switch the set,
// assign and switch the sensors and ask for the identification; the device's UI lock disables
// every key; the AE and crash data rates follow the pages on screen. It has no screen of its
// own: its pages stand on the free screens.
//
// Ownership and thread: as every module (Module.h); the Palomir part's rotate and sync timers are
// window timers of the tile window, the auto-repeat runs on callback timers of the same thread.
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqapp/tarvos/modules/PalomirIdentificationDlg.h"
#include "vqlib/vqprt/palomir/Palomir.h"

#include <memory>

class CModulePalomir : public CDeviceModule, public Palomir::CPalomir {
public:
    static constexpr int kMenuCount = 3;
    static constexpr int kMenuMain = 0;
    static constexpr int kMenuSettings = 1;
    static constexpr int kMenuIdentification = 2;  // while the identification is shown
    static constexpr UINT kWatchdogMs = 2000;

    // Builds the module for `address` and creates its hidden tile window as child 1 of `parent`
    // (the control window); then builds the views of `currentPage` (none for -1).
    CModulePalomir(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModulePalomir() override;

    // --- CModule -------------------------------------------------------------------------------
    int ConfigModuleDataRate(int force) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    int GetHelpContext() override { return -1; }
    void GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view) override;

    // The sensor keys of menu 1 by the active set and the AE configuration; posts WM_MODULECHANGED.
    void UpdateMenu();
    // Bit 27 of every key follows the device's UI lock; posts WM_MODULECHANGED.
    void UpdateUILock();

    // Destroys an open identification dialog; with `notify` menu 1 becomes current and the
    // control is told.
    void CloseIdentificationDialog(int notify);

    // --- State -------------------------------------------------------------------------------
    int m_nRotateMode = 0;  // Palomir::CPalomir::ERotateMode last reported
    // The open identification dialog (menu 2 is current while it is open), or none.
    std::unique_ptr<CPalomirIdentificationDlg> m_pIdentificationDlg;
    float m_fDataRateTable[12] = {0.0F, 0.5F, 1.0F, 2.0F, 5.0F, 10.0F, 20.0F, 50.0F, 100.0F, 200.0F, 500.0F, 1000.0F};

protected:
    // --- CDeviceModule ---------------------------------------------------------------------------
    void SendFirstRequests() override;
    void OnBackOnline() override;
    void OnBackOnlineAsked() override;
    void OnWentOffline() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;
    bool DropsOverlap(int previousPage, int page) const override;
    void RestoreView(CModuleView* view) override;

    // --- Palomir ---------------------------------------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnInitialized(BOOL success) override;
    void OnRotateModeChanged(int mode) override;
    void OnCurrentSetChanged(int setNumber) override;
    void OnAssignedSensorChanged(int input) override;
    void OnSetSensorChanged(BOOL sensor1Active, BOOL sensor2Active) override;
    void OnDataratesChaged() override;
    void OnModuleStateChanged() override;
    void OnQueryPalomirIdentification(int reason, const Palomir::CPalomirIdentification* identification) override;

    afx_msg LRESULT OnIdentificationClosed(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void FillMenuTable();
    void ToProtocol(const BYTE* slot, LPARAM length);
    // Sends the AE configuration with sensor `sensor` (1 or 2) switched `active`.
    void SendSensor(int sensor, BOOL active);
};
