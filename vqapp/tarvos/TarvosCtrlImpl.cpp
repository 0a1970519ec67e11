// The control's implementation: its members made in order, and what the parts ask of the
// control, carried out on it.
#include "vqapp/tarvos/TarvosCtrlImpl.h"

#include "vqapp/tarvos/modules/base/ModuleConstants.h"

#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

// The module state telegram that ends the pre-balancing: command 8, state 1.
constexpr BYTE kEndPrebalancing[] = {1, 0};
// The access level of NC mode until the NC reports one: observer.
constexpr int kNcStartLevel = 0;
// The function the soft keys' events are logged under.
constexpr char kShowMenuFunction[] = "CTarvosCtrl::ShowMenu";

}  // namespace

CTarvosCtrl::CImpl::CImpl(CTarvosCtrl& control)
    : m_control(control), m_model(LexiconCaptions(), *this), m_viewScroll(control), m_windowHost(control),
      m_parts(m_model, CControlPartHosts{*this, *this, *this, *this, *this, *this, *this, *this, *this, m_windowHost,
                                         m_windowHost, *this, *this, *this})
{
}

// --- module detection ----------------------------------------------------------------------------

void CTarvosCtrl::CImpl::ModulesChanged()
{
    if (m_control.GetSafeHwnd() != nullptr)
        m_control.Invalidate(FALSE);
    FitViewScroll();
}

// --- the free screen's scroll bars ----------------------------------------------------------------

void CTarvosCtrl::CImpl::ScreenShown(int page)
{
    m_viewScroll.Fit(page >= 0 && page <= kLastFreeScreen);
}

void CTarvosCtrl::CImpl::FitViewScroll()
{
    ScreenShown(m_model.Pages().CurrentPage());
}

// --- the soft keys' events ----------------------------------------------------------------------

void CTarvosCtrl::CImpl::ResetSoftkeyList()
{
    TARVOS_CTRL_LOG(kShowMenuFunction, kTarvosDebug, "calling FireResetSoftkeyList()");
    m_control.FireResetSoftkeyList();
}

void CTarvosCtrl::CImpl::AddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position,
                                    SHORT visible, SHORT enable, LONG eventId)
{
    if (iconName != nullptr)
        TARVOS_CTRL_LOG(kShowMenuFunction, kTarvosDebug, "calling FireAddSoftkey(%s, , %s, %d, %d, %d, %d)", keyId,
                        iconName, static_cast<int>(position), static_cast<int>(visible), static_cast<int>(enable),
                        static_cast<int>(eventId));
    else
        TARVOS_CTRL_LOG(kShowMenuFunction, kTarvosDebug, "calling FireAddSoftkey(%s, %s, NULL, %d, %d, %d, %d)", keyId,
                        caption, static_cast<int>(position), static_cast<int>(visible), static_cast<int>(enable),
                        static_cast<int>(eventId));
    m_control.FireAddSoftkey(keyId, caption, iconName, position, visible, enable, eventId);
}

void CTarvosCtrl::CImpl::UpdateSoftkeyList()
{
    TARVOS_CTRL_LOG(kShowMenuFunction, kTarvosDebug, "calling FireUpdateSoftkeyList()");
    m_control.FireUpdateSoftkeyList();
}

// --- the NC coupling ----------------------------------------------------------------------------

void CTarvosCtrl::CImpl::FollowNcLanguage(const char* name)
{
    // The control's own selection, not the dispatch method: the NC still chooses the language
    // afterwards, and its item stays (this runs inside the item's callback).
    if (m_parts.Language().Change(name) != 0)
        m_control.FireNewLanguageSelected(name);
}

void CTarvosCtrl::CImpl::FollowNcAccessLevel(int level)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnAccessRightsChanged";
    TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "calling FireNewAccessLevel(%d)", level);
    m_control.FireNewAccessLevel(level);
    m_model.Modules().BroadcastAccessLevel(level);
    m_model.Access().MarkLevelKeys(m_model.Softkeys().Menus());
    m_model.Softkeys().OverlayMenu(m_model.Softkeys().CurrentMenu());
    m_model.Menu().Show(1);
}

void CTarvosCtrl::CImpl::StartNcAccessLevel()
{
    static constexpr char kFunction[] = "CTarvosCtrl::EnableActiveX";
    CAccessLevel& access = m_model.Access();
    access.SetLevel(kNcStartLevel);
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireNewAccessLevel(accessLevel=%ld)",
                    static_cast<long>(access.Level()));
    m_control.FireNewAccessLevel(access.Level());
    m_model.Modules().BroadcastAccessLevel(access.Level());
    m_model.Menu().Show(1);
}

void CTarvosCtrl::CImpl::SwitchToNcScreen(int screen)
{
    if (m_control.GetSafeHwnd() != nullptr)
        m_control.PostMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(screen), 0);
}

// --- the control's own keys -------------------------------------------------------------------

void CTarvosCtrl::CImpl::AnnounceAccessLevel(int level)
{
    m_control.FireNewAccessLevel(level);
}

void CTarvosCtrl::CImpl::SendPrebalancingEnd(int address)
{
    SendData(ModuleTelegram::kModuleState, address, kEndPrebalancing, sizeof(kEndPrebalancing));
}

void CTarvosCtrl::CImpl::ModulePageLeft(bool keepFocus)
{
    if (m_control.GetSafeHwnd() == nullptr)
        return;
    if (!keepFocus)
        m_control.SetFocus();
    m_control.Invalidate(FALSE);
}

// --- the gauging keys ---------------------------------------------------------------------------

void CTarvosCtrl::CImpl::StartScreenTimer(UINT milliseconds)
{
    m_control.SetTimer(CGagingKeys::kScreenTimer, milliseconds, nullptr);
}

void CTarvosCtrl::CImpl::StopScreenTimer()
{
    m_control.KillTimer(CGagingKeys::kScreenTimer);
}

// --- the series start-up files ------------------------------------------------------------------

void CTarvosCtrl::CImpl::EndViewSelection()
{
    m_model.Views().Clear();
    m_windowHost.InvalidateControl(true);
}
