// Shared pieces of the property tree's drop-down items (see internal/ChoiceList.h).
#include "vqlib/vqgui/proptree/internal/ChoiceList.h"

#include "vqlib/vqgui/PropTreeDraw.h"

namespace PropTree::detail {

BOOL CreateChoiceList(CComboBox& list, const CPropTreeItem& item)
{
    CPropTree* pProp = item.GetPropOwner();
    if (!pProp)
        return FALSE;
    // A repeated call replaces the window: the old one goes first, so the object is free to take a
    // new handle.
    if (list.m_hWnd && ::IsWindow(list.m_hWnd))
        list.DestroyWindow();
    // Starts hidden and with an empty rectangle; PlaceChoiceList later gives it its size and shows
    // it.
    if (!list.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(), pProp->GetList(), item.GetItemID()))
        return FALSE;
    if (CFont* font = CPropTree::GetNormalFont())
        list.SetFont(font, FALSE);
    return TRUE;
}

void NotifyChanged(CPropTreeItem& item)
{
    if (CPropTree* pProp = item.GetPropOwner())
        pProp->SendNotify(PTN_ITEMCHANGED, &item);
}

void DrawChoiceText(CDC* pDC, const RECT& rc, const CString& text, const CPropTreeItem& item)
{
    DrawValueText(pDC, rc, text, item.ValueTextColor(item.IsReadOnly() ? RGB(128, 128, 128) : RGB(0, 0, 0)),
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void PlaceChoiceList(CComboBox& list, const CRect& rc, LONG extra, bool show)
{
    // The height includes the drop-down part: a 20 pixel row with extra 100 gives 120, and extra 0
    // gives the row alone.
    list.SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left + 1, extra + (rc.bottom - rc.top),
                      SWP_NOZORDER | (show ? static_cast<UINT>(SWP_SHOWWINDOW) : 0u));
}

void SelectByData(CComboBox& list, LONGLONG value)
{
    const int count = list.GetCount();
    for (int i = 0; i < count; ++i) {
        // Just the low 32 bits are compared, so -1 matches item data 0xFFFFFFFF. Without a match
        // the selection stays as it was.
        if (static_cast<DWORD>(list.GetItemData(i)) == static_cast<DWORD>(value)) {
            list.SetCurSel(i);
            return;
        }
    }
}

bool PointerInside(CComboBox& list)
{
    POINT pointer{};
    ::GetCursorPos(&pointer);
    list.ScreenToClient(&pointer);
    CRect client;
    list.GetClientRect(&client);
    return client.PtInRect(pointer) != FALSE;
}

int CyclicStep(int current, int count, bool forward)
{
    // Adding count first keeps the remainder from going negative: with 3 entries, back from 0 is
    // (0 + 3 - 1) % 3 = 2. A count of 0 would divide by zero, so callers test it beforehand.
    return forward ? (current + 1) % count : (current + count - 1) % count;
}

bool PassKeyToTree(CPropTreeItem& item, UINT nChar, UINT nRepCnt)
{
    const bool sideways = (nChar == VK_LEFT || nChar == VK_RIGHT) && item.GetChild();
    if (nChar != VK_UP && nChar != VK_DOWN && !sideways)
        return false;
    // Commits before the key is posted, so the choice is stored by the time the tree handles the
    // key.
    item.Commit();
    CPropTree* pProp = item.GetPropOwner();
    if (nRepCnt != 0 && pProp)
        pProp->GetList()->PostMessage(WM_KEYDOWN, nChar, static_cast<LPARAM>(nRepCnt));
    else
        ScrollTreeLine(pProp, nChar);
    return true;
}

void ScrollTreeLine(CPropTree* pProp, UINT nChar)
{
    if (!pProp || !::IsWindow(pProp->GetList()->GetSafeHwnd()))
        return;
    // A negative wheel delta scrolls towards the end of the list, a positive one towards its
    // start.
    const short delta = nChar == VK_DOWN ? -WHEEL_DELTA : WHEEL_DELTA;
    pProp->GetList()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
}

LONGLONG DataOf(CComboBox& list, int index)
{
    // Covers the -1 that GetCurSel gives when nothing is selected; a result of 0 can also be
    // genuine item data.
    if (index < 0 || index >= list.GetCount())
        return 0;
    return static_cast<LONGLONG>(list.GetItemData(index));
}

void TakeCurrent(CComboBox& list, int& selection, LONGLONG& value)
{
    selection = list.GetCurSel();
    value = DataOf(list, selection);
}

bool DisplayOnly(CPropTree* pProp)
{
    return pProp && pProp->GetList()->GetMode() == CPropTreeList::ModeDisplayOnly;
}

}  // namespace PropTree::detail
