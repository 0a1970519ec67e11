/*
 * Builds a caption from the lexicon at the moment of the call, so a caption made earlier keeps its
 * old language until the caller asks again.
 */
#include "vqapp/tarvos/modules/KeyCaption.h"

#include "vqdll/lexicon/Lexicon.h"

CString MakeKeyCaption(KeyCaption kind, const char* text, const char* fallback)
{
    switch (kind) {
    case KeyCaption::kText:
        // Three letters decide, so a text key that starts with them would never be looked up.
        if (CString(text).Left(3) == "IDI")
            return text;
        return GetText(text, fallback);
    case KeyCaption::kLiteral:
        return text;
    case KeyCaption::kWeight:
        return GetText("WEIGHT") + text;
    case KeyCaption::kPlanes:
        return GetText("PLANE") + " 1 / " + GetText("PLANE") + " 2";
    case KeyCaption::kSaveBack:
        return GetText("MENU_SAVE") + " && " + GetText("MENU_BACK");
    case KeyCaption::kSaveBackLower: {
        CString back = GetText("MENU_BACK");
        back.MakeLower();
        return GetText("MENU_SAVE") + " && " + back;
    }
    case KeyCaption::kAdd: {
        CString add = GetText("ADD");
        // Strips every trailing dot: "Add..." becomes "Add".
        add.TrimRight('.');
        return add;
    }
    case KeyCaption::kByMenu:
        break;
    }
    return CString();
}
