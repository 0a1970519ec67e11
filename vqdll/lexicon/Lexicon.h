// The language text library's exports: every user-visible text of the system by its upper-case
// text ID in the selected language, the gauging texts, the selection of a language and the names
// of the languages the center database offers. The texts of a language are read into memory when
// it is selected; a lookup never opens a database.
//
// Threads: the library takes no lock; calls must not overlap (a lookup must not run while
// SelectLanguage runs). The caller owns every returned text.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "vqdll/lexicon/LexiconExport.h"

// Loads all texts of the language from the three language databases; 1 when the language was
// loaded (center or custom texts, and the gauging texts), else 0. A loaded language also selects
// the toolkit's texts of its dialogs and standard buttons.
LEXICON_API int SelectLanguage(const char* language);
// The text of an ID; a missing ID gives the text of the fallback ID (when given and not empty),
// else the ID itself.
LEXICON_API CString GetText(const char* textId, const char* fallbackTextId = nullptr);
// The gauging text of an ID; empty when missing.
LEXICON_API CString GetGagingText(const char* textId);
// Appends the language names to the text, the separator before each name unless the text is
// empty at that moment; 1 when names came.
LEXICON_API int GetLanguageNames(CString& names, char separator);
// Appends the language names to the list; 1 when the list is not empty afterwards.
LEXICON_API int GetLanguageNames(CStringList& names);
// The language whose load succeeded last; empty before.
LEXICON_API CString GetCurrentLanguage();
// The index of the current language in the fixed order (Deutsch 0, English 1, Francais 2, ...),
// without regard to case; 0 for any other name.
LEXICON_API int GetCurrentLanguageIndex();
