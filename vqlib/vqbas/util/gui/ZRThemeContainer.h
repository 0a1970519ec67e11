// CZRThemeContainer: holds one visual-style theme handle of a window and its class ("EDIT") and
// reads theme colours, white where the theme has none. This platform draws without visual
// styles, so Open fails unless a test theme is active (platform/ui/Themes.h).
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

    // Whether visual styles are active for the application.
    static BOOL IsAppThemed();

private:
    HTHEME m_hTheme = nullptr;
};
