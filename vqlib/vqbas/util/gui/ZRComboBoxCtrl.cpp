/*
 * Turns the messages of an extended combo box into notification records sent to its parent. Each
 * handler fills a CZRCtrlNotify with a code, an index or -1 and often the current text, and passes
 * it to NotifyParent, the single way out. m_nLastSel carries the previous selection between
 * reports and is updated only after the parent has answered. The free functions below read and
 * change items through COMBOBOXEXITEM records, and the handlers use them for texts and insertions.
 */
#include "vqlib/vqbas/util/gui/ZRComboBoxCtrl.h"

#include "platform/ui/UserApi.h"

BEGIN_MESSAGE_MAP(CZRComboBoxCtrl, CComboBoxEx)
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
ON_NOTIFY_REFLECT(CBEN_ENDEDIT, OnEndEdit)
ON_CONTROL_REFLECT(CBN_EDITCHANGE, OnEditChange)
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

CZRComboBoxCtrl::CZRComboBoxCtrl() = default;

CZRComboBoxCtrl::~CZRComboBoxCtrl()
{
    if (m_hImageList != nullptr)
        ImageList_Destroy(m_hImageList);
}

LRESULT CZRComboBoxCtrl::NotifyParent(CZRCtrlNotify& notify)
{
    CWnd* parent = GetParent();
    if (!m_bNotify || parent == nullptr)
        return 0;
    // Sent, not posted: the record lives on the caller's stack and must stay valid until the
    // parent has read it.
    return parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
}

int CZRComboBoxCtrl::SetCurSel(int index)
{
    const int count = GetCount();
    if (index >= count)
        index = count - 1;
    // In an empty box count - 1 is -1, which is raised to 0 here; the base call then fails and -1
    // is reported.
    if (index < 0)
        index = 0;
    const int result = CComboBoxEx::SetCurSel(index);
    CZRCtrlNotify notify(this, kZRComboNotifySelected, result);
    notify.m_lValue2 = notify.m_lValue3 = m_nLastSel;
    NotifyParent(notify);
    // Stored after the report, so a parent calling GetLastSel while handling it still gets the old
    // index.
    m_nLastSel = result;
    return result;
}

bool CZRComboBoxCtrl::SetImageList(CImageList* list)
{
    if (list == nullptr)
        return false;
    CComboBoxEx::SetImageList(list->GetSafeHandle());
    return true;
}

BOOL CZRComboBoxCtrl::PreTranslateMessage(MSG* msg)
{
    // The focus usually sits in a child window of the extended box, so a key addressed to a child
    // counts as well.
    if (m_bReturn && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        const CString text = GetComboText(this);
        CZRCtrlNotify selected(this, kZRComboNotifySelected, -1);
        selected.m_strText = text;
        NotifyParent(selected);
        CZRCtrlNotify key(this, kZRComboNotifyKey, -1);
        key.m_nNumber1 = VK_RETURN;
        key.m_strText = text;
        NotifyParent(key);
    }
    return CComboBoxEx::PreTranslateMessage(msg);
}

LRESULT CZRComboBoxCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The extended box keeps its items with pictures: plain strings become plain items at the end.
    if (message == CB_ADDSTRING || message == CB_INSERTSTRING)
        return InsertComboItem(this, -1, reinterpret_cast<LPCTSTR>(lParam), 0);
    return CComboBoxEx::WindowProc(message, wParam, lParam);
}

void CZRComboBoxCtrl::OnSelChange()
{
    const int selected = GetCurSel();
    CZRCtrlNotify notify(this, kZRComboNotifySelected, selected);
    notify.m_lValue2 = notify.m_lValue3 = m_nLastSel;
    // Without a selection there is no list text to fetch, and the record keeps an empty text.
    if (selected >= 0)
        GetLBText(selected, notify.m_strText);
    NotifyParent(notify);
    m_nLastSel = selected;
}

void CZRComboBoxCtrl::OnEndEdit(NMHDR* /*header*/, LRESULT* result)
{
    // The value -1 tells the parent to go by the text; the result 0 accepts the edit.
    CZRCtrlNotify notify(this, kZRComboNotifySelected, -1);
    notify.m_strText = GetComboText(this);
    NotifyParent(notify);
    *result = 0;
}

void CZRComboBoxCtrl::OnEditChange()
{
    // Only the user's typing leaves the field changed; texts set by the program do not.
    if (!HasEditChanged())
        return;
    CZRCtrlNotify notify(this, kZRComboNotifyTyped, -1);
    notify.m_strText = GetComboText(this);
    NotifyParent(notify);
}

void CZRComboBoxCtrl::OnDropDown()
{
    CZRCtrlNotify notify(this, kZRComboNotifyDropDown, GetCurSel());
    notify.m_strText = GetComboText(this);
    NotifyParent(notify);
}

int InsertComboItem(CComboBoxEx* combo, int image, LPCTSTR text, DWORD_PTR data)
{
    COMBOBOXEXITEM item;
    // An index equal to the count places the item after the last one.
    item.iItem = combo->GetCount();
    if (image >= 0) {
        item.mask |= CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iImage = item.iSelectedImage = image;
    }
    if (text != nullptr) {
        item.mask |= CBEIF_TEXT;
        item.pszText = const_cast<LPSTR>(text);
    }
    if (data != 0) {
        item.mask |= CBEIF_LPARAM;
        item.lParam = static_cast<LPARAM>(data);
    }
    return combo->InsertItem(&item);
}

DWORD_PTR GetComboItemData(CComboBoxEx* combo, int index)
{
    COMBOBOXEXITEM item;
    item.mask = CBEIF_LPARAM;
    item.iItem = index;
    // An item whose data is 0 gives the same answer as a failed read.
    return combo->GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

CString GetComboText(CComboBoxEx* combo)
{
    CString text;
    // The list style has both low bits set (3), so the two bits are compared as a whole; testing
    // one bit would also match another style.
    if ((combo->GetStyle() & 3u) == CBS_DROPDOWNLIST) {
        const int selected = combo->GetCurSel();
        if (selected >= 0) {
            char buffer[CBEMAXSTRLEN] = {};
            COMBOBOXEXITEM item;
            item.mask = CBEIF_TEXT;
            item.iItem = selected;
            item.pszText = buffer;
            item.cchTextMax = static_cast<int>(sizeof(buffer));
            if (combo->GetItem(&item))
                text = buffer;
        }
    }
    if (text.IsEmpty())
        combo->GetWindowText(text);
    return text;
}

void DeleteAllComboItems(CComboBoxEx* combo)
{
    // Going backwards keeps the remaining indexes valid; a failed deletion ends the loop.
    for (int count = combo->GetCount(); count > 0; --count)
        if (combo->DeleteItem(count - 1) == CB_ERR)
            break;
}
