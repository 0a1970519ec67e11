// Visual styles (the theme API the owner-drawn controls ask): this platform draws every control
// in the classic look, so OpenThemeData answers no theme and IsAppThemed is false. A test theme
// (platform::ScopedTestTheme) switches the answers on with colours of its own, so that the drawing
// paths for visual styles can be exercised too.
//
// Threads: UI thread. Ownership: a handle from OpenThemeData belongs to its caller until
// CloseThemeData.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

KV_DECLARE_HANDLE(HTHEME);

// Colour properties of theme parts.
#define TMT_BORDERCOLOR 3801
#define TMT_FILLCOLOR 3802
#define TMT_TEXTCOLOR 3803
#define TMT_EDGELIGHTCOLOR 3804
#define TMT_EDGEHIGHLIGHTCOLOR 3805
#define TMT_EDGESHADOWCOLOR 3806
#define TMT_EDGEDKSHADOWCOLOR 3807
#define TMT_EDGEFILLCOLOR 3808

// Answers of the theme calls.
#define KV_THEME_E_FAIL (static_cast<HRESULT>(0x80004005u))      // no such colour
#define KV_THEME_E_HANDLE (static_cast<HRESULT>(0x80070006u))    // not a theme handle

// The theme data of `hwnd` for the class list (for example u"EDIT"); null without visual styles
// or when hwnd is not a window.
PLATFORM_API HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList);
PLATFORM_API HRESULT CloseThemeData(HTHEME theme);
// S_OK with the colour of the part, state and property; a failure code when the theme has none.
PLATFORM_API HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
// Whether visual styles are active for the application / the desktop.
PLATFORM_API BOOL IsAppThemed();
PLATFORM_API BOOL IsThemeActive();

namespace platform {

// While an object lives, the theme calls answer as with visual styles: OpenThemeData gives a
// handle, GetThemeColor the colours set here (by class name, part, state, property), and
// IsAppThemed is true. One at a time; UI thread.
class PLATFORM_API ScopedTestTheme {
public:
    ScopedTestTheme();
    ~ScopedTestTheme();
    ScopedTestTheme(const ScopedTestTheme&) = delete;
    ScopedTestTheme& operator=(const ScopedTestTheme&) = delete;

    // `className` as given to OpenThemeData, compared without letter case ("EDIT").
    void SetColor(const char* className, int part, int state, int property, COLORREF color);
};

// Theme handles opened and not yet closed in this process.
PLATFORM_API int OpenThemeHandleCount();

}  // namespace platform
