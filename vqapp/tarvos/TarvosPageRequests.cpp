// What passes between the container and the pages and modules the control hosts, with the
// control only routing and keeping books: the pre-balancing state of a balancer's page and the
// page's reports of it, a page's loaded display layer, the pages' do-not-disturb flag, the
// gauging page's menu, the guide page's size on the settings page, the start-page option and the
// selected module's data rates; and the pre-balancing weight-position file, removed at start-up
// and at the end unless the configuration store keeps it.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRPath.h"

namespace {

// The module's settings page: pre-balancing for the balancers.
constexpr int kSettingsPage = 110;
// The guide page of the pre-balancing runs fills the control but a margin: 10 pixels left and
// right, 30 above and 10 below.
constexpr char kGuidePage[] = "trimguide.dll";
constexpr int kGuideLeft = 10;
constexpr int kGuideTop = 30;
constexpr int kGuideWidthMargin = 20;
constexpr int kGuideHeightMargin = 40;
// Gauging menus a page may ask for.
constexpr WPARAM kLastGagingMenu = 20;
// ConfigModuleDataRates: the module sent nothing; no module is selected.
constexpr LONG kDataRatesNotSent = 254;
constexpr LONG kDataRatesNoModule = 255;
// The configuration entry that keeps the weight positions from one run to the next (0).
constexpr char kSystemSection[] = "system_4700";
constexpr char kDeleteWeightsEntry[] = "DeletePrebalancingWeightsFile";

// The module types whose pages take a pre-balancing state: balancers and the pre-balancer.
bool TakesPrebalancingState(const CModule& module)
{
    return GetModuleTypeFacts(module.m_nModuleType).takesPrebalancingState;
}

bool IsWindowOf(const CWnd* window)
{
    return window != nullptr && ::IsWindow(window->GetSafeHwnd());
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

// --- dispatch methods --------------------------------------------------------------------------

SHORT CTarvosCtrl::SetPrebalancingState(LONG address, LONG newState)
{
    CInterfaceCallLog call("SetPrebalancingState", "address=%d, newState=%d", address, newState);
    CModule* const module = m_systemConfiguration.FindModule(address);
    if (m_nCurrentPage != kSettingsPage || module == nullptr)
        return static_cast<SHORT>(call.Returns(1));
    if (!TakesPrebalancingState(*module))
        return static_cast<SHORT>(call.Returns(0));
    if (!IsWindowOf(module->m_pActiveView))
        return static_cast<SHORT>(call.Returns(2));
    const LRESULT taken = module->m_pActiveView->SendMessage(WM_SETPREBALANCINGSTATE, static_cast<WPARAM>(newState), 0);
    return static_cast<SHORT>(call.Returns(taken == 0 ? 3 : 0));
}

void CTarvosCtrl::SetStartPage(SHORT moduleID, SHORT Page)
{
    CInterfaceCallLog call("SetStartPage", "moduleID=%d, Page=%d", static_cast<int>(moduleID), static_cast<int>(Page));
    m_detector.SetStartPage(moduleID, Page);
    call.ReturnsNothing();
}

LONG CTarvosCtrl::GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4)
{
    CInterfaceCallLog call("GetCurrentDataRates", "dr1=%p, dr2=%p, dr3=%p, dr4=%p", static_cast<void*>(dr1),
                           static_cast<void*>(dr2), static_cast<void*>(dr3), static_cast<void*>(dr4));
    CModule* const module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr)
        return call.Returns(-1);
    double rates[4] = {0, 0, 0, 0};
    module->GetCurrentDataRate(&rates[0], &rates[1], &rates[2], &rates[3], nullptr);
    DOUBLE* const out[4] = {dr1, dr2, dr3, dr4};
    for (int c = 0; c < 4; ++c) {
        if (out[c] != nullptr)
            *out[c] = rates[c];
    }
    TARVOS_CTRL_LOG(call.FunctionName().GetString(), kTarvosInterface,
                    "GetCurrentDataRates() Out Params: dr1=%d, dr2=%d, dr3=%d, dr4=%d)", static_cast<int>(rates[0]),
                    static_cast<int>(rates[1]), static_cast<int>(rates[2]), static_cast<int>(rates[3]));
    return call.Returns(0);
}

