// PropTree::CPropTreeItem: one property of a property tree (PropTree::CPropTree). It keeps the
// item's place in the tree (parent, sibling, first child and the link of the tree's chain of
// visible items), its texts and state bits, draws its row (label, expand box, check box,
// divider, separator) and leaves the value area to derived items through virtual operations
// (DrawAttribute, GetItemValue/SetItemValue, OnMove, OnRefresh, OnCommit, OnActivate). Every
// item can auto-repeat increment and decrement steps (Base::CAutoIncDecTimer); the base item
// turns them into OnIncrement and OnDecrement.
//
// Threads: the user-interface thread of the tree. Ownership: an item is created on the heap by
// its owner; from CPropTree::InsertItem on the tree owns it and destroys it (virtual destructor).
// The tree's root item is the one item that is a member of the tree.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "vqlib/vqbas/AutoIncDecTimer.h"

namespace PropTree {

class CPropTree;

// Row height of an item, pixels (16 in the list's display-only mode).
inline constexpr LONG kRowHeight = 21;
inline constexpr LONG kDisplayOnlyRowHeight = 16;

class CPropTreeItem : public Base::CAutoIncDecTimer {
public:
    // State bits.
    static constexpr DWORD kSelected = 0x01;
    static constexpr DWORD kExpanded = 0x02;
    static constexpr DWORD kCheckBox = 0x04;  // the item has a check box
    static constexpr DWORD kChecked = 0x08;
    static constexpr DWORD kReadOnly = 0x20;  // Return, arrow keys and value-area clicks do not activate it
    static constexpr DWORD kStale = 0x40;     // the value is no longer current (its source is away): drawn grey

    CPropTreeItem();
    ~CPropTreeItem() override;

    // One auto-repeat step: OnIncrement / OnDecrement.
    void Increment() override;
    void Decrement() override;

    // --- Operations that derived items override ------------------------------------------
    // Draws the value into rc (list-pane client coordinates; drawing is clipped to it).
    virtual void DrawAttribute(CDC* pDC, const RECT& rc);
    // Row height, pixels: 21, or 16 in a tree whose list pane is in display-only mode.
    virtual LONG GetHeight();
    virtual LPARAM GetItemValue();
    virtual void SetItemValue(LPARAM lParam);
    // Places the in-place control at the value rectangle.
    virtual void OnMove();
    // Reloads the in-place control from the value.
    virtual void OnRefresh();
    // Takes the edited value.
    virtual void OnCommit();
    // Starts editing; the base item shows its help text.
    virtual void OnActivate();
    virtual void OnIncrement();
    virtual void OnDecrement();

    // --- State ------------------------------------------------------------------------------
    BOOL IsSelected() const { return (m_dwState & kSelected) ? TRUE : FALSE; }
    BOOL IsExpanded() const { return (m_dwState & kExpanded) ? TRUE : FALSE; }
    BOOL IsCheckBox() const { return (m_dwState & kCheckBox) ? TRUE : FALSE; }
    BOOL IsChecked() const { return (m_dwState & kChecked) ? TRUE : FALSE; }
    BOOL IsReadOnly() const { return (m_dwState & kReadOnly) ? TRUE : FALSE; }
    BOOL IsStale() const { return (m_dwState & kStale) ? TRUE : FALSE; }
    void Select(BOOL bSelect = TRUE) { SetState(kSelected, bSelect); }
    void Check(BOOL bCheck = TRUE) { SetState(kChecked, bCheck); }
    void SetCheckBox(BOOL bCheckBox = TRUE) { SetState(kCheckBox, bCheckBox); }
    void SetReadOnly(BOOL bReadOnly = TRUE) { SetState(kReadOnly, bReadOnly); }
    // Set by the item's owner; the owner repaints the tree (CPropTree::InvalidateTree).
    void SetStale(BOOL bStale = TRUE) { SetState(kStale, bStale); }
    DWORD GetState() const { return m_dwState; }
    // Collapses, or expands and scrolls the list so that the new children come into view.
    void Expand(BOOL bExpand = TRUE);

    // True when the item is a child of its tree's root item (a top-level item).
    BOOL IsRootLevel() const;
    // Whether a point (content coordinates) lies in the expand box / check box as last drawn.
    BOOL HitExpand(const POINT& pt) const { return m_rcExpand.PtInRect(pt) ? TRUE : FALSE; }
    BOOL HitCheckBox(const POINT& pt) const { return m_rcCheckbox.PtInRect(pt) ? TRUE : FALSE; }
    // Own row height plus, while expanded, the total heights of all children.
    LONG GetTotalHeight();

