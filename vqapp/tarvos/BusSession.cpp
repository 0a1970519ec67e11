// The control's time on the bus: the Q5 module, the connection reports, the keep-alive timer,
// the address conflict and the switch-off.
#include "vqapp/tarvos/BusSession.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Sync.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/ModuleDiscovery.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

// Timer 1 of the control window: the keep-alive telegram.
constexpr UINT_PTR kTimeOfLiveTimer = 1;
constexpr UINT kTimeOfLiveMs = 1000;

// Module state 1 (leaves pre-balancing) as the two data bytes of command 8.
constexpr BYTE kLeavePrebalancing[] = {1, 0};
constexpr int kPrebalancingState = 7;

// Pauses of the switch-off (ms): for the views to finish, after a leave telegram, before the end.
constexpr DWORD kDestroyPendingPauseMs = 50;
constexpr DWORD kLeavePausMs = 20;
constexpr DWORD kFinalPauseMs = 1;

// The file and line passed on are those of this helper, so the function name and the text have to
// identify the caller. The text goes in as an argument of "%s", so a percent sign in it is
// harmless.
void ReportFailedSessionCheck(const char* function, const char* expression, const char* text)
{
    Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__), function, expression,
                            nullptr, false, "%s", text);
}

constexpr char kSessionBoxCaption[] = "Korvel Cockpit";

}  // namespace

void CBusSession::CreateQ5ModuleWhenEnabled()
{
    // The window is the module's parent, so it has to exist first; the address test makes repeated
    // calls harmless.
    if (m_host.ControlWindow().GetSafeHwnd() == nullptr || m_model.Modules().FindModule(CQ5Module::kAddress) != nullptr)
        return;
    CVQXMLConfig store;
    // A store that does not open, or one without the entry, counts as switched off.
    if (!store.Open() || store.GetInt("system_4700", "EnableVOXA", 0) == 0)
        return;
    m_model.Modules().AddModule(new CQ5Module(&m_host.ControlWindow(), "     Q5"));
    m_host.ControlWindow().Invalidate(FALSE);
}

// The order matters: modules and balancers are told while the channels are still open, then the
// channels and the NC link are closed, and the connection's state is cleared last.
void CBusSession::SwitchOff()
{
    m_model.LogEvents().CloseDialog();
    const HWND window = m_host.ControlWindow().GetSafeHwnd();
    // Without a window only the timer and the notice to the modules are skipped; the rest of the
    // sequence still runs.
    if (window != nullptr) {
        m_host.ControlWindow().KillTimer(kTimeOfLiveTimer);
        m_model.Modules().SendDestroyPending();
        ::Sleep(kDestroyPendingPauseMs);
    }
    // The pause at the end of this block follows on both pages, even when no telegram was sent.
    if (m_model.Pages().CurrentPage() == 110 || m_model.Pages().CurrentPage() == 120) {
        CModule* const selected = m_model.Modules().GetSelectedModule();
        if (selected != nullptr && GetModuleTypeFacts(selected->m_nModuleType).planeBalancer &&
            selected->m_nModuleState == kPrebalancingState) {
            SendData(ModuleTelegram::kModuleState, selected->m_nAddress, kLeavePrebalancing, sizeof kLeavePrebalancing);
            // Only a partner with a known bus address gets the telegram.
            const int partner = selected->m_nPartnerAddress;
            // A partner address of 0 gets nothing, while 42 gets the same two bytes as the
            // selected module.
            if (partner >= 1 && partner <= 99)
                SendData(ModuleTelegram::kModuleState, partner, kLeavePrebalancing, sizeof kLeavePrebalancing);
        }
        ::Sleep(kLeavePausMs);
    }
    // Cleared before the link is detached: from here LevelFromNc answers -1, so a level number
    // from the NC can no longer change the level.
    m_model.Access().SetFollowsNc(false);
    m_model.Connection().CloseChannels();
    m_nc.Detach();
    ::Sleep(kFinalPauseMs);
    // Until this call IsActive keeps the answer that the flags gave before the switch-off.
    m_model.Connection().Reset();
}

LRESULT CBusSession::OnConnect(WPARAM report)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnConnect";
    m_model.LogEvents().Init(&m_host.ControlWindow());
    const CBusConnection::Report answer = m_model.Connection().OnReport(report);
    // The keep-alive timer is left running on a loss; in this class only SwitchOff stops it.
    if (answer == CBusConnection::Report::kLost) {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireActiveXState(0) [reason: %s]",
                        report == kReportTerminated ? "connection terminated" : "connection refused");
        m_host.ActiveXState(0);
        return 1;
    }
    if (answer == CBusConnection::Report::kIgnored)
        return 1;

    // A channel that reports again skips this block, so the container is not told twice and the
    // timer is not set anew, but the requests below still go out.
    if (answer == CBusConnection::Report::kConnected) {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireActiveXState(1)");
        if (::Tarvos::g_pLogTarvos != nullptr)
            ::Tarvos::g_pLogTarvos->LogEvent(kTarvosLogSource, static_cast<DWORD>(__LINE__), kFunction,
                                             kTarvosInformation.bit, kTarvosInformation.name, "%s",
                                             m_model.Text("STATUS_CONNECTED").GetString());
        m_host.ActiveXState(1);
        // A timer that cannot be set is only reported; the session goes on without the keep-alive
        // telegram.
        if (m_host.ControlWindow().SetTimer(kTimeOfLiveTimer, kTimeOfLiveMs) == 0)
            ReportFailedSessionCheck(kFunction, "SetTimer(TIME_OF_LIVE_TIMER, 1000, NULL)",
                                     "CTarvosCtrl::OnConnect: SetTimer failed!");
    }
    // Reached by first and repeated connections alike. An empty list gives a null head position,
    // and no request is sent.
    const CModuleList& modules = m_model.Modules().GetModules();
    for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;) {
        CModule* const module = modules.GetNext(pos);
        if (module != nullptr)
            CModuleDiscovery::SendIdentificationRequest(module->m_nAddress);
    }
    m_model.Modules().ConfigModuleDataRates();
    return 1;
}

void CBusSession::OnTimer(UINT_PTR id)
{
    // Other timers' ids pass through without effect.
    if (id == kTimeOfLiveTimer)
        SendData(ModuleTelegram::kKeepAlive, 0, nullptr, 0);
}

LRESULT CBusSession::OnAddressConflict()
{
    if (m_bAddressConflictShown)
        return 1;
    // Only the low byte is compared with module addresses: 0x0164 would be looked up as 100.
    const int pcAddress = GetTransmitAddress() & 0xFF;
    // Without a module object at that address nothing is shown and the flag stays clear, so a
    // later report can still warn.
    if (m_model.Modules().FindModule(pcAddress) == nullptr)
        return 1;
    // Set before the box: its loop may deliver the next report, which must not show another.
    m_bAddressConflictShown = 1;
    CString text;
    text.Format("%s '%d' %s", m_model.Text("ADDRESS_CONFLICT1").GetString(), pcAddress,
                m_model.Text("ADDRESS_CONFLICT2").GetString());
    ::MessageBox(m_host.ControlWindow().GetSafeHwnd(), text.GetString(), kSessionBoxCaption, MB_ICONWARNING);
    return 1;
}
