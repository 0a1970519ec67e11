// The checks of the tests that every language text a part asks for is among the compiled-in
// default texts: which of the part's keys a table lacks or leaves empty in a language.
// Pure functions over the compiled-in texts; any thread.
#pragma once

#include <string>
#include <vector>

// One line per finding, in the order of `keys`: "KEY in TITLE" for a key the table titled `title`
// ("LanguageSetCenter") has no row for, "KEY in TITLE, LANGUAGE" for each language whose text of
// the key is empty; "no table TITLE" alone when there is no such table. Empty when every key has
// a text in each language.
std::vector<std::string> MissingDefaultTexts(const char* title, const std::vector<std::string>& keys);
