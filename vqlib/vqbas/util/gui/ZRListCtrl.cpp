/*
 * Turns the list control's own notifications into CZRCtrlNotify records for the parent, and fills
 * the list from tab-separated texts. Selection is the main shared state: OnItemChanged and
 * SelectItem keep m_nCurSel, while a row that loses its selection goes into m_nPendingDeselect and
 * starts a short timer. When the timer finds nothing selected, it either reports the empty
 * selection or selects a row again. CreateColumns has to run before rows are inserted, because a
 * changed layout deletes them. Label edits and row clicks depend on the parent's answer, where 1
 * means yes.
 */
#include "vqlib/vqbas/util/gui/ZRListCtrl.h"

#include "platform/core/Time.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"

#include <cstdlib>
#include <vector>

namespace {

// The result has at least one field, even for an empty text, so callers may read fields[0]
// unchecked. Empty fields are kept: "a", two tabs and "b" give "a", "" and "b", which keeps later
// texts in their columns.
std::vector<CString> ListSplitTabs(const CString& text)
{
    std::vector<CString> fields;
    int start = 0;
    for (;;) {
        const int tab = text.Find('\t', start);
        if (tab < 0) {
            fields.push_back(text.Mid(start));
            return fields;
        }
        fields.push_back(text.Mid(start, tab - start));
        start = tab + 1;
    }
}

// The width of a text in the default GUI font, pixels.
int ListGuiTextWidth(CWnd* wnd, const CString& text)
{
    CClientDC dc(wnd);
    const HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    const int width = dc.GetTextExtent(text, text.GetLength()).cx;
    ::SelectObject(dc.GetSafeHdc(), previous);
    return width;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZRListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT(LVN_KEYDOWN, OnKeyDown)
ON_NOTIFY_REFLECT(LVN_ITEMACTIVATE, OnItemActivate)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_NOTIFY_REFLECT(NM_SETFOCUS, OnSetFocusNotify)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnAnswerZero)
ON_NOTIFY_REFLECT(NM_RETURN, OnAnswerZero)
ON_WM_TIMER()
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
ON_NOTIFY_REFLECT(LVN_LINKCLICK, OnLinkClick)
END_MESSAGE_MAP()

CZRListCtrl::CZRListCtrl()
{
    // The program registers the arrow strip; without it the list stays empty.
    m_arrows.Create(kZRListArrowBitmap, 16, 0, RGB(255, 0, 255));
}

CZRListCtrl::~CZRListCtrl() = default;

// SendMessage returns after the parent has handled the record, so the record can live on the
// caller's stack and the parent must not keep its address. With m_bNotify off the answer is 0,
// which also refuses label edits.
LRESULT CZRListCtrl::NotifyParent(CZRCtrlNotify& notify)
{
    CWnd* parent = GetParent();
    if (!m_bNotify || parent == nullptr)
        return 0;
    return parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
}

void CZRListCtrl::DeleteRowsAndColumns()
{
    DeleteAllItems();
    // Going from the last column to the first keeps the remaining indexes valid.
    for (int column = GetColumnCount() - 1; column >= 0; --column)
        DeleteColumn(column);
}

// In a control 300 wide, the fields "-#Name@40", "+#Size@20" and "Note" give a left-aligned column
// of 120, a right-aligned one of 60 and a centred one with the remaining 120.
bool CZRListCtrl::CreateColumns(LPCTSTR layout, int fullRow, int emptySelection)
{
    if (layout == nullptr) {
        DeleteRowsAndColumns();
        m_strLayout.Empty();
        m_nColumns = 0;
        return true;
    }
    const CString text(layout);
    const std::vector<CString> fields = ListSplitTabs(text);
    const int count = static_cast<int>(fields.size());
    // A different layout clears the rows as well, since their sub-items belong to the old columns.
    if (m_nColumns != count || m_strLayout != text)
        DeleteRowsAndColumns();
    // Columns are still there only when the layout is unchanged. This call's fullRow and
    // emptySelection are then not applied either.
    if (GetColumnCount() > 0)
        return false;  // the same layout was applied before
    m_nColumns = count;
    m_strLayout = text;

    CRect client;
    GetClientRect(client);
    const int width = client.Width();
    const bool percents = text.Find('@') >= 0;
    // Two wide letters serve as the default width in a percent layout and as padding around the
    // text in a layout without percents.
    const int minimum = ListGuiTextWidth(this, "WW");
    int given = 0;
    for (int i = 0; i < count; ++i) {
        CString field = fields[static_cast<size_t>(i)];
        field.TrimLeft();
        CString body = field;
        int percent = 0;
        const int at = field.Find('@');
        if (at >= 0) {
            body = field.Left(at);
            CString number = field.Mid(at + 1);
            number.TrimLeft();
            // A missing or unreadable number becomes 0, which counts below as no percent given.
            percent = std::atoi(number.GetString());
        }
        int format = LVCFMT_CENTER;
        CString title = body;
        const int hash = body.Find('#');
        if (hash >= 0) {
            CString prefix = body.Left(hash);
            prefix.TrimLeft();
            title = body.Mid(hash + 1);
            title.TrimLeft();
            if (prefix == "-")
                format = LVCFMT_LEFT;
            else if (prefix == "+")
                format = LVCFMT_RIGHT;
        }
        title.TrimRight();
        int columnWidth = minimum;
        // One '@' anywhere switches the whole layout to percents. A column without its own percent
        // then gets the default width, except the last, which takes what the columns before it
        // left over.
        if (percents) {
            if (percent != 0)
                columnWidth = percent * width / 100;
            else if (i == count - 1)
                columnWidth = std::abs(width - given);
        } else if (!field.IsEmpty()) {
            columnWidth = minimum + ListGuiTextWidth(this, field);
        }
        given += columnWidth;
        InsertColumn(i, title, format, columnWidth);
    }
    if (fullRow)
        SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_bEmptySelection = emptySelection;
    return true;
}

// An index outside 0 to the row count appends, which is how AppendItem's -1 works. A null text
// counts as empty.
int CZRListCtrl::InsertRow(int index, int image, LPCTSTR text, DWORD_PTR data)
{
    const std::vector<CString> fields = ListSplitTabs(CString(text != nullptr ? text : ""));
    const int rows = GetItemCount();
    if (index < 0 || index > rows)
        index = rows;
    CString label = fields[0];
    label.Trim();
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    // LVITEM has one non-const text pointer for reading and writing; inserting only reads it. The
    // label has to live until InsertItem returns.
    item.pszText = const_cast<LPSTR>(label.GetString());
    if (image >= 0) {
        item.mask |= LVIF_IMAGE;
        item.iImage = image;
    }
    if (data != 0) {
        item.mask |= LVIF_PARAM;
        item.lParam = static_cast<LPARAM>(data);
    }
    // A list with a sorting style may place the row elsewhere, so the sub-items go to the returned
    // index and not to the requested one.
    const int row = CListCtrl::InsertItem(&item);
    if (row < 0)
        return -1;
    if (fields.size() == 1) {
        SetItemText(row, 1, "");
    } else {
        for (size_t i = 1; i < fields.size(); ++i) {
            CString sub = fields[i];
            sub.Trim();
            SetItemText(row, static_cast<int>(i), sub);
        }
    }
    // The first row inserted while nothing is current becomes the selection, even when empty
    // selections are allowed.
    if (m_nCurSel == -1)
        SelectItem(row);
    return row;
}

int CZRListCtrl::GetFirstSelected() const
{
    return GetNextItem(-1, LVNI_SELECTED);
}

// A row inserted with data 0 gives the same answer as no selection, so callers that need to tell
// them apart must ask GetFirstSelected.
DWORD_PTR CZRListCtrl::GetSelectedItemData() const
{
    const int selected = GetFirstSelected();
    return selected >= 0 ? GetItemData(selected) : 0;
}

int CZRListCtrl::SelectItem(int index)
{
    const int rows = GetItemCount();
    // With five rows, 9 becomes 4 and -3 becomes 0. When empty selections are allowed the index is
    // left alone, so -1 clears the selection.
    if (!m_bEmptySelection) {
        if (index > rows - 1)
            index = rows - 1;
        if (index < 0)
            index = 0;
    }
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        SetItemState(row, 0, LVIS_SELECTED | LVIS_FOCUSED);
    const int result = rows == 0 ? -1 : index;
    if (result >= 0 && result < rows) {
        // This raises LVN_ITEMCHANGED before it returns. OnItemChanged must still find the old
        // m_nCurSel then, or it would see no change and not tell the parent; that is why the
        // member is set further down.
        SetItemState(result, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(result, FALSE);
    }
    // Gives the timer a row to fall back on when no deselected row has been recorded.
    if (m_nPendingDeselect == -1)
        m_nPendingDeselect = m_nCurSel;
    m_nCurSel = result;
    return result;
}

void CZRListCtrl::DeleteItemAndSelect(int index)
{
    const int rows = GetItemCount();
    if (index < 0 || index >= rows)
        return;
    DeleteItem(index);
    // The count is from before the deletion. Of five rows, deleting row 2 selects the follower
    // that moved up to 2, and deleting row 4 selects 3. Deleting the only row passes -1, and
    // SelectItem then finds no rows.
    SelectItem(index < rows - 1 ? index : rows - 2);
}

bool CZRListCtrl::SetImageList(CImageList* list, int kind)
{
    CListCtrl::SetImageList(list, kind);
    return true;
}

void CZRListCtrl::OnItemChanged(NMHDR* header, LRESULT* result)
{
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;
    // A row counts as newly selected only when it has both the selection and the focus.
    if ((change->uNewState & kSelectedAndFocused) == kSelectedAndFocused) {
        // Moving from row 2 to row 5 first reports that 2 lost its selection, which starts the
        // timer. The arrival of 5 stops it before it can bring 2 back.
        KillTimer(kZRListReselectTimer);
        if (change->iItem != m_nCurSel) {
            CZRCtrlNotify notify(this, kZRListNotifySelected, change->iItem);
            notify.m_lValue2 = notify.m_lValue3 = m_nCurSel;
            NotifyParent(notify);
            // Set after the notification, so GetCurrentSelection still gives the previous row
            // while the parent handles it.
            m_nCurSel = change->iItem;
        }
        m_dwLastSelTime = ::GetTickCount();
    } else if (change->uNewState == 0 ||
               ((change->uOldState & LVIS_SELECTED) && !(change->uNewState & LVIS_SELECTED))) {
        // A row that lost its selection; the layer's list keeps the focus on a row that a click
        // into the empty area deselected, so the lost selection alone counts too.
        SetTimer(kZRListReselectTimer, 10, nullptr);
        // The 10 milliseconds leave time for another row to be selected. If none is, OnTimer uses
        // this row.
        m_nPendingDeselect = change->iItem;
    }
    *result = 0;
}

void CZRListCtrl::OnTimer(UINT_PTR id)
{
    // The control runs timers of its own, so the base class sees the tick first, whatever its id.
    CListCtrl::OnTimer(id);
    if (id != kZRListReselectTimer || GetFirstSelected() >= 0 || GetItemCount() == 0)
        return;
    if (m_bEmptySelection) {
        // The timer is not stopped in this branch and keeps ticking. Once both members are -1 this
        // check prevents the same empty selection from being reported again.
        if (m_nCurSel == -1 && m_nPendingDeselect == -1)
            return;
        CZRCtrlNotify notify(this, kZRListNotifySelected, -1);
        notify.m_lValue2 = notify.m_lValue3 = m_nCurSel;
        NotifyParent(notify);
        m_nCurSel = m_nPendingDeselect = -1;
    } else {
        // SelectItem leads to OnItemChanged, which stops the timer. If the row is still m_nCurSel,
        // the parent hears nothing of the short gap.
        SelectItem(m_nPendingDeselect != -1 ? m_nPendingDeselect : GetItemCount() - 1);
    }
}

void CZRListCtrl::OnKeyDown(NMHDR* header, LRESULT* result)
{
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    CZRCtrlNotify notify(this, kZRListNotifyKey, GetFirstSelected());
    notify.m_nNumber1 = key->wVKey;
    notify.m_nNumber2 = static_cast<int>(key->flags);
    NotifyParent(notify);
    *result = 0;
}

void CZRListCtrl::OnItemActivate(NMHDR* header, LRESULT* result)
{
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (activate->iItem >= 0) {
        // The value is the first selected row, while the text below comes from the activated cell;
        // with several rows selected these can differ.
        CZRCtrlNotify notify(this, kZRListNotifyActivated, GetFirstSelected());
        notify.m_lValue3 = activate->iSubItem;
        notify.m_ptCursor = CPoint(activate->ptAction);
        notify.m_strText = GetItemText(activate->iItem, activate->iSubItem);
        NotifyParent(notify);
    }
    *result = 0;
}

void CZRListCtrl::OnRightClick(NMHDR* /*header*/, LRESULT* result)
{
    CZRCtrlNotify notify(this, kZRListNotifyRightClick, GetFirstSelected());
    NotifyParent(notify);
    *result = 0;
}

void CZRListCtrl::OnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    // The age of the last selection is an unsigned difference, so it stays right when the tick
    // counter wraps around to 0.
    const int selected = GetFirstSelected();
    // A click that selects a row is not also a click on the selected row.
    if (::GetTickCount() - m_dwLastSelTime <= 250 || selected < 0)
        return;
    CZRCtrlNotify notify(this, kZRListNotifyClicked, selected);
    notify.m_lValue3 = click->iSubItem;
    notify.m_ptCursor = CPoint(click->ptAction);
    notify.m_strText = GetItemText(selected, click->iSubItem);
    // The same record goes out a second time with only its code changed.
    if (NotifyParent(notify) == 1) {
        notify.m_nCode = kZRListNotifyClickedAgain;
        NotifyParent(notify);
    }
}

void CZRListCtrl::OnColumnClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<const NMLISTVIEW*>(header);
    // Three clicks on column 2 sort ascending, descending and ascending; a click on column 0 then
    // starts ascending again. The list does not reorder its rows here. Both members are set before
    // the notification, so the parent can read them while handling it.
    if (click->iSubItem == m_nSortColumn) {
        m_bSortDescending = !m_bSortDescending;
    } else {
        m_nSortColumn = click->iSubItem;
        m_bSortDescending = 0;
    }
    CZRCtrlNotify notify(this, kZRListNotifyColumnClick, m_nSortColumn);
    notify.m_lValue3 = m_nSortColumn;
    notify.m_ptCursor = CPoint(click->ptAction);
    NotifyParent(notify);
    *result = 0;
}

