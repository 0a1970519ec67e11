// CModuleSettingsDlg: the identification tab (dialog template 124) of the Harrier module page. One property tree with
// up to three branches: the module's serial-interface configuration (editable, service level
// only), its identification, and its diagnosis data (service level only), built by the module
// settings trees of the GUI library from the Harrier records' row tables. The tab control feeds
// them from the module's answers and sends a changed configuration. When the access level drops
// below service the configuration and diagnosis branches are removed and no edit of the
// configuration is taken any more.
// Thread: the host's user-interface thread. Owner: the tab control.
#pragma once

#include "vqdlm/m_harrier/harrier/SettingDialogs.h"
#include "vqlib/vqgui/modulesettings/ModuleConfigurationTree.h"
#include "vqlib/vqgui/modulesettings/ModuleTextTree.h"
#include "vqlib/vqprt/harrier/ModuleRecords.h"

#include <optional>

namespace HarrierPage {

class CModuleSettingsDlg : public PageFrame::CSettingsDialog {
public:
    CModuleSettingsDlg();

    void SetService(int service) { m_configuration.SetService(service); }
    int IsService() const { return m_configuration.IsService(); }
    // The range of the configuration items (taken while the items do not exist).
    void SetConfigurationRange(const Harrier::CModuleConfiguration* minimum,
                               const Harrier::CModuleConfiguration* maximum);
    void SetModuleConfiguration(const Harrier::CModuleConfiguration& configuration);
    // The current record read back from the tree when it differs from before; none otherwise.
    std::optional<Harrier::CModuleConfiguration> GetChangedConfiguration();
    void SetModuleIdentification(const Harrier::CModuleIdentification& identification);
    void SetModuleDiagnosisData(const Harrier::CModuleDiagnosisData& data);
    void DropServiceBranches();
    // The value text of an identification or diagnosis row by its label key; empty when none.
    CString ValueOf(const char* key) const;

    // Baud-rate code <-> entry of the baud-rate list (codes 0-10 and 16-25).
    static int EntryOfBaudRate(int code) { return ModuleSettings::CModuleConfigurationTree::EntryOfBaudRate(code); }
    static int BaudRateOfEntry(int entry) { return ModuleSettings::CModuleConfigurationTree::BaudRateOfEntry(entry); }

private:
    ModuleSettings::CModuleConfigurationTree m_configuration;
    ModuleSettings::CModuleIdentificationTree m_identification;
    ModuleSettings::CModuleDiagnosisTree m_diagnosis;
    Harrier::CModuleConfiguration m_record;  // the last configuration of the module
};

}  // namespace HarrierPage
