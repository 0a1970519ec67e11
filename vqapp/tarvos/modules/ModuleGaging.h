// CModuleGaging: the module object of a gauging device (device type codes 100 and 120, label
// "   G:%02d"). It mirrors the device's 8-byte state record and writes it back with the screen,
// flag, mode and alarm-cancel keys; reads the device's three data-rate sets once (0x26, 0x06,
// 0x46) and writes the rate it wants; keeps the 21 soft-key menus of the gauging device; builds
// its screens 100 (settings), 110 (screen layout), 120 (sensor configuration) and the full-size
// special screens 200..230; and exchanges a device configuration file with the outside
// configuration program calibrix (CalibrixExchange.h).
//
// ModuleGaging.cpp: telegrams, rates and screens; ModuleGagingMenus.cpp: menus and key events.
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"

#include <memory>

class CCalibrixExchange;

class CModuleGaging : public CDeviceModule {
public:
    static constexpr int kMenuCount = 21;
    static constexpr UINT kWatchdogMs = 2500;

    CModuleGaging(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleGaging() override;

    // --- CModule -------------------------------------------------------------------------------
    int ConfigModuleDataRate(int force) override;
    void DeleteView(CModuleView* view, int save) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;

    // --- Operations of its own -----------------------------------------------------------------
    // Screen 0 is the display screen, 1..4 the screens S1..S4.
    void ShowScreen(int screen);
    void BeginSetTransfer();
    void EndSetTransfer();
    // Places one full-size page for the screens 200..230 with `menu` as its menu.
    void LoadSpecialPage(int menu, const char* dllName);
    // The display flag the views are told: 0 with flag bit 0x20, else 1 with bit 0x40, else
    // m_bDisplayScreen.
    int DisplayFlag() const;

    // --- State -------------------------------------------------------------------------------
    BYTE m_stateRecord[8] = {};
    int m_bDisplayScreen = 1;
    int m_nRatePhase = 0;
    int m_rateCurrent[3] = {};
    int m_rateMeasuring[3] = {};
    int m_rateRequested[3] = {};
    int m_bSetTransfer = 0;
    int m_bSecondary = 0;
    int m_bZeroLine = 0;
    int m_nHomeMenu = 0;
    int m_bCoarseValueStep = 0;
    int m_bCoarseZeroStep = 0;
    int m_nResolution = 0;

protected:
    void SendFirstRequests() override;
    void OnBackOnline() override;
    void OnChainDoneTick() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;
    void OnViewConfigured(CModuleView* view) override;
    void OnViewAdded(CModuleView* view) override;

private:
    // Menus (ModuleGagingMenus.cpp).
    void FillMenuTable();
    void UpdateStepCaptions();
    void EnableModeKeys(bool enable);
    // Keys 0..2 of menu 0 by the measurement view, keys 1..3 of menu 4 by the zero line.
    void EnableMeasureViewKeys();
    bool ActOnEvent(int& event, bool final, bool pressed);
    void SelectScreenKey(int event);
    void NextScreen();
    void SendModeRecord(BYTE mode);
    void StartCalibrix();

    // Telegrams and screens (ModuleGaging.cpp).
    void SendRecord();
    void RequestState();
    void PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToMeasureView(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildSettingsScreen();
    void BuildLayoutScreen();
    void BuildSensorScreen();
    void PlaceFull(CModuleView* view);

    std::unique_ptr<CCalibrixExchange> m_calibrix;
};

// The two letters of the language code the gauging device is told for a language name
// ("Francais" -> "FR"); "US" for a name not in the list.
const char* GagingLanguageCode(const CString& language);
