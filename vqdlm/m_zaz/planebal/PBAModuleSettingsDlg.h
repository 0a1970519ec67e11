// CModuleSettingsDlg: the third tab of the pre-balancer settings page (template 124): the module
// configuration (service level), the identification and the diagnosis data (service level) of
// the Wren module as branches of one property tree, built by the module settings trees of the
// GUI library from the Wren records' row tables. Every committed item is posted to the tab
// control as WM_CONFIGURATIONCHANGED without a comparison; a focus change tells the host which
// soft keys apply. When the access level falls below service the configuration and diagnosis
// branches go and no configuration edit is read back any more. Until the tab is first shown the
// records are only kept: the branches are built when the operator opens the tab, from the last
// records, in the order the loading chain brings them (configuration, identification, diagnosis).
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
    // The value text of an identification or diagnosis row by its key; empty when none (also
    // before the tab was first shown).
    CString ValueOf(const char* key) const;
    // The tab was shown once: its branches exist for the records it got.
    bool WasShown() const { return m_shown; }

    afx_msg void OnShowWindow(BOOL show, UINT status);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The records kept until the tab is first shown.
    struct Kept {
        std::optional<int> configurationService;  // a configuration (m_record) with its service flag
        std::optional<Wren::CModuleIdentification> identification;
        int identificationService = 0;
        std::optional<Wren::CModuleDiagnosisData> diagnosis;
    };

    void ShowDiagnosisData(const Wren::CModuleDiagnosisData& data);

    int m_service = 0;
    bool m_shown = false;
    Kept m_kept;
    ModuleSettings::CModuleConfigurationTree m_configuration;
    ModuleSettings::CModuleIdentificationTree m_identification;
    ModuleSettings::CModuleDiagnosisTree m_diagnosis;
    Wren::CModuleConfiguration m_record;  // the last configuration of the module
};

}  // namespace Planebal
