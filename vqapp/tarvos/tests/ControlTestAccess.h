// What the control's tests set and read inside the control object that its interface does not
// reach: the state of its parts, and what the parts do without a message or a method call of
// the container (the soft keys shown, the hard copy). Test thread only.
#pragma once

#include "vqapp/tarvos/OpcLink.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

#include "vqapp/tarvos/SysConfigDb.h"

#include <memory>
#include <utility>

class CTarvosCtrlTestAccess {
public:
    static int InstanceCount() { return CTarvosInstanceCounter::Count(); }
    // The state the control's parts share.
    static CControlModel& Model(CTarvosCtrl& control) { return control.m_impl->m_model; }
    static const CIOSettings& IOSettings(const CTarvosCtrl& control)
    {
        return control.m_impl->m_model.Connection().Settings();
    }
    static BOOL HasStartupErrors(const CTarvosCtrl& control) { return control.m_impl->m_bStartupError; }

    static int CurrentPage(const CTarvosCtrl& control) { return control.m_impl->m_parts.Pages().CurrentPage(); }
    static void SetCurrentPage(CTarvosCtrl& control, int page) { control.m_impl->m_model.Pages().SetCurrentPage(page); }
    // The NC coupling the enabling uses (set before it; the control owns it).
    static void SetOpcLink(CTarvosCtrl& control, std::unique_ptr<COpcLink> link)
    {
        control.m_impl->m_parts.Nc().SetLink(std::move(link));
    }
    // The owner of the control's NC items.
    static COpcUIControlInterface& NcOwner(CTarvosCtrl& control) { return control.m_impl->m_parts.Nc(); }
    static int LanguageFromOpc(const CTarvosCtrl& control)
    {
        return control.m_impl->m_parts.Nc().LanguageFromNc() ? 1 : 0;
    }
    static bool FollowsNc(const CTarvosCtrl& control) { return control.m_impl->m_model.Access().FollowsNc(); }
    static void SetStartupError(CTarvosCtrl& control) { control.m_impl->m_bStartupError = TRUE; }
    // What SetChannelMaskForNewMeasurementDataEvent stores and registers.
    static void SetChannelMask(CTarvosCtrl& control, int address, int mask)
    {
        control.m_impl->m_model.Measurement().SetChannelMask(address, mask);
        control.m_impl->m_parts.Feed().UpdateDevlinkNotifyMask(address);
    }
    static const CMeasurementBlock& Measurement(const CTarvosCtrl& control)
    {
        return control.m_impl->m_model.Measurement().Block();
    }
    // A block the bus cannot bring (more samples than a telegram holds), for the benchmark.
    static void SetMeasurement(CTarvosCtrl& control, const CMeasurementBlock& block)
    {
        control.m_impl->m_model.Measurement().SetBlock(block);
    }
    static int ChannelMask(const CTarvosCtrl& control, int address)
    {
        return control.m_impl->m_model.Measurement().ChannelMask(address);
    }
    static int CurrentMenu(const CTarvosCtrl& control) { return control.m_impl->m_model.Softkeys().CurrentMenu(); }
    static int MenuCode(const CTarvosCtrl& control, int menu, int key)
    {
        return control.m_impl->m_model.Softkeys().Menus().Code(menu, key);
    }
    static int CurrentCode(const CTarvosCtrl& control, int key)
    {
        return control.m_impl->m_model.Softkeys().Codes()[key];
    }
    static const _MacroFN_& UserFunction(const CTarvosCtrl& control)
    {
        return control.m_impl->m_parts.KeyEvents().Functions().Running();
    }
    static CLogEventHandler& LogEvents(CTarvosCtrl& control) { return control.m_impl->m_model.LogEvents(); }

    // The page selection's state.
    static int PreviousPage(const CTarvosCtrl& control) { return control.m_impl->m_parts.Pages().PreviousPage(); }
    static int Navigation(const CTarvosCtrl& control) { return control.m_impl->m_parts.Pages().Navigation(); }
    static void SetAccessLevel(CTarvosCtrl& control, int level) { control.m_impl->m_model.Access().SetLevel(level); }
    static void SetOpcAccessActive(CTarvosCtrl& control, int active)
    {
        control.m_impl->m_model.Access().SetFollowsNc(active != 0);
    }
    static void SetDoNotDisturb(CTarvosCtrl& control, int set) { control.m_impl->m_model.Pages().SetDoNotDisturb(set); }

    // The soft keys as the control shows them.
    static int IsSoftkeyLocked(const CTarvosCtrl& control, int key)
    {
        return control.m_impl->m_model.Menu().IsLocked(key);
    }
    static void ShowMenu(CTarvosCtrl& control, int force) { control.m_impl->m_model.Menu().Show(force); }
    static void SetCurrentMenu(CTarvosCtrl& control, int menu) { control.m_impl->m_model.Menu().SetCurrent(menu); }
    // The control's own key events as a released key of its menus sends them.
    static void ProcessEvent(CTarvosCtrl& control, int execState, int event, int softkeyState)
    {
        control.m_impl->m_parts.KeyEvents().Process(execState, event, softkeyState);
    }

    // The hard copy of the control, without the context menu (for the benchmark).
    static void PrintContent(CTarvosCtrl& control) { control.m_impl->m_parts.Output().PrintContent(); }
    static const CString& CurrentCaption(const CTarvosCtrl& control, int key)
    {
        return control.m_impl->m_model.Softkeys().Captions()[key];
    }
    static CModule* CurrentOwner(const CTarvosCtrl& control, int key)
    {
        return control.m_impl->m_model.Softkeys().Owners()[key];
    }
    // What a rubber band over `screenRect` leaves on a free screen: the views whose windows meet
    // it are the tracker's selection; false when it met none.
    static bool SelectViewsIn(CTarvosCtrl& control, CRect screenRect)
    {
        return control.m_impl->m_model.Views().SelectIn(screenRect, control.m_impl->m_model.Modules());
    }
};
