/*
 * Looks up the toolkit's locale of a language name in a fixed table, switches the toolkit's own
 * texts to it and logs the outcome. FollowToolkitLanguage returns nothing, so a missing catalogue
 * or application shows up only in the log and does not fail the language load that called it.
 */
#include "vqdll/lexicon/ToolkitLanguage.h"

#include "platform/core/CString.h"
#include "platform/core/ToolkitTexts.h"
#include "vqdll/lexicon/LexiconLog.h"

namespace {

struct LanguageLocale {
    const char* language;  // as the fixed order spells it (UTF-8)
    const char* locale;
};

// The languages of the fixed order. The toolkit's Portuguese is Brazil's.
constexpr LanguageLocale kLanguageLocales[] = {{"Deutsch", "de"},      {"English", "en"}, {"Francais", "fr"},
                                               {"Italiano", "it"},     {"Cesky", "cs"},   {"Espanol", "es"},
                                               {"Português", "pt_BR"}, {"Türkçe", "tr"},  {"Magyar", "hu"},
                                               {"Româna", "ro"},       {"Svenska", "sv"}};

}  // namespace

const char* ToolkitLocaleOf(const char* language)
{
    const CString name(language != nullptr ? language : "");
    for (const LanguageLocale& entry : kLanguageLocales) {
        // The table holds UTF-8 names, so a name such as "Türkçe" has to arrive in UTF-8 to match.
        if (name.CompareNoCase(entry.language) == 0)
            return entry.locale;
    }
    return nullptr;
}

void FollowToolkitLanguage(const char* language)
{
    const char* const name = language != nullptr ? language : "";
    const char* const locale = ToolkitLocaleOf(name);
    // Called for an unknown name too, with an empty locale; otherwise the texts of the previous
    // language would stay. After Deutsch, selecting Klingon has to turn "Abbrechen" back into
    // "Cancel".
    const platform::ToolkitTextsResult result = platform::SelectToolkitTexts(locale != nullptr ? locale : "");
    switch (result.state) {
    case platform::ToolkitTextsResult::State::kLoaded:
        LANGUAGESET_LOGFUNC(LOGLEVEL_INFO, "toolkit texts of '%s' from '%s'", name, result.file.c_str());
        break;
    case platform::ToolkitTextsResult::State::kBuiltIn:
        // Built-in texts for a language with a locale are not logged; only a name outside the
        // table is.
        if (locale == nullptr)
            LANGUAGESET_LOGFUNC(LOGLEVEL_INFO, "no toolkit texts for language '%s': the toolkit's texts are English",
                                name);
        break;
    case platform::ToolkitTextsResult::State::kMissing:
        LANGUAGESET_LOGFUNC(LOGLEVEL_WARNING,
                            "no toolkit texts of '%s' (qtbase_%s.qm) in '%s': the toolkit's texts are English", name,
                            locale, result.folder.c_str());
        break;
    case platform::ToolkitTextsResult::State::kNoApplication:
        LANGUAGESET_LOG(LOGLEVEL_DEBUG, "toolkit texts of '%s' not selected: no application on this thread", name);
        break;
    }
}
