// The gauging module's key sequences of ChangeModuleSettings and the pending screen key.
#include "vqapp/tarvos/GagingKeys.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

// The gauging module's key events the settings run.
constexpr int kEventValueAdjustStart = 0x10C8;
constexpr int kEventValueAdjustEnd = 0x10C9;
constexpr int kEventZeroAdjustStart = 0x10F2;
constexpr int kEventZeroAdjustEnd = 0x10F3;
constexpr int kEventFirstScreen = 0x10E0;

constexpr UINT kScreenKeyDelayMs = 50;
// Pages from here on are a module's own: the adjustments are a free screen's.
constexpr int kModulePages = 100;

}  // namespace

void CGagingKeys::SendState(const CModule& module, BYTE state, BYTE byte6)
{
    const BYTE telegram[8] = {state, 0, 0, 0xFF, 0, 0, byte6, static_cast<BYTE>((module.m_nStateWord >> 16) & 0xFF)};
    ::SendData(ModuleTelegram::kModuleState, module.m_nAddress, telegram, sizeof telegram);
}

CGagingKeys::CGagingKeys(CGagingKeyHost& host, CControlModel& model) : m_host(host), m_model(model) {}

void CGagingKeys::Change(CModuleGaging& module, LONG parameter, LONG value)
{
    const auto run = [&module](int event) { module.ProcessEvent(1, event, 1); };
    switch (parameter) {
    case 1:
        SendState(module, static_cast<BYTE>(module.m_nStateWord & 0xFF), 0);
        return;
    case 2:
        SendState(module, static_cast<BYTE>(module.m_nStateWord & 0xFF), static_cast<BYTE>(value & 0xFF));
        return;
    case 3:
        if (value < 0 || value > 4)
            return;
        run(kEventValueAdjustEnd);
        run(kEventZeroAdjustEnd);
        // The screen key follows 50 ms later, from a timer: the loop runs on meanwhile.
        m_nPendingModule = module.m_nAddress;
        m_nPendingScreen = static_cast<int>(value);
        m_host.StartScreenTimer(kScreenKeyDelayMs);
        return;
    case 4:
        if (m_model.Pages().CurrentPage() >= kModulePages)
            return;
        if (value != 0) {
            run(0);
            if ((m_model.Softkeys().Codes()[0] & kSoftkeyDisabledBit) == 0) {
                run(kEventZeroAdjustEnd);
                run(kEventValueAdjustStart);
            }
        } else {
            run(kEventValueAdjustEnd);
            run(kEventZeroAdjustEnd);
        }
        break;
    case 5:
        if (m_model.Pages().CurrentPage() >= kModulePages)
            return;
        run(kEventValueAdjustEnd);
        run(value != 0 ? kEventZeroAdjustStart : kEventZeroAdjustEnd);
        break;
    default:
        return;
    }
    m_model.moduleKeysChanged(module);
}

void CGagingKeys::OnScreenTimer()
{
    m_host.StopScreenTimer();
    // The module may have gone meanwhile: it is looked up again.
    auto* module = dynamic_cast<CModuleGaging*>(m_model.Modules().FindModule(m_nPendingModule));
    if (module != nullptr)
        module->ProcessEvent(1, kEventFirstScreen + m_nPendingScreen, 1);
}
