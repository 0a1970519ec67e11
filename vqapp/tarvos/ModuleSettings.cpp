// The selected module's state and settings, and a module's set switch by address.
#include "vqapp/tarvos/ModuleSettings.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/ModuleSettingsMap.h"
#include "vqapp/tarvos/SetTelegram.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

constexpr int kSettingsBusyBit = 0x8000;  // of the state word: the module refuses changes

bool SettingsIsBusy(const CModule& module)
{
    // A state word of 0x8003 is busy, 0x0003 is not; the lower bits play no part.
    return (module.m_nStateWord & kSettingsBusyBit) != 0;
}

}  // namespace

CModuleSettings::CModuleSettings(CControlModel& model, CGagingKeyHost& gagingHost)
    : m_model(model), m_gagingKeys(gagingHost, model)
{
    // Both handlers capture this object, so it has to stay at its place for as long as the model
    // can raise these requests.
    m_model.moduleSetRequested.Connect([this](int address, int set) { SwitchModuleSet(address, set); });
    // Going through ChangeModuleSettings gives the sequence the same selection and busy checks as
    // a call from the container. Its return code is dropped, so a refused sequence shows only in
    // the call log.
    m_model.gagingSequenceRequested.Connect([this](LONG parameter) { ChangeModuleSettings(parameter, 1); });
}

// Answers 2 without a selected module, 1 when it is not a gauging module, 0 when the screen number
// was passed on. The cast goes by the object's class, not by its m_nModuleType.
SHORT CModuleSettings::ShowScreen(SHORT nScreen)
{
    CInterfaceCallLog call("ShowScreen", "nScreen=%d", static_cast<int>(nScreen));
    CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return static_cast<SHORT>(call.Returns(2));
    auto* gaging = dynamic_cast<CModuleGaging*>(module);
    if (gaging == nullptr)
        return static_cast<SHORT>(call.Returns(1));
    gaging->ShowScreen(nScreen);
    return static_cast<SHORT>(call.Returns(0));
}

// 0 stands for no selected module as well as for a state word of 0, so the caller cannot tell them
// apart by the result.
LONG CModuleSettings::GetModuleState()
{
    CInterfaceCallLog call("GetModuleState", nullptr);
    const CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return call.Returns(0);
    // The gauging module's upper bits are its own; the caller sees its state alone.
    if (GetModuleTypeFacts(module->m_nModuleType).gagingControl)
        return call.Returns(module->m_nStateWord & 0xFFFF);
    return call.Returns(module->m_nStateWord);
}

// Answers -2 without a selected module, -1 when it is busy, otherwise the state as it was passed
// in. That answer says the telegram was handed over for sending, not that the device has changed
// its state; the stored state word is not touched here.
SHORT CModuleSettings::SetModuleState(SHORT state)
{
    CInterfaceCallLog call("SetModuleState", "state=%d", static_cast<int>(state));
    const CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return static_cast<SHORT>(call.Returns(-2));
    // Only the low byte travels: a state of 0x0103 sends 3, yet 259 is returned.
    const auto stateByte = static_cast<BYTE>(state & 0xFF);
    // A gauging module takes its state telegram busy or not.
    if (GetModuleTypeFacts(module->m_nModuleType).gagingControl) {
        CGagingKeys::SendState(*module, stateByte, 0);
        return static_cast<SHORT>(call.Returns(state));
    }
    if (SettingsIsBusy(*module))
        return static_cast<SHORT>(call.Returns(-1));
    const BYTE telegram[2] = {stateByte, 0};
    ::SendData(ModuleTelegram::kModuleState, module->m_nAddress, telegram, sizeof telegram);
    return static_cast<SHORT>(call.Returns(state));
}

// Uses the codes of SetModuleState: -2 for no module, -1 for busy, otherwise the given set, even
// where no telegram was sent for the type.
SHORT CModuleSettings::SwitchToSet(SHORT set)
{
    CInterfaceCallLog call("SwitchToSet", "set=%d", static_cast<int>(set));
    const CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return static_cast<SHORT>(call.Returns(-2));
    if (SettingsIsBusy(*module))
        return static_cast<SHORT>(call.Returns(-1));
    // A Harrier module's sets are its pages' business: the request is reported as a check and
    // nothing is sent.
    if (GetModuleTypeFacts(module->m_nModuleType).settingsRefused)
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented");
    else
        CSetTelegram::SwitchTo(module->m_nModuleType, static_cast<BYTE>(set & 0xFF)).SendTo(module->m_nAddress);
    return static_cast<SHORT>(call.Returns(set));
}

