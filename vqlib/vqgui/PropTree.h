// PropTree::CPropTree: the property grid of the system, a child window that shows a tree of
// labelled properties, each with a value area right of a movable column divider. The pages build
// their parameter trees from items derived from PropTree::CPropTreeItem, insert them and react
// to the WM_NOTIFY records (NMPROPTREE) that the tree sends to its parent window.
//
// The tree window holds the data and the operations: the item hierarchy below a root item that
// is never drawn, the chain of visible items (rebuilt by every paint of the list pane, in drawing
// order), focus and selection, insertion and deletion with their notifications, scrolling an item
// into view, the hit test, the divider, the shared fonts and the hand-over of help texts. It is
// covered by its two panes: the list pane (PropTree::CPropTreeList) and the description pane
// (PropTree::CPropTreeInfo) below it.
//
// Threads: the user-interface thread that owns the window; nothing is locked (the shared fonts
// and the count of living trees are used from that thread only).
// Ownership: the page owns the tree (member or heap); the tree owns its panes, its root item and
// every item inserted into it, and destroys the remaining items when it goes. The dynamic-help
// interface is not owned.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTreeInfo.h"
#include "vqlib/vqgui/PropTreeItem.h"
#include "vqlib/vqgui/PropTreeList.h"

// Posted to the tree window to have an item deleted when the tree next handles its messages
// (wParam = the item, lParam 0): for pages that decide to delete an item inside a notification.
#define WM_PROPTREE_DELETEITEM (WM_USER + 126)

// Notification codes (NMHDR::code of an NMPROPTREE record).
#define PTN_INSERTITEM (static_cast<UINT>(-1101))     // an item was inserted
#define PTN_DELETEITEM (static_cast<UINT>(-1102))     // an item is about to be deleted; non-zero keeps it
#define PTN_ITEMCHANGED (static_cast<UINT>(-1105))    // an editable item committed its value
#define PTN_SELCHANGE (static_cast<UINT>(-1107))      // the focused item changed (item null: none)
#define PTN_ITEMEXPANDING (static_cast<UINT>(-1108))  // an expand box was clicked; non-zero vetoes
#define PTN_COLUMNCLICK (static_cast<UINT>(-1109))    // the divider was pressed; non-zero prevents the drag
#define PTN_PROPCLICK (static_cast<UINT>(-1110))      // a lower-level value area was clicked; non-zero: no editing
#define PTN_CHECKCLICK (static_cast<UINT>(-1112))     // a check box was toggled

namespace PropTree {

// Window style bit of the tree: notifications go to the parent window.
inline constexpr DWORD PTS_NOTIFY = 0x00000001u;
// Control ID of the tree window (and of its list pane inside it).
inline constexpr UINT kPropTreeControlId = 100;
// Column divider of a new tree, pixels from the list pane's left edge; it keeps this margin
// from both edges.
inline constexpr LONG kDefaultColumn = 100;
inline constexpr LONG kColumnMargin = 16;

// Hit-test codes of CPropTree::HitTest (points in list-pane client coordinates).
enum EHitTest : LONG {
    HitNowhere = 1,  // no row there
    HitLabel = 50,
    HitColumn = 51,  // within 5 pixels of the divider, on a lower-level row
    HitExpand = 52,
    HitAttribute = 53,  // the value area, more than 5 pixels right of the divider
    HitCheckBox = 54,
};

// The record of every notification of the tree.
struct NMPROPTREE {
    NMHDR hdr;             // sender = tree window, control ID, code
    CPropTreeItem* pItem;  // the item concerned, or null
};
typedef NMPROPTREE* LPNMPROPTREE;

// Receives the help text of an activated item (the owner's dynamic help window).
class CDynamicHelpIF {
public:
    virtual void ShowHelp(const char* text) = 0;

protected:
    ~CDynamicHelpIF() = default;
};

class CPropTree;
// Called for each item of an enumeration; returns FALSE to stop it.
typedef BOOL(CALLBACK* ENUMPROPITEMPROC)(CPropTree* pProp, CPropTreeItem* pItem, LPARAM lParam);

class CPropTree : public CWnd {
public:
    CPropTree();
    ~CPropTree() override;

