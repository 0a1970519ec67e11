// Module detection: the control learns which devices are on the bus from their state telegrams
// (asking unknown addresses for their identification, adding other masters), creates one module
// object per address from the identification answers (the module factory), announces a module
// once its settings are known, and shows the proxy service's state reports.
#include "vqapp/tarvos/ModuleDiscovery.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/ModuleFactory.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/ProxyStateText.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "vqapp/tarvos/internal/MessageOffsets.h"
#include "vqapp/tarvos/modules/base/ModuleMaster.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

namespace {

using Devlink::CDeliveredTelegram;

// Offsets in a delivered telegram message (from wParam on).
constexpr size_t kSecondData = CDeliveredTelegram::kData + 1;  // 7
constexpr size_t kIdentificationRecord = 23;

// An identification answer shorter than this carries no complete record.
constexpr int kIdentificationMinimum = 48;
// Addresses from here on are masters (PCs, remote controllers).
constexpr int kFirstMasterAddress = 100;
constexpr BYTE kSettingUnknown = 255;

}  // namespace

LRESULT CModuleDiscovery::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.Length() > CDeliveredTelegram::kSender) {
        if (telegram.FrameType() == ModuleTelegram::kKeepAlive)
            OnModuleStateTelegram(telegram.Block(), telegram.Length());
        else if (telegram.FrameType() == ModuleTelegram::kProxyState)
            OnProxyStateIndication(telegram.Block(), telegram.Length());
    }
    return 1;
}

void CModuleDiscovery::OnModuleStateTelegram(const BYTE* message, LPARAM /*length*/)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnModuleState";
    const int address = message[kSender];
    CModule* const module = m_model.Modules().FindModule(address);
    if (module == nullptr && address < kFirstMasterAddress) {
        if (m_model.Detector().TakeIdentificationTurn(address, CModuleDetector::CurrentStamp()))
            SendIdentificationRequest(address);
        return;
    }
    if (module == nullptr) {
        m_model.Modules().AddModule(new CModuleMaster(m_host.ModuleParent(), address, MasterLabel(address)));
        m_host.ModulesChanged();
        return;
    }
    if (module->GetSetting(0) == kSettingUnknown || !m_model.Detector().MarkDetected(address))
        return;
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireNewModuleDetected(address: %d, type:%d)", address,
                    module->m_nDeviceType);
    m_host.NewModuleDetected(static_cast<SHORT>(address), static_cast<SHORT>(module->m_nDeviceType));
    m_model.moduleAnnounced(address);
    if (const int startPage = m_model.Detector().TakeStartPage(address); startPage != 0) {
        // The level code as the security level leaves the access level as it is.
        TARVOS_CTRL_LOG(kFunction, kTarvosInformation, "Changing current page (/startpage option)!");
        m_model.pageRequested(startPage, address, m_model.Access().Level());
    }
}

void CModuleDiscovery::OnProxyStateIndication(const BYTE* message, LPARAM length)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnModuleState";
    // Only the proxy service's own address may report the proxy's state; anyone else on the bus
    // could otherwise fill the diagnosis log with its texts.
    if (message[kSender] != Proxy::CLogMessageTypes::kProxyBusAddress) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "proxy state indication from address %d ignored",
                        static_cast<int>(message[kSender]));
        return;
    }
    Proxy::CProxyStateIndication indication;
    Proxy::CMessageBuffer record;
    record.m_pData = const_cast<BYTE*>(message + kCommand);
    record.m_nLength = static_cast<DWORD>(length - static_cast<LPARAM>(kCommand));
    record.m_nCapacity = record.m_nLength;
    if (!indication.Decode(record)) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "CProxyStateIndication::Decode failed!");
        return;
    }
    ReportProxyState(indication);
}

LRESULT CModuleDiscovery::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.Length() >= kIdentificationMinimum && telegram.FrameType() == ModuleTelegram::kConfiguration &&
        telegram.SubCode() == ModuleTelegram::kIdentification)
        OnIdentificationAnswer(telegram.Block(), telegram.Length());
    return 1;
}

void CModuleDiscovery::OnIdentificationAnswer(const BYTE* message, LPARAM length)
{
    const int address = message[kSender];
    const int code = message[kSecondData];
    const CModuleFactoryRow& row = FindModuleFactoryRow(code);
    if (CModule* const existing = m_model.Modules().FindModule(address)) {
        if (existing->m_nModuleType == row.moduleType)
            return;
        m_model.Menu().Reset(m_model.Modules());
        m_model.Modules().RemoveModule(existing);
    }
    CModuleIdentification id;
    id.record = message + kIdentificationRecord;
    id.length = static_cast<int>(length) - static_cast<int>(kIdentificationRecord);
    m_model.Modules().AddModule(MakeModule(m_host.ModuleParent(), code, address, m_model.Pages().CurrentPage(), id));
    m_host.ModulesChanged();
    m_model.moduleAdded(address);
}

void CModuleDiscovery::ReportProxyState(const Proxy::CProxyStateIndication& indication)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnModuleState";
    const CString text = ProxyStateText(indication);
    CLogComponent* const log = ::Tarvos::g_pLogTarvos;
    // The diagnosis log's event level and the log line's level of each state code.
    const TarvosLevel* eventLevel = nullptr;
    const TarvosLevel* lineLevel = nullptr;
    switch (indication.GetStateCode()) {
    case Proxy::CLogMessageTypes::Severity_Error:
        eventLevel = &kTarvosError;
        lineLevel = &kTarvosError;
        break;
    case Proxy::CLogMessageTypes::Severity_Warning:
        eventLevel = &kTarvosProxy;
        lineLevel = &kTarvosProxy;
        break;
    case Proxy::CLogMessageTypes::Severity_Information:
        eventLevel = &kTarvosError;
        lineLevel = &kTarvosInformation;
        break;
    default:
        Base::ReportFailedCheck(log, __FILE__, static_cast<DWORD>(__LINE__), kFunction, "FALSE", nullptr, false,
                                "Unknown proxy state indication type");
        return;
    }
    if (log != nullptr)
        log->LogEvent(kTarvosLogSource, static_cast<DWORD>(__LINE__), kFunction, eventLevel->bit, eventLevel->name,
                      "%s", text.GetString());
    TARVOS_CTRL_LOG(kFunction, *lineLevel, "%s", text.GetString());
}

void CModuleDiscovery::SendIdentificationRequest(int address)
{
    const BYTE data[] = {ModuleTelegram::kIdentification};
    SendData(ModuleTelegram::kConfiguration, address, data, sizeof data);
}
