// CZRHtmlCtrl: the frame window ("zrHtmlCtrl_wndclass") around the HTML control of a manager
// page. It creates its CZRHtmlEditCtrl (id 1024) as a visible child, keeps it over its whole
// client area (2 pixels beyond every side when it took over an existing window, so the browser's
// own border is hidden), passes the focus to it and forwards its notifications to the parent
// (WM_USER_CTRLNOTIFY with this object as wParam and the same record; the answer goes back).
// With the client edge and an active visual style its non-client area is drawn with the "EDIT"
// theme border (DrawThemedEditBorder); a theme change reloads the theme. Without visual styles
// the border is the window's own.
//
// UI thread. Owned by its page; owns the edit control.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/gui/ZRHtmlEditCtrl.h"
#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"

inline constexpr char kZRHtmlCtrlClassName[] = "zrHtmlCtrl_wndclass";

class CZRHtmlCtrl : public CWnd {
public:
    // Registers the window class once (a CResourceException when that fails).
    CZRHtmlCtrl();
    ~CZRHtmlCtrl() override;
    CZRHtmlCtrl(const CZRHtmlCtrl&) = delete;
    CZRHtmlCtrl& operator=(const CZRHtmlCtrl&) = delete;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    CZRHtmlEditCtrl& GetEditCtrl() { return m_edit; }
    // The "EDIT" theme of the window (open only while a visual style is active).
    const CZRThemeContainer& GetTheme() const { return m_theme; }
    // The edit control's document text (see CZRHtmlEditCtrl::SetDocumentText).
    HRESULT SetDocumentText(const CString& text) { return m_edit.SetDocumentText(text); }

    static constexpr UINT kEditCtrlId = 1024;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    // Creates the edit control unless it exists (at 0, 0 with 250 x 250 pixels).
    void CreateEditCtrl();
    void PlaceEditCtrl();
    void ReloadTheme();

    CZRHtmlEditCtrl m_edit;
    CZRThemeContainer m_theme;
    bool m_bSubclassed = false;  // took over an existing window: the child overlaps the border
    bool m_bCreating = false;    // inside Create: the child comes with WM_CREATE
};
