// Visual styles (the theme API the owner-drawn controls ask): this platform answers as a system
// with visual styles on and one fixed theme, whose colours per class, part, state and property
// are a table of the layer (EDIT, BUTTON, COMBOBOX). platform::ScopedClassicLook switches visual
// styles off (no theme data, IsAppThemed false) so that the classic drawing can be exercised too,
// and platform::ScopedTestTheme replaces the fixed theme by colours of its own.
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
#define KV_THEME_E_FAIL (static_cast<HRESULT>(0x80004005u))    // no such colour
#define KV_THEME_E_HANDLE (static_cast<HRESULT>(0x80070006u))  // not a theme handle

// The theme data of `hwnd` for the class list (for example u"EDIT"); null without visual styles
// or when hwnd is not a window. A class the theme has no colours for still gets a handle, whose
// colours are then all missing.
PLATFORM_API HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList);
PLATFORM_API HRESULT CloseThemeData(HTHEME theme);
// S_OK with the colour of the part, state and property; a failure code when the theme has none.
PLATFORM_API HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
// Whether visual styles are active for the application / the desktop.
PLATFORM_API BOOL IsAppThemed();
PLATFORM_API BOOL IsThemeActive();

// Draws the background of the part and state into `rect` of the device context, limited to
// `clip` when given: a one-pixel frame of the part's border colour (TMT_BORDERCOLOR) and, unless
// the part is partly transparent, the inside filled with its fill colour (TMT_FILLCOLOR); a colour
// the theme lacks is left out. A failure code without a theme handle, device context or rectangle.
PLATFORM_API HRESULT DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                         const RECT* clip);
// Whether the background of the part and state lets the parent show through.
PLATFORM_API BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
// Lets the parent of `child` paint its background (WM_ERASEBKGND, then WM_PRINTCLIENT with
// PRF_CLIENT) into the device context of the child, moved so that the parent's pixels land behind
// the child; limited to `rect` (child coordinates) when given. A failure code when the child is no
// window, has no parent or there is no device context.
PLATFORM_API HRESULT DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect);

namespace platform {

// While an object lives, visual styles are off: OpenThemeData answers no theme and IsAppThemed
// and IsThemeActive are false (the classic look). Afterwards the previous look is back. UI thread.
class PLATFORM_API ScopedClassicLook {
public:
    ScopedClassicLook();
    ~ScopedClassicLook();
    ScopedClassicLook(const ScopedClassicLook&) = delete;
    ScopedClassicLook& operator=(const ScopedClassicLook&) = delete;

private:
    bool m_wasThemed;
};

// While an object lives, visual styles are on with a theme of the test's own instead of the
// fixed one: GetThemeColor gives only the colours set here (by class name, part, state,
// property). Afterwards the previous look and theme are back. One at a time; UI thread.
class PLATFORM_API ScopedTestTheme {
public:
    ScopedTestTheme();
    ~ScopedTestTheme();
    ScopedTestTheme(const ScopedTestTheme&) = delete;
    ScopedTestTheme& operator=(const ScopedTestTheme&) = delete;

    // `className` as given to OpenThemeData, compared without letter case ("EDIT").
    void SetColor(const char* className, int part, int state, int property, COLORREF color);
    // Marks the background of the part and state as partly transparent (its inside is not filled).
    void SetPartiallyTransparent(const char* className, int part, int state, bool transparent);

private:
    bool m_wasThemed;
};

// Theme handles opened and not yet closed in this process.
PLATFORM_API int OpenThemeHandleCount();

}  // namespace platform