    // Creates the tree window (child, visible, notify style, control ID 100) with its panes;
    // non-zero on success. The style and ID given to the four-argument form are not used.
    BOOL Create(const RECT& rect, CWnd* pParentWnd);
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // --- Items ------------------------------------------------------------------------------
    // Appends pItem (heap-allocated; the tree owns it from now on) as the last child of pParent
    // (null: the top level), gives it the next item ID and sends PTN_INSERTITEM. Returns pItem.
    CPropTreeItem* InsertItem(CPropTreeItem* pItem, CPropTreeItem* pParent = nullptr);
    // Deletes pItem with its subtree (null: every item) and redraws. The parent may keep a
    // top-level item (with its subtree) by answering PTN_DELETEITEM; the descendants of an item
    // that is deleted are deleted whatever the parent answers for them.
    void DeleteItem(CPropTreeItem* pItem);
    // DeleteItem without the redraw.
    void Delete(CPropTreeItem* pItem);
    // Deletes every item; item IDs start again at 1 (after the highest ID of a kept item).
    void DeleteAllItems();
    CPropTreeItem* GetRootItem() { return &m_Root; }
    CPropTreeItem* GetFocusedItem() const { return m_pFocus; }
    CPropTreeList* GetList() { return &m_List; }
    CPropTreeInfo* GetInfo() { return &m_Info; }
    // Calls proc for pItem and then for its descendants (depth first) until proc returns FALSE;
    // FALSE when stopped or for a null item.
    BOOL EnumItems(CPropTreeItem* pItem, ENUMPROPITEMPROC proc, LPARAM lParam = 0);
    // The first item whose ID is `id`, or null.
    CPropTreeItem* FindItemById(UINT id);
    // Callbacks of the tree for EnumItems.
    static BOOL CALLBACK SelectItemProc(CPropTree* pProp, CPropTreeItem* pItem,
                                        LPARAM lParam);  // select when lParam != 0
    static BOOL CALLBACK MoveItemProc(CPropTree* pProp, CPropTreeItem* pItem, LPARAM lParam);     // OnMove
    static BOOL CALLBACK RefreshItemProc(CPropTree* pProp, CPropTreeItem* pItem, LPARAM lParam);  // OnRefresh
    static BOOL CALLBACK FindItemIdProc(CPropTree* pProp, CPropTreeItem* pItem, LPARAM lParam);   // FALSE at ID lParam
    static BOOL CALLBACK IsNotSelectedProc(CPropTree* pProp, CPropTreeItem* pItem,
                                           LPARAM lParam);  // FALSE at a selected item
    // Every item places its in-place control again.
    void UpdateMoveAllItems();
    // Clears the selected flag of every item.
    void DeselectAll();

    // --- Visible chain and focus ------------------------------------------------------------
    BOOL IsItemVisible(const CPropTreeItem* pItem) const;
    CPropTreeItem* GetVisibleList() const { return m_pVisbleList; }
    void AddToVisibleList(CPropTreeItem* pItem);
    void RemoveFromVisibleList(CPropTreeItem* pItem);
    void ClearVisibleList();
    // Sets the focus (null: none), scrolls it into view and redraws; sends no notification.
    void SetFocusedItem(CPropTreeItem* pItem);
    // Keyboard-style focus moves through the visible items; each selects the focused item and
    // sends PTN_SELCHANGE when the focus changed.
    CPropTreeItem* FocusFirst();
    CPropTreeItem* FocusLast();
    CPropTreeItem* FocusPrev();
    CPropTreeItem* FocusNext();
    // Expands the item's ancestors when needed and scrolls the list so that the item shows.
    void EnsureVisible(CPropTreeItem* pItem);

    // --- Geometry -----------------------------------------------------------------------------
    // x: the divider (pixels from the list pane's left edge); y: the scroll offset (content
    // pixels of the list pane's top edge).
    const CPoint& GetOrigin() const { return m_Origin; }
    void SetOriginOffset(LONG y) { m_Origin.y = y; }
    LONG GetColumn() const { return m_Origin.x; }
    // Moves the divider, kept 16 pixels from both edges of the tree window.
    void SetColumn(LONG x);
    // Moves the divider to `preferred` or, where a label would be cut there, as far right as the
    // widest label needs (every item's, shown or collapsed; CPropTreeItem::GetLabelExtent), with
    // the edges of SetColumn. From then on the divider follows the labels as they change (items
    // inserted, deleted, texts of another language) until SetColumn places it.
    void SetFittedColumn(LONG preferred);
    // The divider that leaves every label whole, pixels, measured on pDC (the tree's own device
    // context when null); 0 for a tree without labels.
    LONG GetLabelColumn(CDC* pDC = nullptr);
    // Applies the divider again within the window's edges, fitted to the labels while
    // SetFittedColumn placed it, measured on pDC (as GetLabelColumn). True when it moved; the
    // caller redraws (the list pane calls this before it paints and after its scroll bar changed).
    bool RefreshColumn(CDC* pDC = nullptr);
    LONG HitTest(const POINT& pt);
    CPropTreeItem* FindItem(const POINT& pt);
    // Redraws the tree and brings the list's scroll bar up to date.
    void UpdateLayout();
    // UpdateLayout for a change of the items: the tree is invalidated now and the scroll bar
    // brought up to date when the list pane next paints or its range is asked for.
    void DeferLayout();
    // Lays the panes out in a client area of cx × cy pixels.
    void ResizeChildren(int cx, int cy);

