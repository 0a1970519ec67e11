// The NC's coupling to the control: the language, the access level and the screen that the NC's
// items report (COpcUIControlInterface), applied on the control's user-interface thread.
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"

#include "vqdll/lexicon/Lexicon.h"

void CTarvosCtrl::OnLanguageChanged(int language, int /*number*/)
{
    if (!m_bLanguageFromOpc)
        return;
    const char* const name = CNcCoupling::LanguageName(language);
    if (name == nullptr || GetCurrentLanguage() == name)
        return;
    // The control's own selection, not the dispatch method: the NC still chooses the language
    // afterwards, and its item stays (this runs inside the item's callback).
    if (ChangeLanguage(name) != 0)
        FireNewLanguageSelected(name);
}

void CTarvosCtrl::OnAccessRightsChanged(const CString& /*text*/, int level)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnAccessRightsChanged";
    const int newLevel = m_access.LevelFromNc(level);
    if (newLevel < 0)
        return;
    m_access.SetLevel(newLevel);
    TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "calling FireNewAccessLevel(%d)", newLevel);
    FireNewAccessLevel(newLevel);
    m_systemConfiguration.BroadcastAccessLevel(newLevel);
    m_access.MarkLevelKeys(m_softkeys.Menus());
    m_softkeys.OverlayMenu(m_softkeys.CurrentMenu());
    ShowMenu(1);
}

void CTarvosCtrl::OnScreenChanged(const CString& text, int screen)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnScreenChanged";
    if (!CNcCoupling::SwitchesScreen(screen)) {
        TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "OPC: calling page %s (no change)", text.GetString());
        return;
    }
    TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "OPC: calling page %s", text.GetString());
    if (GetSafeHwnd() != nullptr)
        PostMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(screen), 0);
}
