// The setting dialogs of the Harrier module page's tab control, child dialogs from the templates
// 122 (set), 123 (AE settings) and 124 (module settings), each filled below its header by one
// property tree (child 100), on PageFrame::CSettingsDialog with the Harrier look below. The set
// dialog shows the set being edited through a set configuration in full mode (its quick-menu
// marks kept under the module's bus address) below the set line. A committed change is reported
// to the tab control as WM_CONFIGURATIONCHANGED with the dialog; a new tree selection tells the
// host which soft keys apply (WM_ENABLEBUTTONS).
// Thread: the host's user-interface thread. Owner: the tab control (CHarrierTabCtrl).
#pragma once

#include "vqdlm/pageframe/settingstabs/SetNumberDialog.h"

#include <memory>

class CHarrierSetConfiguration;
namespace Harrier {
class CSet;
class CSetStates;
}  // namespace Harrier

namespace HarrierPage {

#define WM_SIGNALSELECTED (WM_USER + 24)       // wParam data-block type, lParam channel ID
#define WM_DELETEENVELOPEDATA (WM_USER + 423)  // wParam set number, lParam signal-source ID

inline constexpr UINT kAESettingsTemplate = 123;

// The Harrier page's dialogs: a wrapping up-down that is its box's buddy, the divider set on the
// set tab only, the dialog translating every key, an edit ended only while an item is focused.
inline constexpr PageFrame::CSettingsDialog::Look kDialogLook{
    0, UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, false, false, false};

// The set dialog: the set line (the up-down switches the module's active set) above the set tree.
class CSetDlg : public PageFrame::CSetNumberDialog {
public:
    // `protocol` switches the active set; not owned.
    explicit CSetDlg(Harrier::CSetStates* protocol);
    ~CSetDlg() override;
    PropTree::CPropTree& Tree() override;
    CHarrierSetConfiguration& Configuration() { return *m_configuration; }

    // Shows a set (quick-menu mode 0 keep, 1 load) with the spin range of the module's sets.
    void SetSet(const Harrier::CSet& set, int mode);
    // The set number selected (highlighted caption) or not; selecting it clears the graph.
    void SetSetNumberSelected(bool selected);
    // Selects the set number and tells the host that the fifth key does nothing here.
    void SelectSetNumber() { ChooseSetLine(); }

    afx_msg void OnDestroy();

protected:
    void OnItemCommitted(PropTree::CPropTreeItem* item) override;
    void OnFocusChanged(PropTree::CPropTreeItem* item) override;
    void SwitchActiveSet(int number) override;
    // The signal chosen in the set tree is reset and the page's graph cleared.
    void OnSetLineChosen() override;
    DECLARE_MESSAGE_MAP()

private:
    class CConfiguration;

    std::unique_ptr<CHarrierSetConfiguration> m_configuration;  // a CConfiguration
    Harrier::CSetStates* m_protocol;
};

}  // namespace HarrierPage
