// CFrameWnd: the class library's main frame: a top-level window made from a resource id (its
// menu, the title string), its client filled by a view (AFX_IDW_PANE_FIRST) and its control
// bars laid out along the edges (RecalcLayout, or later in the idle update when
// DelayRecalcLayout asked), the message bar (the status bar with AFX_IDW_STATUS_BAR) showing
// WM_SETMESSAGESTRING texts, commands routed view first, then the frame, then the application,
// and the idle update: WM_IDLEUPDATECMDUI to the frame and its bars, which ask the command
// targets for their items' state (CN_UPDATE_COMMAND_UI). Menu entries are asked when their
// popup is about to open (WM_INITMENUPOPUP). A top-level frame shows its menu as its menu bar
// and the prompt of the highlighted entry in the message bar (WM_MENUSELECT). The idle update runs from the thread's message
// loop every 50 ms (a timer of the layer), never while the frame is disabled by a modal dialog.
// Threads: UI thread. Ownership: a frame is created with new and deletes itself after its
// window is gone (PostNcDestroy); the menu made by LoadFrame is the frame's.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Wnd.h"

class CMenu;

#define FWS_ADDTOTITLE 0x00008000u
#define AFX_IDS_APP_TITLE 0xE000u
#define AFX_IDS_IDLEMESSAGE 0xE001u
#define AFX_IDS_UNTITLED 0xE002u

class PLATFORM_API CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // The default placement (CW_USEDEFAULT) given to Create.
    static const CRect rectDefault;

    // Creates the frame with the menu of `resourceId`, its title from that string (the part
    // before the first line break), and the view of `context`; FALSE when creation fails.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCTSTR menuName = nullptr,
                        DWORD exStyle = 0, CCreateContext* context = nullptr);

    // Places the bars along the edges and the view in what is left.
    virtual void RecalcLayout(BOOL notify = TRUE);
    // Asks for RecalcLayout in the next idle update.
    void DelayRecalcLayout(BOOL notify = TRUE);
    // The status bar child (AFX_IDW_STATUS_BAR); null when there is none.
    virtual CWnd* GetMessageBar();
    // Writes the text into the message bar's first pane (or its window text).
    void SetMessageText(LPCTSTR text);
    void SetMessageText(UINT id);
    // The prompt of a command id: its string up to the first line break; empty when none.
    virtual void GetMessageString(UINT id, CString& message) const;

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    CDocument* GetActiveDocument();
    // Shows the frame and sends WM_INITIALUPDATE to its windows once.
    virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual void ActivateFrame(int showCommand = -1);
    // The caption: the title, and with FWS_ADDTOTITLE the active document's title before it.
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // The menu LoadFrame made (null when none).
    HMENU GetDefaultMenu() const { return m_hMenuDefault; }
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR title) { m_strTitle = title != nullptr ? title : ""; }

    // The idle update: layout when asked, title, the frame's and its bars' item states.
    void OnIdleUpdate();
    // Asks the command targets for the state of every entry of `popup`.
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& create) override;

    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    UINT m_nIdleFlags = 0;
    BOOL m_bAutoMenuEnable = TRUE;  // entries without a command handler are greyed
    UINT m_nIDHelp = 0;             // the resource id given to LoadFrame
    UINT m_nIDTracking = 0;         // the message the bar shows (AFX_IDS_IDLEMESSAGE when idle)
    UINT m_nIDLastMessage = 0;
    HMENU m_hMenuDefault = nullptr;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
    // A highlighted menu entry: its prompt in the message bar; the idle message when the menu closed.
    afx_msg LRESULT OnMenuSelectMessage(WPARAM wParam, LPARAM lParam);
    // The frame agrees to the end of the session (TRUE).
    afx_msg LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CString m_strTitle;
    CView* m_pViewActive = nullptr;
};
