// Renaming a list view item: LVN_BEGINLABELEDIT, an edit field over the item's label, and
// LVN_ENDLABELEDIT with the typed text (or none after Escape); a non-zero answer takes the text.
#include "platform/ui/ListCtrl.h"

#include "platform/ui/Edit.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/CommonControlHost.h"

#include <algorithm>
#include <string>

namespace platform::ui::detail {

// Runs an in-place rename of one item's label: the parent is asked first, then an edit field opens
// over the label, and a callback reports the result when that field closes. The text moves from
// the item into the field, and goes back through SetItemText only when the parent accepts it.
// CListCtrl reaches the same host through its window handle and answers null when there is none.
CEdit* ListViewHost::EditLabel(int item)
{
    if (item < 0 || item >= ItemCount())
        return nullptr;
    m_labelEditor.End(false);
    EnsureVisible(item);
    std::string text;
    ItemText(item, 0, text);
    {
        Busy busy(*this);
        NMLVDISPINFO info{};
        info.hdr.code = LVN_BEGINLABELEDIT;
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.iItem = item;
        info.item.lParam = ItemData(item);
        info.item.pszText = text.data();
        info.item.cchTextMax = static_cast<int>(text.size()) + 1;
        // A non-zero answer refuses the edit. The count is checked again because the handler may
        // have deleted items.
        if (Notify(info.hdr) != 0 || item >= ItemCount())
            return nullptr;
    }
    RECT label{};
    if (!ItemRect(item, 0, LVIR_LABEL, label))
        return nullptr;
    const bool opened =
        m_labelEditor.Open(Hwnd(), label, CString(text.c_str()), [this, item](bool cancelled, const CString& edited) {
            Busy busy(*this);
            std::string newText = edited.GetString();
            NMLVDISPINFO info{};
            info.hdr.code = LVN_ENDLABELEDIT;
            info.item.mask = LVIF_TEXT;
            info.item.iItem = item;
            info.item.pszText = cancelled ? nullptr : newText.data();
            // The size counts the terminator, so "abc" gives 4. A cancelled edit passes a null
            // text and size 0.
            info.item.cchTextMax = cancelled ? 0 : static_cast<int>(newText.size()) + 1;
            // The item may have gone while the field was open, so its index is checked again
            // before the text is stored.
            if (Notify(info.hdr) != 0 && !cancelled && item < ItemCount())
                SetItemText(item, 0, newText);
        });
    return opened ? m_labelEditor.Edit() : nullptr;
}

}  // namespace platform::ui::detail

CEdit* CListCtrl::EditLabel(int item)
{
    auto* host = platform::ui::detail::ControlHost::As<platform::ui::detail::ListViewHost>(m_hWnd);
    return host ? host->EditLabel(item) : nullptr;
}

CEdit* CListCtrl::GetEditControl() const
{
    auto* host = platform::ui::detail::ControlHost::As<platform::ui::detail::ListViewHost>(m_hWnd);
    return host ? host->LabelEdit() : nullptr;
}
