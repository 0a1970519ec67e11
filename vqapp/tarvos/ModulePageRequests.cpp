// The requests that pass between the container and the hosted pages and modules.
#include "vqapp/tarvos/ModulePageRequests.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

// The module's settings page: pre-balancing for the balancers.
constexpr int kSettingsPage = 110;
// The guide page of the pre-balancing runs fills the control but a margin: 10 pixels left and
// right, 30 above and 10 below.
constexpr char kGuidePage[] = "trimguide.dll";
// The window edges that OnSize works out rest on these offsets, and the two margins are the sums
// of opposite sides: 10 + 10 across, 30 + 10 down. A changed offset needs its margin changed with
// it.
constexpr int kGuideLeft = 10;
constexpr int kGuideTop = 30;
constexpr int kGuideWidthMargin = 20;
constexpr int kGuideHeightMargin = 40;
// ConfigModuleDataRates: the module sent nothing; no module is selected.
constexpr LONG kDataRatesNotSent = 254;
constexpr LONG kDataRatesNoModule = 255;

// The module types whose pages take a pre-balancing state: balancers and the pre-balancer.
bool TakesPrebalancingState(const CModule& module)
{
    return GetModuleTypeFacts(module.m_nModuleType).takesPrebalancingState;
}

bool IsWindowOf(const CWnd* window)
{
    // The pointer is tested first because the second test dereferences it. An object whose window
    // is already destroyed counts as having none.
    return window != nullptr && ::IsWindow(window->GetSafeHwnd());
}

}  // namespace

// Answers 0 when the page took the state, but also when the module's type has no use for it. 1
// means another page is shown or the address has no module, 2 that the module has no live view, 3
// that the page declined.
SHORT CModulePageRequests::SetPrebalancingState(LONG address, LONG newState)
{
    CInterfaceCallLog call("SetPrebalancingState", "address=%d, newState=%d", address, newState);
    CModule* const module = m_model.Modules().FindModule(address);
    if (m_model.Pages().CurrentPage() != kSettingsPage || module == nullptr)
        return static_cast<SHORT>(call.Returns(1));
    if (!TakesPrebalancingState(*module))
        return static_cast<SHORT>(call.Returns(0));
    if (!IsWindowOf(module->m_pActiveView))
        return static_cast<SHORT>(call.Returns(2));
    // SendMessage returns only after the page has handled the message, so its answer can be turned
    // into the return code here.
    const LRESULT taken = module->m_pActiveView->SendMessage(WM_SETPREBALANCINGSTATE, static_cast<WPARAM>(newState), 0);
    return static_cast<SHORT>(call.Returns(taken == 0 ? 3 : 0));
}

// Only stores the option; CModuleDiscovery takes it when it announces the module at this address.
// It must therefore be set before that announcement, which happens once per address.
void CModulePageRequests::SetStartPage(SHORT moduleID, SHORT Page)
{
    CInterfaceCallLog call("SetStartPage", "moduleID=%d, Page=%d", static_cast<int>(moduleID), static_cast<int>(Page));
    m_model.Detector().SetStartPage(moduleID, Page);
    call.ReturnsNothing();
}

// Answers -1 without a selected module and leaves the caller's variables untouched, otherwise 0.
LONG CModulePageRequests::GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4)
{
    CInterfaceCallLog call("GetCurrentDataRates", "dr1=%p, dr2=%p, dr3=%p, dr4=%p", static_cast<void*>(dr1),
                           static_cast<void*>(dr2), static_cast<void*>(dr3), static_cast<void*>(dr4));
    CModule* const module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return call.Returns(-1);
    // The module always gets four valid pointers, so the caller may pass null for a rate it does
    // not want.
    double rates[4] = {0, 0, 0, 0};
    module->GetCurrentDataRate(&rates[0], &rates[1], &rates[2], &rates[3], nullptr);
    DOUBLE* const out[4] = {dr1, dr2, dr3, dr4};
    for (int c = 0; c < 4; ++c) {
        if (out[c] != nullptr)
            *out[c] = rates[c];
    }
    // The log shows whole numbers: a rate of 1.9 is logged as 1, while the caller receives 1.9.
    TARVOS_CTRL_LOG(call.FunctionName().GetString(), kTarvosInterface,
                    "GetCurrentDataRates() Out Params: dr1=%d, dr2=%d, dr3=%d, dr4=%d)", static_cast<int>(rates[0]),
                    static_cast<int>(rates[1]), static_cast<int>(rates[2]), static_cast<int>(rates[3]));
    return call.Returns(0);
}

LONG CModulePageRequests::ConfigModuleDataRates()
{
    CInterfaceCallLog call("ConfigModuleDataRates", nullptr);
    CModule* const module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return call.Returns(kDataRatesNoModule);
    // A nonzero result from the module means the request went out and becomes 0 for the container.
    return call.Returns(module->ConfigModuleDataRate(1) != 0 ? 0 : kDataRatesNotSent);
}

void CModulePageRequests::OnSize(int cx, int cy)
{
    if (m_model.Pages().CurrentPage() != kSettingsPage)
        return;
    CModule* const module = m_model.Modules().GetSelectedModule();
    CModuleView* const guide = module != nullptr ? module->FindView(kGuidePage) : nullptr;
    // For a control of 800 by 600 the rectangle is left 10, top 30, right 10 + 800 - 20 = 790,
    // bottom 30 + 600 - 40 = 590.
    if (guide != nullptr)
        guide->MoveToRect(
            CRect(kGuideLeft, kGuideTop, kGuideLeft + cx - kGuideWidthMargin, kGuideTop + cy - kGuideHeightMargin));
}