// Works on any module by its address, not on the selected one, and reports nothing back: a missing
// or busy module just ends the call.
void CModuleSettings::SwitchModuleSet(int address, int set)
{
    const CModule* module = m_model.Modules().FindModule(address);
    if (module == nullptr || SettingsIsBusy(*module))
        return;
    const int type = module->m_nModuleType;
    const auto setByte = static_cast<BYTE>(set & 0xFF);
    // The two telegrams are not interchangeable: types with this fact pick their active set by a
    // selection of its own, the others by a set telegram that depends on the type.
    if (GetModuleTypeFacts(type).selectsActiveSet)
        CSetTelegram::SelectActive(setByte).SendTo(address);
    else
        CSetTelegram::SwitchTo(type, setByte).SendTo(address);  // nothing for a type without sets
}

// Answers -2 without a selected module and -1 when it is busy. 0 covers the rest, including types
// that take no settings and parameters the map does not know, so it is no proof of a change.
LONG CModuleSettings::ChangeModuleSettings(LONG parameter, LONG value)
{
    CInterfaceCallLog call("ChangeModuleSettings", "parameter=%ld, value=%ld", static_cast<long>(parameter),
                           static_cast<long>(value));
    CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return call.Returns(-2);
    if (SettingsIsBusy(*module))
        return call.Returns(-1);

    // Has to come before the set telegram is built: a gauging module's parameter and value become
    // key sequences and do not pass through CModuleSettingsMap.
    if (auto* gaging = dynamic_cast<CModuleGaging*>(module)) {
        m_gagingKeys.Change(*gaging, parameter, value);
        return call.Returns(0);
    }
    if (GetModuleTypeFacts(module->m_nModuleType).settingsRefused) {  // a Harrier module: see SwitchToSet
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented");
        return call.Returns(0);
    }
    // Byte 1 (the set to switch to) stays 0: only the values in use change.
    CSetTelegram telegram(module->m_nModuleType, 0);
    // Tested before the first indexed write, since a type without a set telegram gives one with no
    // bytes to write to.
    if (telegram.IsEmpty())
        return call.Returns(0);
    telegram[1] = 0;
    CModuleSettingsMap::Write(*module, telegram, parameter, value);
    // Telegram byte i belongs to setting S(i - 1), so parameter 2 of a balancer, in bytes 3 and 4,
    // updates S2 and S3. A byte of 0xFF counts as unchanged and is not copied. Updating the table
    // now lets the next call build on the new values before the device answers; the
    // acoustic-emission bit fields need this, as each is merged into the stored S1.
    for (size_t i = 2; i < telegram.Length(); ++i) {
        if (telegram[i] != 0xFF)
            module->SetSetting(static_cast<int>(i - 1), telegram[i]);
    }
    telegram.SendTo(module->m_nAddress);
    return call.Returns(0);
}

// Reads the module's table and sends nothing, so a busy module is no obstacle. Each failure
// answers 0, which may also be a real value; an unsupported type or unknown parameter is told
// apart only by the log.
LONG CModuleSettings::GetModuleSettings(LONG parameter)
{
    static constexpr char kFunction[] = "CTarvosCtrl::GetModuleSettings";
    CInterfaceCallLog call("GetModuleSettings", "parameter=%ld", static_cast<long>(parameter));
    CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return call.Returns(0);
    const int type = module->m_nModuleType;
    if (GetModuleTypeFacts(type).settingsRefused) {  // a Harrier module: see SwitchToSet
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented");
        return call.Returns(0);
    }
    if (CSetTelegram::LengthFor(type) == 0) {
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "unknown or unsupported module!");
        return call.Returns(0);
    }
    long value = 0;
    // Read sets the value to 0 when it fails, so the return below needs no branch of its own.
    if (!CModuleSettingsMap::Read(*module, parameter, value))
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "unknown parameter %d", static_cast<int>(parameter));
    return call.Returns(value);
}

// Stores the whole settings table into the given set, of which the low byte counts. Answers -2
// without a module, -1 when busy and -4 while the table is not yet filled, which keeps placeholder
// values from being stored in the device. 0 means sent, or a type that has no such telegram.
LONG CModuleSettings::SaveModuleSettings(LONG set)
{
    static constexpr char kFunction[] = "CTarvosCtrl::SaveModuleSettings";
    CInterfaceCallLog call("SaveModuleSettings", "set=%ld", static_cast<long>(set));
    CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return call.Returns(-2);
    if (SettingsIsBusy(*module))
        return call.Returns(-1);
    const BYTE* settings = module->GetSettingsTable();
    // S0 (the active set) is 255 until the module reported its settings.
    if (settings[0] == 0xFF)
        return call.Returns(-4);
    const CSetTelegram telegram =
        CSetTelegram::StoreInto(module->m_nModuleType, static_cast<BYTE>(set & 0xFF), settings);
    if (telegram.IsEmpty()) {
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "unknown module or not supported!");
        return call.Returns(0);
    }
    telegram.SendTo(module->m_nAddress);
    return call.Returns(0);
}
