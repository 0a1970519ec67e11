// CAESettingsDlg: the AE settings tab (dialog template 123) of the Harrier module page. Shows the module's AE
// configuration (sensors, hold, hold time, envelope memory in use, communication tact) in a
// property tree bounded by the minimum and maximum records, and at the service access level a
// branch with the 21 data-rate bytes. A committed change that alters the record is posted to the
// tab control (WM_CONFIGURATIONCHANGED). When the access level drops below service the data-rate
// branch is removed and its values are no longer read back.
// Thread: the host's user-interface thread. Owner: the tab control.
#pragma once

#include "vqdlm/m_harrier/harrier/SettingDialogs.h"
#include "vqlib/vqprt/harrier/AEConfiguration.h"

#include <vector>

namespace HarrierPage {

// The envelope-memory usage text: "<used>% <USED>" from the free pages and their maximum; a
// maximum of 0 with free pages shows "--".
CString EnvelopeUsageText(WORD freePages, WORD maximumFreePages, const CString& usedText);

class CAESettingsDlg : public PageFrame::CSettingsDialog {
public:
    static constexpr int kRateBytes = 21;

    CAESettingsDlg();

    void SetService(int service) { m_service = service; }
    int IsService() const { return m_service; }
    void SetMinimum(const Harrier::CAEConfiguration& minimum);
    void SetMaximum(const Harrier::CAEConfiguration& maximum);
    void SetCurrent(const Harrier::CAEConfiguration& current) { m_current = current; }
    // Builds the tree on the first call once both ranges are known, then shows the current values.
    void UpdateTree();
    // Reads the tree back into the current record.
    void UpdateConfiguration();
    // The current record, read back from the tree first when it exists.
    const Harrier::CAEConfiguration& GetAEConfiguration();
    // Removes the service branch (the access level dropped below service).
    void DropServiceBranch();
    bool IsTreeCreated() const { return m_treeCreated; }
    PropTree::CPropTreeItem* GetEnvelopeItem() const { return m_envelope; }

protected:
    void OnItemCommitted(PropTree::CPropTreeItem* item) override;

private:
    void CreateTree();

    Harrier::CAEConfiguration m_minimum;
    Harrier::CAEConfiguration m_maximum;
    Harrier::CAEConfiguration m_current;
    int m_service = 1;
    bool m_minimumReceived = false;
    bool m_maximumReceived = false;
    bool m_treeCreated = false;
    std::vector<PropTree::CPropTreeItem*> m_choices;  // sensors 1-4, positive and negative hold
    PropTree::CPropTreeItem* m_holdTime = nullptr;
    PropTree::CPropTreeItem* m_envelope = nullptr;
    PropTree::CPropTreeItem* m_tact = nullptr;
    PropTree::CPropTreeItem* m_serviceBranch = nullptr;
    std::vector<PropTree::CPropTreeItem*> m_rates;  // the 21 data-rate bytes
};

}  // namespace HarrierPage
