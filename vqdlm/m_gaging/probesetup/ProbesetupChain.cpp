// CProbesetupWnd: the protocol's callbacks that form the refresh chain (module state, basic
// settings, sensor configuration, sensor properties), the measured values, the end and progress
// of the sensor commands, channel selection and the release (see ProbesetupWnd.h).
#include "vqdlm/m_gaging/probesetup/ProbesetupWnd.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdlm/m_gaging/gaginglines/GagingLine.h"

namespace {

constexpr int kAnalogSplit = 4;  // channels 0..3 show "analog_0_3", 4..7 "analog_4_7"

// The unit and decimals of a display-unit code; false for a code outside the table.
bool UnitOf(int code, int& unit, int& decimals)
{
    // Inch and micrometre each have two codes that differ only in decimals: 'H' gives inches with
    // 6 places and 'I' with 5. An unknown code leaves both outputs untouched, so the caller must
    // test the result.
    switch (code) {
    case 'H':
        unit = Merlin::UnitInch;
        decimals = 6;
        return true;
    case 'I':
        unit = Merlin::UnitInch;
        decimals = 5;
        return true;
    case 'M':
        unit = Merlin::UnitMillimetre;
        decimals = 4;
        return true;
    case 'T':
        unit = Merlin::UnitMilliInch;
        decimals = 3;
        return true;
    case 0xAB:
        unit = Merlin::UnitMicrometre;
        decimals = 1;
        return true;
    case 0xAC:
        unit = Merlin::UnitMicrometre;
        decimals = 2;
        return true;
    default:
        return false;
    }
}

}  // namespace

// Start of the refresh chain: each successful answer sends the next request, from module state
// through basic settings and sensor configuration to the properties of the current channel. The
// soft keys stay in their waiting state until OnDigitalSensorProperties ends the chain with
// ChangeMenu.
void CProbesetupWnd::OnModuleState(int reason, const Merlin::CModuleState* pState)
{
    if (!((reason == Merlin::eSuccess && pState != nullptr) || reason == Merlin::eIndication)) {
        if (CLogComponent* log = Log())
            LOG_MSG(log, LOGLEVEL_WARNING, "SendModuleState failed");
        return;
    }
    // Any accepted state message proves that the module is back. The panels return and the state
    // is asked for again, so the chain starts from that fresh answer and not from this message.
    if (m_bOffline) {
        m_bOffline = 0;
        ShowPanels(SW_SHOW);
        Invalidate();
        SendModuleState();
        return;
    }
    // An indication without a record falls back to the last state and so ends at the next test. An
    // indication that repeats the known state is dropped as well, while a requested answer always
    // runs the chain, even if nothing changed.
    const int state = pState != nullptr ? pState->GetState() : m_nLastModuleState;
    if (reason == Merlin::eIndication && state == m_nLastModuleState)
        return;
    if (!SendBasicSettings()) {
        // The request could not be sent, so the state is not stored as known. The flag makes
        // OnDigitalSensorProperties ask for the module state again once the running sequence has
        // finished.
        m_bPendingState = 1;
        return;
    }
    m_nLastModuleState = state;
    // Automatic operation ends edit mode too; any other state leaves an open edit mode alone. The
    // menu must be settled before SendWaitingMenu, which chooses by m_Menu.
    if (state == Merlin::CModuleState::eAutomatikbetrieb) {
        m_Menu = kAutomatic;
        m_Dialog.SetReadOnly(false);
    } else if (m_Menu != Edit) {
        m_Menu = kNormal;
    }
    SendWaitingMenu();
}

void CProbesetupWnd::OnBasicSettings(int reason, int, const Merlin::CBasicSettings* pSettings)
{
    if (reason != Merlin::eSuccess || pSettings == nullptr) {
        if (CLogComponent* log = Log())
            LOG_FUNC(log, LOGLEVEL_WARNING, "not successful");
        return;
    }
    const int code = pSettings->GetAnzeigeeinheit();
    for (CMeasurementChannelWnd& tile : m_Tiles) {
        // Tiles start with kNoUnit, which is not in the UnitOf table, so the first known code is
        // applied; repeated answers with the same code cost nothing.
        if (tile.GetAppliedUnit() == code)
            continue;
        tile.SetAppliedUnit(code);
        int unit = 0;
        int decimals = 0;
        if (tile.ValueLine() != nullptr && UnitOf(code, unit, decimals)) {
            tile.ValueLine()->SetUnit(unit);
            tile.ValueLine()->SetDecimals(decimals);
        }
    }
    // Sent even when no unit changed, because the chain depends on it.
    SendConfigurationDigitalSensors();
}

void CProbesetupWnd::OnConfigurationDigitalSensors(int reason,
                                                   const Merlin::CConfigurationDigitalSensors* pConfiguration)
{
    if (reason != Merlin::eSuccess || pConfiguration == nullptr) {
        if (CLogComponent* log = Log())
            LOG_FUNC(log, LOGLEVEL_WARNING, "not successful");
        return;
    }
    for (int i = 0; i < NUMBER_CHANNELS; ++i)
        m_Tiles[i].SetConfiguration(pConfiguration->GetDigitalSensorConfiguration(i), i);
    m_LifeList.SetLifeList(pConfiguration->GetLifeList());
    // Selecting the current channel again requests its properties, which is the last link of the
    // chain.
    SelectChannel(m_nCurrentChannel);
}

