// CPageNavigator: the page the control shows and how it got there. The free screens 0..99 show
// the views the modules place; a module's pages sit at 100 (its menu page), 110 (its settings
// page), 120 (its special page) and 200..299 (the gauging screens), the module named by its bus
// address. The container chooses pages with SelectPage and ShowDisplayLayer, modules and pages
// with WM_SELECTMODULEPAGE; SelectModule picks the module whose keys a free screen shows;
// IsValidPage answers the page query. It keeps the page before (the module pages return to
// it), the navigation flag of the last change, the pages' do-not-disturb flag and the help
// topic a page announced, and passes the pages' reports of a loaded display layer and of the
// pre-balancing state on to the container. A gauging module's screen function is the model's
// request of its key sequence.
// Owned with the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/com/OleTypes.h"
#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include "vqapp/tarvos/ControlModel.h"

// What the page selection needs of the control.
class CPageNavigatorHost {
public:
    // Whether the control's window exists.
    virtual bool HasWindow() const = 0;
    // The control window drawn again (without erasing).
    virtual void Redraw() = 0;
    // The screen's views are about to be stored and replaced by those of another screen.
    virtual void ScreenLeaving() = 0;
    // The views of `page` are on the window.
    virtual void ScreenShown(int page) = 0;
    // A page reports that its display layer is loaded.
    virtual void DisplayLayerLoaded(int page) = 0;
    // The pre-balancing page of the module at `address` reports its state.
    virtual void PrebalancingStateChanged(LONG address, LONG state, LONG info) = 0;

protected:
    ~CPageNavigatorHost() = default;
};

class CPageNavigator {
public:
    // The page state is the model's; this object changes it, and carries out the model's
    // requests of a page, a module selection and the way back.
    CPageNavigator(CPageNavigatorHost& host, CControlModel& model);

    // 0 done or nothing to do; 1 no control window; 2 not allowed now (do-not-disturb, or an "LA"
    // module's page); 6 the page needs a module of a fitting type at `cycle` (its bus address).
    LONG SelectPage(LONG pageID, LONG functID, LONG instID, LONG part, LONG cycle, SHORT bNavigation, LONG security,
                    LONG pageParam);
    // SelectPage (displayLayer, 0, 0, 0, parameter, 0, securityLevel, 0).
    LONG ShowDisplayLayer(LONG displayLayer, LONG parameter, LONG securityLevel);
    // 0 done or not on a free screen; 1 no module with views at `address` (-1 deselects).
    SHORT SelectModule(LONG address);
    // 0, or 2 for a page above 100 (validPage 0); 1 while not connected.
    LONG IsValidPage(LONG pageID, LONG functID, LONG instID, VARIANT_BOOL* validPage);
    // The page before shown again, without the checks of SelectPage (a user function's way back).
    void ReturnToPreviousPage();

    // WM_SELECTMODULEPAGE: SelectPage (page, ..., the module's address, navigation 1, the
    // security number of the access level); answers 1.
    LRESULT OnSelectModulePage(WPARAM page, LPARAM address);
    // WM_DONOTDISTURB: the flag (0 or 1; another value changes nothing); answers 1.
    LRESULT OnDoNotDisturb(WPARAM set);
    // WM_SETHELPCONTEXT: the help topic of a help context code; answers 1.
    LRESULT OnSetHelpContext(WPARAM context);
    // WM_DISPLAYLAYERLOADED: the current page to the container; answers 0.
    LRESULT OnDisplayLayerLoaded();
    // WM_PREBALSTATECHANGED: on page 110 the selected module's state (wParam, lParam its
    // information) to the container; answers 0.
    LRESULT OnPrebalStateChanged(WPARAM state, LPARAM info);

    // The model's page state (CPageState), read here for the control's own use.
    int CurrentPage() const { return m_state.CurrentPage(); }
    int PreviousPage() const { return m_state.PreviousPage(); }
    int Navigation() const { return m_state.Navigation(); }
    bool DoNotDisturb() const { return m_state.DoNotDisturb(); }

private:
    // The modules' views of `page` built, the host told before and after.
    void ShowScreen(int page);

    CPageNavigatorHost& m_host;
    CControlModel& m_model;
    CPageState& m_state;  // the model's
};
