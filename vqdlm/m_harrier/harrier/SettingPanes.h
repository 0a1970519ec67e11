// The three setting panes of the Harrier module page's tab control: each a child window filled
// by one property tree. The set pane shows the set being edited through a set configuration in
// full mode, whose quick-menu marks are kept under the module's bus address; a committed change
// of any tree is posted to the tab control as WM_CONFIGURATIONCHANGED with the pane.
// Thread: the host's user-interface thread. Owner: the tab control (CHarrierTabCtrl).
#pragma once

#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTree.h"

#include <memory>

class CHarrierSetConfiguration;
namespace Harrier {
class CSet;
class CSetStates;
}  // namespace Harrier

#define WM_CONFIGURATIONCHANGED (WM_USER + 30)  // wParam the pane whose tree changed
#define WM_SIGNALSELECTED (WM_USER + 24)        // wParam data-block type, lParam channel ID

class CSettingPane : public CWnd {
public:
    CSettingPane() = default;
    ~CSettingPane() override;
    CSettingPane(const CSettingPane&) = delete;
    CSettingPane& operator=(const CSettingPane&) = delete;

    // Creates the pane (hidden) and its tree as a child filling it.
    virtual BOOL CreatePane(CWnd* parent, UINT id);
    virtual PropTree::CPropTree& Tree() { return m_tree; }

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnItemChangedNotify(NMHDR* header, LRESULT* result);

protected:
    // A committed edit of the tree; by default posted to the tab control.
    virtual void OnItemChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    PropTree::CPropTree m_tree;
};

// The set pane: a set-number header (caption, the number, an up-down that switches the module's
// active set, wrapping within the module's set numbers) above the set tree.
class CSetPane : public CSettingPane {
public:
    static constexpr UINT kBoxID = 2001;
    static constexpr UINT kSpinID = 2002;
    static constexpr UINT kCaptionID = 2004;
    static constexpr int kHeaderHeight = 40;

    // `protocol` switches the active set; not owned.
    explicit CSetPane(Harrier::CSetStates* protocol);
    ~CSetPane() override;
    BOOL CreatePane(CWnd* parent, UINT id) override;
    PropTree::CPropTree& Tree() override;
    CHarrierSetConfiguration& Configuration() { return *m_configuration; }

    // Shows a set (quick-menu mode 0 keep, 1 load) with the spin range of the module's sets.
    void SetSet(const Harrier::CSet& set, int mode);
    // Commits the focused item's edit and clears the focus.
    void EndEdit();
    CString GetBoxText() const;
    CSpinButtonCtrl& GetSpin() { return m_spin; }

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnSetNumberDelta(NMHDR* header, LRESULT* result);
    afx_msg void OnSelectionChanged(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowNumber(int number);

    std::unique_ptr<CHarrierSetConfiguration> m_configuration;
    Harrier::CSetStates* m_protocol;
    CStatic m_caption;
    CStatic m_box;
    CSpinButtonCtrl m_spin;
};
