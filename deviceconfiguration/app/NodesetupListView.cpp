/*
 * Keeps one entry of the device list selected and tells the document when the operator changes it.
 * The list control is a child filling the view, so sizing and focus are passed on to it. Changes
 * made through SelectEntry are kept out of the notification handler by m_bSelecting, so code that
 * selects an entry must refresh the other views itself. m_LastSelected links both paths: it
 * follows each selection and is what a lost one is restored from.
 */
#include "deviceconfiguration/app/NodesetupListView.h"

#include "deviceconfiguration/app/NodesetupDoc.h"
#include "deviceconfiguration/app/NodesetupIds.h"

BEGIN_MESSAGE_MAP(CNodesetupListView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_NOTIFY(LVN_ITEMCHANGED, CNodesetupListView::kListId, OnItemChanged)
END_MESSAGE_MAP()

CNodesetupListView::CNodesetupListView() = default;

CNodesetupListView::~CNodesetupListView() = default;

int CNodesetupListView::OnCreate(LPCREATESTRUCT create)
{
    // Returning -1 makes the creation of the window fail.
    if (CView::OnCreate(create) == -1)
        return -1;
    const DWORD style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    if (!m_List.Create(style, CRect(0, 0, create->cx, create->cy), this, kListId))
        return -1;
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_List.InsertColumn(0, "Available devices", LVCFMT_LEFT, 80);
    // Black is the transparent colour of the strip. If the images cannot be loaded, the list still
    // works without them.
    if (m_Images.Create(Nodesetup::IDB_LISTIMAGES, 16, 1, RGB(0, 0, 0)))
        m_List.SetImageList(&m_Images, LVSIL_SMALL);
    return 0;
}

void CNodesetupListView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (!m_bSizedColumn) {
        m_bSizedColumn = true;
        // For the last column this setting stretches it over the remaining width, so it is applied
        // again whenever the size changes.
        m_List.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    }
}

void CNodesetupListView::OnDraw(CDC* /*dc*/) {}

void CNodesetupListView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // A size message can arrive before the list exists.
    if (m_List.GetSafeHwnd() != nullptr) {
        m_List.MoveWindow(0, 0, cx, cy, TRUE);
        if (m_bSizedColumn)
            m_List.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    }
}

void CNodesetupListView::OnSetFocus(CWnd* /*previous*/)
{
    if (m_List.GetSafeHwnd() != nullptr)
        m_List.SetFocus();
}

int CNodesetupListView::GetSelectedEntry() const
{
    return m_List.GetSafeHwnd() != nullptr ? m_List.GetNextItem(-1, LVNI_SELECTED) : -1;
}

// An index outside the list is ignored, which also covers an empty list; the remembered entry then
// stays as it was.
void CNodesetupListView::SelectEntry(int index)
{
    if (index < 0 || index >= m_List.GetItemCount())
        return;
    // SetItemState sends its change notification before it returns, so the flag has to surround
    // the call.
    m_bSelecting = true;
    m_List.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_bSelecting = false;
    m_LastSelected = index;
}

int CNodesetupListView::GetEntryImage(int index) const
{
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    // -1 stands for an entry that cannot be read.
    return m_List.GetItem(&item) ? item.iImage : -1;
}

void CNodesetupListView::SetEntryImage(int index, int image)
{
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    item.iImage = image;
    m_List.SetItem(&item);
}

void CNodesetupListView::OnItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (m_bSelecting)
        return;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Index -1 means the change concerns all items, so the remembered entry is selected again. A
    // change in which the entry was not selected before or after, such as focus alone, ends in the
    // return below.
    if (change->iItem < 0) {
        SelectEntry(m_LastSelected);
    } else if ((change->uNewState & LVIS_SELECTED) != 0) {
        m_LastSelected = change->iItem;
    } else if ((change->uOldState & LVIS_SELECTED) == 0 || GetSelectedEntry() >= 0) {
        return;  // no selection change of interest
    } else {
        // The selection went away (a click into the empty part): the remembered entry again.
        SelectEntry(m_LastSelected);
    }
    if (auto* document = dynamic_cast<CNodesetupDoc*>(GetDocument()))
        document->GetDeviceView();
}
