// PropTree::CPropTree: items, focus, scrolling into view, hit test and notifications of the
// property tree (see PropTree.h).
#include "vqlib/vqgui/PropTree.h"

#include "vqlib/vqgui/GuiLog.h"

#include <algorithm>

namespace PropTree {

// Keeps property items in a tree of child and sibling links under a root, and passes scrolling and
// painting to a list pane beside an optional info pane. A second chain links the visible rows; the
// list pane's paint rebuilds it, and focus moves and hit tests walk it, so they answer for the
// rows of the last rebuild. Inserting marks the layout stale, deleting asks the parent window
// first, and both report through WM_NOTIFY. The count here ties the two shared fonts to the first
// and last tree alive; it has no lock, so trees are created and destroyed on one thread.
int CPropTree::s_nInstanceCount = 0;
CFont* CPropTree::s_pNormalFont = nullptr;
CFont* CPropTree::s_pBoldFont = nullptr;

namespace {

constexpr LONG kDividerGrip = 5;  // pixels either side of the divider that grab it

// The codes that SendNotify passes on; every other code answers 0 unsent.
bool IsKnownNotification(UINT code)
{
    // The codes are negative but arrive unsigned: -1112 comes in as 4294966184, so the cast back
    // to int is what lets the cases match. -1104 lies inside the range but is not listed, so it is
    // refused.
    switch (static_cast<int>(code)) {
    case -1112:
    case -1110:
    case -1109:
    case -1108:
    case -1107:
    case -1106:
    case -1105:
    case -1103:
    case -1102:
    case -1101:
        return true;
    default:
        return false;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CPropTree, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ENABLE()
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(WM_PROPTREE_DELETEITEM, OnDeleteItemMessage)
END_MESSAGE_MAP()

CPropTree::CPropTree()
{
    m_Root.Expand(TRUE);
    if (s_nInstanceCount == 0)
        InitGlobalResources();
    // Counted after the fonts are made, so the test above sees 0 for the first tree. The
    // destructor counts down before its own test, so the last tree to go frees them.
    ++s_nInstanceCount;
}

CPropTree::~CPropTree()
{
    // Every remaining item goes, whatever the parent answers: the tree owns them.
    for (CPropTreeItem* item = m_Root.GetChild(); item;) {
        // Read before the call below, which destroys the item and its links.
        CPropTreeItem* next = item->GetSibling();
        // Forced: the parent is still notified while the window exists, but a non-zero answer does
        // not keep the item.
        DeleteBranch(item, true);
        item = next;
    }
    UpdateLayout();
    m_nLastUID = 1;
    // The panes' windows go before the fonts they draw with.
    if (WindowExists())
        DestroyWindow();
    if (--s_nInstanceCount == 0)
        FreeGlobalResources();
}

// --- Window -----------------------------------------------------------------------------------

BOOL CPropTree::Create(const RECT& rect, CWnd* pParentWnd)
{
    LPCTSTR className = nullptr;
    try {
        className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    } catch (CResourceException* e) {
        // MFC exceptions thrown by pointer are released with Delete, not with the delete operator.
        // After the log line, creation goes on with a null class name.
        e->Delete();
        GUI_LOG_IN("PropTree::CPropTree::Create", VQGUI_LEVEL_WARNING, "Tree: AfxRegisterWndClass failed!");
    }
    return CWnd::CreateEx(0, className, "", WS_CHILD | WS_VISIBLE | PTS_NOTIFY, rect, pParentWnd, kPropTreeControlId);
}

BOOL CPropTree::Create(DWORD /*dwStyle*/, const RECT& rect, CWnd* pParentWnd, UINT /*nID*/)
{
    // The caller's style and control ID are dropped: the other overload uses a fixed style, which
    // includes PTS_NOTIFY, and kPropTreeControlId.
    return Create(rect, pParentWnd);
}

int CPropTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // A client area that is still empty is replaced by the requested size: cx 200 and cy 100 give
    // 0, 0, 200, 100. Both panes start with this whole rectangle; ResizeChildren later gives them
    // their own parts.
    if (client.IsRectEmpty() && lpCreateStruct)
        client.SetRect(0, 0, lpCreateStruct->cx, lpCreateStruct->cy);
    // The owner is set before the pane's window exists, so that messages arriving during its
    // creation already find the tree. The info pane follows the same order. Returning -1 from here
    // makes the creation of the tree window fail.
    m_List.SetPropOwner(this);
    if (!m_List.Create(client, this))
        return -1;
    m_Info.SetPropOwner(this);
    if (!m_Info.Create("", WS_CHILD | WS_VISIBLE, client, this, 0xFFFF))
        return -1;
    return 0;
}

void CPropTree::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    ResizeChildren(cx, cy);
}

// Places the info pane at the bottom and gives the list the rest: with cy 300 and an info height
// of 50, the list takes 0 to 250 and the info pane starts at 250. Each window is tested first,
// because a size message can come before the panes exist.
void CPropTree::ResizeChildren(int cx, int cy)
{
    if (m_bShowInfo) {
        if (::IsWindow(m_List.GetSafeHwnd()))
            m_List.MoveWindow(0, 0, cx, cy - m_nInfoHeight);
        if (::IsWindow(m_Info.GetSafeHwnd()))
            m_Info.MoveWindow(0, cy - m_nInfoHeight, cx, m_nInfoHeight);
    } else if (::IsWindow(m_List.GetSafeHwnd())) {
        m_List.MoveWindow(0, 0, cx, cy);
    }
}

void CPropTree::OnEnable(BOOL bEnable)
{
    CWnd::OnEnable(bEnable);
    InvalidateTree();
}

void CPropTree::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    InvalidateTree();
}

void CPropTree::SetInfoHeight(LONG nHeight)
{
    // A negative height becomes 0. Without a window the value is just stored, and the next size
    // message applies it.
    m_nInfoHeight = std::max<LONG>(0, nHeight);
    if (WindowExists()) {
        CRect client;
        GetClientRect(&client);
        ResizeChildren(client.Width(), client.Height());
    }
}

void CPropTree::ShowInfoText(BOOL bShow)
{
    m_bShowInfo = bShow ? TRUE : FALSE;
    if (::IsWindow(m_Info.GetSafeHwnd()))
        m_Info.ShowWindow(m_bShowInfo ? SW_SHOW : SW_HIDE);
    if (WindowExists()) {
        CRect client;
        GetClientRect(&client);
        ResizeChildren(client.Width(), client.Height());
    }
}

void CPropTree::DisableInput(BOOL bDisable)
{
    // Reduced to TRUE or FALSE so that the comparison below works: a caller's 2 would differ from
    // a stored TRUE and repaint for nothing.
    const BOOL disable = bDisable ? TRUE : FALSE;
    // Only a change of the lock changes the picture (washed out or not): a page that unlocks its
    // tree after every answer of its module does not repaint it each time.
    if (m_bDisableInput == disable && m_bGreyed == disable)
        return;
    m_bDisableInput = disable;
    m_bGreyed = disable;
    if (WindowExists())
        InvalidateTree();
}

bool CPropTree::WindowExists() const
{
    return m_hWnd && ::IsWindow(m_hWnd);
}

void CPropTree::InvalidateTree()
{
    // The panes cover the tree window; a redraw of the tree is a redraw of its panes.
    if (WindowExists())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Has the scroll range counted at once, where DeferLayout just marks it stale. Does nothing
// without a window.
void CPropTree::UpdateLayout()
{
    if (!WindowExists())
        return;
    InvalidateTree();
    m_List.UpdateScrollbar();
    m_List.Invalidate();
}

// The stale mark doubles as a note that the redraw was already requested. Of 100 inserts in a row,
// the first invalidates and marks, and the others return at the test while the mark stands.
void CPropTree::DeferLayout()
{
    if (!WindowExists() || m_List.IsScrollbarStale())
        return;  // invalidated already, and not painted since
    InvalidateTree();
    m_List.MarkScrollbarStale();
}

// --- Notifications -----------------------------------------------------------------------------

bool CPropTree::CanNotify() const
{
    return WindowExists() && (GetStyle() & PTS_NOTIFY) != 0;
}

// Sends synchronously and returns the parent's answer; 0 also stands for a notification that was
// not sent. The record lives on the stack, so the parent may use it only during the call. The
// parent's handler runs inside this call and can call back into the tree.
LRESULT CPropTree::SendNotify(UINT nNotifyCode, CPropTreeItem* pItem)
{
    if (!IsKnownNotification(nNotifyCode) || !CanNotify())
        return 0;
    HWND parent = ::GetParent(m_hWnd);
    if (!parent)
        return 0;
    NMPROPTREE record{};
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    record.hdr.code = nNotifyCode;
    record.pItem = pItem;
    return ::SendMessage(parent, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

void CPropTree::ShowDynamicHelp(const CString& text)
{
    // Empty text falls back to the default help text. If that is empty too, nothing is called and
    // the help shown before stays.
    if (!m_pDynamicHelpIF)
        return;
    if (!text.IsEmpty())
        m_pDynamicHelpIF->ShowHelp(text);
    else if (!m_sDefaultHelpText.IsEmpty())
        m_pDynamicHelpIF->ShowHelp(m_sDefaultHelpText);
}

// --- Items ---------------------------------------------------------------------------------------

CPropTreeItem* CPropTree::InsertItem(CPropTreeItem* pItem, CPropTreeItem* pParent)
{
    if (!pItem)
        return nullptr;
    if (!pParent)
        pParent = &m_Root;
    pItem->SetSibling(nullptr);
    if (CPropTreeItem* last = pParent->GetLastChild())
        last->SetSibling(pItem);
    else
        pParent->SetChild(pItem);
    pParent->SetLastChild(pItem);
    pItem->SetParent(pParent);
    pItem->SetPropOwner(this);
    // The counter holds the next ID to give out, not the last one given: at 1, this item gets 1
    // and the counter becomes 2.
    pItem->SetItemID(static_cast<UINT>(m_nLastUID++));

    // Sent once the item is linked and has its ID, so the parent's handler can already find it in
    // the tree.
    SendNotify(PTN_INSERTITEM, pItem);
    // A page fills its tree with many inserts in a row: the tree is redrawn, and the scroll
    // range counted again, once after them (see DeferLayout).
    DeferLayout();
    return pItem;
}

void CPropTree::DeleteItem(CPropTreeItem* pItem)
{
    Delete(pItem);
    UpdateLayout();
}

// A null item stands for the root and so empties the tree. The deletion is not forced: the parent
// may keep what it is asked about.
void CPropTree::Delete(CPropTreeItem* pItem)
{
    DeleteBranch(pItem ? pItem : &m_Root, false);
}

void CPropTree::DeleteAllItems()
{
    Delete(nullptr);
    UpdateLayout();
    // Items the parent kept keep their IDs; new ones must not repeat them.
    m_nLastUID = static_cast<LONG>(HighestItemId()) + 1;
}

// Deletes a branch from the bottom up: ask the parent, delete the children, then unlink the item
// and free it. Called with the root and not forced, it asks about each top-level item and keeps
// the refused ones; called with another item, a refusal keeps that item and everything below it.
void CPropTree::DeleteBranch(CPropTreeItem* pItem, bool forced)
{
    const bool isRoot = pItem == &m_Root;
    // SendNotify stands before the forced test on purpose: a forced deletion is still announced,
    // and just its answer is ignored.
    if (!isRoot && CanNotify() && SendNotify(PTN_DELETEITEM, pItem) != 0 && !forced)
        return;  // the parent keeps the item with its subtree

    // Below the root, the children go with their parent: a kept child would be left outside
    // the tree (its parent destroyed under it). Top-level items may each be kept.
    // The layout is brought up to date once, after the last child: by the outermost branch.
    const bool hadChildren = pItem->GetChild() != nullptr;
    ++m_nDeleteDepth;
    for (CPropTreeItem* child = pItem->GetChild(); child;) {
        CPropTreeItem* next = child->GetSibling();
        // Below the root this is true, so a grandchild is announced but cannot be refused once its
        // top-level ancestor is going.
        DeleteBranch(child, forced || !isRoot);
        DeferLayout();
        child = next;
    }
    --m_nDeleteDepth;
    // Inner branches reach this test with a depth of at least 1; after the outermost one has
    // counted down it is 0, so a nested deletion updates the layout here once.
    if (hadChildren && m_nDeleteDepth == 0)
        UpdateLayout();
    if (isRoot)
        return;  // the root itself is never deleted

    UnlinkFromParent(pItem);
    // The focus pointer does not own the item and would dangle after the delete. It is cleared
    // without a PTN_SELCHANGE.
    if (pItem == m_pFocus) {
        m_pFocus = nullptr;
        EnsureVisible(nullptr);
        InvalidateTree();
    }
    // The visible chain holds plain pointers too. Without this, a hit test before the next rebuild
    // would walk into the freed item.
    RemoveFromVisibleList(pItem);
    delete pItem;
}

// Takes the item out of its parent's list and keeps the parent's first and last pointers right.
// Removing C from A, B, C makes B the last child; removing an only child leaves previous null, so
// both pointers become null.
void CPropTree::UnlinkFromParent(CPropTreeItem* pItem)
{
    CPropTreeItem* parent = pItem->GetParent();
    if (!parent)
        return;
    CPropTreeItem* previous = nullptr;
    if (parent->GetChild() == pItem) {
        parent->SetChild(pItem->GetSibling());
    } else {
        for (CPropTreeItem* child = parent->GetChild(); child; child = child->GetSibling()) {
            if (child->GetSibling() == pItem) {
                child->SetSibling(pItem->GetSibling());
                previous = child;
                break;
            }
        }
    }
    if (parent->GetLastChild() == pItem)
        parent->SetLastChild(previous);
    pItem->SetParent(nullptr);
    pItem->SetSibling(nullptr);
}

// A null wParam deletes every item the parent lets go.
LRESULT CPropTree::OnDeleteItemMessage(WPARAM wParam, LPARAM /*lParam*/)
{
    auto* pItem = reinterpret_cast<CPropTreeItem*>(wParam);
    // The message was posted earlier: the item may be gone by now (deleted directly, or by a
    // message posted twice). Only items of this tree are touched.
    if (pItem && !ContainsItem(pItem))
        return 0;
    // The selection and focus move to the parent before the item goes. A top-level item has no
    // such successor, because the root is not selectable here.
    if (pItem && pItem->IsSelected() && m_List.GetMode() != CPropTreeList::ModeDisplayOnly) {
        CPropTreeItem* parent = pItem->GetParent();
        if (parent && parent != &m_Root) {
            DeselectAll();
            parent->Select();
            parent->Activate();
            SetFocusedItem(parent);
        }
    }
    Delete(pItem);
    UpdateLayout();
    InvalidateTree();
    return 0;
}

// Compares addresses and does not read through pItem, so it can be asked about an item that was
// already deleted. The root counts as contained.
bool CPropTree::ContainsItem(const CPropTreeItem* pItem)
{
    if (pItem == &m_Root)
        return true;
    struct Search {
        const CPropTreeItem* wanted;
        bool found;
    } search{pItem, false};
    for (CPropTreeItem* item = m_Root.GetChild(); item && !search.found; item = item->GetSibling()) {
        EnumItems(
            item,
            [](CPropTree*, CPropTreeItem* candidate, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                if (candidate == s->wanted)
                    s->found = true;
                // FALSE ends the enumeration at the match, and the loop outside then stops on the
                // found flag. The lambda captures nothing, so its state travels through lParam.
                return s->found ? FALSE : TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
}

// Returns 0 for an empty tree, so DeleteAllItems restarts the IDs at 1; if an item with ID 7 was
// kept, the next one gets 8.
UINT CPropTree::HighestItemId()
{
    UINT highest = 0;
    for (CPropTreeItem* item = m_Root.GetChild(); item; item = item->GetSibling()) {
        EnumItems(
            item,
            [](CPropTree*, CPropTreeItem* candidate, LPARAM lParam) -> BOOL {
                UINT& best = *reinterpret_cast<UINT*>(lParam);
                best = std::max(best, candidate->GetItemID());
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&highest));
    }
    return highest;
}

// Visits an item before its children, depth first. A FALSE from the callback ends the walk at
// every level and is returned; a null item or callback gives FALSE as well. The callback must not
// delete the item it is given, because its children are read afterwards.
BOOL CPropTree::EnumItems(CPropTreeItem* pItem, ENUMPROPITEMPROC proc, LPARAM lParam)
{
    if (!pItem || !proc)
        return FALSE;
    if (!proc(this, pItem, lParam))
        return FALSE;
    for (CPropTreeItem* child = pItem->GetChild(); child;) {
        CPropTreeItem* next = child->GetSibling();
        if (!EnumItems(child, proc, lParam))
            return FALSE;
        child = next;
    }
    return TRUE;
}

CPropTreeItem* CPropTree::FindItemById(UINT id)
{
    for (CPropTreeItem* item = m_Root.GetChild(); item; item = item->GetSibling()) {
        struct Search {
            UINT id;
            CPropTreeItem* found;
        } search{id, nullptr};
        EnumItems(
            item,
            [](CPropTree* pProp, CPropTreeItem* candidate, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                // The callback's sense is inverted: FindItemIdProc returns TRUE for "no match, go
                // on" and FALSE for a match.
                if (FindItemIdProc(pProp, candidate, static_cast<LPARAM>(s->id)))
                    return TRUE;
                s->found = candidate;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
    }
    return nullptr;
}

BOOL CPropTree::SelectItemProc(CPropTree* /*pProp*/, CPropTreeItem* pItem, LPARAM lParam)
{
    if (!pItem)
        return FALSE;
    pItem->Select(lParam != 0);
    return TRUE;
}

BOOL CPropTree::MoveItemProc(CPropTree* /*pProp*/, CPropTreeItem* pItem, LPARAM /*lParam*/)
{
    if (!pItem)
        return FALSE;
    pItem->OnMove();
    return TRUE;
}

BOOL CPropTree::RefreshItemProc(CPropTree* /*pProp*/, CPropTreeItem* pItem, LPARAM /*lParam*/)
{
    if (!pItem)
        return FALSE;
    pItem->OnRefresh();
    return TRUE;
}

BOOL CPropTree::FindItemIdProc(CPropTree* /*pProp*/, CPropTreeItem* pItem, LPARAM lParam)
{
    return (pItem && pItem->GetItemID() == static_cast<UINT>(lParam)) ? FALSE : TRUE;
}

// Made for EnumItems: it stops at the first selected item, so a FALSE from the walk tells that the
// branch holds a selection.
BOOL CPropTree::IsNotSelectedProc(CPropTree* /*pProp*/, CPropTreeItem* pItem, LPARAM /*lParam*/)
{
    return (pItem && pItem->IsSelected()) ? FALSE : TRUE;
}

void CPropTree::UpdateMoveAllItems()
{
    for (CPropTreeItem* item = m_Root.GetChild(); item; item = item->GetSibling()) {
        if (!EnumItems(item, MoveItemProc))
            break;
    }
}

void CPropTree::DeselectAll()
{
    for (CPropTreeItem* item = m_Root.GetChild(); item; item = item->GetSibling()) {
        if (!EnumItems(item, SelectItemProc, 0))
            break;
    }
}

// --- Visible chain and focus -----------------------------------------------------------------------

BOOL CPropTree::IsItemVisible(const CPropTreeItem* pItem) const
{
    if (!pItem)
        return FALSE;
    for (const CPropTreeItem* item = m_pVisbleList; item; item = item->GetNextVisible()) {
        if (item == pItem)
            return TRUE;
    }
    return FALSE;
}

// The tail pointer saves walking the chain for each append. An item must be added once per
// rebuild: adding the tail again would link it to itself, and the walks over the chain would not
// end.
void CPropTree::AddToVisibleList(CPropTreeItem* pItem)
{
    if (!pItem)
        return;
    pItem->SetNextVisible(nullptr);
    if (!m_pVisbleList)
        m_pVisbleList = pItem;
    else
        m_pVisibleTail->SetNextVisible(pItem);
    m_pVisibleTail = pItem;
}

void CPropTree::RemoveFromVisibleList(CPropTreeItem* pItem)
{
    if (!pItem || !m_pVisbleList)
        return;
    if (m_pVisbleList == pItem) {
        m_pVisbleList = pItem->GetNextVisible();
        // Head and tail are the same when the chain held just this item, so both end up null.
        if (m_pVisibleTail == pItem)
            m_pVisibleTail = nullptr;
        return;
    }
    for (CPropTreeItem* item = m_pVisbleList; item->GetNextVisible(); item = item->GetNextVisible()) {
        if (item->GetNextVisible() == pItem) {
            item->SetNextVisible(pItem->GetNextVisible());
            if (m_pVisibleTail == pItem)
                m_pVisibleTail = item;
            return;
        }
    }
}

void CPropTree::ClearVisibleList()
{
    // The items keep their old links; AddToVisibleList resets them as each item is added again.
    m_pVisbleList = nullptr;
    m_pVisibleTail = nullptr;
}

// Moves the focus alone: unlike FinishFocusMove, it neither changes the selection nor sends
// PTN_SELCHANGE.
void CPropTree::SetFocusedItem(CPropTreeItem* pItem)
{
    m_pFocus = pItem;
    EnsureVisible(pItem);
    InvalidateTree();
}

// Common end of the focus moves. With nothing found, the focus stays and its item is selected
// again: FocusNext on the last row returns null, keeps the row and sends nothing. PTN_SELCHANGE
// goes out just when the focus differs from pPrevious, so callers pass the focus from before the
// move.
CPropTreeItem* CPropTree::FinishFocusMove(CPropTreeItem* pPrevious, CPropTreeItem* pFound)
{
    if (pFound) {
        m_pFocus = pFound;
        EnsureVisible(pFound);
        InvalidateTree();
    }
    if (m_pFocus) {
        DeselectAll();
        m_pFocus->Select();
    }
    if (m_pFocus != pPrevious)
        SendNotify(PTN_SELCHANGE, m_pFocus);
    return pFound;
}

CPropTreeItem* CPropTree::FocusFirst()
{
    CPropTreeItem* previous = m_pFocus;
    // An empty chain clears the focus, and a previously focused item then leads to a PTN_SELCHANGE
    // with a null item. FocusLast keeps the focus in that case.
    if (!m_pVisbleList)
        m_pFocus = nullptr;
    FinishFocusMove(previous, m_pVisbleList);
    return m_pFocus;
}

CPropTreeItem* CPropTree::FocusLast()
{
    CPropTreeItem* last = m_pVisbleList;
    while (last && last->GetNextVisible())
        last = last->GetNextVisible();
    FinishFocusMove(m_pFocus, last);
    return last;
}

CPropTreeItem* CPropTree::FocusPrev()
{
    CPropTreeItem* found = nullptr;
    if (m_pFocus) {
        // The chain is linked forwards only, so the predecessor is searched from the head. For the
        // first row there is none and the focus stays; with no focus at all, the last row is
        // taken.
        for (CPropTreeItem* item = m_pVisbleList; item; item = item->GetNextVisible()) {
            if (item->GetNextVisible() == m_pFocus) {
                found = item;
                break;
            }
        }
    } else {
        found = m_pVisbleList;
        while (found && found->GetNextVisible())
            found = found->GetNextVisible();
    }
    return FinishFocusMove(m_pFocus, found);
}

CPropTreeItem* CPropTree::FocusNext()
{
    CPropTreeItem* found = m_pFocus ? m_pFocus->GetNextVisible() : m_pVisbleList;
    return FinishFocusMove(m_pFocus, found);
}

void CPropTree::EnsureVisible(CPropTreeItem* pItem)
{
    if (!pItem)
        return;
    if (!IsItemVisible(pItem)) {
        // A collapsed ancestor at any level hides the item, so the whole path up to the root is
        // expanded.
        for (CPropTreeItem* parent = pItem->GetParent(); parent && parent != &m_Root; parent = parent->GetParent())
            parent->Expand(TRUE);
        UpdateLayout();
        // The visible-item chain is rebuilt by the list pane's paint: paint it now.
        m_List.PaintNow();
    }
    GUI_CHECK_IN("PropTree::CPropTree::EnsureVisible", IsItemVisible(pItem), "IsItemVisible");
    if (!::IsWindow(m_List.GetSafeHwnd()))
        return;

    CRect view;
    m_List.GetClientRect(&view);
    const LONG clientHeight = view.Height();
    const LONG rowHeight = pItem->GetHeight();
    view.OffsetRect(0, m_Origin.y);
    // The view is now in content coordinates, and a row counts as visible when its top leaves room
    // for its full height. With origin 40, client height 100 and rows of 20, tops from 40 to 119
    // pass, since PtInRect excludes the bottom edge.
    view.bottom -= rowHeight;
    const CPoint location = pItem->GetLocation();
    if (view.PtInRect(location))
        return;

    // Above the view the item becomes the top row; below it, the row above the bottom edge.
    const LONG wanted = location.y < m_Origin.y ? location.y : location.y - clientHeight + 2 * rowHeight;
    // With the same numbers, a row at 200 gives 200 - 100 + 40 = 140: it is drawn at 60 to 80,
    // with one row's space left below it. A row at 20 lies above the origin and gives 20.
    m_List.SetFocus();
    m_List.ScrollTo(wanted);
}

// --- Geometry ------------------------------------------------------------------------------------

LONG CPropTree::ClampColumn(LONG x)
{
    // Keeps the divider kColumnMargin away from both edges. Without a window just the left limit
    // applies; in a window narrower than two margins the right limit wins, as it is applied last.
    x = std::max(x, kColumnMargin);
    CRect client;
    if (WindowExists())
        GetClientRect(&client);
    if (!client.IsRectEmpty())
        x = std::min(x, client.Width() - kColumnMargin);
    return x;
}

void CPropTree::SetColumn(LONG x)
{
    // -1 turns fitting off, so a divider placed explicitly is not moved to the labels by
    // RefreshColumn, which then just clamps it.
    m_nFittedColumn = -1;
    m_Origin.x = ClampColumn(x);
    InvalidateTree();
}

void CPropTree::SetFittedColumn(LONG preferred)
{
    // Negative values mean "not fitted", so a negative preference becomes 0 and fitting stays on.
    m_nFittedColumn = std::max<LONG>(preferred, 0);
    RefreshColumn();
    InvalidateTree();
}

namespace {

// Measures the item, its later siblings and their subtrees, collapsed ones included, so expanding
// a branch needs no wider column. From x 0, top-level items and their children are measured at 0,
// grandchildren at 16 and the next level at 32. A null item gives 0.
LONG WidestLabel(CPropTreeItem* pItem, CDC* pDC, LONG x)
{
    LONG widest = 0;
    for (CPropTreeItem* item = pItem; item; item = item->GetSibling()) {
        widest = std::max(widest, item->GetLabelExtent(pDC, x));
        // The children of a top-level item start at its indent, deeper ones 16 pixels further.
        widest = std::max(widest, WidestLabel(item->GetChild(), pDC, item->IsRootLevel() ? x : x + 16));
    }
    return widest;
}

}  // namespace

LONG CPropTree::GetLabelColumn(CDC* pDC)
{
    // Text needs a device context to be measured: the caller's if given, else the tree window's,
    // else the screen's, so this also works before the window exists.
    if (pDC != nullptr)
        return WidestLabel(m_Root.GetChild(), pDC, 0);
    if (WindowExists()) {
        CClientDC dc(this);
        return WidestLabel(m_Root.GetChild(), &dc, 0);
    }
    CClientDC screen(nullptr);
    return WidestLabel(m_Root.GetChild(), &screen, 0);
}

// Returns whether the divider moved and leaves the redraw to the caller. When fitted in normal
// mode, the preferred width is a minimum: 80 with a widest label of 120 gives 120, then clamped to
// the window.
bool CPropTree::RefreshColumn(CDC* pDC)
{
    LONG x = m_Origin.x;
    if (m_nFittedColumn >= 0 && m_List.GetMode() == CPropTreeList::ModeNormal)
        x = std::max(m_nFittedColumn, GetLabelColumn(pDC));
    x = ClampColumn(x);
    if (x == m_Origin.x)
        return false;
    m_Origin.x = x;
    return true;
}

LONG CPropTree::HitTest(const POINT& pt)
{
    const LONG y = pt.y + m_Origin.y;  // content coordinates
    for (CPropTreeItem* item = m_pVisbleList; item; item = item->GetNextVisible()) {
        const LONG top = item->GetLocation().y;
        // Rows are half-open, so the boundary between two rows belongs to the lower one.
        if (y < top || y >= top + item->GetHeight())
            continue;
        // The divider is tested first, so it wins over the label and the value. At column 100, x
        // from 95 to 105 grabs it and 106 is the attribute. Top-level rows have no divider, so
        // there the same strip goes on to the label tests.
        if (!item->IsRootLevel() && pt.x >= m_Origin.x - kDividerGrip && pt.x <= m_Origin.x + kDividerGrip)
            return HitColumn;
        if (pt.x > m_Origin.x + kDividerGrip)
            return HitAttribute;
        // Just y is shifted by the origin: m_Origin.x is the divider position, not a horizontal
        // scroll offset.
        const CPoint content(pt.x, y);
        if (item->HitExpand(content))
            return HitExpand;
        if (item->HitCheckBox(content))
            return HitCheckBox;
        return HitLabel;
    }
    return HitNowhere;
}

// Matches rows by height alone, whatever the x; null means the point lies outside the visible
// rows.
CPropTreeItem* CPropTree::FindItem(const POINT& pt)
{
    const LONG y = pt.y + m_Origin.y;
    for (CPropTreeItem* item = m_pVisbleList; item; item = item->GetNextVisible()) {
        const LONG top = item->GetLocation().y;
        if (y >= top && y < top + item->GetHeight())
            return item;
    }
    return nullptr;
}

// --- Shared fonts ----------------------------------------------------------------------------------

void CPropTree::InitGlobalResources()
{
    // Fonts left from an earlier call are freed first, as the pointers are overwritten below.
    FreeGlobalResources();
    LOGFONT logFont{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    s_pNormalFont = new CFont;
    s_pNormalFont->CreateFontIndirect(&logFont);
    // Just the weight changes, so the bold font keeps the face and height of the normal one.
    logFont.lfWeight = FW_BOLD;
    s_pBoldFont = new CFont;
    s_pBoldFont->CreateFontIndirect(&logFont);
}

void CPropTree::FreeGlobalResources()
{
    // Deleting null is harmless and the pointers are reset, so this may run before any font exists
    // and more than once.
    delete s_pNormalFont;
    s_pNormalFont = nullptr;
    delete s_pBoldFont;
    s_pBoldFont = nullptr;
}

}  // namespace PropTree
