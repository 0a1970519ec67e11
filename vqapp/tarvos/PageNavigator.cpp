// The page the control shows: the selection by the container, the modules and the pages, and
// what the pages report about it.
#include "vqapp/tarvos/PageNavigator.h"

#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/ControlMenu.h"
#include "vqapp/tarvos/HelpTopics.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <algorithm>
#include <iterator>

namespace {

// Pages that do not become the previous page when they are left: the module pages return to the
// page shown before them, and so do the gauging module's four screens.
constexpr int kPagesNotRemembered[] = {100, 110, 120, 200, 210, 220, 230};

// The gauging module's key sequences that a free screen's function asks for (functID 1 and 2):
// the ChangeModuleSettings parameters.
constexpr LONG kPagesGagingValueAdjust = 4;
constexpr LONG kPagesGagingZeroAdjust = 5;

// The control's soft-key menu of a page menu of the table of module types; -1 for none.
int ControlMenu(EModulePageMenu menu)
{
    switch (menu) {
    case EModulePageMenu::kPrebalancing:
        return kMenuPrebalancing;
    case EModulePageMenu::kEmissionSetup:
        return kMenuEmissionSetup;
    case EModulePageMenu::kSettings:
        return kMenuSettings;
    case EModulePageMenu::kSpectrum:
        return kMenuSpectrum;
    case EModulePageMenu::kEnvelopeEditor:
        return kMenuEnvelopeEditor;
    case EModulePageMenu::kSensorConfiguration:
        return kMenuSensorConfiguration;
    case EModulePageMenu::kNone:
        break;
    }
    return -1;
}

// Pages of 100 and more, compared unsigned: a negative number is no free screen either.
bool PagesIsModulePage(LONG page)
{
    return static_cast<ULONG>(page) >= static_cast<ULONG>(kPageMenu);
}

// The menu of a module page for the module at the page's bus address; -1 when the page needs
// a module of another type (or one at all). Pages of 100 and more that the table does not
// name are refused the same way.
int PagesMenuOfModulePage(LONG page, const CModule* module)
{
    if (module == nullptr)
        return -1;
    if (page == kPageMenu)
        return kMenuSettings;
    if (page >= kPageGagingFirst && page <= kPageGagingLast)
        return GetModuleTypeFacts(module->m_nModuleType).gagingControl ? kMenuGagingPages : -1;
    const CModuleTypeFacts& facts = GetModuleTypeFacts(module->m_nModuleType);
    if (page == kPageSettings)
        return ControlMenu(facts.settingsPageMenu);
    if (page == kPageSpecial)
        return ControlMenu(facts.specialPageMenu);
    return -1;
}

// A failed check with the expression text as the log shows it.
void ReportFailedPageCheck(const char* expression, const char* text)
{
    CLogComponent* const log = ::Tarvos::g_pLogTarvos;
    if (log == nullptr)
        return;
    log->LogAssert(LOGLEVEL_ERROR, expression, "%s", text);
    if (log->LogStopOnAssert() != 0)
        DebugBreak();
}

}  // namespace

CPageNavigator::CPageNavigator(CPageNavigatorHost& host, CControlModel& model)
    : m_host(host), m_model(model), m_state(model.Pages())
{
    m_model.pageRequested.Connect(
        [this](int page, int parameter, int security) { ShowDisplayLayer(page, parameter, security); });
    m_model.moduleSelectionRequested.Connect([this](int address) { SelectModule(address); });
    m_model.previousPageRequested.Connect([this] { ReturnToPreviousPage(); });
}

