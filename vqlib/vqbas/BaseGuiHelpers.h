// Small GUI helpers that several areas of the base library share: the control-center main
// window, a bold variant of the default GUI font and the select-all of an edit control.
// Threads: the user-interface thread (window objects are per thread). Ownership: see each call.
#pragma once

#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"

namespace Base {

// Title of the control-center program's main window.
inline constexpr char kCockpitWindowTitle[] = "Korvel Cockpit";

// The window object of the top-level window titled "Korvel Cockpit", or null when there is none.
// The object is temporary (owned by the class library) and must not be kept.
CWnd* GetCockpitWindow();

// Creates a bold font of height 16 from the system's default GUI font (face "MS Sans Serif",
// height 11, normal weight when that cannot be had) and attaches it to `pFont`. FALSE when the
// font object is missing or already holds a font (which is then left unchanged).
BOOL CreateBoldGuiFont(CFont* pFont);

// Creates a font from the system's default GUI font with the given face, height and weight (from
// face "MS Sans Serif", height 11, normal weight when that cannot be had) and attaches it to
// `pFont`. FALSE when the font object is missing or already holds a font (then left unchanged).
BOOL CreateGuiFont(CFont* pFont, const char* face, LONG height, LONG weight);

// Selects the whole text of the edit control and scrolls the caret into view.
void SelectAllText(CEdit* pEdit);

}  // namespace Base
