// The HTML control (CHtmlEditCtrl): a window of the built-in class "KvHtmlEdit" that shows one
// HTML document, drawn by the rich-text browser widget, as the tools' pages show their texts.
// The document comes from a text (SetDocumentHTML) or an address (Navigate: "about:blank" or a
// local file). A clicked link is not followed by itself: the control asks its own window first
// (OnBeforeNavigate2; TRUE cancels), then loads the link's target as an address. After a load
// it reports OnNavigateComplete2 and OnDocumentComplete; OnCommandStateChange tells whether
// going back (command 2) or forward (command 1) is possible. Loads finish before the call
// returns, so the ready state is complete (4) once a document is there.
// Browser events reach the object as WM_KV_BROWSEREVENT on its window (wParam the event's
// dispatch id, lParam a KvBrowserEvent), which WindowProc turns into the virtual calls.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#define WC_HTMLEDITCTRL "KvHtmlEdit"
#define WM_KV_BROWSEREVENT (WM_APP + 0x3A01)

// Dispatch ids of the browser events.
#define DISPID_COMMANDSTATECHANGE 105
#define DISPID_BEFORENAVIGATE2 250
#define DISPID_NAVIGATECOMPLETE2 252
#define DISPID_DOCUMENTCOMPLETE 259
#define CSC_NAVIGATEFORWARD 1
#define CSC_NAVIGATEBACK 2
#define READYSTATE_UNINITIALIZED 0
#define READYSTATE_COMPLETE 4

// The no-such-interface code (E_NOINTERFACE) the document calls answer without a window.
inline constexpr HRESULT kHtmlNoDocument = static_cast<HRESULT>(0x80004002u);

struct KvBrowserEvent {
    const char* url = "";  // the address of a navigation event
    long command = 0;      // CommandStateChange: CSC_NAVIGATEFORWARD or CSC_NAVIGATEBACK
    BOOL enable = FALSE;   // CommandStateChange: whether the command is possible
    BOOL cancel = FALSE;   // BeforeNavigate2: set to stop the navigation
};

class PLATFORM_API CHtmlEditCtrl : public CWnd {
public:
    BOOL Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Loads the address: "about:blank" (or empty) an empty document, a local file (a path or a
    // "file:" address) its document; an address that is neither shows an empty document. FALSE
    // without a window.
    BOOL Navigate(LPCTSTR url);
    // Shows the text as the document (HTML). S_OK; kHtmlNoDocument without a window.
    HRESULT SetDocumentHTML(LPCTSTR html);
    // The document as HTML. S_OK; kHtmlNoDocument without a window.
    HRESULT GetDocumentHTML(CString& html) const;
    // The document as plain text (empty without a window).
    CString GetShownText() const;
    // Inserts plain text at the caret (the document itself is not editable by the user).
    void InsertText(LPCTSTR text);
    // The address last loaded ("about:blank" for a document from a text).
    CString GetLocationURL() const;
    long GetReadyState() const;

    // The document body's scroll bars ("yes"/"no") and its cursor ("auto": the text cursor over
    // text, else the arrow everywhere).
    void SetBodyScroll(BOOL scroll);
    BOOL GetBodyScroll() const;
    void SetBodyCursorAuto(BOOL automatic);
    // Whether a right click opens the browser's context menu.
    void SetContextMenuEnabled(BOOL enabled);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // TRUE stops the navigation to the address.
    virtual BOOL OnBeforeNavigate2(LPCTSTR url);
    virtual void OnNavigateComplete2(LPCTSTR url);
    virtual void OnDocumentComplete(LPCTSTR url);
    virtual void OnCommandStateChange(long command, BOOL enable);
};