LONG CPageNavigator::SelectPage(LONG pageID, LONG functID, LONG instID, LONG part, LONG cycle, SHORT bNavigation,
                                LONG security, LONG pageParam)
{
    static constexpr char kFunction[] = "CTarvosCtrl::SelectPage";
    CInterfaceCallLog call(
        "SelectPage",
        "pageID=%ld, functID=%ld, instID=%ld, part=%ld, cycle=%ld, bNavigation=%d, security=%ld, pageParam=%ld",
        static_cast<long>(pageID), static_cast<long>(functID), static_cast<long>(instID), static_cast<long>(part),
        static_cast<long>(cycle), static_cast<int>(bNavigation), static_cast<long>(security),
        static_cast<long>(pageParam));
    if (!m_host.HasWindow()) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "GetSafeHwnd() == NULL");
        return call.Returns(1);
    }
    if (m_state.m_bDoNotDisturb) {
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "Currently not allowed!");
        return call.Returns(2);
    }
    if (pageID == m_state.m_nCurrentPage && pageID != 0 && !m_state.m_bForceReselect) {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "No new pageID (newPage = %d).", static_cast<int>(pageID));
        return call.Returns(0);
    }
    m_state.m_bForceReselect = 0;

    // From one module page to another the modules pass the free screen 0, so that every
    // module leaves its own pages before another page of a module is built. The pages stay
    // what they were: the module pages return to the page before the first of them.
    if (PagesIsModulePage(m_state.m_nCurrentPage) && PagesIsModulePage(pageID)) {
        const int previousPage = m_state.m_nPreviousPage;
        const int currentPage = m_state.m_nCurrentPage;
        SelectPage(0, 0, 0, 0, 0, 0, m_model.Access().Level(), 0);  // a level code as security: the level stays
        m_state.m_nPreviousPage = previousPage;
        m_state.m_nCurrentPage = currentPage;
    }

    m_state.m_bNavigation = bNavigation;
    m_model.Modules().ResetModuleSelection();
    m_model.Modules().SelectModuleAt(cycle);
    CModule* const module = m_model.Modules().FindModule(cycle);

    if (!CAccessLevel::IsService(m_model.Access().Level())) {
        // A module of the "LA" kind keeps its pages to the service.
        if (module != nullptr && module->m_strLabel.Find("LA") >= 0 && PagesIsModulePage(pageID))
            return call.Returns(2);
        // The NC decides the level while it is coupled; the container hears of no change here.
        if (!m_model.Access().FollowsNc())
            m_model.Access().SetLevel(CAccessLevel::LevelOfSecurity(security, m_model.Access().Level()));
    }

    if (PagesIsModulePage(pageID)) {
        const int menu = PagesMenuOfModulePage(pageID, module);
        if (menu < 0)
            return call.Returns(6);
        m_model.Menu().SetCurrent(menu);
        if (pageID == kPageMenu && GetModuleTypeFacts(module->m_nModuleType).menuBack != EMenuBack::kNone)
            m_model.Softkeys().Captions()[7] = m_model.Text("MENU_BACK");
        module->SetSelected(1, 0);
        ShowScreen(static_cast<int>(pageID));
        module->GetMenu(m_model.Softkeys().Codes(), m_model.Softkeys().Captions(), m_model.Softkeys().Owners());
    } else {
        m_state.m_bDoNotDisturb = 0;
        m_model.Menu().SetCurrent(kMenuMain);
        m_model.Modules().DeselectModules();
        ShowScreen(static_cast<int>(pageID));
        SelectModule(cycle);
        const CModule* const selected = m_model.Modules().GetSelectedModule();
        if (selected != nullptr && GetModuleTypeFacts(selected->m_nModuleType).gagingControl) {
            if (functID == 1)
                m_model.gagingSequenceRequested(kPagesGagingValueAdjust);
            else if (functID == 2)
                m_model.gagingSequenceRequested(kPagesGagingZeroAdjust);
        }
    }

    m_model.Views().Clear();
    if (std::find(std::begin(kPagesNotRemembered), std::end(kPagesNotRemembered), m_state.m_nCurrentPage) ==
        std::end(kPagesNotRemembered))
        m_state.m_nPreviousPage = m_state.m_nCurrentPage;
    m_state.m_nCurrentPage = static_cast<int>(pageID);
    m_model.Menu().Show(0);
    m_host.Redraw();
    return call.Returns(0);
}

LONG CPageNavigator::ShowDisplayLayer(LONG displayLayer, LONG parameter, LONG securityLevel)
{
    CInterfaceCallLog call("ShowDisplayLayer", "displayLayer=%ld, parameter=%ld, securityLevel=%ld",
                           static_cast<long>(displayLayer), static_cast<long>(parameter),
                           static_cast<long>(securityLevel));
    return call.Returns(SelectPage(displayLayer, 0, 0, 0, parameter, 0, securityLevel, 0));
}

