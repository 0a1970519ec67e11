// PageFrame::CModuleTabCtrl: the mechanism of the tab control of a module settings page, which is
// at the same time the page's protocol client of the module (the family's protocol class is the
// second base of the family's tab control). Here, once for every family: the phases of the
// loading (idle, loading, offline, online), the one-shot retry 2500 ms after the module fell
// silent, the three tabs as a table (each tab's dialog, how its change is sent and how its undo
// copy is sent back) with the changed mark of each tab, showing the chosen tab with the soft keys
// that apply to it, the undo key, and the soft-key steps on the trees. The family keeps its
// protocol callbacks (the loading chain), its tabs' table and its values of the soft keys (Keys).
// Thread: the host's user-interface thread. Owner: the family's page window.
#pragma once

#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/modulesettings/SettingsTabCtrl.h"
#include "vqlib/vqgui/modulesettings/SettingsTabDlg.h"

#include <array>
#include <functional>

class CLogComponent;
class CSpinButtonCtrl;

#ifndef WM_ENABLEBUTTONSEX
#define WM_ENABLEBUTTONSEX (WM_USER + 98)
#endif
#ifndef WM_CONFIGURATIONCHANGED
#define WM_CONFIGURATIONCHANGED (WM_USER + 30)  // wParam the tab dialog whose tree changed
#endif

namespace PageFrame {

class CModuleTabCtrl : public ModuleSettings::CSettingsTabCtrl, public Base::CTimer {
public:
    enum Phase { eIdle = 0, eLoading = 1, eOffline = 2, eOnline = 3 };
    static constexpr int kRetryMs = 2500;
    static constexpr WPARAM kAllKeys = ModuleSettings::CSettingsTabDlg::kAllKeys;
    static constexpr WPARAM kAllButFifth = ModuleSettings::CSettingsTabDlg::kAllButFifth;
    static constexpr WPARAM kUndoKey = 64;

    // What the soft keys do on the family's trees where the families differ.
    struct Keys {
        bool upMovesForward;        // the up key moves the focus to the next item (else the previous)
        bool combosStepOnce;        // a combo steps once a key press instead of repeating
        bool spinClickAtCentre;     // the set number's up-down is clicked at its centre (else its left edge)
        bool activateMarks;         // activating an item marks it active (else only its OnActivate)
        bool reactivateOnEveryTab;  // the changed state activates the focused item on every tab (else tab 2)
        bool askStateWhenBusy;      // QueryModuleState outside the idle phase still asks the module
    };
    // One tab: its dialog, how the dialog's change goes to the module (0: not sent) and how the
    // copy first read goes back (Undo).
    struct Tab {
        ModuleSettings::CSettingsTabDlg* dialog;
        const char* changedText;  // logged (debug) when the dialog reports a change
        const char* failedText;   // logged (warning) when the change was not sent
        std::function<int()> sendChange;
        std::function<void()> undo;
    };

    ~CModuleTabCtrl() override;
    CModuleTabCtrl(const CModuleTabCtrl&) = delete;
    CModuleTabCtrl& operator=(const CModuleTabCtrl&) = delete;

    // Starts the loading chain in the idle phase; 1 when the module state was asked for. In
    // another phase it reports "impossible" and answers 0.
    int QueryModuleState();
    void SetPhase(int phase);
    int GetPhase() const { return m_phase; }
    // Shows the chosen tab's dialog and tells the host the soft keys of that tab.
    void ShowCurrentTab();
    // The undo key after the chosen tab's changed mark; the focused item is activated again.
    void UpdateChangedState();
    // Sends the chosen tab's undo copy.
    void Undo();
    // WM_MODULEACTION of the host: key 1 the next tab, 101 the undo, the others Navigate.
    void OnModuleAction(WPARAM key, LPARAM argument);
    // A soft key on the chosen tab's tree: 2 up (argument 1) or down (2) pressed, 3 released,
    // 4 commit and move the focus up (1) or down (2), 80 the check box, 81 the branch; others go
    // to OnFamilyKey.
    void Navigate(int command, LPARAM argument);
    int IsChanged(int tab) const { return tab >= 0 && tab < kTabs ? m_changed[static_cast<size_t>(tab)] : 0; }

protected:
    explicit CModuleTabCtrl(const Keys& keys);
    // The family's table, given once its dialogs exist (in its constructor).
    void SetTabs(std::array<Tab, kTabs> tabs) { m_tabs = std::move(tabs); }
    ModuleSettings::CSettingsTabDlg& TabDialog(int tab) const override;
    // WM_CONFIGURATIONCHANGED from a tab's dialog sends its change.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer() override;
    static CLogComponent* Log();

    bool Loading() const { return m_phase == eLoading; }
    // A step of the loading chain; a request that was not sent makes the page offline.
    void Continue(int sent);
    void SetChanged(int tab, bool changed) { m_changed[static_cast<size_t>(tab)] = changed ? 1 : 0; }
    LRESULT SendToHost(UINT message, WPARAM wParam, LPARAM lParam);
    // The module's serial settings of two module configurations differ.
    template <class Configuration>
    static bool SerialSettingsDiffer(const Configuration& a, const Configuration& b)
    {
        return a.GetBaudRate() != b.GetBaudRate() || a.GetStopBits() != b.GetStopBits() ||
               a.GetFanPowerOnTemperature() != b.GetFanPowerOnTemperature() || a.GetTestFlags() != b.GetTestFlags() ||
               a.GetAttachedSlaveModuleID() != b.GetAttachedSlaveModuleID();
    }

    // --- The family's part ----------------------------------------------------------------------
    // The module state request of the family's protocol; 0 when it was not sent.
    virtual int SendModuleStateQuery() = 0;
    // The up-down of the set number while the set number (not a tree item) is chosen on tab 0.
    virtual CSpinButtonCtrl* SelectedSetNumberSpin() = 0;
    // The focus left tab 0's tree at its edge: the set number is chosen.
    virtual void SelectSetNumber() = 0;
    // The focus went to an item of tab 0's tree.
    virtual void LeaveSetNumber() = 0;
    // A tab other than 0 is shown (before its keys are told to the host).
    virtual void OnSettingsTabShown() {}
    // A soft key the mechanism does not know.
    virtual void OnFamilyKey(int /*command*/, int /*tab*/) {}

private:
    void Activate(PropTree::CPropTreeItem& item) const;
    void StepKey(int tab, PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, LPARAM argument);
    void MoveFocus(int tab, PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, LPARAM argument);

    const Keys m_keys;
    std::array<Tab, kTabs> m_tabs{};
    std::array<int, kTabs> m_changed{};
    int m_phase = eIdle;
};

}  // namespace PageFrame
