// The dispatch methods that reach the selected module's own operations: ShowScreen (the gauging
// module's screen switch) and ChangeModuleSettings (one setting of a balancer's or an
// acoustic-emission module's set, or the gauging module's state and key sequences).
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/BalancerModule.h"
#include "vqapp/tarvos/modules/ModuleCommands.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/ModuleType.h"

#include <vector>

namespace {

constexpr int kBusyBit = 0x8000;     // of the state word: the module refuses changes
constexpr int kKeyDisabled = 0x10000000;
// The gauging module's key events the settings run.
constexpr int kEventValueAdjustStart = 0x10C8;
constexpr int kEventValueAdjustEnd = 0x10C9;
constexpr int kEventZeroAdjustStart = 0x10F2;
constexpr int kEventZeroAdjustEnd = 0x10F3;
constexpr int kEventFirstScreen = 0x10E0;

// Bytes of the set telegram by module type; 0 for a type without one.
size_t SetLength(int moduleType)
{
    switch (moduleType) {
    case ModuleType_ZUV: return 23;
    case ModuleType_DUZ: return 25;
    case ModuleType_AE: return 19;
    default: return 0;
    }
}

void PutWord(std::vector<BYTE>& telegram, size_t at, LONG value)
{
    telegram[at] = static_cast<BYTE>(value & 0xFF);
    telegram[at + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// The balancers' map: the first telegram byte of parameter p and whether it takes two bytes.
void WriteBalancerParameter(const CBalancerModule& module, std::vector<BYTE>& telegram, LONG parameter, LONG value)
{
    const auto byte = static_cast<BYTE>(value & 0xFF);
    switch (parameter) {
    case 1: telegram[2] = byte; break;
    case 2: PutWord(telegram, 3, value); break;
    case 3: telegram[5] = byte; break;
    case 4: PutWord(telegram, 6, value); break;
    case 5: PutWord(telegram, 8, value); break;
    case 6: PutWord(telegram, 10, value); break;
    case 7: PutWord(telegram, 12, value); break;
    case 8: telegram[14] = static_cast<BYTE>(byte | (module.m_bTwoPlane ? 0x10 : 0)); break;
    case 9: telegram[15] = byte; break;
    case 10: telegram[16] = byte; break;
    case 11:
        telegram[17] = module.m_nModuleType == ModuleType_ZUV ? static_cast<BYTE>(byte | module.m_nSetByte16High) : byte;
        break;
    case 12: PutWord(telegram, 18, value); break;
    case 13: telegram[20] = byte; break;
    case 14: telegram[21] = byte; break;
    case 15: telegram[22] = byte; break;
    case 16:
    case 17:
        if (module.m_nModuleType == ModuleType_DUZ)
            telegram[static_cast<size_t>(parameter + 7)] = byte;
        break;
    default: break;  // an unknown parameter changes no byte
    }
}

void WriteAeParameter(CModule& module, std::vector<BYTE>& telegram, LONG parameter, LONG value)
{
    // Parameters 1..5 are bit fields of the configuration byte (setting 1).
    struct Field {
        int shift;
        int mask;
    };
    static const Field kFields[] = {{0, 1}, {1, 3}, {3, 3}, {5, 1}, {6, 1}};
    if (parameter >= 1 && parameter <= 5) {
        const Field field = kFields[parameter - 1];
        int config = module.GetSetting(1);
        config = (config & ~(field.mask << field.shift)) | ((static_cast<int>(value) & field.mask) << field.shift);
        telegram[2] = static_cast<BYTE>(config);
    } else if (parameter >= 6 && parameter <= 21) {
        telegram[static_cast<size_t>(parameter - 3)] = static_cast<BYTE>(value & 0xFF);
    }
}

}  // namespace

SHORT CTarvosCtrl::ShowScreen(SHORT nScreen)
{
    CInterfaceCallLog call("ShowScreen", "nScreen=%d", static_cast<int>(nScreen));
    CModule* module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr)
        return static_cast<SHORT>(call.Returns(2));
    auto* gaging = dynamic_cast<CModuleGaging*>(module);
    if (gaging == nullptr)
        return static_cast<SHORT>(call.Returns(1));
    gaging->ShowScreen(nScreen);
    return static_cast<SHORT>(call.Returns(0));
}

LONG CTarvosCtrl::ChangeModuleSettings(LONG parameter, LONG value)
{
    CInterfaceCallLog call("ChangeModuleSettings", "parameter=%ld, value=%ld", static_cast<long>(parameter),
                           static_cast<long>(value));
    CModule* module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr)
        return call.Returns(-2);
    if ((module->m_nStateWord & kBusyBit) != 0)
        return call.Returns(-1);

