// The control switched on and off the bus: the channels' media, EnableActiveX.
#include "vqapp/tarvos/BusSwitch.h"

#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/BusSession.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/LogEventHandler.h"
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqlib/vqbas/BaseLog.h"

#include <cstdint>

namespace {

// The line number passed is the one in this helper, so `function` and `expression` are what tell
// one check from another. The text goes through "%s", so a percent sign in it is not read as a
// format.
void ReportFailedCheck(const char* function, const char* expression, const char* text)
{
    Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__), function, expression,
                            nullptr, false, "%s", text);
}

}  // namespace

SHORT CBusSwitch::SelectMedium(LONG pcAddress, LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    // Null texts become "" for the log line only, since %s needs a string; the connection below
    // gets the caller's pointers unchanged.
    CInterfaceCallLog call("SelectCommMedia", "pcAddress=%ld, mediaID=%ld, lpszParam1=%s, lpszParam2=%s",
                           static_cast<long>(pcAddress), static_cast<long>(mediaID),
                           lpszParam1 != nullptr ? lpszParam1 : "", lpszParam2 != nullptr ? lpszParam2 : "");
    return static_cast<SHORT>(
        call.Returns(m_model.Connection().SelectMedium(pcAddress, mediaID, lpszParam1, lpszParam2)));
}

SHORT CBusSwitch::SelectMedium2(LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2)
{
    CInterfaceCallLog call("SelectCommMedia2", "mediaID=%ld, lpszParam1=%s, lpszParam2=%s", static_cast<long>(mediaID),
                           lpszParam1 != nullptr ? lpszParam1 : "", lpszParam2 != nullptr ? lpszParam2 : "");
    return static_cast<SHORT>(call.Returns(m_model.Connection().SelectMedium2(mediaID, lpszParam1, lpszParam2)));
}

// Any non-zero bEnable switches on. The steps run in a fixed order: close an open session, clear
// the log, begin the new session, open the channels, attach the NC coupling, then report.
LONG CBusSwitch::Enable(SHORT bEnable)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EnableActiveX";
    const HWND window = m_host.ControlHandle();
    CInterfaceCallLog call("EnableActiveX", "bEnable=%d, hwnd:0x%X", static_cast<int>(bEnable),
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)));
    // A missing window is reported but does not stop the switching; further down only the repaint
    // is left out for it.
    if (window == nullptr)
        ReportFailedCheck(kFunction, "m_hWnd != NULL", "Invalid window handle!");
    // Tested before bEnable, so after a failed start EnableActiveX(0) also answers 1 and leaves
    // the session alone.
    if (m_host.StartupFailed()) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "EnableActiveX(bEnable=%d) called but there are startup errors!",
                        static_cast<int>(bEnable));
        return call.Returns(1);
    }
    if (bEnable == 0) {
        m_session.SwitchOff();
        return call.Returns(0);
    }

    // A second EnableActiveX(1) therefore works as off and on again, not as a no-op.
    if (m_model.Connection().IsActive()) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "calling EnableActiveX(0) {%d,%d,%d} bEnable=%d",
                        m_model.Connection().Connecting(), m_model.Connection().Connected(),
                        m_model.Connection().LastEnable(), static_cast<int>(bEnable));
        m_session.SwitchOff();
    }
    // Cleared after the switch-off and before Open, so the list starts with the entries of this
    // opening.
    m_model.LogEvents().ClearLogEvents();
    m_session.Begin();
    m_model.Access().SetFollowsNc(false);

    bool reportItself = false;
    bool failed = false;
    const LONG result = m_model.Connection().Open(reportItself, failed);
    m_session.Nc().Attach();
    m_session.CreateQ5ModuleWhenEnabled();
    // `reportItself` is tested first and wins if both flags are set. With neither set, nothing is
    // reported here. The report follows Attach, so the coupling has been attached when the
    // container hears of the connection.
    if (reportItself) {
        m_session.OnConnect(CBusSession::kReportConnected);
    } else if (failed) {
        // No report will come for a channel that did not open: the container hears at once
        // that there is no connection.
        m_session.OnConnect(CBusSession::kReportRefused);
    }
    if (window != nullptr)
        m_host.Redraw();
    // Kept whatever Open answered, and as the raw value passed in; the switch-off path returns
    // before this line.
    m_model.Connection().SetLastEnable(bEnable);
    return call.Returns(result);
}
