// CPBASettingsDlg: the second tab of the pre-balancer settings page (template 123): the Wren
// module's balancer configuration in a property tree — the speed-sensor type of both inputs, the
// lock of the RPM limits and, at the service level, a reserved word and the data rates and
// configurations of the module's data channels, each within the module's minimum and maximum.
// The tree is built once both limits and a configuration have arrived and the tab is shown (a
// tab not shown yet only keeps them: its tree is built when the operator first opens it, from
// the last configuration), and built again when the device turns out to have one plane or two,
// or when the access level falls. A committed change that alters the
// configuration is posted to the tab control (WM_CONFIGURATIONCHANGED).
// Thread: the host's user-interface thread. Owner: the tab control.
#pragma once

#include "vqdlm/m_zaz/planebal/PBADialog.h"
#include "vqlib/vqprt/wren/BalConfiguration.h"

#include <vector>

namespace Planebal {

class CPBASettingsDlg : public PageFrame::CSettingsDialog {
public:
    static constexpr int kAdministratorLevel = 0x03000000;
    static constexpr int kServiceLevel = 0x05000000;
    // The ten 8-bit values of the record, in its order.
    static constexpr int kByteValues = 10;

    CPBASettingsDlg();

    // The access level code (the attach message's AND 0x0F000000).
    void SetAccessLevel(int level) { m_accessLevel = level; }
    int GetAccessLevel() const { return m_accessLevel; }
    // A lower level than the tree was built for: the tree is built anew at that level.
    void LowerAccessLevel(int level);
    void SetMinimum(const Wren::CBalConfiguration& minimum);
    void SetMaximum(const Wren::CBalConfiguration& maximum);
    bool HasLimits() const { return m_minimumReceived && m_maximumReceived; }
    void SetCurrent(const Wren::CBalConfiguration& current) { m_current = current; }
    const Wren::CBalConfiguration& GetCurrent() const { return m_current; }

    void CreateTree(int singlePlane);
    // Shows the current configuration in the tree; the tree is created first when it does not
    // exist, but only while the tab is shown (otherwise when it is first shown).
    void UpdateTree(int singlePlane);
    // Reads the shown items into the current configuration.
    void UpdateConfiguration();
    void TakeConfiguration(const Wren::CBalConfiguration& record, int singlePlane);
    bool IsTreeCreated() const { return m_treeCreated; }

    afx_msg void OnShowWindow(BOOL show, UINT status);

protected:
    void OnItemCommitted(PropTree::CPropTreeItem* item) override;
    DECLARE_MESSAGE_MAP()

private:
    bool IsService() const { return m_accessLevel == kServiceLevel; }
    bool IsAdministrator() const { return m_accessLevel >= kAdministratorLevel; }
    bool IsShown() const { return (GetStyle() & WS_VISIBLE) != 0; }
    void FillItems();

    Wren::CBalConfiguration m_minimum;
    Wren::CBalConfiguration m_maximum;
    Wren::CBalConfiguration m_current;
    int m_accessLevel = 0;
    bool m_minimumReceived = false;
    bool m_maximumReceived = false;
    bool m_treeCreated = false;
    int m_singlePlane = 1;
    // A tree waits for the tab's first show, for this device (single plane 1, two planes 0; -1 none).
    int m_keptSinglePlane = -1;
    std::vector<PropTree::CPropTreeItem*> m_roots;  // PARAMETER, EXPORT_METHOD2 at service level
    PropTree::CPropTreeItem* m_plane1Input = nullptr;
    PropTree::CPropTreeItem* m_plane2Input = nullptr;
    PropTree::CPropTreeItem* m_lock = nullptr;
    PropTree::CPropTreeItem* m_word = nullptr;
    PropTree::CPropTreeItem* m_bytes[kByteValues] = {};
};

}  // namespace Planebal
