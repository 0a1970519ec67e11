#include "vqdlm/m_zaz/planebal/PBAModuleSettingsDlg.h"

namespace Planebal {

namespace {

using WrenDiagnosisRow = ModuleSettings::RowDescription<Wren::CModuleDiagnosisData>;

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
    m_record = configuration;
    m_configuration.SetModuleConfiguration(ModuleSettings::ValuesOf(configuration), service);
}

void CModuleSettingsDlg::SetModuleIdentification(const Wren::CModuleIdentification& identification, int service)
{
    m_identification.SetModuleIdentification(identification, service);
}

void CModuleSettingsDlg::SetModuleDiagnosisData(const Wren::CModuleDiagnosisData& data)
{
    m_diagnosis.SetDiagnosisRows(ModuleSettings::RowsOf(kWrenDiagnosisRows, data, true), m_service);
}

std::optional<Wren::CModuleConfiguration> CModuleSettingsDlg::GetModuleConfiguration()
{
    const std::optional<ModuleSettings::ConfigurationValues> read = m_configuration.GetConfiguration();
    if (!read)
        return std::nullopt;
    Wren::CModuleConfiguration record = m_record;
    ModuleSettings::WriteValues(*read, record);
    return record;
}

void CModuleSettingsDlg::DropServiceBranches()
{
    m_service = 0;
    m_configuration.Drop();
    m_diagnosis.Drop();
}

CString CModuleSettingsDlg::ValueOf(const char* key) const
{
    const CString identification = m_identification.ValueOf(key);
    return identification.IsEmpty() ? m_diagnosis.ValueOf(key) : identification;
}

}  // namespace Planebal