// The task link of a group: a collapsed group opens and offers "Hide", an open one closes and
// offers "Show".
void CZRListCtrl::OnLinkClick(NMHDR* header, LRESULT* result)
{
    // The code takes iSubItem of this notification as the id of the group.
    const auto* link = reinterpret_cast<const NMLVLINK*>(header);
    LVGROUP group{};
    group.cbSize = sizeof(group);
    group.mask = LVGF_STATE;
    group.stateMask = LVGS_COLLAPSED;
    if (GetGroupInfo(link->iSubItem, &group) >= 0) {
        const bool collapsed = (group.state & LVGS_COLLAPSED) != 0;
        // The text joins the mask so that state and link change in one call. stateMask still names
        // the collapsed bit alone, which leaves the group's other states untouched.
        group.mask = LVGF_STATE | LVGF_TASK;
        group.state = collapsed ? LVGS_NORMAL : LVGS_COLLAPSED;
        group.pszTask = const_cast<LPSTR>(collapsed ? "Hide" : "Show");
        SetGroupInfo(link->iSubItem, &group);
    }
    *result = 0;
}

void CZRListCtrl::OnSetFocusNotify(NMHDR* /*header*/, LRESULT* result)
{
    // Setting the time here makes OnClick ignore a click that comes within 250 milliseconds of the
    // list getting the focus.
    m_dwLastSelTime = ::GetTickCount();
    *result = 0;
}

