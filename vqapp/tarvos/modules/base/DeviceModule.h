// CDeviceModule: what every module class of a detected device does in the same way, written once.
// The tile window (hidden child 1 of the control, 65 x 19) with its painting; the registration
// for the module's telegrams; the keep-alive and the watchdog that take the module offline and
// back; the start-up query chain whose pending query is repeated on each watchdog tick; the
// counter of data-rate configurations that gives up with WM_ADDRESSCONFLICT; the timer that
// repeats a held key; the soft-key menu table (code word, caption, owner per key) with the key
// locking helpers; and the shared part of building the views of a screen.
//
// A class states its own values through the constructor's Traits (menu count, timers, mask,
// query chain) and overrides the hooks below; its tables (menus, chains, pages) stay its own.
// Timer identifiers the frame does not know go to Base::CTimer::NotifyWndTimer, so a protocol
// part may run its timers on the tile window. Ownership and thread: as every module (Module.h);
// timers are window timers of the tile window.
#pragma once

#include "vqapp/tarvos/modules/base/Module.h"

#include <array>
#include <cstddef>
#include <vector>

class CAddViewWizard;
class CSystemConfiguration;

class CDeviceModule : public CModule {
public:
    // One query of a start-up chain: a command with one data byte.
    struct QueryStep {
        BYTE command;
        BYTE data;
    };
    // The values a module class states for the frame.
    struct Traits {
        int moduleType;          // internal module type
        int deviceType;          // device type code reported to the container
        int menuCount;           // menus of the class's table
        DWORD notifyMask;        // telegram groups registered for the module's address (0: none)
        UINT watchdogMs;         // period of timer 1, ms (0: no watchdog)
        UINT_PTR repeatTimer;    // identifier of the held-key timer (0: the class has none)
        UINT repeatMs;           // period of the held-key timer, ms
        const QueryStep* chain;  // the start-up query chain (may be null)
        size_t chainLength;
        int rateWeights;  // data-rate weights of a page the class counts: the first 3 or all 4; 0 none
    };

    static constexpr UINT_PTR kWatchdogTimer = 1;
    // Key code word: the unused key, the two disable bits, the access level byte.
    static constexpr int kUnusedKey = 0x00001000;
    static constexpr int kPageDisableBit = 0x08000000;
    static constexpr int kStateDisableBit = 0x10000000;
    static constexpr int kOwnedKeys = 7;  // keys 0..6 may belong to a module; key 7 is the control's
    // Data-rate configurations a class sends before it gives up.
    static constexpr int kMaxRateSends = 5;

    CDeviceModule(const Traits& traits, int address, const CString& name);
    ~CDeviceModule() override;

    // Every timer period of every device module is divided by this (at least 1): a seam for tests
    // that follow watchdog and repeat timers without waiting seconds. 1 in the product.
    static void SetTimerDivisor(int divisor);
    static int GetTimerDivisor();

    // Subtracts the weights of the view (or, with none, sets the total to 1), deletes it as the
    // base does and lets every module configure its rates again.
    void DeleteView(CModuleView* view, int save) override;
    // Shows screen `page` of a class that has no screens of its own: stores the views first when
    // `save`, removes every view, restores the views of a free screen (0..99) and lets every
    // module configure its rates again.
    void SelectPage(int page, int save) override;

    // --- Adding a view (ModuleAddView.cpp) ------------------------------------------------------
    // The key of the class's page list for the add-view wizard ("ZUV", "TMP", ...).
    const char* WizardTypeName() const;
    // What a double-click on the tile does: unless refused on this screen or access level, runs
    // the add-view wizard and places the chosen page at the first free place of the screen
    // ("VIEW_NOT_FOUND" or "NO_SPACE_FOR_VIEW" when it cannot), hands it the wizard's settings,
    // counts its weights and stores the screen's views.
    void AddViewByWizard();

    // --- Menus -------------------------------------------------------------------------------
    // Copies code word, caption and owner of keys 0..6 of the current menu that this module owns.
    void GetMenu(int* codes, CString* captions, CModule** owners) override;
    // Makes `menu` the menu shown (none outside the table) and copies its keys as GetMenu does.
    void SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners) override;
    int GetMenuCount() const { return static_cast<int>(m_nMenuCode.size()); }

    std::vector<std::array<int, kSoftkeyCount>> m_nMenuCode;
    std::vector<std::array<CString, kSoftkeyCount>> m_strMenuCaption;
    std::vector<std::array<CModule*, kSoftkeyCount>> m_pMenuOwner;
    int m_nMenu = 0;  // the menu shown now

    // --- State the frame keeps ---------------------------------------------------------------
    int m_bAlive = 0;                    // a keep-alive answer came since the last watchdog tick
    int m_nConfigStep = 0;               // progress of the start-up chain (chainLength when done)
    int m_nRateSends = 0;                // data-rate configurations not yet decayed (0 after a page change)
    int m_bRateUnconfirmed = 0;          // a data-rate configuration waits for its confirmation
    int m_bRateDisabled = 0;             // another PC configures the rates, or an address conflict was posted
    std::vector<BYTE> m_byRateTelegram;  // the last data-rate configuration (command 17 data)
    int m_nHeldKey = 0;                  // the held key the repeat timer repeats (0 none)

