// What the control's owned classes ask of it, carried out on the control.
#include "vqapp/tarvos/TarvosCtrlHost.h"
#include "vqapp/tarvos/TarvosCtrlParts.h"

#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/internal/ModuleSetSwitch.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

// The module state telegram that ends the pre-balancing: command 8, state 1.
constexpr BYTE kEndPrebalancing[] = {1, 0};
// The access level of NC mode until the NC reports one: observer.
constexpr int kNcStartLevel = 0;

}  // namespace

// --- the user functions -----------------------------------------------------------------------

void CTarvosCtrl::CHost::SwitchModuleSet(int address, int set)
{
    ::SwitchModuleSet(m_control.m_parts->m_systemConfiguration, address, set);
}

// The page is requested with the security of the access level held at this moment. The navigator's
// result is not passed back, so the caller does not learn here of a page that was refused.
void CTarvosCtrl::CHost::ShowPage(int page, int parameter)
{
    m_control.m_parts->m_pages.ShowDisplayLayer(page, parameter,
                                                CAccessLevel::SecurityOf(m_control.m_parts->m_access.Level()));
}

void CTarvosCtrl::CHost::SelectModule(int address)
{
    m_control.m_parts->m_pages.SelectModule(address);
}

int CTarvosCtrl::CHost::PreviousPage() const
{
    return m_control.m_parts->m_pages.PreviousPage();
}

void CTarvosCtrl::CHost::ReturnToPreviousPage()
{
    m_control.m_parts->m_pages.ReturnToPreviousPage();
}

// --- the NC coupling ----------------------------------------------------------------------------

void CTarvosCtrl::CHost::FollowNcLanguage(const char* name)
{
    // The control's own selection, not the dispatch method: the NC still chooses the language
    // afterwards, and its item stays (this runs inside the item's callback).
    if (ChangeLanguage(name) != 0)
        m_control.FireNewLanguageSelected(name);
}

// The level is not stored here, unlike in StartNcAccessLevel: the container and the modules get
// the argument, while the keys are marked by what m_access holds.
void CTarvosCtrl::CHost::FollowNcAccessLevel(int level)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnAccessRightsChanged";
    TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "calling FireNewAccessLevel(%d)", level);
    m_control.FireNewAccessLevel(level);
    m_control.m_parts->m_systemConfiguration.BroadcastAccessLevel(level);
    // The marks go into the stored menus first; then the current menu is laid over the soft keys
    // and shown. Overlaying before marking would bring up keys marked for the former level.
    m_control.m_parts->m_access.MarkLevelKeys(m_control.m_parts->m_softkeys.Menus());
    m_control.m_parts->m_softkeys.OverlayMenu(m_control.m_parts->m_softkeys.CurrentMenu());
    m_control.m_parts->m_menu.Show(1);
}

void CTarvosCtrl::CHost::StartNcAccessLevel()
{
    static constexpr char kFunction[] = "CTarvosCtrl::EnableActiveX";
    CAccessLevel& access = m_control.m_parts->m_access;
    // Set before the event and the broadcast, because both read the level back from `access`;
    // container and modules thus hear the same value.
    access.SetLevel(kNcStartLevel);
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireNewAccessLevel(accessLevel=%ld)",
                    static_cast<long>(access.Level()));
    m_control.FireNewAccessLevel(access.Level());
    m_control.m_parts->m_systemConfiguration.BroadcastAccessLevel(access.Level());
    m_control.m_parts->m_menu.Show(1);
}

void CTarvosCtrl::CHost::SwitchToNcScreen(int screen)
{
    // Posted, not sent: the page changes when the message loop takes the message, after this call
    // has returned. Without a window the request is dropped.
    if (m_control.GetSafeHwnd() != nullptr)
        m_control.PostMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(screen), 0);
}

// --- the control's own keys -------------------------------------------------------------------

void CTarvosCtrl::CHost::AnnounceAccessLevel(int level)
{
    // Fires the event only; modules and soft keys are not told from here, as they are in
    // FollowNcAccessLevel.
    m_control.FireNewAccessLevel(level);
}

void CTarvosCtrl::CHost::ShowDiagnosis()
{
    m_control.m_parts->m_logEventHandler.ShowDialog();
}

void CTarvosCtrl::CHost::SendPrebalancingEnd(int address)
{
    // The state travels as two bytes, low byte first: {1, 0} reads as 1.
    SendData(ModuleTelegram::kModuleState, address, kEndPrebalancing, sizeof(kEndPrebalancing));
}

void CTarvosCtrl::CHost::ModulePageLeft(bool keepFocus)
{
    if (m_control.GetSafeHwnd() == nullptr)
        return;
    // With keepFocus the keyboard focus stays where it is; otherwise the control window takes it.
    // The repaint below follows in both cases, without erasing the background.
    if (!keepFocus)
        m_control.SetFocus();
    m_control.Invalidate(FALSE);
}

// --- the gauging keys ---------------------------------------------------------------------------

int CTarvosCtrl::CHost::CurrentPage() const
{
    return m_control.m_parts->m_pages.CurrentPage();
}

void CTarvosCtrl::CHost::StartScreenTimer(UINT milliseconds)
{
    // With no callback given, the ticks arrive at the control window as WM_TIMER, so the window
    // must exist. They repeat until StopScreenTimer; a second start under the same identifier
    // replaces the running timer and its interval.
    m_control.SetTimer(CGagingKeys::kScreenTimer, milliseconds, nullptr);
}

void CTarvosCtrl::CHost::StopScreenTimer()
{
    // A WM_TIMER already in the queue is not removed by this and can still arrive afterwards.
    m_control.KillTimer(CGagingKeys::kScreenTimer);
}

void CTarvosCtrl::CHost::ModuleKeysChanged(CModule& module)
{
    // The module goes on as a pointer to the caller's object; ownership does not change.
    m_control.m_parts->m_softkeyRequests.OnModuleChanged(&module);
}
