// CBalancerModule: what the mechanical and the hydro balancer modules do alike, written once with
// the values of each class in its Codes table. Both ask the device for its configuration (17 [1],
// [0], [3], [4], then the active set 16 [0]), read its state telegrams into key states, configure
// the measurement data rates of three channels from the views on screen, keep 37 soft-key menus
// (their own main, manual, settings, special, spectrum and old pre-balancing menus, the same new
// pre-balancing menus), turn key events into state telegrams and page commands by a table of
// events, and build the screens 100 (settings), 110 (pre-balancing) and 120 (spectrum).
//
// BalancerModule.cpp: telegrams, state, rates, identity; BalancerMenus.cpp: menus and key events;
// BalancerScreens.cpp: the screens. Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqapp/tarvos/modules/KeyCaption.h"
#include "vqapp/tarvos/modules/TRCTraceModuleData.h"

#include <vector>

class CBalancerModule : public CDeviceModule {
public:
    static constexpr int kMenuCount = 37;
    static constexpr int kMenuMain = 0;
    static constexpr int kMenuManual = 1;  // manual balancing (the hydro balancer's chambers)
    static constexpr int kMenuSettings = 2;
    static constexpr int kMenuPrebalancing = 3;
    static constexpr int kMenuSpecial = 19;
    static constexpr int kMenuSpectrum = 21;
    static constexpr UINT kWatchdogMs = 2500;
    static constexpr UINT_PTR kRepeatTimer = 200;  // repeats a held manual-balancing key
    static constexpr UINT kRepeatMs = 500;

    // What a key event does (the class's event table).
    enum class Act {
        kBack,          // 8 [1, 0] when the manual menu is current
        kState,         // 8 [value, 0]
        kHeld,          // pressed: repeat 8 [5, value]; released: 8 [4, 0]
        kIncDec,        // pressed: WM_MODULEACTION (2, value); released: (3, 0)
        kAction,        // WM_MODULEACTION (value, argument)
        kSettings,      // screen 100
        kSpectrum,      // 8 [1, 0] while the spectrum runs, then screen 120
        kPrebalancing,  // screen 110 unless shown
        kGraph,         // WM_GRAPHNAVIGATE (value, 0) sent
        kPrint,         // the active page on the printer chosen
    };
    struct EventRow {
        int event;
        Act act;
        int value;
        LPARAM argument;
    };
    // A key of a menu table: event code with level byte (and bit 28 where a key starts
    // disabled), its caption and how the caption is made.
    using Caption = KeyCaption;
    enum class Set { kBoth, kOld, kNew };
    struct KeyRow {
        Set set;
        int menu;
        int key;
        int code;
        Caption kind;
        const char* text;
        const char* fallback;
    };
    // The values of a balancer class.
    struct Codes {
        CDeviceModule::Traits traits;
        int startAuto;                // menu 0 key 0 while idle
        int stopAuto;                 // menu 0 key 0 while balancing
        int prebalancing;             // menu 0 key 3, one plane
        int prebalancingTwoPlanes;    // menu 0 key 3, two planes
        int spectrumStart;            // menu 21 key 6 while no spectrum runs
        int spectrumStop;             // menu 21 key 6 while it runs
        int partnerType;              // the internal module type a two-plane partner must have
        bool nPosition;               // the device has the N-position run (menu 0 key 2)
        bool twoLevelCaptions;        // state and identity give key 0 the two-level captions
        bool keepPrebalancingLock;    // identity keeps bit 28 of the pre-balancing key
        bool prebalancingNeedsPc100;  // the pre-balancing key warns on a PC that is not 100
        bool reactivatePrebalancing;  // coming back online re-initialises the pre-balancing page
        bool partnerFollows;          // the partner joins the new pre-balancing and leaves every run with it
        int raisedWeights[3];         // the weights at least used while pre-balancing (state 7)
        int helpContext;              // of every menu but the manual one (+2)
        int lastOldEnableMenu;        // OnEnableButtons acts in menus 2..this and 21 (old set)
        const char* valuesPage;       // the data page of screens 100 and 110
        const char* settingsPage;     // the settings page of screen 100
        int wideScreen;               // from this width the old pre-balancing shows values
        int moduleKind;               // bits 16..23 of the pre-balancing guide's init word
        const KeyRow* rows;           // the class's own keys (the new pre-balancing set is shared)
        size_t rowCount;
        const EventRow* events;  // the events of the class's own menus
        size_t eventCount;
        int oldIncrement;  // the old pre-balancing's held step keys
        int oldDecrement;
        const int (*oldSteps)[2];  // old pre-balancing: event, WM_PREBALSTEP step
        size_t oldStepCount;
    };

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

    // The key-locking pass of a state telegram (state S, flags F, the previous state): every key
    // of every menu locked (bit 28) by an error or state 9, or unlocked but for the run's main
    // keys and the old pre-balancing menus. True when it touched the keys.
    bool LockKeysByState(int state, int flags, int previous);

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
    int m_bNposEnd = 0;  // the N-position run reached its end (key 2 of menu 0 reads END_NPOS)
    int m_bTwoPlane = 0;
    BYTE m_nSetByte16High = 0;  // bits 4..7 of set byte 16

protected:
    // Builds the module with the class's values and creates its hidden tile window as child 1
    // of `parent` (the control window); then builds the views of `currentPage` (none for -1).
    CBalancerModule(const Codes& codes, CWnd* parent, int address, const CString& name, int currentPage);
    ~CBalancerModule() override;

    // --- CDeviceModule ---------------------------------------------------------------------------
    void SendFirstRequests() override;
    void OnBackOnline() override;
    void OnWentOffline() override;
    void OnKeyRepeat() override;
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    void OnSetTelegram(const BYTE* slot, LPARAM length) override;

    // A configuration answer of sub-code 0 (the slot, at least 12 bytes), for the class's own bits.
    virtual void OnCurrentConfiguration(const BYTE* /*slot*/) {}

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    const Codes& m_codes;
    CTRCTraceModuleData m_trace;  // the service trace of the state telegrams

private:
    // Sends command 8 with [state, parameter] to `address`.
    static void SendState(int address, BYTE state, BYTE parameter);
    // Sends 8 [state, 0] to the partner when its address is a module address (1..99).
    void SendStateToPartner(BYTE state);
    bool PartnerKnown() const { return m_nPartnerAddress >= 1 && m_nPartnerAddress <= 99; }
    bool TwoLevelCaptions() const { return m_nPartnerAddress > 0 && m_bTwoPlane; }
    CString AutoBalCaption(bool start, bool twoLevel) const;

    // Menus (BalancerMenus.cpp).
    void FillMenuTable();
    void LoadMenuCaptions();
    int PrebalancingEvent() const { return m_nMenuCode[kMenuMain][3] & 0xFFFFFF; }
    void ActOnEvent(int event, bool final, bool pressed);
    bool ActOnOldPrebalancingEvent(int event, bool final, bool pressed);
    bool ActOnNewPrebalancingEvent(int event, bool final, bool pressed);
    void PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    void SendToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    void SelectOwnScreen(int page);
    void OnPrebalancingKey();
    void PrintActivePage();

    // Screens (BalancerScreens.cpp).
    void BuildSettingsScreen();
    void BuildPrebalancingScreen();
    void BuildSpectrumScreen();
};

// The module menu that a pre-balancing page's menu number `n` (-1 for its first) stands for with
// the selected module: n + 3 with the old pre-balancing, n + 4 with the new one; -1 for a module
// class that has no pre-balancing menus.
int PrebalancingMenuFor(const CModule& module, int n);
