// The control's language and online help.
#include "vqapp/tarvos/ControlLanguage.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

#include "platform/com/Bstr.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/CockpitIni.h"
#include "vqlib/vqbas/config/InstallPaths.h"

namespace {

// The help files: the language's prefix (text "ONLINE_HELP_PREFIX") and the family's file.
constexpr char kLanguageHelpFile[] = "_Falcon.chm";
constexpr char kLanguageGagingHelpFile[] = "_LinquestaHelp.chm";
// A module without a help topic of its own answers this; the page's topic stays.
constexpr int kLanguageNoModuleTopic = -1;
constexpr int kLanguageMenuPage = 100;

// Where the control-center program keeps its language: section Language, entry Selected of
// cockpit.ini (as the program writes it); `fallback` when there is none.
CString LanguageOfProgram(const CString& fallback)
{
    return CockpitIni::ReadText(GetIniFilePath().GetString(), CockpitIni::kLanguage, fallback.GetString());
}

// Replaces an in-out string of the caller (who frees the new one).
void LanguageSetText(BSTR* target, const CString& text)
{
    if (target == nullptr)
        return;
    SysFreeString(*target);
    *target = platform::BstrFromUtf8(text.GetString());
}

// Whether the language library offers the language (a column of its center database; names
// compared without regard to case, as the database compares them). The library itself loads
// any name and falls back to English for one it lacks; the dispatch method refuses such a name.
bool LanguageIsOffered(const CString& language)
{
    CStringList names;
    GetLanguageNames(names);
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        if (names.GetNext(pos).CompareNoCase(language) == 0)
            return true;
    }
    return false;
}

}  // namespace

SHORT CControlLanguage::SelectLanguage(LPCSTR lpszLanguageName)
{
    const char* const name = lpszLanguageName != nullptr ? lpszLanguageName : "";
    CInterfaceCallLog call("SelectLanguage", "lpszLanguageName=%s", name);
    CString language(name);
    const bool fromNc = language.CompareNoCase("opc") == 0;
    if (fromNc)
        language = GetCurrentLanguage();
    if (language.CompareNoCase("cockpit") == 0)
        language = LanguageOfProgram(language);
    m_model.languageSourceChosen(fromNc);
    if (!LanguageIsOffered(language))
        return static_cast<SHORT>(call.Returns(0));  // the texts stay as they are
    return static_cast<SHORT>(call.Returns(Change(language.GetString())));
}

int CControlLanguage::Change(const char* language)
{
    if (::SelectLanguage(language) == 0)
        return 0;
    m_model.ReloadCaptions();
    m_model.Modules().UpdateMenuTexts();
    m_model.captionsReloaded();

    m_model.Softkeys().EmptyKeys(0, kSoftkeyCount - 1);
    m_model.Softkeys().OverlayMenu(m_model.Softkeys().CurrentMenu());
    CModule* const selected = m_model.Modules().GetSelectedModule();
    if (m_model.Pages().CurrentPage() == kLanguageMenuPage && selected != nullptr &&
        GetModuleTypeFacts(selected->m_nModuleType).menuBack == EMenuBack::kMenuAndLanguagePage)
        m_model.Softkeys().Captions()[7] = m_model.Text("MENU_BACK");
    if (selected != nullptr)
        selected->GetMenu(m_model.Softkeys().Codes(), m_model.Softkeys().Captions(), m_model.Softkeys().Owners());
    m_model.Menu().Show(0);
    if (m_host.HasWindow())
        m_host.Redraw();
    return 1;
}

LONG CControlLanguage::OnlineHelp(BSTR* OnlineHelpFile, BSTR* OnlineHelpIndex)
{
    CInterfaceCallLog call("OnlineHelp", "OnlineHelpFile=%p, OnlineHelpIndex=%p",
                           static_cast<const void*>(OnlineHelpFile), static_cast<const void*>(OnlineHelpIndex));
    const CString prefix = m_model.Text("ONLINE_HELP_PREFIX");
    CString file = prefix + kLanguageHelpFile;
    if (CModule* const selected = m_model.Modules().GetSelectedModule(); selected != nullptr) {
        if (GetModuleTypeFacts(selected->m_nModuleType).gagingControl)
            file = prefix + kLanguageGagingHelpFile;
        if (m_model.Pages().CurrentPage() != kLanguageMenuPage) {
            const int context = selected->GetHelpContext();
            if (context != kLanguageNoModuleTopic)
                m_model.Pages().SetHelpContext(static_cast<DWORD>(context));
        }
    } else {
        m_model.Pages().ClearHelpTopic();
    }
    LanguageSetText(OnlineHelpFile, file);
    LanguageSetText(OnlineHelpIndex, m_model.Pages().HelpTopic());
    return call.ReturnsWithWord("returnd", m_model.Pages().HelpTopic().IsEmpty() ? 1 : 0);
}
