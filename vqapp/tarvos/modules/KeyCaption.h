// KeyCaption: how a soft-key caption of a module class's key table is made from the row's text,
// for the tables of the balancer classes and the pre-balancer alike. Pure functions of the
// lexicon's current language; the control's user-interface thread.
#pragma once

#include "platform/core/CString.h"

enum class KeyCaption {
    kText,           // GetText(text, fallback); an icon name ("IDI...") stands as it is
    kLiteral,        // the text as it stands
    kWeight,         // the text of "WEIGHT" followed by the text
    kPlanes,         // "<PLANE> 1 / <PLANE> 2"
    kSaveBack,       // "<MENU_SAVE> && <MENU_BACK>"
    kSaveBackLower,  // "<MENU_SAVE> && <menu_back>" (the second text lower-cased)
    kAdd,            // the text of "ADD" without trailing dots
    kByMenu,         // the class makes it from the menu shown; empty here
};

// The caption of a row of `kind` with `text` and `fallback` (either may be null where the kind
// reads none).
CString MakeKeyCaption(KeyCaption kind, const char* text, const char* fallback);
