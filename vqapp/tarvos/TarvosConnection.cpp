// The control on the bus: choosing the media of the two channels, switching the control on and
// off (the channels of the device communication library and the NC coupling), the library's
// connection reports and the keep-alive telegram every second.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlHost.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "platform/core/Sync.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <cstdlib>
#include <cstring>

namespace {

// Timer 1 of the control window: the keep-alive telegram.
constexpr UINT_PTR kTimeOfLiveTimer = 1;
constexpr UINT kTimeOfLiveMs = 1000;

// Module state 1 (leaves pre-balancing) as the two data bytes of command 8.
constexpr BYTE kLeavePrebalancing[] = {1, 0};
constexpr int kPrebalancingState = 7;

// Connection reports (wParam of WM_DEVICE_CONNECTION).
constexpr WPARAM kReportConnected = 0;
constexpr WPARAM kReportTerminated = 1;
constexpr WPARAM kReportRefused = 2;

// Pauses of the switch-off (ms): for the views to finish, after a leave telegram, before the end.
constexpr DWORD kDestroyPendingPauseMs = 50;
constexpr DWORD kLeavePausMs = 20;
constexpr DWORD kFinalPauseMs = 1;

// The access level of NC mode until the NC reports one: observer.
constexpr int kAccessObserver = 0;

void ReportFailedCheck(const char* function, const char* expression, const char* text)
{
    Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__), function, expression,
                            nullptr, false, "%s", text);
}

}  // namespace

SHORT CTarvosCtrl::SelectCommMedia(LONG pcAddress, LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    CInterfaceCallLog call("SelectCommMedia", "pcAddress=%ld, mediaID=%ld, lpszParam1=%s, lpszParam2=%s",
                           static_cast<long>(pcAddress), static_cast<long>(mediaID),
                           lpszParam1 != nullptr ? lpszParam1 : "", lpszParam2 != nullptr ? lpszParam2 : "");
    return static_cast<SHORT>(call.Returns(m_connection.SelectMedium(pcAddress, mediaID, lpszParam1, lpszParam2)));
}

SHORT CTarvosCtrl::SelectCommMedia2(LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    CInterfaceCallLog call("SelectCommMedia2", "mediaID=%ld, lpszParam1=%s, lpszParam2=%s", static_cast<long>(mediaID),
                           lpszParam1 != nullptr ? lpszParam1 : "", lpszParam2 != nullptr ? lpszParam2 : "");
    return static_cast<SHORT>(call.Returns(m_connection.SelectMedium2(mediaID, lpszParam1, lpszParam2)));
}

LONG CTarvosCtrl::EnableActiveX(SHORT bEnable)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EnableActiveX";
    const HWND window = GetSafeHwnd();
    CInterfaceCallLog call("EnableActiveX", "bEnable=%d, hwnd:0x%X", static_cast<int>(bEnable),
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
    if (window == nullptr)
        ReportFailedCheck(kFunction, "m_hWnd != NULL", "Invalid window handle!");
    if (m_bStartupError) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "EnableActiveX(bEnable=%d) called but there are startup errors!",
                        static_cast<int>(bEnable));
        return call.Returns(1);
    }
    if (bEnable == 0) {
        SwitchOff();
        return call.Returns(0);
    }

    if (m_connection.IsActive()) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "calling EnableActiveX(0) {%d,%d,%d} bEnable=%d",
                        m_connection.Connecting(), m_connection.Connected(), m_connection.LastEnable(),
                        static_cast<int>(bEnable));
        SwitchOff();
    }
    m_logEventHandler.ClearLogEvents();
    m_bAddressConflictShown = 0;
    m_access.SetFollowsNc(false);

    bool reportItself = false;
    bool failed = false;
    const LONG result = m_connection.Open(reportItself, failed);
    m_nc.Attach();
    CreateQ5ModuleWhenEnabled();
    if (reportItself) {
        OnConnect(kReportConnected, 0);
    } else if (failed) {
        // No report will come for a channel that did not open: the container hears at once
        // that there is no connection.
        OnConnect(kReportRefused, 0);
    }
    if (window != nullptr)
        Invalidate(FALSE);
    m_connection.SetLastEnable(bEnable);
    return call.Returns(result);
}

