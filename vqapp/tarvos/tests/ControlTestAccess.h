// What the control's tests set and read inside the control object that its interface does not
// reach yet (the page and the menu table come with the page selection and the soft-key parts).
// Test thread only.
#pragma once

#include "vqapp/tarvos/TarvosCtrl.h"

class CTarvosCtrlTestAccess {
public:
    static void SetCurrentPage(CTarvosCtrl& control, int page) { control.m_nCurrentPage = page; }
    static void SetStartupError(CTarvosCtrl& control) { control.m_bStartupError = TRUE; }
    // What SetChannelMaskForNewMeasurementDataEvent stores and registers.
    static void SetChannelMask(CTarvosCtrl& control, int address, int mask)
    {
        control.m_channelMasks[address] = mask;
        control.UpdateDevlinkNotifyMask(address);
    }
    static const CMeasurementBlock& Measurement(const CTarvosCtrl& control) { return control.m_measurement; }
    static int CurrentMenu(const CTarvosCtrl& control) { return control.m_nCurrentMenu; }
    static int MenuCode(const CTarvosCtrl& control, int menu, int key) { return control.m_menus.Code(menu, key); }
    static int CurrentCode(const CTarvosCtrl& control, int key) { return control.m_currentCodes[key]; }
    static const _MacroFN_& UserFunction(const CTarvosCtrl& control) { return control.m_userFunction; }
    static CLogEventHandler& LogEvents(CTarvosCtrl& control) { return control.m_logEventHandler; }
};
