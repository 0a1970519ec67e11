// What every page of the manager shares: a property page whose upper part is the HTML control
// 1003 showing the page's text, on a background of the page colour, whose links drive the
// page's actions.
//
// CBkgndHook paints a page's background in its colour and gives the page's buttons and static
// texts a transparent text background on a brush of that colour.
//
// CManagerPage is the base of the page classes. Its OnInitDialog binds the HTML control, takes
// the page colour (GetPageColor) into the hook, places the HTML control at the page's top-left
// corner (the client width plus a vertical scroll bar's; the client height for a page of text
// only, else the control's own height), switches the document's context menu, scroll bars and
// automatic cursor off, shows the text (ShowPage) and then calls OnInitPage. A clicked link
// reaches OnLinkClicked with its target; the navigation is always cancelled. Other controls'
// notifications (WM_USER_CTRLNOTIFY) reach OnControlNotify.
//
// A derived page:
//   class CPageExample : public CManagerPage {
//   public:
//       CPageExample() : CManagerPage(IDD_PAGE_EXAMPLE, "EXAMPLE_TXT", kManagerPageTextOnly) {}
//   protected:
//       void OnLinkClicked(const CString& target) override
//       {
//           if (HasKeyword(target, "ID_CONTEXT_PROXY"))
//               PostToMainWindow(ID_CONTEXT_PROXY);
//       }
//   };
// and registers its dialog once with RegisterManagerPageTemplate.
//
// UI thread. The page object belongs to its view, the page window to the view's window; the
// hook and the HTML control are members of the page and leave with its window.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRHtmlCtrl.h"
#include "vqlib/vqbas/util/gui/ZRWindowHook.h"

#include <vector>

// The size of every page dialog, in dialog units.
inline constexpr int kManagerPageWidthDlu = 330;
inline constexpr int kManagerPageHeightDlu = 200;

// Whether the page shows only its text (the HTML control takes the whole page).
inline constexpr bool kManagerPageTextOnly = true;
inline constexpr bool kManagerPageWithControls = false;

class CBkgndHook : public CZRWindowHook {
public:
    CBkgndHook() = default;
    // Deletes the brush and leaves the window.
    ~CBkgndHook() override;

    // Hooks the window with the colour and a solid brush of it; a hook in use leaves its window
    // first. FALSE (nothing hooked) without a window.
    BOOL Attach(CWnd* wnd, COLORREF color);
    // Deletes the brush and leaves the window; nothing when none is hooked.
    void Detach();

    CWnd* GetWnd() const { return m_pWnd; }
    COLORREF GetColor() const { return m_crColor; }
    HBRUSH GetBrush() const { return m_hBrush; }

    // WM_ERASEBKGND fills the client area with the colour; WM_CTLCOLORBTN, WM_CTLCOLORSTATIC
    // (and WM_CTLCOLOR of those kinds) get a transparent text background and the brush; every
    // other message, and those without a brush, go on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* m_pWnd = nullptr;
    COLORREF m_crColor = 0;
    HBRUSH m_hBrush = nullptr;
};

class CManagerPage : public CPropertyPage {
public:
    // `section` names the page text (kept as given; must outlive the page).
    CManagerPage(UINT templateId, const char* section, bool textOnly);
    ~CManagerPage() override;

    CZRHtmlCtrl& GetHtmlCtrl() { return m_html; }
    const CBkgndHook& GetBkgndHook() const { return m_bkgnd; }
    const char* GetSection() const { return m_section; }

    // Whether the link target holds the keyword (a substring search).
    static bool HasKeyword(const CString& target, const char* keyword);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Shows the page text: by default the section without tokens. Pages with tokens build their
    // map and call ShowHtmlPage themselves.
    virtual void ShowPage();
    // The page's own initialisation, after the text is shown.
    virtual void OnInitPage() {}
    // A link of the page's HTML control was clicked (the navigation is cancelled).
    virtual void OnLinkClicked(const CString& target);
    // A notification of another control of the page; the answer goes back to the control.
    virtual LRESULT OnControlNotify(CWnd* control, CZRCtrlNotify& record);

    // Posts WM_COMMAND with the command to the program's main window, or to the page itself;
    // any message to the main window (WM_SYSCOMMAND SC_CLOSE).
    void PostToMainWindow(UINT command) const;
    void PostToPage(UINT command) const;
    void PostMessageToMainWindow(UINT message, WPARAM wParam) const;

    afx_msg void OnDestroy();
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    const char* m_section;
    bool m_bTextOnly;
    CZRHtmlCtrl m_html;
    CBkgndHook m_bkgnd;
};

// Registers a page's dialog template: a child dialog with the caption (the tab text) of the
// page size, whose first item is the HTML control 1003 at (0, 0), the page's width and
// `htmlHeight` dialog units high (the page height for a text-only page), then `items`.
void RegisterManagerPageTemplate(UINT id, const char* caption, int htmlHeight,
                                 std::vector<platform::DialogItem> items = {});
