// The control's coupling to the NC: the link switched on and off with the control, and the NC's
// language, access level and screen as its items report them.
#include "vqapp/tarvos/NcCoupling.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/OpcConnectionLink.h"
#include "vqapp/tarvos/OpcLink.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <iterator>

namespace {

// By the NC's language numbers (its own order, not the language library's).
constexpr const char* kNcLanguageNames[] = {"Deutsch", "English",   "Francais", "Italiano", "Espanol",
                                            "Cesky",   "Português", "Türkçe",   "Magyar",   "Româna"};

}  // namespace

const char* CNcCoupling::LanguageName(int language)
{
    if (language < 0 || language >= static_cast<int>(std::size(kNcLanguageNames)))
        return nullptr;
    return kNcLanguageNames[language];
}

CNcCoupling::CNcCoupling(CNcCouplingHost& host, CControlModel& model) : m_host(host), m_model(model)
{
    m_model.languageSourceChosen.Connect([this](bool fromNc) { SetLanguageFromNc(fromNc); });
}

CNcCoupling::~CNcCoupling() = default;

void CNcCoupling::SetLink(std::unique_ptr<COpcLink> link)
{
    m_link = std::move(link);
}

void CNcCoupling::Attach()
{
    if (!m_link)
        m_link = std::make_unique<COpcConnectionLink>(*this);
    if (!m_link->IsAttached())
        m_link->Attach("EnableActiveX(1)");
    EnableLanguage(m_languageFromNc);

    CVQXMLConfig config;
    if (config.Open()) {
        bool ncMode = false;
        bool passwordAtStart = false;
        int startLevel = 0;
        config.GetStartLevel(ncMode, passwordAtStart, startLevel);
        if (ncMode) {
            config.GetStartRightsTable(m_model.Access().NcRights(), 8);
            m_host.StartNcAccessLevel();
            // An NC not there yet is tried again: the level follows it from its first value.
            if (m_link->ConnectAccessRights() == 1)
                m_model.Access().SetFollowsNc(true);
            else
                m_levelAwaitsNc = true;
        }
    }
    m_link->LinkOpcItems();
}

void CNcCoupling::Detach()
{
    if (!m_link)
        return;
    if (m_link->IsAttached())
        m_link->Detach("EnableActiveX(0)");
    m_link->DeleteItems();
    m_levelAwaitsNc = false;
    EnableLanguage(false);
}

void CNcCoupling::SetLanguageFromNc(bool on)
{
    m_languageFromNc = on;
    EnableLanguage(on);
}

void CNcCoupling::EnableLanguage(bool on)
{
    // Without the link of an enabled control there is no connection for the item; the enabling
    // switches it according to the flag.
    if (!m_link)
        return;
    if (on)
        m_link->ConnectLanguage();
    else
        m_link->DeleteLanguage();
}

void CNcCoupling::OnLanguageChanged(int language, int /*number*/)
{
    if (!m_languageFromNc)
        return;
    const char* const name = LanguageName(language);
    if (name == nullptr || GetCurrentLanguage() == name)
        return;
    m_host.FollowNcLanguage(name);
}

void CNcCoupling::OnAccessRightsChanged(const CString& /*text*/, int level)
{
    // Only the NC's own values come here: the item has connected.
    if (m_levelAwaitsNc) {
        m_levelAwaitsNc = false;
        m_model.Access().SetFollowsNc(true);
    }
    const int newLevel = m_model.Access().LevelFromNc(level);
    if (newLevel < 0)
        return;
    m_model.Access().SetLevel(newLevel);
    m_host.FollowNcAccessLevel(newLevel);
}

void CNcCoupling::OnScreenChanged(const CString& text, int screen)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnScreenChanged";
    if (!SwitchesScreen(screen)) {
        TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "OPC: calling page %s (no change)", text.GetString());
        return;
    }
    TARVOS_CTRL_LOG(kFunction, kTarvosInterface, "OPC: calling page %s", text.GetString());
    m_host.SwitchToNcScreen(screen);
}
