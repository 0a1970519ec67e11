// CEmissionModule: what the two acoustic-emission module classes (CModuleAE, CModuleHarrier) do
// alike, written once. Ten soft-key menus with the start/stop key (menus 0 and 3, key 0), the
// grid key (menu 2, key 4) and the graph scroll repeat; the run state and the operation lock of
// the device followed into the keys; the grid rule of the graph pages; the screens 0..99 and the
// envelope editor of screen 120. A class gives its texts and pages in Values and its own keys,
// its run request and screens 100 and 110 through the hooks below; its tables stay its own.
//
// EmissionModule.cpp. Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"

class CEmissionModule : public CDeviceModule {
public:
    static constexpr int kMenuCount = 10;
    static constexpr UINT kWatchdogMs = 2500;
    static constexpr UINT_PTR kScrollTimer = 2;
    static constexpr UINT kScrollMs = 250;
    static constexpr float kRates[12] = {0.0F,  0.5F,  1.0F,   2.0F,   5.0F,   10.0F,
                                         20.0F, 50.0F, 100.0F, 200.0F, 500.0F, 1000.0F};

    // The values of a class.
    struct Values {
        const char* startText;              // caption of the start key while the device does not run
        const char* stopText;               // ... while it runs
        const char* editorPage;             // the envelope editor of screen 120
        const char* setupPage;              // the setup page of screen 110 (menu 7's keys act on it)
        const char* const* quickMenuPages;  // the pages of the quick menu (menu 6), first found first
        size_t quickMenuPageCount;
    };

    // --- CModule -------------------------------------------------------------------------------
    void OnModuleIdentified() override;
    void OnViewDeleted() override;
    // A view from the add-view wizard: the grid rule and the view keys.
    void OnViewAdded(CModuleView* view) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void SelectPage(int page, int save) override;
    int GetHelpContext() override { return m_nMenu == 6 || m_nMenu == 7 ? -1 : 0x12000000; }

    // --- State -------------------------------------------------------------------------------
    int m_nRepeatDir = 0;   // 33 left, 34 right while a scroll key is held
    BYTE m_nLockSaved = 0;  // the disabled keys of menu 3 when the lock came (bit per key)
    int m_bLocked = 0;

protected:
    CEmissionModule(const Traits& traits, const Values& values, int address, const CString& name);

    // The first steps of both classes' constructors, after the menu table is filled: the rate
    // configuration right, the captions, the envelope key, the tile and the views of
    // `currentPage` (none for -1).
    void OpenTile(CWnd* parent, int currentPage);

    void OnBackOnline() override;
    void OnKeyRepeat() override;
    bool DropsOverlap(int previousPage, int page) const override;

    // --- Hooks -------------------------------------------------------------------------------
    // The view keys by the pages on screen; true when a key or the menu changed.
    virtual bool UpdateViewKeys() = 0;
    // A held key of the class (it acts on press and on release and changes no menu); false when
    // `event` is none.
    virtual bool ActOnHeldKey(int event, bool pressed) = 0;
    // A key of the class on its final state; `menu` becomes the menu that follows (-1: none).
    virtual void ActOnOwnKey(int event, int& menu) = 0;
    // Asks the device to start (or stop) its supervision.
    virtual void RequestRun(bool start) = 0;
    // Builds screen 100 or 110 while selected.
    virtual void BuildOwnScreen(int page) = 0;
    // Leaving menu 3 or 7 for a free screen.
    virtual void OnSetupMenuLeft() {}

    // --- Run state and lock ------------------------------------------------------------------
    bool Running() const { return (m_nMenuCode[0][0] & 0xFFFFFF) == 0x101C; }
    bool GridShown() const { return (m_nMenuCode[2][4] & 0x0FFFFFFF) == 0x1028; }
    // Shows the device running or not: start keys, run keys and grid rule. True when it changed.
    bool ShowRunState(bool running);
    // Follows the device's operation lock: every key locked but menu 8's key 5, or unlocked but
    // the run's keys and the keys of menu 3 that were disabled when the lock came. True when it
    // changed.
    bool FollowLock(bool locked);
    // Captions that follow the state: the grid key and the start keys.
    void UpdateStateCaptions();
    // The first step of OnEnableButtons: whether the current menu (1 or 3) takes the page's key
    // flags; while locked, menu 3 keeps them for the unlock instead.
    bool TakesEnableFlags(int flags);

    // --- Views -------------------------------------------------------------------------------
    void ShowGridRule(CModuleView* view);
    void PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam);
    // The first quick-menu page on screen (null when none).
    CModuleView* QuickMenuView() const;
    // Posts to every quick-menu page, in the order of the class's list.
    void PostToQuickMenuPages(UINT message, WPARAM wParam, LPARAM lParam);
    void SelectOwnScreen(int page);
    void StopScroll();

private:
    // Runs the action of `event`; `menu` becomes the menu that follows (-1: none). False for the
    // keys that act on press and release, which change no menu.
    bool ActOnEvent(int event, bool final, bool pressed, int& menu);
    void SetStartKeys(int event);
    void DisableRunKeys(bool disable);

    const Values m_values;
};