SHORT CPageNavigator::SelectModule(LONG address)
{
    CInterfaceCallLog call("SelectModule", "address=%ld", static_cast<long>(address));
    if (PagesIsModulePage(m_state.m_nCurrentPage))
        return static_cast<SHORT>(call.Returns(0));
    if (address == -1) {
        m_model.Modules().ResetModuleSelection();
        m_model.Menu().SetCurrent(kMenuMain);
        m_model.Menu().Show(0);
    } else {
        if (m_model.Modules().SelectModuleAt(static_cast<int>(address)) == 0)
            return static_cast<SHORT>(call.Returns(1));
        if (CModule* const selected = m_model.Modules().GetSelectedModule(); selected != nullptr) {
            m_model.Menu().SetCurrent(kMenuModule);
            selected->GetMenu(m_model.Softkeys().Codes(), m_model.Softkeys().Captions(), m_model.Softkeys().Owners());
            m_model.Menu().Show(0);
        }
    }
    if (m_host.HasWindow())
        m_host.Redraw();
    return static_cast<SHORT>(call.Returns(0));
}

LONG CPageNavigator::IsValidPage(LONG pageID, LONG functID, LONG instID, VARIANT_BOOL* validPage)
{
    CInterfaceCallLog call("IsValidPage", "pageID=%ld, functID=%ld, instID=%ld, validPage=%p",
                           static_cast<long>(pageID), static_cast<long>(functID), static_cast<long>(instID),
                           static_cast<const void*>(validPage));
    LONG result = 0;
    VARIANT_BOOL valid = 0;
    if (static_cast<ULONG>(pageID) > static_cast<ULONG>(kPageMenu))
        result = 2;
    else
        valid = pageID == m_state.m_nCurrentPage ? 1 : 0;
    if (validPage != nullptr)
        *validPage = valid;
    if (!m_model.Connection().Connected())
        result = 1;
    return call.Returns(result);
}

LRESULT CPageNavigator::OnSelectModulePage(WPARAM page, LPARAM address)
{
    SelectPage(static_cast<LONG>(page), 0, 0, 0, static_cast<LONG>(address), 1,
               CAccessLevel::SecurityOf(m_model.Access().Level()), 0);
    return 1;
}

void CPageNavigator::ReturnToPreviousPage()
{
    ShowScreen(m_state.m_nPreviousPage);
    m_state.m_nCurrentPage = m_state.m_nPreviousPage;
}

void CPageNavigator::ShowScreen(int page)
{
    m_host.ScreenLeaving();
    m_model.Modules().SelectPage(page);
    m_host.ScreenShown(page);
}

// --- what the pages report --------------------------------------------------------------------

LRESULT CPageNavigator::OnDoNotDisturb(WPARAM set)
{
    if (set == 0 || set == 1)
        m_state.m_bDoNotDisturb = static_cast<int>(set);
    else
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented!");
    TARVOS_CTRL_LOG("CTarvosCtrl::OnDoNotDisturb", kTarvosDebug, "new state: %s",
                    m_state.m_bDoNotDisturb ? "W_PAR_DISALLOW" : "W_PAR_ALL_ALLOWED");
    return 1;
}

LRESULT CPageNavigator::OnSetHelpContext(WPARAM context)
{
    m_state.SetHelpContext(static_cast<DWORD>(context));
    return 1;
}

LRESULT CPageNavigator::OnDisplayLayerLoaded()
{
    TARVOS_CTRL_LOG("CTarvosCtrl::OnDisplayLayerLoaded", kTarvosDebug, "FireDisplayLayerLoaded: %d",
                    m_state.m_nCurrentPage);
    if (m_state.m_nCurrentPage < 0)
        ReportFailedPageCheck("m_currentPage >= 0", "Invalid current page/display layer!");
    m_host.DisplayLayerLoaded(m_state.m_nCurrentPage);
    return 0;
}

LRESULT CPageNavigator::OnPrebalStateChanged(WPARAM state, LPARAM info)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnPrebalstateChanged";
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "OnPrebalstateChanged called.");
    if (m_state.m_nCurrentPage != kPageSettings)
        return 0;
    CModule* const module = m_model.Modules().GetSelectedModule();
    if (module == nullptr) {
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
        return 0;
    }
    const LONG newState = static_cast<LONG>(state);
    const LONG information = static_cast<LONG>(info);
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "FirePrebalancingStateChanged: %ld, %ld, 0x%08X",
                    static_cast<long>(module->m_nAddress), static_cast<long>(newState),
                    static_cast<unsigned>(information));
    m_host.PrebalancingStateChanged(module->m_nAddress, newState, information);
    return 0;
}
