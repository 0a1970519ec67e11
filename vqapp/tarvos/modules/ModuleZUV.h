// CModuleZUV: the module object of a mechanical balancer (device type code 1, label "   M:%02d").
// It asks the device for its configuration once (17 [1], [0], [3], [4], then the active set
// 16 [0]), reads its state telegrams into key states, configures the device's measurement data
// rates from the views on screen, keeps the 37 soft-key menus of the balancer and turns their
// keys into state telegrams and page commands, and builds its screens: the free screens from the
// machine database, 100 (settings), 110 (pre-balancing) and 120 (spectrum).
//
// ModuleZUV.cpp: construction, telegrams, rates; ModuleZUVMenus.cpp: menus and key events;
// ModuleZUVScreens.cpp: the screens. Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/DeviceModule.h"

class CModuleZUV : public CDeviceModule {
public:
    static constexpr int kMenuCount = 37;
    static constexpr int kMenuMain = 0;
    static constexpr int kMenuManual = 1;
    static constexpr int kMenuSettings = 2;
    static constexpr int kMenuPrebalancing = 3;
    static constexpr int kMenuSpecial = 19;
    static constexpr int kMenuSpectrum = 21;
    static constexpr UINT kWatchdogMs = 2500;
    static constexpr UINT_PTR kRepeatTimer = 200;  // repeats a held manual-balancing key
    static constexpr UINT kRepeatMs = 500;

    // Builds the module for `address` and creates its hidden tile window as child 1 of `parent`
    // (the control window); then builds the views of `currentPage` (none for -1).
    CModuleZUV(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleZUV() override;

    int UseOldPrebalancing() const { return m_bUseOldPrebalancing; }

    // --- CModule -------------------------------------------------------------------------------
    void OnModuleIdentified() override;
    int ConfigModuleDataRate(int force) override;
    void SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    void UpdateMenuTexts() override;
    void OnEnableButtons(int flags, int variant) override;
    void OnEnableButtonsEx(int mask, int states) override;
    int GetHelpContext() override;
    void GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view) override;

    // --- State -------------------------------------------------------------------------------
    int m_bUseOldPrebalancing = 0;
    float m_fRateTable[12] = {0.0F, 0.5F, 1.0F, 2.0F, 5.0F, 10.0F, 20.0F, 50.0F, 100.0F, 200.0F, 500.0F, 1000.0F};
    int m_nRateMin[3] = {-1, -1, -1};
    int m_nRateCur[3] = {-1, -1, -1};
    int m_nRateMax[3] = {-1, -1, -1};
    int m_nRateNew[3] = {-1, -1, -1};
    WORD m_wConfig = 0;
    int m_bAllKeysDisabled = 0;
    int m_bMainKeysLocked = 0;
    int m_bNposEnd = 0;
    int m_bTwoPlane = 0;
    BYTE m_nSetByte16High = 0;

protected:
    void SendFirstRequests() override;
    void OnBackOnline() override;
    void OnKeyRepeat() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    // Sends command 8 with [state, parameter] to `address`.
    static void SendState(int address, BYTE state, BYTE parameter);
    // Sends 8 [state, 0] to the partner when its address is a module address (1..99).
    void SendStateToPartner(BYTE state);
    bool PartnerKnown() const { return m_nPartnerAddress >= 1 && m_nPartnerAddress <= 99; }
    bool TwoLevelCaptions() const { return m_nPartnerAddress > 0 && m_bTwoPlane; }

    // Menus (ModuleZUVMenus.cpp).
    void FillMenuTable();
    void LoadMenuCaptions();
    int PrebalancingEvent() const { return m_nMenuCode[kMenuMain][3] & 0xFFFFFF; }
    void ActOnEvent(int event, bool final, bool pressed);
    bool ActOnOldPrebalancingEvent(int event, bool final, bool pressed);
    bool ActOnNewPrebalancingEvent(int event, bool final, bool pressed);
    void PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    void SendToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    void SelectOwnScreen(int page);
    void PrintActivePage();

    // State telegram steps (ModuleZUV.cpp).
    bool LockKeysByState(int state, int flags, int previous);
    CString AutoBalCaption(bool start) const;

    // Screens (ModuleZUVScreens.cpp).
    void BuildSettingsScreen();
    void BuildPrebalancingScreen();
    void BuildSpectrumScreen();
};

// The module menu that a pre-balancing page's menu number `n` (-1 for its first) stands for with
// the selected module: n + 3 with the old pre-balancing, n + 4 with the new one; -1 for a module
// class that has no pre-balancing menus.
int PrebalancingMenuFor(const CModule& module, int n);
