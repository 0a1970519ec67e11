// The pages of the control: the free screens 0..99 with the views the modules place, and the
// pages of the module at a bus address (100 its menu page, 110 its settings page, 120 its
// special page, 200..299 the gauging screens). The container chooses them with SelectPage and
// ShowDisplayLayer, modules and pages with WM_SELECTMODULEPAGE; SelectModule picks the module
// whose keys a free screen shows; IsValidPage answers the page query; DeleteSelectedElements
// deletes the views of the tracker's selection.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kPageMenu = 100;      // the module's menu page
constexpr int kPageSettings = 110;  // pre-balancing, acoustic-emission set-up, gauging settings
constexpr int kPageSpecial = 120;   // spectrum, envelope editor, sensor configuration
constexpr int kPageGagingFirst = 200;
constexpr int kPageGagingLast = 299;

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

}  // namespace

LONG CTarvosCtrl::SelectPage(LONG pageID, LONG functID, LONG instID, LONG part, LONG cycle, SHORT bNavigation,
                             LONG security, LONG pageParam)
{
    static constexpr char kFunction[] = "CTarvosCtrl::SelectPage";
    CInterfaceCallLog call(
        "SelectPage",
        "pageID=%ld, functID=%ld, instID=%ld, part=%ld, cycle=%ld, bNavigation=%d, security=%ld, pageParam=%ld",
        static_cast<long>(pageID), static_cast<long>(functID), static_cast<long>(instID), static_cast<long>(part),
        static_cast<long>(cycle), static_cast<int>(bNavigation), static_cast<long>(security),
        static_cast<long>(pageParam));
    if (GetSafeHwnd() == nullptr) {
        TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "GetSafeHwnd() == NULL");
        return call.Returns(1);
    }
    if (m_bDoNotDisturb) {
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "Currently not allowed!");
        return call.Returns(2);
    }
    if (pageID == m_nCurrentPage && pageID != 0 && !m_bForceReselect) {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "No new pageID (newPage = %d).", static_cast<int>(pageID));
        return call.Returns(0);
    }
    m_bForceReselect = 0;

    // From one module page to another the modules pass the free screen 0, so that every
    // module leaves its own pages before another page of a module is built. The pages stay
    // what they were: the module pages return to the page before the first of them.
    if (PagesIsModulePage(m_nCurrentPage) && PagesIsModulePage(pageID)) {
        const int previousPage = m_nPreviousPage;
        const int currentPage = m_nCurrentPage;
        SelectPage(0, 0, 0, 0, 0, 0, m_access.Level(), 0);  // a level code as security: the level stays
        m_nPreviousPage = previousPage;
        m_nCurrentPage = currentPage;
    }

    m_bNavigation = bNavigation;
    m_systemConfiguration.ResetModuleSelection();
    m_systemConfiguration.SelectModuleAt(cycle);
    CModule* const module = m_systemConfiguration.FindModule(cycle);

    if (!CAccessLevel::IsService(m_access.Level())) {
        // A module of the "LA" kind keeps its pages to the service.
        if (module != nullptr && module->m_strLabel.Find("LA") >= 0 && PagesIsModulePage(pageID))
            return call.Returns(2);
        // The NC decides the level while it is coupled; the container hears of no change here.
        if (!m_access.FollowsNc())
            m_access.SetLevel(CAccessLevel::LevelOfSecurity(security, m_access.Level()));
    }

    if (PagesIsModulePage(pageID)) {
        const int menu = PagesMenuOfModulePage(pageID, module);
        if (menu < 0)
            return call.Returns(6);
        SetCurrentMenu(menu);
        if (pageID == kPageMenu && GetModuleTypeFacts(module->m_nModuleType).menuBack != EMenuBack::kNone)
            m_softkeys.Captions()[7] = GetText("MENU_BACK");
        module->SetSelected(1, 0);
        m_systemConfiguration.SelectPage(static_cast<int>(pageID));
        module->GetMenu(m_softkeys.Codes(), m_softkeys.Captions(), m_softkeys.Owners());
    } else {
        m_bDoNotDisturb = 0;
        SetCurrentMenu(kMenuMain);
        m_systemConfiguration.DeselectModules();
        m_systemConfiguration.SelectPage(static_cast<int>(pageID));
        SelectModule(cycle);
        const CModule* const selected = m_systemConfiguration.GetSelectedModule();
        if (selected != nullptr && GetModuleTypeFacts(selected->m_nModuleType).gagingControl) {
            if (functID == 1)
                ChangeModuleSettings(kPagesGagingValueAdjust, 1);
            else if (functID == 2)
                ChangeModuleSettings(kPagesGagingZeroAdjust, 1);
        }
    }

    m_views.Clear();
    if (std::find(std::begin(kPagesNotRemembered), std::end(kPagesNotRemembered), m_nCurrentPage) ==
        std::end(kPagesNotRemembered))
        m_nPreviousPage = m_nCurrentPage;
    m_nCurrentPage = static_cast<int>(pageID);
    ShowMenu(0);
    Invalidate(FALSE);
    return call.Returns(0);
}

