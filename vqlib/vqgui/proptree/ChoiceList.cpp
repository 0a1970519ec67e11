// Shared pieces of the property tree's drop-down items (see internal/ChoiceList.h).
#include "vqlib/vqgui/proptree/internal/ChoiceList.h"

#include "vqlib/vqgui/PropTreeDraw.h"

namespace PropTree::detail {

void DrawChoiceText(CDC* pDC, const RECT& rc, const CString& text, bool readOnly)
{
    CFont* font = CPropTree::GetNormalFont();
    CDCSelection fontScope(pDC, font ? font->m_hObject : nullptr);
    const COLORREF previousColor = pDC->SetTextColor(readOnly ? RGB(128, 128, 128) : RGB(0, 0, 0));
    const int previousMode = pDC->SetBkMode(TRANSPARENT);
    CRect area(rc);
    pDC->DrawText(text, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->SetBkMode(previousMode);
    pDC->SetTextColor(previousColor);
}

void PlaceChoiceList(CComboBox& list, const CRect& rc, LONG extra, bool show)
{
    list.SetWindowPos(nullptr, rc.left, rc.top, rc.right - rc.left + 1, extra + (rc.bottom - rc.top),
                      SWP_NOZORDER | (show ? static_cast<UINT>(SWP_SHOWWINDOW) : 0u));
}

void SelectByData(CComboBox& list, LONGLONG value)
{
    const int count = list.GetCount();
    for (int i = 0; i < count; ++i) {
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

void ScrollTreeLine(CPropTree* pProp, UINT nChar)
{
    if (!pProp || !::IsWindow(pProp->GetList()->GetSafeHwnd()))
        return;
    const short delta = nChar == VK_DOWN ? -WHEEL_DELTA : WHEEL_DELTA;
    pProp->GetList()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
}

LONGLONG DataOf(CComboBox& list, int index)
{
    if (index < 0 || index >= list.GetCount())
        return 0;
    return static_cast<LONGLONG>(list.GetItemData(index));
}

bool DisplayOnly(CPropTree* pProp)
{
    return pProp && pProp->GetList()->GetMode() == CPropTreeList::ModeDisplayOnly;
}

}  // namespace PropTree::detail
