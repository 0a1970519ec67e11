// The control's side of the Q5 module: the module made at bus address 242 when the group's HMI
// interface is switched on, the Q5 page's menu handed to the selected Q5 module, and the page's
// parameter and save messages passed on to the module.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

void CTarvosCtrl::CreateQ5ModuleWhenEnabled()
{
    if (GetSafeHwnd() == nullptr || m_systemConfiguration.FindModule(CQ5Module::kAddress) != nullptr)
        return;
    CVQXMLConfig store;
    if (!store.Open() || store.GetInt("system_4700", "EnableVOXA", 0) == 0)
        return;
    m_systemConfiguration.AddModule(new CQ5Module(this, "     Q5"));
    Invalidate(FALSE);
}

LRESULT CTarvosCtrl::OnSetQ5Menu(WPARAM wParam, LPARAM /*lParam*/)
{
    CModule* selected = m_systemConfiguration.GetSelectedModule();
    if (auto* q5 = dynamic_cast<CQ5Module*>(selected); m_nCurrentPage < 100 && q5 != nullptr)
        q5->SetMenu(reinterpret_cast<CQ5Menu*>(wParam));
    return 0;
}

LRESULT CTarvosCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_VIEWPARAM0 && message <= WM_SAVEVIEWS) {
        CModule* q5 = m_systemConfiguration.FindModule(CQ5Module::kAddress);
        return q5 != nullptr && ::IsWindow(q5->GetSafeHwnd()) ? q5->SendMessage(message, wParam, lParam) : 0;
    }
    return COleControl::WindowProc(message, wParam, lParam);
}