// Requests a channel rather than switching to it: m_nCurrentChannel changes only when the
// properties arrive in OnDigitalSensorProperties, which also marks the new tile. Returns 0 for a
// channel out of range and 1 otherwise, whether or not the request could be sent.
int CProbesetupWnd::SelectChannel(int channel)
{
    if (channel < 0 || channel >= NUMBER_CHANNELS)
        return 0;
    CMeasurementChannelWnd& current = m_Tiles[m_nCurrentChannel];
    if (current.IsSelected())
        current.SetSelected(false);
    if (SendDigitalSensorProperties(static_cast<BYTE>(channel), nullptr))
        SendWaitingMenu();
    return 1;
}

void CProbesetupWnd::OnDigitalSensorProperties(int reason, BYTE sensor,
                                               const Merlin::CDigitalSensorProperies* pProperties)
{
    if (reason != Merlin::eSuccess) {
        if (CLogComponent* log = Log())
            log->LogAssert(LOGLEVEL_ERROR, "FALSE", "SendDigitalSensorProperties failed");
        return;
    }
    if (sensor >= NUMBER_CHANNELS) {
        // A sensor number that no tile shows cannot become the current channel.
        if (CLogComponent* log = Log())
            log->LogAssert(LOGLEVEL_ERROR, "sensor < NUMBER_CHANNELS", "properties of sensor %d", sensor);
        return;
    }
    m_nCurrentChannel = sensor;
    CMeasurementChannelWnd& tile = m_Tiles[m_nCurrentChannel];
    if (!tile.IsSelected())
        tile.SetSelected(true);
    if (pProperties != nullptr)
        m_Dialog.SetProperties(*pProperties);
    const Merlin::CDigitalSensorConfiguration& configuration = tile.GetConfiguration();
    CString name;
    // Identification 0 counts as analog only together with the grey colour code. Channel 2 then
    // shows "analog_0_3" and channel 5 "analog_4_7"; other sensors use their trimmed probe type as
    // the picture name.
    if (configuration.GetIdentifikation() == 0 &&
        configuration.GetIdentifikationsfarbe() == Merlin::CDigitalSensorConfiguration::eGrau) {
        m_bAnalog = 1;
        name = m_nCurrentChannel < kAnalogSplit ? "analog_0_3" : "analog_4_7";
    } else {
        m_bAnalog = 0;
        name = configuration.GetMesskopftyp();
        name.Trim();
    }
    m_Preview.SetSensorType(name);
    // Restores the soft keys that were set to waiting. It must follow the m_bAnalog assignment
    // above, because the normal menu picks its keys by that flag.
    ChangeMenu(m_Menu);
    if (m_Menu == Edit)
        m_Dialog.SetEditable(false);
    if (m_bPendingState) {
        // Cleared before sending, so the deferred state request is tried once and does not repeat
        // by itself.
        m_bPendingState = 0;
        if (SendModuleState())
            SendWaitingMenu();
    }
}

void CProbesetupWnd::OnMeasurementValues(int reason, const int* pValues, int count)
{
    // Both answers and unasked indications bring values. A short array is refused as a whole,
    // since the loop reads one value for every tile.
    if ((reason != Merlin::eSuccess && reason != Merlin::eIndication) || pValues == nullptr ||
        count < NUMBER_CHANNELS) {
        if (CLogComponent* log = Log())
            LOG_FUNC(log, LOGLEVEL_WARNING, "not successful");
        return;
    }
    for (int i = 0; i < NUMBER_CHANNELS; ++i) {
        if (CProbeValueLine* line = m_Tiles[i].ValueLine())
            line->SetValue(static_cast<double>(pValues[i]));
    }
}

void CProbesetupWnd::OnDigitalSensorConnectSearch(int, const Merlin::CDigitalSensorConnectSearch*)
{
    m_Progress.ShowWindow(SW_HIDE);
    // A connect or search can change the sensor configuration, so the chain restarts at basic
    // settings, whatever the result was. Its end also brings back the soft keys.
    SendBasicSettings();
}

void CProbesetupWnd::OnDigitalSensorAction(int, const Merlin::CDigitalSensorAction*)
{
    m_Progress.ShowWindow(SW_HIDE);
    // After an action only the properties of the current channel are read again; their arrival
    // restores the menu that StartSensorAction replaced.
    SendDigitalSensorProperties(static_cast<BYTE>(m_nCurrentChannel), nullptr);
}

void CProbesetupWnd::OnProgress(int, int, int progress)
{
    // The reported number counts down: kProgressRange leaves the bar empty and 0 fills it.
    m_Progress.SetPos(kProgressRange - progress);
}

void CProbesetupWnd::ToggleFreigebe()
{
    if (m_Menu != Edit) {
        if (CLogComponent* log = Log())
            log->LogAssert(LOGLEVEL_ERROR, "m_Menu == Edit", " impossible");
    }
    const Merlin::CDigitalSensorProperies* shown = m_Dialog.GetProperties();
    if (shown == nullptr || m_Menu != Edit)
        return;
    m_Dialog.SetReadOnly(false);
    SendMenu(kMenuEdit, kKeysRunning);
    // The release flag is flipped in a copy, so the dialog's own record stays as it is until it is
    // given new properties.
    Merlin::CDigitalSensorProperies changed = *shown;
    changed.SetFreigabe(changed.GetFreigabe() == 0 ? 1 : 0);
    SendDigitalSensorProperties(static_cast<BYTE>(m_nCurrentChannel), &changed);
}