LONG CTarvosCtrl::ConfigModuleDataRates()
{
    CInterfaceCallLog call("ConfigModuleDataRates", nullptr);
    CModule* const module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr)
        return call.Returns(kDataRatesNoModule);
    return call.Returns(module->ConfigModuleDataRate(1) != 0 ? 0 : kDataRatesNotSent);
}

// --- window messages of the pages ----------------------------------------------------------------

LRESULT CTarvosCtrl::OnPrebalStateChanged(WPARAM wParam, LPARAM lParam)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnPrebalstateChanged";
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "OnPrebalstateChanged called.");
    if (m_nCurrentPage != kSettingsPage)
        return 0;
    CModule* const module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr) {
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
        return 0;
    }
    const LONG state = static_cast<LONG>(wParam);
    const LONG info = static_cast<LONG>(lParam);
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "FirePrebalancingStateChanged: %ld, %ld, 0x%08X",
                    static_cast<long>(module->m_nAddress), static_cast<long>(state), static_cast<unsigned>(info));
    FirePrebalancingStateChanged(module->m_nAddress, state, info);
    return 0;
}

LRESULT CTarvosCtrl::OnDisplayLayerLoaded(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TARVOS_CTRL_LOG("CTarvosCtrl::OnDisplayLayerLoaded", kTarvosDebug, "FireDisplayLayerLoaded: %d", m_nCurrentPage);
    if (m_nCurrentPage < 0)
        ReportFailedPageCheck("m_currentPage >= 0", "Invalid current page/display layer!");
    FireDisplayLayerLoaded(m_nCurrentPage);
    return 0;
}

LRESULT CTarvosCtrl::OnDoNotDisturb(WPARAM wParam, LPARAM /*lParam*/)
{
    if (wParam == 0 || wParam == 1)
        m_bDoNotDisturb = static_cast<int>(wParam);
    else
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented!");
    TARVOS_CTRL_LOG("CTarvosCtrl::OnDoNotDisturb", kTarvosDebug, "new state: %s",
                    m_bDoNotDisturb ? "W_PAR_DISALLOW" : "W_PAR_ALL_ALLOWED");
    return 1;
}

LRESULT CTarvosCtrl::OnPrebalTerminate(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The page ends its run as the key END_PREBALANCING would; the keys that leaving gives are
    // shown as after a key press, so that the container does not keep the page's keys.
    ProcessEvent(1, kEndPrebalancingEvent, 1);
    ShowMenu(0);
    return 1;
}

LRESULT CTarvosCtrl::OnSetGagingMenu(WPARAM wParam, LPARAM /*lParam*/)
{
    CModule* const module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr)
        return 1;
    if (GetModuleTypeFacts(module->m_nModuleType).gagingControl && wParam <= kLastGagingMenu)
        module->SetCurrentMenu(static_cast<int>(wParam), m_softkeys.Codes(), m_softkeys.Captions(),
                               m_softkeys.Owners());
    ShowMenu(0);
    return 1;
}

void CTarvosCtrl::OnSize(UINT nType, int cx, int cy)
{
    COleControl::OnSize(nType, cx, cy);
    if (m_nCurrentPage != kSettingsPage)
        return;
    CModule* const module = m_systemConfiguration.GetSelectedModule();
    CModuleView* const guide = module != nullptr ? module->FindView(kGuidePage) : nullptr;
    if (guide != nullptr)
        guide->MoveToRect(
            CRect(kGuideLeft, kGuideTop, kGuideLeft + cx - kGuideWidthMargin, kGuideTop + cy - kGuideHeightMargin));
}

// --- the weight-position file ------------------------------------------------------------------

void CTarvosCtrl::DeletePrebalancingWeightsFile()
{
    CVQXMLConfig store;
    if (store.Open() && store.GetInt(kSystemSection, kDeleteWeightsEntry, 1) == 0)
        return;  // the pre-balancing pages keep their weight positions
    const CString path = GetPreBalancingTempFilePath();
    if (CZRPath::FileExists(path.GetString()))
        CZRPath::DeleteFile(path.GetString());  // a file that cannot go is left to the next start
}
