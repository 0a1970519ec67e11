// What the control's tests set and read inside the control object that its interface does not
// reach yet (the page and the menu table come with the page selection and the soft-key parts).
// Test thread only.
#pragma once

#include "vqapp/tarvos/OpcLink.h"
#include "vqapp/tarvos/TarvosCtrl.h"

#include <memory>
#include <utility>

class CTarvosCtrlTestAccess {
public:
    static void SetCurrentPage(CTarvosCtrl& control, int page) { control.m_nCurrentPage = page; }
    // The NC coupling the enabling uses (set before it; the control owns it).
    static void SetOpcLink(CTarvosCtrl& control, std::unique_ptr<COpcLink> link)
    {
        control.m_nc.SetLink(std::move(link));
    }
    // The owner of the control's NC items.
    static COpcUIControlInterface& NcOwner(CTarvosCtrl& control) { return control.m_nc; }
    static int LanguageFromOpc(const CTarvosCtrl& control) { return control.m_nc.LanguageFromNc() ? 1 : 0; }
    static bool FollowsNc(const CTarvosCtrl& control) { return control.m_access.FollowsNc(); }
    static void SetStartupError(CTarvosCtrl& control) { control.m_bStartupError = TRUE; }
    // What SetChannelMaskForNewMeasurementDataEvent stores and registers.
    static void SetChannelMask(CTarvosCtrl& control, int address, int mask)
    {
        control.m_measurement.SetChannelMask(address, mask);
        control.UpdateDevlinkNotifyMask(address);
    }
    static const CMeasurementBlock& Measurement(const CTarvosCtrl& control) { return control.m_measurement.Block(); }
    // A block the bus cannot bring (more samples than a telegram holds), for the benchmark.
    static void SetMeasurement(CTarvosCtrl& control, const CMeasurementBlock& block)
    {
        control.m_measurement.SetBlock(block);
    }
    static int ChannelMask(const CTarvosCtrl& control, int address)
    {
        return control.m_measurement.ChannelMask(address);
    }
    static int CurrentMenu(const CTarvosCtrl& control) { return control.m_softkeys.CurrentMenu(); }
    static int MenuCode(const CTarvosCtrl& control, int menu, int key)
    {
        return control.m_softkeys.Menus().Code(menu, key);
    }
    static int CurrentCode(const CTarvosCtrl& control, int key) { return control.m_softkeys.Codes()[key]; }
    static const _MacroFN_& UserFunction(const CTarvosCtrl& control) { return control.m_userFunctions.Running(); }
    static CLogEventHandler& LogEvents(CTarvosCtrl& control) { return control.m_logEventHandler; }

    // The page selection's state.
    static int PreviousPage(const CTarvosCtrl& control) { return control.m_nPreviousPage; }
    static int Navigation(const CTarvosCtrl& control) { return control.m_bNavigation; }
    static void SetAccessLevel(CTarvosCtrl& control, int level) { control.m_access.SetLevel(level); }
    static void SetOpcAccessActive(CTarvosCtrl& control, int active) { control.m_access.SetFollowsNc(active != 0); }
    static void SetDoNotDisturb(CTarvosCtrl& control, int set) { control.m_bDoNotDisturb = set; }
    static const CString& CurrentCaption(const CTarvosCtrl& control, int key)
    {
        return control.m_softkeys.Captions()[key];
    }
    static CModule* CurrentOwner(const CTarvosCtrl& control, int key) { return control.m_softkeys.Owners()[key]; }
    // What a rubber band over `screenRect` leaves on a free screen: the views whose windows meet
    // it are the tracker's selection; false when it met none.
    static bool SelectViewsIn(CTarvosCtrl& control, CRect screenRect)
    {
        return control.m_views.SelectIn(screenRect, control.m_systemConfiguration);
    }
};
