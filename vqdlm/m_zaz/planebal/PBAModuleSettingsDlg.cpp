/*
 * Feeds configuration, identification and diagnosis records into three branches of one property
 * tree. Until the first WM_SHOWWINDOW that shows the tab, the setters only store what arrives, a
 * later record replacing an earlier one; OnShowWindow then replays the stored records, and from
 * there on the setters write straight to the tree. m_record holds the latest configuration in both
 * phases and is the base for reading edits back.
 */
#include "vqdlm/m_zaz/planebal/PBAModuleSettingsDlg.h"

#include <utility>

namespace Planebal {

namespace {

using WrenDiagnosisRow = ModuleSettings::RowDescription<Wren::CModuleDiagnosisData>;

// Pads to four upper-case digits: 26 becomes 0x001A.
CString WrenDiagnosisHex(WORD value)
{
    CString text;
    text.Format("0x%04X", value);
    return text;
}

// The Wren's diagnosis rows (its status byte has no reading of its own here).
const WrenDiagnosisRow kWrenDiagnosisRows[] = {
    {"CURRENT_TEMP", 0, false,
     [](const Wren::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetCurrentTemperature()); }},
    {"MAXIMUM_TEMP", 0, false,
     [](const Wren::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetMaxTemperature()); }},
    {"DIAG_BYTE", 4, false,
     [](const Wren::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetDiagByte4()); }},
    {"PIC_VERSION", 0, false,
     [](const Wren::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetPICVersion()); }},
    {"SIGNAL_COUNT", 0, false,
     [](const Wren::CModuleDiagnosisData& d) { return WrenDiagnosisHex(d.GetSignalCount()); }},
    {"DIAG_WORD", 4, false, [](const Wren::CModuleDiagnosisData& d) { return WrenDiagnosisHex(d.GetDiagWord4()); }},
    {"DIAG_WORD", 5, false, [](const Wren::CModuleDiagnosisData& d) { return WrenDiagnosisHex(d.GetDiagWord5()); }},
    {"DIAG_WORD", 6, false, [](const Wren::CModuleDiagnosisData& d) { return WrenDiagnosisHex(d.GetDiagWord6()); }},
    {"DIAG", 0, false, [](const Wren::CModuleDiagnosisData& d) { return CString(d.GetDiagText()); }},
};

}  // namespace

BEGIN_MESSAGE_MAP(CModuleSettingsDlg, PageFrame::CSettingsDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CModuleSettingsDlg::CModuleSettingsDlg()
    : CSettingsDialog(kModuleSettingsTemplate, kDialogLook), m_configuration(Tree()), m_identification(Tree(), "FD005"),
      m_diagnosis(Tree()), m_record("notSet")
{
    Tree().SetDefaultHelpText("_E001");
}

void CModuleSettingsDlg::SetService(int service)
{
    m_service = service;
    m_configuration.SetService(service);
}

// A missing limit is passed on as null. The converted values live in locals, so the pointers are
// valid only during the SetRange call.
void CModuleSettingsDlg::SetConfigurationRange(const Wren::CModuleConfiguration* minimum,
                                               const Wren::CModuleConfiguration* maximum)
{
    const std::optional<ModuleSettings::ConfigurationValues> low =
        minimum != nullptr ? std::optional(ModuleSettings::ValuesOf(*minimum)) : std::nullopt;
    const std::optional<ModuleSettings::ConfigurationValues> high =
        maximum != nullptr ? std::optional(ModuleSettings::ValuesOf(*maximum)) : std::nullopt;
    m_configuration.SetRange(low ? &*low : nullptr, high ? &*high : nullptr);
}

void CModuleSettingsDlg::SetModuleConfiguration(const Wren::CModuleConfiguration& configuration, int service)
{
    // Stored in either case, because GetModuleConfiguration builds on it; before the first showing
    // only the service flag has to be kept besides.
    m_record = configuration;
    if (m_shown)
        m_configuration.SetModuleConfiguration(ModuleSettings::ValuesOf(configuration), service);
    else
        m_kept.configurationService = service;
}

void CModuleSettingsDlg::SetModuleIdentification(const Wren::CModuleIdentification& identification, int service)
{
    if (m_shown) {
        m_identification.SetModuleIdentification(identification, service);
        return;
    }
    m_kept.identification = identification;
    m_kept.identificationService = service;
}

void CModuleSettingsDlg::SetModuleDiagnosisData(const Wren::CModuleDiagnosisData& data)
{
    if (m_shown)
        ShowDiagnosisData(data);
    else
        m_kept.diagnosis = data;
}

void CModuleSettingsDlg::ShowDiagnosisData(const Wren::CModuleDiagnosisData& data)
{
    // Uses the service flag in force when the rows are built, which for a kept record is the
    // moment the tab is first shown.
    m_diagnosis.SetDiagnosisRows(ModuleSettings::RowsOf(kWrenDiagnosisRows, data, true), m_service);
}

void CModuleSettingsDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // Hiding, and every showing after the first, has nothing to replay.
    if (show == FALSE || m_shown)
        return;
    m_shown = true;
    // Takes the records out and leaves m_kept empty, so each is replayed once.
    const Kept kept = std::exchange(m_kept, {});
    if (kept.configurationService)
        m_configuration.SetModuleConfiguration(ModuleSettings::ValuesOf(m_record), *kept.configurationService);
    if (kept.identification)
        m_identification.SetModuleIdentification(*kept.identification, kept.identificationService);
    if (kept.diagnosis)
        ShowDiagnosisData(*kept.diagnosis);
}

std::optional<Wren::CModuleConfiguration> CModuleSettingsDlg::GetModuleConfiguration()
{
    const std::optional<ModuleSettings::ConfigurationValues> read = m_configuration.GetConfiguration();
    if (!read)
        return std::nullopt;
    // Starts from a copy of the module's last record, so fields that WriteValues does not set keep
    // the module's values instead of defaults.
    Wren::CModuleConfiguration record = m_record;
    ModuleSettings::WriteValues(*read, record);
    return record;
}

// Safe to call before or after the first showing: the branches are dropped and the kept records
// adjusted as well.
void CModuleSettingsDlg::DropServiceBranches()
{
    m_service = 0;
    m_configuration.Drop();
    m_diagnosis.Drop();
    // Kept records become what the lower level shows: no configuration branch, no diagnosis.
    if (m_kept.configurationService)
        m_kept.configurationService = 0;
    m_kept.diagnosis.reset();
}

// Identification wins when both trees know the key; an identification row with empty text falls
// through to the diagnosis.
CString CModuleSettingsDlg::ValueOf(const char* key) const
{
    const CString identification = m_identification.ValueOf(key);
    return identification.IsEmpty() ? m_diagnosis.ValueOf(key) : identification;
}

}  // namespace Planebal