    // --- Texts, identity, geometry ----------------------------------------------------------
    void SetLabelText(const char* text) { m_sLabel = text ? text : ""; }
    const CString& GetLabelText() const { return m_sLabel; }
    void SetInfoText(const char* text) { m_sInfo = text ? text : ""; }
    const CString& GetInfoText() const { return m_sInfo; }
    void SetHelpText(const char* text) { m_sHelpText = text ? text : ""; }
    const CString& GetHelpText() const { return m_sHelpText; }
    void SetItemID(UINT id) { m_dwID = id; }
    UINT GetItemID() const { return m_dwID; }
    void SetItemData(LPARAM data) { m_lParam = data; }
    LPARAM GetItemData() const { return m_lParam; }
    void SetPropOwner(CPropTree* pProp) { m_pProp = pProp; }
    CPropTree* GetPropOwner() const { return m_pProp; }
    // (indent, row top in content coordinates) as last drawn.
    const CPoint& GetLocation() const { return m_loc; }
    // The value rectangle as last drawn (list-pane client coordinates).
    const CRect& GetValueRect() const { return m_rc; }
    const CRect& GetExpandBox() const { return m_rcExpand; }
    const CRect& GetCheckBoxRect() const { return m_rcCheckbox; }
    // 1 from the tree's activation until an editing item commits.
    BOOL IsActivated() const { return m_bActivated; }

    // --- Links ------------------------------------------------------------------------------
    CPropTreeItem* GetParent() const { return m_pParent; }
    CPropTreeItem* GetSibling() const { return m_pSibling; }
    CPropTreeItem* GetChild() const { return m_pChild; }
    // The last of the children, kept by the tree as it links and unlinks them (appends
    // without walking the siblings).
    CPropTreeItem* GetLastChild() const { return m_pLastChild; }
    CPropTreeItem* GetNextVisible() const { return m_pVis; }
    void SetParent(CPropTreeItem* pItem) { m_pParent = pItem; }
    void SetSibling(CPropTreeItem* pItem) { m_pSibling = pItem; }
    void SetChild(CPropTreeItem* pItem) { m_pChild = pItem; }
    void SetLastChild(CPropTreeItem* pItem) { m_pLastChild = pItem; }
    void SetNextVisible(CPropTreeItem* pItem) { m_pVis = pItem; }

    // Sets the active mark and calls OnActivate.
    void Activate();
    // Ends the edit: clears the active mark, OnCommit, PTN_ITEMCHANGED to the tree's parent (notify
    // style only), then the tree reloads this item and its subtree (CPropTree::RefreshItems).
    void Commit();
    // Passes the help text (or the tree's default help text) to the tree's dynamic-help interface.
    void ShowDynamicHelp();

    // Draws the row and, while expanded, the children below it; returns the height drawn.
    // rc: the list pane's client rectangle deflated by 2; x: indent; y: row top in content
    // coordinates; nMode: the list pane's mode (0 normal, 1 display-only).
    LONG DrawItem(CDC* pDC, const RECT& rc, LONG x, LONG y, int nMode);
    // Where the divider must lie at least so that this row's label shows whole when the row is
    // drawn at indent x (normal mode): the label's left edge, its text in the row's font and the
    // text inset on both sides, pixels. 0 for a top-level heading (an item without a value of its
    // own), whose label runs across the whole row.
    LONG GetLabelExtent(CDC* pDC, LONG x) const;
    // The frame of a selected value area; returns r with top + 1 and bottom − 1.
    CRect DrawHighlightFrame(CDC* pDC, const RECT& r);
    // The colour a derived item draws its value text in: the grey text colour while the item is
    // stale (as a disabled tree draws its labels), else `normal`.
    COLORREF ValueTextColor(COLORREF normal) const { return IsStale() ? ::GetSysColor(COLOR_GRAYTEXT) : normal; }

protected:
    void SetState(DWORD bit, BOOL on) { m_dwState = on ? (m_dwState | bit) : (m_dwState & ~bit); }

    CPropTree* m_pProp = nullptr;  // the owning tree; null until inserted (always null for the root)
    CString m_sLabel;
    CString m_sInfo;      // for the owner and the description pane
    CPoint m_loc;         // (indent, row top in content coordinates) as last drawn
    CRect m_rc;           // value rectangle, list-pane client coordinates
    LPARAM m_lParam = 0;  // item data, not used by the tree
    UINT m_dwID = 0;      // item ID; given by InsertItem
    CString m_sHelpText;
    DWORD m_dwState = 0;         // k* bits
    BOOL m_bActivated = FALSE;   // active mark
    BOOL m_bCommitOnce = FALSE;  // free for derived items
    CRect m_rcExpand;            // expand box, content coordinates; empty without children
    CRect m_rcCheckbox;          // check box, content coordinates; empty while not shown
    CPropTreeItem* m_pParent = nullptr;
    CPropTreeItem* m_pSibling = nullptr;
    CPropTreeItem* m_pChild = nullptr;
    CPropTreeItem* m_pLastChild = nullptr;
    CPropTreeItem* m_pVis = nullptr;  // next item of the tree's visible-item chain

private:
    bool IntersectsPaint(CDC* pDC, LONG top, LONG bottom) const;
};

}  // namespace PropTree
