/*
 * Turns the tree's own notifications into CZRCtrlNotify records that go through NotifyParent,
 * whose answer decides whether some of the actions proceed. The handlers share m_dwLastSelTime, by
 * which OnClick tells a selecting click from a later one, and m_bLabelEdit, which
 * PreTranslateMessage reads to route keys during an edit. Right clicks are reported from a timer,
 * after the handler has selected the item. The path functions split a text at m_strSeparator and
 * go down one level per part, while copying reads and reinserts items one by one, depth first.
 */
#include "vqlib/vqbas/util/gui/ZRTreeCtrl.h"

#include "platform/core/Time.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <vector>

namespace {

// The path's parts: split at the separator, trimmed, empty ones dropped.
std::vector<CString> TreePathParts(LPCTSTR path, const CString& separator)
{
    CStringList list;
    SplitToList(CString(path != nullptr ? path : ""), separator, list);
    std::vector<CString> parts;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        parts.push_back(list.GetNext(position));
    return parts;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZRTreeCtrl, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
ON_NOTIFY_REFLECT(TVN_SELCHANGING, OnSelChanging)
ON_NOTIFY_REFLECT(NM_RETURN, OnReturn)
ON_NOTIFY_REFLECT(TVN_KEYDOWN, OnKeyDown)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
ON_WM_TIMER()
ON_WM_GETDLGCODE()
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
ON_NOTIFY_REFLECT(TVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, OnEndLabelEdit)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CZRTreeCtrl::CZRTreeCtrl() = default;

CZRTreeCtrl::~CZRTreeCtrl()
{
    // A picture still held here means a drag is running; it is ended before the unique_ptr deletes
    // the image list.
    if (m_pDragImages)
        CImageList::EndDrag();
}

LRESULT CZRTreeCtrl::NotifyParent(CZRCtrlNotify& notify)
{
    CWnd* parent = GetParent();
    // Callers read this 0 in different ways: a selection change or an expansion goes ahead, while
    // a label edit or a drag is refused.
    if (!m_bNotify || parent == nullptr)
        return 0;
    // SendMessage returns after the parent has handled the record, so a record on the caller's
    // stack can be passed by address. The parent may write to it but must not keep the pointer.
    return parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
}

void CZRTreeCtrl::ExpandItemUp(HTREEITEM item)
{
    while (item != nullptr) {
        // Expanding an item without children fails, so a leaf hands the request to its parent; the
        // walk ends at the first success or above the top level.
        if (Expand(item, TVE_EXPAND))
            return;
        item = GetParentItem(item);
    }
}

void CZRTreeCtrl::ExpandRoot()
{
    ExpandItemUp(GetRootItem());
}

BOOL CZRTreeCtrl::ShowAndSelectItem(HTREEITEM item)
{
    if (HTREEITEM parent = item != nullptr ? GetParentItem(item) : nullptr)
        ExpandItemUp(parent);
    // A null item skips the expansion and clears the selection.
    return Select(item, TVGN_CARET);
}

DWORD_PTR CZRTreeCtrl::GetSelectedTreeItemData() const
{
    const HTREEITEM selected = GetSelectedItem();
    // 0 can mean no selection or an item whose data is 0; the caller cannot tell them apart.
    return selected != nullptr ? GetItemData(selected) : 0;
}

bool CZRTreeCtrl::SetImageList(CImageList* list)
{
    CTreeCtrl::SetImageList(list, TVSIL_NORMAL);
    return true;
}

HTREEITEM CZRTreeCtrl::FindItemByPath(HTREEITEM start, LPCTSTR path)
{
    const std::vector<CString> parts = TreePathParts(path, m_strSeparator);
    if (parts.empty())
        return nullptr;
    // The parts after the first are joined again as the path for the next level: "a\b\c" looks for
    // "a" here and passes "b\c" to the search among its children.
    CString rest;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (!rest.IsEmpty())
            rest += m_strSeparator;
        rest += parts[i];
    }
    for (HTREEITEM item = start; item != nullptr; item = GetNextSiblingItem(item)) {
        if (GetItemText(item).CompareNoCase(parts[0]) != 0)
            continue;
        if (parts.size() == 1)
            return item;
        // A matching item without children cannot hold the rest: the walk goes on.
        if (HTREEITEM child = GetChildItem(item))
            return FindItemByPath(child, rest);
    }
    return nullptr;
}

HTREEITEM CZRTreeCtrl::InsertItemByPath(int image, int selectedImage, LPCTSTR path, DWORD_PTR data)
{
    const std::vector<CString> parts = TreePathParts(path, m_strSeparator);
    HTREEITEM parent = TVI_ROOT;
    HTREEITEM inserted = nullptr;
    CString prefix;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!prefix.IsEmpty())
            prefix += m_strSeparator;
        prefix += parts[i];
        // Only the leading parts are looked up; the last is inserted even when an item of that
        // name exists. With "a\b" in the tree, "a\b\c" finds "a", then "a\b", and adds just "c"; a
        // second call adds another "c". In an empty tree all three are inserted, each with the
        // same images and data.
        if (i + 1 < parts.size() && GetRootItem() != nullptr) {
            if (HTREEITEM found = FindItemByPath(GetRootItem(), prefix)) {
                parent = found;
                continue;
            }
        }
        TVINSERTSTRUCT insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | (data != 0 ? TVIF_PARAM : 0u);
        insert.item.pszText = const_cast<LPSTR>(parts[i].GetString());
        // Negative indexes are all passed as -1, for example -5 as -1.
        insert.item.iImage = image < 0 ? -1 : image;
        insert.item.iSelectedImage = selectedImage < 0 ? -1 : selectedImage;
        insert.item.lParam = static_cast<LPARAM>(data);
        inserted = InsertItem(&insert);
        // After a failure the answer is null, though items inserted for earlier parts stay in the
        // tree.
        if (inserted == nullptr)
            break;
        parent = inserted;
    }
    return inserted;
}