    // --- Notifications and help ---------------------------------------------------------------
    // Sends NMPROPTREE to the parent (while the window exists and has the notify style) for the
    // codes the tree knows; the parent's answer, or 0.
    LRESULT SendNotify(UINT nNotifyCode, CPropTreeItem* pItem = nullptr);
    // Passes a text (or, when it is empty, the default help text) to the dynamic-help interface.
    void ShowDynamicHelp(const CString& text);
    BOOL IsDisabled() const { return m_bDisableInput; }
    BOOL IsGreyed() const { return m_bGreyed; }

    // --- Settings of the owner ----------------------------------------------------------------
    // Height of the description pane, pixels (0: no height).
    void SetInfoHeight(LONG nHeight);
    LONG GetInfoHeight() const { return m_nInfoHeight; }
    void ShowInfoText(BOOL bShow);
    BOOL IsInfoTextShown() const { return m_bShowInfo; }
    void SetDynamicHelpIF(CDynamicHelpIF* pHelp) { m_pDynamicHelpIF = pHelp; }
    CDynamicHelpIF* GetDynamicHelpIF() const { return m_pDynamicHelpIF; }
    void SetDefaultHelpText(const char* text) { m_sDefaultHelpText = text ? text : ""; }
    const CString& GetDefaultHelpText() const { return m_sDefaultHelpText; }
    // Locks the tree against input and paints it washed out (both flags together), or unlocks it;
    // the tree is repainted when the lock changes.
    void DisableInput(BOOL bDisable = TRUE);
    // OnRefresh for pItem (null: the root, which is skipped) and every descendant, depth first,
    // then the tree and its list are redrawn and the scroll bar brought up to date.
    void RefreshItems(CPropTreeItem* pItem = nullptr);
    // 1: focuses the first visible item, commits the focused item, locks and greys the tree and
    // disables the parent window; 0: unlocks the tree and enables the parent again. Only a change
    // of the lock repaints the tree.
    void SetDisabled(BOOL bDisable);
    // Paints the list now and posts a primary-button press and release at its client point (1, 1):
    // the row at the top of the list is clicked (for dialogs that show a tree).
    void ClickTopItem();

    // --- Shared fonts ---------------------------------------------------------------------------
    static void InitGlobalResources();
    static void FreeGlobalResources();
    static CFont* GetNormalFont() { return s_pNormalFont; }
    static CFont* GetBoldFont() { return s_pBoldFont; }

    // Invalidates the tree window together with its panes.
    void InvalidateTree();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnDeleteItemMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool WindowExists() const;
    bool CanNotify() const;
    // x within 16 pixels of both edges of the window.
    LONG ClampColumn(LONG x);
    // Deletes pItem with its subtree. `forced`: an ancestor is being deleted, or the tree
    // itself goes; the parent is still told, but its answer cannot keep the item.
    void DeleteBranch(CPropTreeItem* pItem, bool forced);
    void UnlinkFromParent(CPropTreeItem* pItem);
    // True when pItem is an item of this tree (the root included).
    bool ContainsItem(const CPropTreeItem* pItem);
    // The common end of every focus move (see FocusFirst).
    CPropTreeItem* FinishFocusMove(CPropTreeItem* pPrevious, CPropTreeItem* pFound);
    UINT HighestItemId();

    CPropTreeList m_List;
    CPropTreeInfo m_Info;
    BOOL m_bShowInfo = TRUE;
    LONG m_nInfoHeight = 0;                   // pixels
    CPropTreeItem m_Root;                     // never drawn; its children are the top-level items
    CPropTreeItem* m_pVisbleList = nullptr;   // first item of the visible-item chain
    CPropTreeItem* m_pVisibleTail = nullptr;  // its last item (appends without a walk)
    CPropTreeItem* m_pFocus = nullptr;
    CPoint m_Origin{kDefaultColumn, 0};          // x: divider, y: scroll offset (pixels)
    LONG m_nFittedColumn = -1;                   // SetFittedColumn's divider (pixels); -1: not fitted
    LONG m_nLastUID = 1;                         // ID of the next inserted item
    CDynamicHelpIF* m_pDynamicHelpIF = nullptr;  // not owned
    CString m_sDefaultHelpText;
    BOOL m_bDisableInput = FALSE;
    BOOL m_bGreyed = FALSE;
    int m_nDeleteDepth = 0;  // nesting of DeleteBranch

    static int s_nInstanceCount;  // living trees of this deliverable
    static CFont* s_pNormalFont;
    static CFont* s_pBoldFont;
};

}  // namespace PropTree
