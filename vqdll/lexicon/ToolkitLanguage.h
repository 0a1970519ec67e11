// The toolkit's own texts (file dialogs, the standard buttons of message boxes) follow the
// language the language library selected: each language of the fixed order has the locale of
// the toolkit's catalogue; a language without one leaves the toolkit's English texts.
//
// Thread: the caller of SelectLanguage, the user-interface thread; called elsewhere it changes
// nothing (logged). Ownership: none.
#pragma once

// The toolkit's locale of a language name ("Deutsch" -> "de", without regard to case); null
// for a name outside the fixed order.
const char* ToolkitLocaleOf(const char* language);

// Selects the toolkit's texts of the language and logs what came of it: the catalogue read, or
// why the toolkit's texts stay English (no catalogue installed, no locale of the language).
void FollowToolkitLanguage(const char* language);
