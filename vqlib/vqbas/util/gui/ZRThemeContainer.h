// CZRThemeContainer: holds one visual-style theme handle of a window and its class ("EDIT"),
// reads theme colours (white where the theme has none) and draws the background of part 1,
// state 1. Beside it the free theme functions: the parent's background behind a window, whether
// a visual style is active, and the themed border of an edit-like window (DrawThemedEditBorder).
// The platform answers with visual styles on and its fixed theme, so Open succeeds; in the
// classic look (platform::ScopedClassicLook) Open fails and the border draws nothing
// (platform/ui/Themes.h).
//
// UI thread. Lives with its control; owns the handle and closes it when it goes.
#pragma once

#include "platform/core/Archive.h"
#include "platform/ui/Themes.h"
#include "platform/ui/Wnd.h"

class CZRThemeContainer : public CObject {
public:
    CZRThemeContainer() = default;
    ~CZRThemeContainer() override;
    CZRThemeContainer(const CZRThemeContainer&) = delete;
    CZRThemeContainer& operator=(const CZRThemeContainer&) = delete;

    // FALSE when a handle is open already, the window is null or not a window; else whether the
    // theme data of the window for `className` could be opened.
    BOOL Open(CWnd* wnd, LPCTSTR className);
    void Close();
    BOOL IsOpen() const { return m_hTheme != nullptr; }
    HTHEME GetHandle() const { return m_hTheme; }
    // TRUE when a handle is open, the application is themed and visual styles are active.
    BOOL IsThemed() const;

    // TRUE when the theme gave the colour.
    BOOL GetColor(int part, int state, int property, COLORREF& color) const;
    // The colour, or white when the theme gives none.
    COLORREF GetColor(int part, int state, int property) const;

    // Draws the theme background of part 1, state 1 into `rect` of the context; TRUE on success.
    BOOL DrawBackground(CDC* dc, const RECT& rect) const;
    // Whether that background lets the parent show through.
    BOOL IsPartiallyTransparent() const;

    // Whether visual styles are active for the application.
    static BOOL IsAppThemed();

private:
    HTHEME m_hTheme = nullptr;
};

// Draws the themed background of the parent of `wnd` behind it into `rect` of the context (the
// whole context without a rectangle); TRUE on success.
BOOL DrawParentBackground(CWnd* wnd, CDC* dc, const RECT* rect);
// Whether a visual style is active.
BOOL IsVisualThemeActive();

// Paints the "EDIT" theme border of `wnd`: into its whole-window context when `dc` is null, over
// the window's rectangle when `rect` is empty, with the window's own "EDIT" theme when `theme` is
// null (nothing is drawn when none opens). Only the band of the system's edge width along the
// rectangle's sides is painted; a partly transparent background gets the parent's first.
void DrawThemedEditBorder(CDC* dc, CWnd* wnd, const RECT& rect, const CZRThemeContainer* theme);