HTREEITEM CZRTreeCtrl::InsertCopy(HTREEITEM parent, HTREEITEM after, HTREEITEM source)
{
    TVITEM read{};
    // Text, images and data are copied, but no item state, so a copy does not take over expansion
    // or bold type. The data value is copied as it is: if it is a pointer, source and copy refer
    // to the same object.
    read.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    read.hItem = source;
    GetItem(&read);
    const CString text = GetItemText(source);
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<LPSTR>(text.GetString());
    insert.item.iImage = read.iImage;
    insert.item.iSelectedImage = read.iSelectedImage;
    insert.item.lParam = read.lParam;
    return InsertItem(&insert);
}

HTREEITEM CZRTreeCtrl::CopyItemTo(HTREEITEM target, HTREEITEM item)
{
    const HTREEITEM parent = GetParentItem(item);
    // GetParentItem gives null for a top-level item while insertion names that level TVI_ROOT, so
    // the two are matched here.
    const bool sameParent = parent == target || (parent == nullptr && target == TVI_ROOT);
    const HTREEITEM copy = InsertCopy(target, sameParent ? TVI_FIRST : TVI_LAST, item);
    if (copy != nullptr)
        CopyChildren(copy, item);
    return copy;
}

void CZRTreeCtrl::CopyChildren(HTREEITEM newParent, HTREEITEM source)
{
    // Appending each copy keeps the children's order. When a child cannot be copied, its subtree
    // is left out and the loop goes on with the next sibling.
    for (HTREEITEM child = GetChildItem(source); child != nullptr; child = GetNextSiblingItem(child)) {
        if (HTREEITEM copy = InsertCopy(newParent, TVI_LAST, child))
            CopyChildren(copy, child);
    }
}

HTREEITEM CZRTreeCtrl::ItemUnderCursor(CPoint& client) const
{
    // Click notifications carry no position in a plain NMHDR, so the cursor is asked for its
    // present place. The caller's point is filled in even when the answer is null.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    client = CPoint(cursor);
    ScreenToClient(&client);
    const HTREEITEM item = HitTest(client);
    CRect row;
    if (item == nullptr || !GetItemRect(item, row, FALSE) || !row.PtInRect(client))
        return nullptr;
    return item;
}

