/*
 * Looks up a COM port before a serial channel is opened on it, tries to switch off mouse detection
 * there and checks the age of the FTDI driver. Each finding sets a flag in the returned result and
 * is written both to the event list and to the control's log. No finding ends the function early,
 * so the driver check also runs when the port was not found.
 */
#include "vqapp/tarvos/ComPortPreparation.h"

#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/ComPortInfo.h"
#include "vqlib/vqbas/config/FtdiDriver.h"

namespace {

// An entry of the control's event list (the diagnosis window shows them) with its log line.
void ComPortLogEvent(const TarvosLevel& level, const char* text, int comPort)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EnableActiveX";
    if (::Tarvos::g_pLogTarvos != nullptr)
        ::Tarvos::g_pLogTarvos->LogEvent(kTarvosLogSource, static_cast<DWORD>(__LINE__), kFunction, level.bit,
                                         level.name, "%s (COM%d)", text, comPort);
}

}  // namespace

CComPortPreparation PrepareSerialComPort(int comPort, const char* sysfsRoot)
{
    static constexpr char kFunction[] = "CTarvosCtrl::EnableActiveX";
    CComPortPreparation done;
    CVQComPortInfoContainer ports(sysfsRoot);
    ports.Scan(false);
    CString name;
    name.Format("COM%d", comPort);
    if (CVQComPortInfo* port = ports.FindByPortName(name)) {
        done.found = true;
        // Ports with detection already off are only marked as found; nothing is changed or logged
        // for them.
        if (port->m_bEnumeration != 0) {
            ports.SetEnumeration(port, false);
            // The flag is read again after SetEnumeration to see whether the change took effect.
            // It decides between detectionSwitchedOff and detectionStillOn, so at most one of them
            // is set.
            if (port->m_bEnumeration == 0) {
                done.detectionSwitchedOff = true;
                // The event list gets the text in the selected language, while the control's log
                // line stays in English.
                ComPortLogEvent(kTarvosInformation, GetText("USB_MOUSE_PATCH"), comPort);
                TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "Automatic mouse detection disabled (COM%d)", comPort);
            } else {
                done.detectionStillOn = true;
                ComPortLogEvent(kTarvosWarning, "Automatic mouse detection should be disabled", comPort);
                TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "Automatic mouse detection should be disabled for COM%d",
                                comPort);
            }
        }
    }
    if (IsFtdiDriverOutdated()) {
        done.driverOutdated = true;
        // The event list needs the log object, so it is tested first; driverOutdated is set either
        // way.
        if (::Tarvos::g_pLogTarvos != nullptr)
            ::Tarvos::g_pLogTarvos->LogEvent(kTarvosLogSource, static_cast<DWORD>(__LINE__), kFunction,
                                             kTarvosWarning.bit, kTarvosWarning.name, "%s",
                                             GetText("NEED_DRIVER_UPDATE").GetString());
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "FTDI-Driver should be updated!");
    }
    return done;
}