    if (auto* gaging = dynamic_cast<CModuleGaging*>(module)) {
        ChangeGagingSettings(*gaging, parameter, value);
        return call.Returns(0);
    }
    if (module->m_nModuleType == ModuleType_HARRIER) {
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented");
        return call.Returns(0);
    }
    const size_t length = SetLength(module->m_nModuleType);
    if (length == 0)
        return call.Returns(0);
    std::vector<BYTE> telegram(length, 0xFF);
    telegram[0] = 0;
    telegram[1] = 0;
    if (auto* balancer = dynamic_cast<CBalancerModule*>(module))
        WriteBalancerParameter(*balancer, telegram, parameter, value);
    else
        WriteAeParameter(*module, telegram, parameter, value);
    for (size_t i = 2; i < length; ++i) {
        if (telegram[i] != 0xFF)
            module->SetSetting(static_cast<int>(i - 1), telegram[i]);
    }
    SendData(kSetCommand, module->m_nAddress, telegram.data(), static_cast<int>(length));
    return call.Returns(0);
}

void CTarvosCtrl::ChangeGagingSettings(CModuleGaging& module, LONG parameter, LONG value)
{
    const auto run = [&module](int event) { module.ProcessEvent(1, event, 1); };
    switch (parameter) {
    case 1:
    case 2: {
        BYTE state[8] = {static_cast<BYTE>(module.m_nStateWord & 0xFF), 0, 0, 0xFF, 0, 0, 0,
                         static_cast<BYTE>((module.m_nStateWord >> 16) & 0xFF)};
        if (parameter == 2)
            state[6] = static_cast<BYTE>(value & 0xFF);
        SendData(kStateCommand, module.m_nAddress, state, sizeof state);
        return;
    }
    case 3:
        if (value < 0 || value > 4)
            return;
        run(kEventValueAdjustEnd);
        run(kEventZeroAdjustEnd);
        // The screen key follows 50 ms later, from a timer: the loop runs on meanwhile.
        m_nPendingGagingModule = module.m_nAddress;
        m_nPendingGagingScreen = static_cast<int>(value);
        SetTimer(kGagingScreenTimer, 50, nullptr);
        break;
    case 4:
        if (m_nCurrentPage >= 100)
            return;
        if (value != 0) {
            run(0);
            if ((m_currentCodes[0] & kKeyDisabled) == 0) {
                run(kEventZeroAdjustEnd);
                run(kEventValueAdjustStart);
            }
        } else {
            run(kEventValueAdjustEnd);
            run(kEventZeroAdjustEnd);
        }
        break;
    case 5:
        if (m_nCurrentPage >= 100)
            return;
        run(kEventValueAdjustEnd);
        run(value != 0 ? kEventZeroAdjustStart : kEventZeroAdjustEnd);
        break;
    default:
        return;
    }
    PublishKeysOf(module);
}

void CTarvosCtrl::OnGagingScreenTimer()
{
    KillTimer(kGagingScreenTimer);
    // The module may have gone meanwhile: it is looked up again.
    auto* module = dynamic_cast<CModuleGaging*>(m_systemConfiguration.FindModule(m_nPendingGagingModule));
    if (module == nullptr)
        return;
    module->ProcessEvent(1, kEventFirstScreen + m_nPendingGagingScreen, 1);
    PublishKeysOf(*module);
}

void CTarvosCtrl::PublishKeysOf(CModule& module)
{
    if (m_systemConfiguration.GetSelectedModule() == &module) {
        FillKeysFrom(module);
        ShowMenu(0);
    }
}
