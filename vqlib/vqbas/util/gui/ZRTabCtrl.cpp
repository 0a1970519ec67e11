#include "vqlib/vqbas/util/gui/ZRTabCtrl.h"

#include "platform/ui/UserApi.h"

BEGIN_MESSAGE_MAP(CZRTabCtrl, CTabCtrl)
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
    ON_NOTIFY_REFLECT(TCN_KEYDOWN, OnKeyDown)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
    ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
END_MESSAGE_MAP()

CZRTabCtrl::CZRTabCtrl() : m_crBackground(::GetSysColor(COLOR_WINDOW)) {}

CZRTabCtrl::~CZRTabCtrl() = default;

int CZRTabCtrl::AppendTab(LPCTSTR text, int image, LPARAM data)
{
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPTSTR>(text != nullptr ? text : "");
    item.lParam = data;
    if (image >= 0 && GetImageList() != nullptr) {
        item.mask |= TCIF_IMAGE;
        item.iImage = image;
    }
    return static_cast<int>(InsertItem(GetItemCount(), &item));
}

CString CZRTabCtrl::GetTabText(int index) const
{
    char text[kZRTabTextChars + 1] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = kZRTabTextChars + 1;
    if (index < 0 || !GetItem(index, &item))
        return CString();
    return CString(text);
}

int CZRTabCtrl::SelectTab(int index)
{
    const int previous = SetCurSel(index);
    CZRCtrlNotify notify(this, kZRTabNotifySelected, GetCurSel(), GetTabText(GetCurSel()));
    NotifyParent(notify);
    return previous;
}

LRESULT CZRTabCtrl::NotifyParent(CZRCtrlNotify& notify)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    return parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
}

void CZRTabCtrl::OnSelChange(NMHDR*, LRESULT* result)
{
    const int index = GetCurSel();
    CZRCtrlNotify notify(this, kZRTabNotifySelected, index, GetTabText(index));
    NotifyParent(notify);
    *result = 0;
}

void CZRTabCtrl::OnKeyDown(NMHDR* header, LRESULT* result)
{
    const auto* key = reinterpret_cast<const NMTCKEYDOWN*>(header);
    CZRCtrlNotify notify(this, kZRTabNotifyKey, GetCurSel(), static_cast<UINT>(key->wVKey), key->flags);
    NotifyParent(notify);
    *result = 0;
}

void CZRTabCtrl::OnRightClick(NMHDR*, LRESULT* result)
{
    const int index = GetCurSel();
    if (index >= 0) {
        CZRCtrlNotify notify(this, kZRTabNotifyRightClick, index);
        NotifyParent(notify);
    }
    *result = 0;
}

LRESULT CZRTabCtrl::OnCtrlNotify(WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    return parent != nullptr ? parent->SendMessage(WM_USER_CTRLNOTIFY, wParam, lParam) : 0;
}