protected:
    // The tile window, hidden, as child 1 of `parent`.
    BOOL CreateTile(CWnd* parent);
    CSystemConfiguration* ModuleList() const;

    // --- Hooks -------------------------------------------------------------------------------
    // The first requests after WM_CREATE (the module is online by then).
    virtual void SendFirstRequests() {}
    // The module answered a keep-alive while offline and is online again (before the repaint and
    // the identification request).
    virtual void OnBackOnline() {}
    // After the identification request of a module back online: a class restarts its chain here.
    virtual void OnBackOnlineAsked() {}
    // The watchdog took the module offline (after the views were told).
    virtual void OnWentOffline() {}
    // A watchdog tick after the start-up chain ended.
    virtual void OnChainDoneTick();
    // The held-key timer fired while the key may repeat.
    virtual void OnKeyRepeat() {}
    // Telegram handlers; the frame frees the slot after them. `telegram` starts at the slot's
    // telegram (command byte) and `length` is lParam (bytes from the slot index).
    virtual void OnStateTelegram(const BYTE* slot, LPARAM length);
    virtual void OnSetTelegram(const BYTE* /*slot*/, LPARAM /*length*/) {}

    // --- The start-up chain ------------------------------------------------------------------
    void SendChainStep(int step);
    // When the chain stands at `step`, moves it on and sends the next query (none after the last).
    void AdvanceChain(int step);
    bool ChainDone() const { return m_nConfigStep >= static_cast<int>(m_traits.chainLength); }

    // --- Data-rate configuration --------------------------------------------------------------
    // The reconfiguration guard, after a configuration answer or indication: while configuring
    // is allowed and `ready`, asks ConfigModuleDataRate (0) and counts an attempt only when it
    // answers 1 (a request was sent; a refused one is no attempt); at kMaxRateSends attempts it
    // gives up instead: m_bRateDisabled and WM_ADDRESSCONFLICT to the control, once.
    void GuardRateConfiguration(bool ready);
    // One attempt decays (a watchdog tick); never below 0.
    void DecayRateAttempts();
    // Sends command 17 with `data`, keeps it for repeating and marks it unconfirmed.
    void SendRateTelegram(const std::vector<BYTE>& data);

    // --- Held keys ---------------------------------------------------------------------------
    void StartKeyRepeat(int heldKey);
    void StopKeyRepeat();

    // --- Key locking -------------------------------------------------------------------------
    // Sets (or clears) `bit` in keys first..last of `menu`; true when a code word changed.
    bool SetKeyBit(int menu, int first, int last, int bit, bool set);
    // The same for keys first..last of the menus firstMenu..lastMenu (clamped to the table).
    bool SetKeyBitInMenus(int firstMenu, int lastMenu, int first, int last, int bit, bool set);
    // Sets code word and caption of a key; true when either changed.
    bool SetKey(int menu, int key, int code, const CString& caption);
    void PostModuleChanged();
    // The first step of a language change: every view with a window repainted and told
    // (WM_LANGUAGECHANGED posted).
    void TellViewsLanguageChanged();

    // --- Views -------------------------------------------------------------------------------
    // Deletes every view: unregisters its window, subtracts its weights, deletes it.
    void RemoveAllViews();
    // Creates a view of `dllName` for `address` (with `initWord` as WM_INITWINDOW's lParam when
    // `withInit`), lists its window and adds its weights. Null when the page cannot be made.
    CModuleView* CreatePlacedView(const char* dllName, int address, bool withInit = false, LPARAM initWord = 0);
    // A page of `dll` over the whole control (10 px margins, below the tile row), made the
    // active and selected view and told to show its grid; null when it cannot be made.
    CModuleView* BuildFullPage(const char* dll);
    // Called by DeleteView after the view is gone and before the data rates are configured again.
    virtual void OnViewDeleted() {}
    // The view records of a free screen (0..99) from the machine database, placed and restored;
    // `previousPage` decides whether an overlapping view is dropped.
    void LoadFreeScreenViews(int page, int previousPage);
    // Whether a restored view that overlaps a page on screen is dropped when the screen changes
    // from `previousPage` to `page`: not when leaving 0, 100 or 110, nor on screen 0.
    virtual bool DropsOverlap(int previousPage, int page) const;
    // Tells a restored view its name (WM_SETVIEWTEXT), configuration word (WM_CONFIGWINDOW) and,
    // when the module is selected, that it is selected.
    virtual void RestoreView(CModuleView* view);
    // Adds (sign 1) or subtracts (-1) the view's page weights the class counts to m_nTotalWeight.
    void AddWeights(const CModuleView* view, int sign) const;
    // The largest data-rate weight of each of the four streams over the module's views; 0 for a
    // stream no view weighs. A class's rate configuration shares the bus out by these.
    std::array<int, 4> ViewWeightMaxima() const;
    // Sends WM_SETCOLOR with the view's colours (parameters 4..7) and `count`.
    static void SendViewColors(CModuleView* view, int count);
    // The number of colours a configuration word names: bits 8, 9 and 10 that are set.
    static int ColorCount(int configWord);
    // Sends WM_SELECTVIEW (1) to the view's window.
    static void SelectView(CModuleView* view);
    // The control window's client size.
    CSize ControlClientSize() const;
    // Places the view over the screen: (10, 30), the client size less 20 and 40.
    void PlaceFullScreen(CModuleView* view) const;

    // A view the add-view wizard made has its place and its settings (before it is counted and
    // stored): a class sends what its pages need beyond the settings.
    virtual void OnViewAdded(CModuleView* /*view*/) {}
    // Classes whose new views get the view text after messages of their own (the gauging
    // module): sent after the configuration word, before the view text.
    virtual void OnViewConfigured(CModuleView* /*view*/) {}

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    const Traits m_traits;

private:
    // Steps of AddViewByWizard.
    bool FindFreePlace(CModuleView* view) const;
    void HandOverWizardResults(CModuleView* view, const CAddViewWizard& wizard);

    void OnWatchdog();
    void OnRepeatTimer();
    UINT Scaled(UINT periodMs) const;
};