void CZRTreeCtrl::OnSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // In ask mode OnSelChanging has reported this change already under the same code; a second
    // report would tell the parent twice.
    if (m_bAskBeforeSelect)
        return;
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    // Stamped before the null test, so clearing the selection also restarts the interval OnClick
    // measures, though it is not reported.
    m_dwLastSelTime = ::GetTickCount();
    if (change->itemNew.hItem == nullptr)
        return;
    CZRCtrlNotify notify(this, kZRTreeNotifySelected, reinterpret_cast<LPARAM>(change->itemNew.hItem));
    notify.m_lValue2 = notify.m_lValue3 = reinterpret_cast<LPARAM>(change->itemOld.hItem);
    NotifyParent(notify);
}

void CZRTreeCtrl::OnSelChanging(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (!m_bAskBeforeSelect)
        return;
    const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
    // The time is taken before the parent answers, so a click whose selection is refused also
    // counts as recent in OnClick.
    m_dwLastSelTime = ::GetTickCount();
    if (change->itemNew.hItem == nullptr)
        return;
    CZRCtrlNotify notify(this, kZRTreeNotifySelected, reinterpret_cast<LPARAM>(change->itemNew.hItem));
    notify.m_lValue2 = notify.m_lValue3 = reinterpret_cast<LPARAM>(change->itemOld.hItem);
    *result = NotifyParent(notify) != 0 ? 1 : 0;  // non-zero keeps the old selection
}

void CZRTreeCtrl::OnReturn(NMHDR* /*header*/, LRESULT* result)
{
    // Without a selection nothing is sent, but the result is 1 either way and the control skips
    // its default handling.
    if (HTREEITEM selected = GetSelectedItem()) {
        CZRCtrlNotify notify(this, kZRTreeNotifyKey, reinterpret_cast<LPARAM>(selected));
        notify.m_nNumber1 = VK_RETURN;
        NotifyParent(notify);
    }
    *result = 1;
}

void CZRTreeCtrl::OnKeyDown(NMHDR* header, LRESULT* result)
{
    const auto* key = reinterpret_cast<const NMTVKEYDOWN*>(header);
    if (HTREEITEM selected = GetSelectedItem()) {
        CZRCtrlNotify notify(this, kZRTreeNotifyKey, reinterpret_cast<LPARAM>(selected));
        notify.m_nNumber1 = key->wVKey;
        notify.m_nNumber2 = static_cast<int>(key->flags);
        // The parent's answer is not used: the result stays 0, so the tree can still use a typed
        // letter for its incremental search.
        NotifyParent(notify);
    }
    *result = 0;
}

void CZRTreeCtrl::OnDoubleClick(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
    const HTREEITEM selected = GetSelectedItem();
    CPoint client;
    // ItemUnderCursor also fills the point for the row test below. A double click outside the
    // selected row is not reported, for instance on an item whose selection the parent refused.
    if (selected == nullptr || ItemUnderCursor(client) == nullptr)
        return;
    CRect row;
    if (!GetItemRect(selected, row, FALSE) || !row.PtInRect(client))
        return;
    CZRCtrlNotify notify(this, kZRTreeNotifyDoubleClick, reinterpret_cast<LPARAM>(selected));
    if (NotifyParent(notify) == 1)
        *result = 1;  // the parent handled it: no expand or collapse
}

void CZRTreeCtrl::OnRightClick(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
    CPoint client;
    if (HTREEITEM item = ItemUnderCursor(client)) {
        // The selection comes first because OnTimer reports whatever is selected when it runs, 50
        // ms later and after this handler has returned.
        SelectItem(item);
        SetTimer(kZRTreeRightClickTimer, 50, nullptr);
    } else if (m_bRightClickAnywhere) {
        // A click beside the items leaves the selection alone, so the report names the item
        // selected before, or none.
        SetTimer(kZRTreeRightClickTimer, 50, nullptr);
    }
}

void CZRTreeCtrl::OnTimer(UINT_PTR id)
{
    if (id != kZRTreeRightClickTimer) {
        CTreeCtrl::OnTimer(id);
        return;
    }
    // A timer repeats until it is killed, and the parent may run its own message loop, such as a
    // menu's, while it handles the report. Killing the timer first keeps one click to one report.
    KillTimer(kZRTreeRightClickTimer);
    const HTREEITEM selected = GetSelectedItem();
    if (selected == nullptr && !m_bRightClickAnywhere)
        return;
    CZRCtrlNotify notify(this, kZRTreeNotifyRightClick, reinterpret_cast<LPARAM>(selected));
    NotifyParent(notify);
}

