// The texts of the manager's pages: one HTML resource of named sections (<NAME> ... </NAME>),
// a common header and footer, the page colour filled into the header and tokens that a page
// fills with other sections or plain values (report links that appear only when a report
// exists, the driver's version strings).
// UI thread (the page colour reads a window's device context); the rest is free of state.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/gui/ZRHtmlCtrl.h"

// The resource that holds the page texts (UTF-8), registered by RegisterManagerPageTexts.
inline constexpr UINT kManagerPageTextResource = 311;
inline constexpr const char* kManagerPageTextResourceType = "HTML";

// Registers the program's page texts as its resource 311 (called once at start-up).
void RegisterManagerPageTexts();

// The whole resource as text; empty when it is missing.
CString LoadHtmlResourceText();

// The text between the first start marker and the next end marker (looked for from the second
// character behind the start marker on). A result longer than 2 characters loses one leading
// line break (CR LF, CR or LF). Empty when a marker is missing.
CString ExtractSection(const CString& text, const char* startMarker, const char* endMarker);
// ExtractSection for the markers "<name>" and "</name>".
CString ExtractNamedSection(const CString& text, const char* name);

// The page colour: the system's window colour; the button-face colour when no device context of
// the control can be had (no control, or no window).
COLORREF GetPageColor(CWnd* control);

// A page's whole text from the resource text: the "HTML_HEADER" section with every "PAGE_COLOR"
// written as "#RRGGBB" of `color`, the named section as the body, and the "HTML_FOOTER" section,
// joined without separator. With tokens, each key in the body is replaced by its value: an empty
// value removes the key, a value that names a section that exists and is not empty inserts that
// section, any other value is inserted as it stands. Keys inside an inserted section are
// replaced too (the driver page's version lines). A missing section gives header and footer only.
CString BuildHtmlPageText(const CString& resourceText, const char* section, const CMapStringToString* tokens,
                          COLORREF color);

// Builds the page text of the section (the control's page colour, the tokens when given) and
// makes it the control's document. Nothing without a control.
void ShowHtmlPage(CZRHtmlCtrl* control, const char* section, const CMapStringToString* tokens = nullptr);
