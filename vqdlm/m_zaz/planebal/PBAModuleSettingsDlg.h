// CModuleSettingsDlg: the third tab of the pre-balancer settings page (template 124): the module
// configuration (service level), the identification and the diagnosis data (service level) of
// the Wren module as branches of one property tree, built by the module settings trees of the
// GUI library from the Wren records' row tables. Every committed item is posted to the tab
// control as WM_CONFIGURATIONCHANGED without a comparison; a focus change tells the host which
// soft keys apply. When the access level falls below service the configuration and diagnosis
// branches go and no configuration edit is read back any more.
// Thread: the host's user-interface thread. Owner: the tab control.
#pragma once

#include "vqdlm/m_zaz/planebal/PBADialog.h"
#include "vqlib/vqgui/modulesettings/ModuleConfigurationTree.h"
#include "vqlib/vqgui/modulesettings/ModuleTextTree.h"
#include "vqlib/vqprt/wren/ModuleConfiguration.h"
#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"
#include "vqlib/vqprt/wren/ModuleIdentification.h"

#include <optional>

namespace Planebal {

class CModuleSettingsDlg : public PageFrame::CSettingsDialog {
public:
    CModuleSettingsDlg();

    // The service flags of the dialog and of its configuration tree.
    void SetService(int service);
    int IsService() const { return m_service; }
    ModuleSettings::CModuleConfigurationTree& ConfigurationTree() { return m_configuration; }
    // The limits of the configuration (taken only while its branch does not exist yet).
    void SetConfigurationRange(const Wren::CModuleConfiguration* minimum, const Wren::CModuleConfiguration* maximum);
    void SetModuleConfiguration(const Wren::CModuleConfiguration& configuration, int service);
    void SetModuleIdentification(const Wren::CModuleIdentification& identification, int service);
    void SetModuleDiagnosisData(const Wren::CModuleDiagnosisData& data);
    // The configuration read back from the tree for writing; none when its branch does not exist yet.
    std::optional<Wren::CModuleConfiguration> GetModuleConfiguration();
    // The level fell below service: the service branches go.
    void DropServiceBranches();
    // The value text of an identification or diagnosis row by its key; empty when none.
    CString ValueOf(const char* key) const;

private:
    int m_service = 0;
    ModuleSettings::CModuleConfigurationTree m_configuration;
    ModuleSettings::CModuleIdentificationTree m_identification;
    ModuleSettings::CModuleDiagnosisTree m_diagnosis;
    Wren::CModuleConfiguration m_record;  // the last configuration of the module
};

}  // namespace Planebal
