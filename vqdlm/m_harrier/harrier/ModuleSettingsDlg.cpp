/*
 * Feeds three branch objects that share one property tree, and reads an edited configuration back
 * as a module record. Incoming records are first turned into common values or text rows. The
 * service level is held by the configuration branch alone, and the other two are handed it with
 * each answer. An edit travels the other way: the changed values are written over the stored
 * record, so SetModuleConfiguration has to come before GetChangedConfiguration.
 */
#include "vqdlm/m_harrier/harrier/ModuleSettingsDlg.h"

#include "vqdll/lexicon/Lexicon.h"

namespace HarrierPage {

namespace {

using HarrierDiagnosisRow = ModuleSettings::RowDescription<Harrier::CModuleDiagnosisData>;

// Pads to four upper-case digits, so 45 becomes "0x002D"; a WORD never needs more.
CString HarrierHex(WORD value)
{
    CString text;
    text.Format("0x%04X", value);
    return text;
}

// The Harrier's diagnosis rows (the service level shows them all).
const HarrierDiagnosisRow kHarrierDiagnosisRows[] = {
    {"CURRENT_TEMP", 0, false,
     [](const Harrier::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetCurrentTemperature()); }},
    {"MAXIMUM_TEMP", 0, false,
     [](const Harrier::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetMaxTemperature()); }},
    {"FAN_STATE", 0, false,
     [](const Harrier::CModuleDiagnosisData& d) { return GetText(d.GetFanState() ? "ON" : "OFF"); }},
    {"DIAG_BYTE", 4, false,
     [](const Harrier::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetDiagByte4()); }},
    {"PIC_VERSION", 0, false,
     [](const Harrier::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetPICVersion()); }},
    {"SIGNAL_COUNT", 0, false, [](const Harrier::CModuleDiagnosisData& d) { return HarrierHex(d.GetSignalCount()); }},
    {"CURRENT_PROFIBUS_COMMUINICATION_COUNT", 0, false,
     [](const Harrier::CModuleDiagnosisData& d) {
         return ModuleSettings::RowNumber(d.GetCurrentProfibusCommunicationClock());
     }},
    {"DIAG_WORD", 4, false, [](const Harrier::CModuleDiagnosisData& d) { return HarrierHex(d.GetDiagWord4()); }},
    {"DIAG_WORD", 5, false, [](const Harrier::CModuleDiagnosisData& d) { return HarrierHex(d.GetDiagWord5()); }},
    {"DIAG_WORD", 6, false, [](const Harrier::CModuleDiagnosisData& d) { return HarrierHex(d.GetDiagWord6()); }},
    {"DIAG", 0, false, [](const Harrier::CModuleDiagnosisData& d) { return CString(d.GetDiagText()); }},
};

}  // namespace

// The base class is complete before the members are built, so Tree() can already be handed to all
// three branches here.
CModuleSettingsDlg::CModuleSettingsDlg()
    : CSettingsDialog(kModuleSettingsTemplate, kDialogLook), m_configuration(Tree()), m_identification(Tree(), "D_060"),
      m_diagnosis(Tree()), m_record("notSet")
{
    Tree().SetDefaultHelpText("_D001");
}

void CModuleSettingsDlg::SetConfigurationRange(const Harrier::CModuleConfiguration* minimum,
                                               const Harrier::CModuleConfiguration* maximum)
{
    const std::optional<ModuleSettings::ConfigurationValues> low =
        minimum != nullptr ? std::optional(ModuleSettings::ValuesOf(*minimum)) : std::nullopt;
    const std::optional<ModuleSettings::ConfigurationValues> high =
        maximum != nullptr ? std::optional(ModuleSettings::ValuesOf(*maximum)) : std::nullopt;
    // A missing limit is passed on as null, independently of the other one. The pointers lead into
    // low and high and are good only during this call.
    m_configuration.SetRange(low ? &*low : nullptr, high ? &*high : nullptr);
}

void CModuleSettingsDlg::SetModuleConfiguration(const Harrier::CModuleConfiguration& configuration)
{
    // Kept whole, because GetChangedConfiguration overwrites only the edited values in it.
    m_record = configuration;
    m_configuration.SetModuleConfiguration(ModuleSettings::ValuesOf(configuration), m_configuration.IsService());
}

std::optional<Harrier::CModuleConfiguration> CModuleSettingsDlg::GetChangedConfiguration()
{
    const std::optional<ModuleSettings::ConfigurationValues> changed = m_configuration.GetChangedConfiguration();
    if (!changed)
        return std::nullopt;
    // Writes into m_record itself and not into a copy, so a second edit builds on the first even
    // before the module has answered.
    ModuleSettings::WriteValues<Harrier::CModuleConfiguration, Harrier::BaudRate, Harrier::StopBits>(*changed,
                                                                                                     m_record);
    return m_record;
}

void CModuleSettingsDlg::SetModuleIdentification(const Harrier::CModuleIdentification& identification)
{
    m_identification.SetModuleIdentification(identification, IsService());
}

void CModuleSettingsDlg::SetModuleDiagnosisData(const Harrier::CModuleDiagnosisData& data)
{
    // The level is read when the answer arrives, not when it was asked for, so a change in between
    // counts.
    m_diagnosis.SetDiagnosisRows(ModuleSettings::RowsOf(kHarrierDiagnosisRows, data, true), IsService());
}

void CModuleSettingsDlg::DropServiceBranches()
{
    // The identification branch and m_record stay as they are.
    m_configuration.Drop();
    m_diagnosis.Drop();
}

CString CModuleSettingsDlg::ValueOf(const char* key) const
{
    // The identification wins when both branches know the key; an empty identification text counts
    // as not found and falls through to the diagnosis.
    const CString identification = m_identification.ValueOf(key);
    return identification.IsEmpty() ? m_diagnosis.ValueOf(key) : identification;
}

}  // namespace HarrierPage