void CZRTreeCtrl::OnClick(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
    // A selection at 1000 ms makes a click at 1100 pass unreported, while one at 1250 counts. The
    // unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (::GetTickCount() - m_dwLastSelTime < 250)
        return;  // the click that selected the item
    CPoint client;
    const HTREEITEM item = ItemUnderCursor(client);
    if (item == nullptr || item != GetSelectedItem())
        return;
    CRect label;
    // TRUE asks for the label's rectangle alone, so clicks on the icon or the empty rest of the
    // row do not count.
    if (!GetItemRect(item, label, TRUE) || !label.PtInRect(client))
        return;
    CZRCtrlNotify notify(this, kZRTreeNotifyClicked, reinterpret_cast<LPARAM>(item));
    notify.m_strText = GetItemText(item);
    if (NotifyParent(notify) == 1) {
        // The same record goes out again with just the code changed, so item and text are still in
        // it.
        notify.m_nCode = kZRTreeNotifyClickedAgain;
        NotifyParent(notify);
    }
}

void CZRTreeCtrl::OnItemExpanding(NMHDR* header, LRESULT* result)
{
    const auto* expand = reinterpret_cast<const NMTREEVIEW*>(header);
    CZRCtrlNotify notify(this, kZRTreeNotifyExpanding, reinterpret_cast<LPARAM>(expand->itemNew.hItem));
    // This notification comes for collapsing as well as expanding; the action lets the parent tell
    // them apart, and a refusal stops either.
    notify.m_lValue2 = notify.m_lValue3 = static_cast<LPARAM>(expand->action);
    *result = NotifyParent(notify) != 0 ? 1 : 0;
}

void CZRTreeCtrl::OnSetFocusNotify(NMHDR* /*header*/, LRESULT* result)
{
    // Treated like a selection, so the click that brings the focus to the tree is not taken for a
    // second click on the selected item.
    m_dwLastSelTime = ::GetTickCount();
    *result = 0;
}

UINT CZRTreeCtrl::OnGetDlgCode()
{
    UINT code = CTreeCtrl::OnGetDlgCode();
    // Both flags ask for the same code, which claims all keys: with m_bWantReturn alone, Escape
    // comes to the tree too.
    if (m_bWantReturn || m_bWantEscape)
        code |= DLGC_WANTALLKEYS;
    if (m_bWantTab)
        code |= DLGC_WANTTAB;
    return code;
}

void CZRTreeCtrl::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = 1;  // cancelled unless the parent allows it
    const auto* info = reinterpret_cast<const NMTVDISPINFO*>(header);
    if (info->item.hItem == nullptr)
        return;
    CZRCtrlNotify notify(this, kZRTreeNotifyBeginLabelEdit, reinterpret_cast<LPARAM>(info->item.hItem));
    // Only 1 permits the edit; with notification switched off the answer is 0 and labels stay
    // read-only.
    if (NotifyParent(notify) != 1)
        return;
    *result = 0;
    m_bLabelEdit = 1;
}

void CZRTreeCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* info = reinterpret_cast<const NMTVDISPINFO*>(header);
    if (info->item.hItem == nullptr || info->item.pszText == nullptr || !m_bLabelEdit)
        return;
    m_bLabelEdit = 0;
    CZRCtrlNotify notify(this, kZRTreeNotifyEndLabelEdit, reinterpret_cast<LPARAM>(info->item.hItem),
                         CString(info->item.pszText));
    // With result 1 the tree stores the new text; with 0 the label keeps the old one.
    if (NotifyParent(notify) == 1)
        *result = 1;
}

BOOL CZRTreeCtrl::PreTranslateMessage(MSG* msg)
{
    if (m_bLabelEdit && msg->message == WM_KEYDOWN) {
        const CEdit* field = GetEditControl();
        // Keys for other windows take the normal way through the base class.
        if (field != nullptr && msg->hwnd == field->GetSafeHwnd()) {
            ::TranslateMessage(msg);
            ::DispatchMessage(msg);
            // TRUE tells the message loop that the key is finished; otherwise it would be
            // dispatched a second time.
            return TRUE;
        }
    }
    return CTreeCtrl::PreTranslateMessage(msg);
}
