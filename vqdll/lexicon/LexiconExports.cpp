// The exported functions over the library's one application object.
#include "vqdll/lexicon/Lexicon.h"

#include "vqdll/lexicon/LexiconApp.h"

namespace {

// Lives while the library is loaded.
CLexiconApp g_theApp;

}  // namespace

// Passes on the result of ReadLanguageSet; after a 0 the center texts may already be those of the
// new language.
int SelectLanguage(const char* language)
{
    return g_theApp.ReadLanguageSet(language);
}

CString GetText(const char* textId, const char* fallbackTextId)
{
    return g_theApp.GetTextFromHashtableCenter(textId, fallbackTextId);
}

CString GetGagingText(const char* textId)
{
    return g_theApp.GetTextFromHashtableGaging(textId);
}

int GetLanguageNames(CString& names, char separator)
{
    return g_theApp.GetLanguageNames(names, separator);
}

int GetLanguageNames(CStringList& names)
{
    return g_theApp.GetLanguageNames(names);
}

// Gives the name as it was passed to SelectLanguage, so selecting "english" returns it in lower
// case.
CString GetCurrentLanguage()
{
    return g_theApp.GetCurrentLanguage();
}

int GetCurrentLanguageIndex()
{
    return g_theApp.GetCurrentLanguageIndex();
}
