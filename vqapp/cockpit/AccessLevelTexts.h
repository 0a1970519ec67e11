// The text keys of the four access levels, observer to administrator, as the settings pages
// name them (the language file translates them). Constants only.
#pragma once

inline constexpr const char* kLevelTexts[4] = {"OBSERVER", "OPERATOR", "EXPERT", "ADMINISTRATOR"};
