// CZRHtmlEditCtrl: the HTML control of the manager's pages, over the platform's HTML control.
// It tells its parent (WM_USER_CTRLNOTIFY with a CZRCtrlNotify) about a clicked link (code 1,
// the target as text; an answer of -1 cancels the navigation), a completed navigation (code 6,
// the address, empty when it is the address to show) and, when the document of such a
// navigation is ready, code 202 with the same text (checked after 800 ms, then every 250 ms).
// TAB inserts 8 blanks and keeps the focus; Shift+TAB does nothing. The document's display
// settings (scroll bars, cursor) are applied after each load.
//
// UI thread. Lives inside its CZRHtmlCtrl, which creates and destroys it.
#pragma once

#include "platform/core/Archive.h"
#include "platform/core/CString.h"
#include "platform/ui/HtmlEditCtrl.h"

// Notification codes of the HTML control.
inline constexpr int kZRHtmlNotifyBeforeNavigate = 1;
inline constexpr int kZRHtmlNotifyNavigateComplete = 6;
inline constexpr int kZRHtmlNotifyDocumentReady = 202;
// The parent's answer that cancels a navigation.
inline constexpr LRESULT kZRHtmlCancel = -1;

class CZRHtmlEditCtrl : public CHtmlEditCtrl {
public:
    CZRHtmlEditCtrl();
    ~CZRHtmlEditCtrl() override;

    // Keeps the address to show ("about:blank" when empty), creates the control with the window
    // name "zrHTMLEditCtrl" and navigates to the address. FALSE when it cannot be created.
    BOOL Create(LPCTSTR address, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The address to show.
    virtual CString GetAddress() const { return m_strAddress; }
    // Sends the notification to the parent and returns its answer (0 without a parent).
    virtual LRESULT NotifyParent(int code, const CString& text);
    // Applies the display settings to the current document.
    virtual void ApplySettings();

    // An empty text navigates to the address to show again; any other text becomes the
    // document. The platform's answer (kHtmlNoDocument without a window).
    HRESULT SetDocumentText(const CString& text);
    HRESULT GetDocumentText(CString& text) const;
    // Loading: a file whose first 10 bytes hold "<html>" is the document, any other file is
    // shown as preformatted text; a file that cannot be read throws a CArchiveException with
    // the file's name. Storing: the document text is written to the file.
    void Serialize(CArchive& archive);

    void SetContextMenuAllowed(BOOL allowed);
    void SetCursorAuto(BOOL automatic);
    void SetScrollBarsWanted(BOOL wanted);
    BOOL CanGoBack() const { return m_bCanGoBack; }
    BOOL CanGoForward() const { return m_bCanGoForward; }
    // The address of the last completed navigation, empty when it was the address to show.
    const CString& GetLastNavigated() const { return m_strLastNavigated; }

    // The window timer of the ready check.
    static constexpr UINT_PTR kReadyTimer = 123;
    static constexpr UINT kFirstReadyCheckMs = 800;
    static constexpr UINT kNextReadyCheckMs = 250;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnBeforeNavigate2(LPCTSTR url) override;
    void OnNavigateComplete2(LPCTSTR url) override;
    void OnDocumentComplete(LPCTSTR url) override;
    void OnCommandStateChange(long command, BOOL enable) override;

private:
    void OnReadyTimer();

    CString m_strAddress;
    BOOL m_bContextMenu = TRUE;
    BOOL m_bCursorAuto = TRUE;
    BOOL m_bScrollBars = TRUE;
    BOOL m_bCanGoBack = FALSE;
    BOOL m_bCanGoForward = FALSE;
    CString m_strLastNavigated;
};