void CZRListCtrl::OnAnswerZero(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
}

LRESULT CZRListCtrl::OnDropFiles(WPARAM wParam, LPARAM /*lParam*/)
{
    CZRCtrlNotify notify(this, kZRListNotifyFilesDropped, static_cast<LPARAM>(wParam));
    NotifyParent(notify);
    // The parent has handled the drop before the message goes on to the default handling.
    return Default();
}

void CZRListCtrl::OnBeginLabelEdit(NMHDR* /*header*/, LRESULT* result)
{
    *result = 1;  // cancelled unless the parent allows it
    const int row = GetFirstSelected();
    if (row < 0)
        return;
    CZRCtrlNotify notify(this, kZRListNotifyBeginLabelEdit, row);
    if (NotifyParent(notify) != 1)
        return;
    *result = 0;
    m_bLabelEdit = 1;
}

void CZRListCtrl::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    const int row = GetFirstSelected();
    // A null text means that the edit was cancelled. An edit the parent did not allow through
    // OnBeginLabelEdit is not reported either.
    if (row < 0 || info->item.pszText == nullptr || !m_bLabelEdit)
        return;
    // Cleared before the notification, so IsEditingLabel is already false while the parent looks
    // at the new text.
    m_bLabelEdit = 0;
    CZRCtrlNotify notify(this, kZRListNotifyEndLabelEdit, row, CString(info->item.pszText));
    // Answering 1 makes the control keep the new text; otherwise the old label returns.
    if (NotifyParent(notify) == 1)
        *result = 1;
}