void CTarvosCtrl::SwitchOff()
{
    m_logEventHandler.CloseDialog();
    const HWND window = GetSafeHwnd();
    if (window != nullptr) {
        KillTimer(kTimeOfLiveTimer);
        m_systemConfiguration.SendDestroyPending();
        ::Sleep(kDestroyPendingPauseMs);
    }
    if (m_nCurrentPage == 110 || m_nCurrentPage == 120) {
        CModule* const selected = m_systemConfiguration.GetSelectedModule();
        if (selected != nullptr && GetModuleTypeFacts(selected->m_nModuleType).planeBalancer &&
            selected->m_nModuleState == kPrebalancingState) {
            SendData(ModuleTelegram::kModuleState, selected->m_nAddress, kLeavePrebalancing, sizeof kLeavePrebalancing);
            // Only a partner with a known bus address gets the telegram.
            const int partner = selected->m_nPartnerAddress;
            if (partner >= 1 && partner <= 99)
                SendData(ModuleTelegram::kModuleState, partner, kLeavePrebalancing, sizeof kLeavePrebalancing);
        }
        ::Sleep(kLeavePausMs);
    }
    m_access.SetFollowsNc(false);
    m_connection.CloseChannels();
    m_nc.Detach();
    ::Sleep(kFinalPauseMs);
    m_connection.Reset();
}

void CTarvosCtrl::SendIdentificationRequest(int address)
{
    const BYTE data[] = {ModuleTelegram::kIdentification};
    SendData(ModuleTelegram::kConfiguration, address, data, sizeof data);
}

LRESULT CTarvosCtrl::OnConnect(WPARAM wParam, LPARAM /*lParam*/)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnConnect";
    m_logEventHandler.Init(this);
    const CBusConnection::Report report = m_connection.OnReport(wParam);
    if (report == CBusConnection::Report::kLost) {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireActiveXState(0) [reason: %s]",
                        wParam == kReportTerminated ? "connection terminated" : "connection refused");
        FireActiveXState(0);
        return 1;
    }
    if (report == CBusConnection::Report::kIgnored)
        return 1;

    if (report == CBusConnection::Report::kConnected) {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireActiveXState(1)");
        if (::Tarvos::g_pLogTarvos != nullptr)
            ::Tarvos::g_pLogTarvos->LogEvent(kTarvosLogSource, static_cast<DWORD>(__LINE__), kFunction,
                                             kTarvosInformation.bit, kTarvosInformation.name, "%s",
                                             GetText("STATUS_CONNECTED").GetString());
        FireActiveXState(1);
        if (SetTimer(kTimeOfLiveTimer, kTimeOfLiveMs) == 0)
            ReportFailedCheck(kFunction, "SetTimer(TIME_OF_LIVE_TIMER, 1000, NULL)",
                              "CTarvosCtrl::OnConnect: SetTimer failed!");
    }
    const CModuleList& modules = m_systemConfiguration.GetModules();
    for (POSITION pos = modules.GetHeadPosition(); pos != nullptr;) {
        CModule* const module = modules.GetNext(pos);
        if (module != nullptr)
            SendIdentificationRequest(module->m_nAddress);
    }
    m_systemConfiguration.ConfigModuleDataRates();
    return 1;
}

void CTarvosCtrl::OnTimer(UINT_PTR id)
{
    if (id == kTimeOfLiveTimer)
        SendData(ModuleTelegram::kKeepAlive, 0, nullptr, 0);
    else if (id == CHost::kGagingScreenTimer)
        m_gagingKeys.OnScreenTimer();
    COleControl::OnTimer(id);
}