LONG CTarvosCtrl::ShowDisplayLayer(LONG displayLayer, LONG parameter, LONG securityLevel)
{
    CInterfaceCallLog call("ShowDisplayLayer", "displayLayer=%ld, parameter=%ld, securityLevel=%ld",
                           static_cast<long>(displayLayer), static_cast<long>(parameter),
                           static_cast<long>(securityLevel));
    return call.Returns(SelectPage(displayLayer, 0, 0, 0, parameter, 0, securityLevel, 0));
}

SHORT CTarvosCtrl::SelectModule(LONG address)
{
    CInterfaceCallLog call("SelectModule", "address=%ld", static_cast<long>(address));
    if (PagesIsModulePage(m_nCurrentPage))
        return static_cast<SHORT>(call.Returns(0));
    if (address == -1) {
        m_systemConfiguration.ResetModuleSelection();
        SetCurrentMenu(kMenuMain);
        ShowMenu(0);
    } else {
        if (m_systemConfiguration.SelectModuleAt(static_cast<int>(address)) == 0)
            return static_cast<SHORT>(call.Returns(1));
        if (CModule* const selected = m_systemConfiguration.GetSelectedModule(); selected != nullptr) {
            SetCurrentMenu(kMenuModule);
            selected->GetMenu(m_softkeys.Codes(), m_softkeys.Captions(), m_softkeys.Owners());
            ShowMenu(0);
        }
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
    return static_cast<SHORT>(call.Returns(0));
}

LONG CTarvosCtrl::IsValidPage(LONG pageID, LONG functID, LONG instID, VARIANT_BOOL* validPage)
{
    CInterfaceCallLog call("IsValidPage", "pageID=%ld, functID=%ld, instID=%ld, validPage=%p",
                           static_cast<long>(pageID), static_cast<long>(functID), static_cast<long>(instID),
                           static_cast<const void*>(validPage));
    LONG result = 0;
    VARIANT_BOOL valid = 0;
    if (static_cast<ULONG>(pageID) > static_cast<ULONG>(kPageMenu))
        result = 2;
    else
        valid = pageID == m_nCurrentPage ? 1 : 0;
    if (validPage != nullptr)
        *validPage = valid;
    if (!m_connection.Connected())
        result = 1;
    return call.Returns(result);
}

LRESULT CTarvosCtrl::OnSelectModulePage(WPARAM wParam, LPARAM lParam)
{
    SelectPage(static_cast<LONG>(wParam), 0, 0, 0, static_cast<LONG>(lParam), 1,
               CAccessLevel::SecurityOf(m_access.Level()), 0);
    return 1;
}

SHORT CTarvosCtrl::DeleteSelectedElements()
{
    CInterfaceCallLog call("DeleteSelectedElements", nullptr);
    if (!m_views.IsActive())
        return static_cast<SHORT>(call.Returns(0));
    const int deleted = m_views.DeleteViews(m_systemConfiguration);
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
    return static_cast<SHORT>(call.Returns(deleted));
}
