// The three setting dialogs of the Harrier module page's tab control, child dialogs from the
// templates 122 (set), 123 (AE settings) and 124 (module settings), each filled below its header
// by one property tree (child 100). The set dialog shows the set being edited through a set
// configuration in full mode (its quick-menu marks kept under the module's bus address) below
// the set-number header. A committed change is reported to the tab control as
// WM_CONFIGURATIONCHANGED with the dialog; a new tree selection tells the host which soft keys
// apply (WM_ENABLEBUTTONS).
// Thread: the host's user-interface thread. Owner: the tab control (CHarrierTabCtrl).
#pragma once

#include "platform/ui/RangeCtrls.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqgui/modulesettings/SettingsTabDlg.h"
#include "vqlib/vqgui/timegraph/StaticLabel.h"

#include <memory>

class CHarrierSetConfiguration;
namespace Harrier {
class CSet;
class CSetStates;
}  // namespace Harrier

namespace HarrierPage {

#define WM_CONFIGURATIONCHANGED (WM_USER + 30)  // wParam the dialog whose tree changed
#define WM_SIGNALSELECTED (WM_USER + 24)        // wParam data-block type, lParam channel ID
#define WM_DELETEENVELOPEDATA (WM_USER + 423)   // wParam set number, lParam signal-source ID

class CSettingDlg : public ModuleSettings::CSettingsTabDlg {
public:
    static constexpr UINT kSetTemplate = 122;
    static constexpr UINT kAESettingsTemplate = 123;
    static constexpr UINT kModuleSettingsTemplate = 124;

    explicit CSettingDlg(UINT templateId);

    // The dialog's template (child, 197 x 127 dialog units, "MS Shell Dlg" 8).
    static platform::DialogTemplate Template(UINT templateId);
    // Creates the dialog (hidden) from its template and its tree.
    virtual BOOL CreateTab(CWnd* parent);

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnItemChangedNotify(NMHDR* header, LRESULT* result);
    afx_msg void OnSelectionChangedNotify(NMHDR* header, LRESULT* result);

protected:
    // A committed edit of the tree; by default posted to the tab control.
    virtual void OnItemChanged(NMHDR* header, LRESULT* result);
    // The tree's focus moved: the soft keys of the item (children: all keys, the fifth toggles
    // the branch; a quick-menu box: all keys, the fifth toggles the mark; else `otherMask`).
    virtual void OnSelectionChanged(PropTree::CPropTreeItem* item);
    // WM_ENABLEBUTTONS to the host (the parent of the page window).
    void SendEnableButtons(WPARAM mask, LPARAM fifthKey);
    DECLARE_MESSAGE_MAP()
};

// The set dialog: the set-number header (caption, the number, an up-down that switches the
// module's active set, wrapping within the module's set numbers) above the set tree.
class CSetDlg : public CSettingDlg {
public:
    static constexpr UINT kBoxID = 2001;
    static constexpr UINT kSpinID = 2002;
    static constexpr UINT kCaptionID = 2004;
    static constexpr int kHeaderHeight = 40;

    // `protocol` switches the active set; not owned.
    explicit CSetDlg(Harrier::CSetStates* protocol);
    ~CSetDlg() override;
    PropTree::CPropTree& Tree() override;
    CHarrierSetConfiguration& Configuration() { return *m_configuration; }

    // Shows a set (quick-menu mode 0 keep, 1 load) with the spin range of the module's sets.
    void SetSet(const Harrier::CSet& set, int mode);
    // Commits the focused item's edit and clears the focus.
    void EndEdit();
    // The set number selected (highlighted caption) or not; selecting it clears the graph.
    void SetSetNumberSelected(bool selected);
    // Selects the set number and tells the host that the fifth key does nothing here.
    void SelectSetNumber();
    bool IsSetNumberSelected() const { return m_caption.m_bHighlighted != 0; }
    CString GetBoxText() const;
    CSpinButtonCtrl& GetSpin() { return m_spin; }
    CStaticLabel& GetCaption() { return m_caption; }

    BOOL OnInitDialog() override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    afx_msg void OnSetNumberDelta(NMHDR* header, LRESULT* result);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnItemChanged(NMHDR* header, LRESULT* result) override;
    void OnSelectionChanged(PropTree::CPropTreeItem* item) override;
    DECLARE_MESSAGE_MAP()

private:
    class CConfiguration;
    void ShowNumber(int number);
    // The tab control: the selected signal reset and the page's graph cleared.
    void ClearSignal();

    std::unique_ptr<CHarrierSetConfiguration> m_configuration;  // a CConfiguration
    Harrier::CSetStates* m_protocol;
    CStaticLabel m_caption;
    CLabel m_box;
    CSpinButtonCtrl m_spin;
    CFont m_captionFont;
};

}  // namespace HarrierPage
