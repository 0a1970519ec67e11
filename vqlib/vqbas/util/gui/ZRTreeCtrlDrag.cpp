// Drag and drop inside CZRTreeCtrl: the parent agrees to the drag (code 15), to each target
// (code 16) and to the move (code 17); the dragged item then moves with its subtree below the
// target. The drag picture follows the pointer; near the top or bottom edge the tree scrolls.
#include "vqlib/vqbas/util/gui/ZRTreeCtrl.h"

#include "platform/ui/UserApi.h"

namespace {

constexpr int kTreeDragScrollZone = 10;   // pixels from the client area's top or bottom edge
const CPoint kTreeDragHotSpot(-10, -10);  // the picture sits below and right of the pointer

}  // namespace

HTREEITEM CZRTreeCtrl::ItemInRow(CPoint client) const
{
    const HTREEITEM item = HitTest(client);
    CRect row;
    if (item == nullptr || !GetItemRect(item, row, FALSE) || !row.PtInRect(client))
        return nullptr;
    return item;
}

bool CZRTreeCtrl::AcceptsTarget(HTREEITEM target)
{
    CZRCtrlNotify notify(this, kZRTreeNotifyDropTarget, reinterpret_cast<LPARAM>(target),
                         reinterpret_cast<LPARAM>(m_hDragItem));
    return NotifyParent(notify) != 0;
}

void CZRTreeCtrl::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    *result = 1;
    if (m_hDragItem != nullptr)
        return;
    const auto* info = reinterpret_cast<const NMTREEVIEW*>(header);
    const HTREEITEM item = info->itemNew.hItem;
    CZRCtrlNotify notify(this, kZRTreeNotifyBeginDrag, reinterpret_cast<LPARAM>(item));
    if (NotifyParent(notify) == 0)
        return;
    m_pDragImages.reset(CreateDragImage(item));
    if (!m_pDragImages)
        return;
    m_pDragImages->BeginDrag(0, kTreeDragHotSpot);
    CImageList::DragEnter(this, CPoint(info->ptDrag));
    m_hDragItem = item;
}

void CZRTreeCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_hDragItem != nullptr && m_pDragImages) {
        CImageList::DragMove(point);
        const HTREEITEM target = ItemInRow(point);
        if (target != nullptr && target != m_hDragItem && AcceptsTarget(target)) {
            CImageList::DragShowNolock(FALSE);
            SelectDropTarget(target);
            CImageList::DragShowNolock(TRUE);
        }
        CRect client;
        GetClientRect(client);
        const int direction = point.y < client.top + kTreeDragScrollZone      ? SB_LINEUP
                              : point.y > client.bottom - kTreeDragScrollZone ? SB_LINEDOWN
                                                                              : -1;
        if (direction >= 0) {
            CImageList::DragShowNolock(FALSE);
            SendMessage(WM_VSCROLL, static_cast<WPARAM>(direction), 0);
            CImageList::DragShowNolock(TRUE);
        }
    }
    CTreeCtrl::OnMouseMove(flags, point);
}

void CZRTreeCtrl::EndDragging()
{
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    m_pDragImages.reset();
    m_hDragItem = nullptr;
    SelectDropTarget(nullptr);
}

void CZRTreeCtrl::OnLButtonUp(UINT flags, CPoint point)
{
    CTreeCtrl::OnLButtonUp(flags, point);
    if (m_hDragItem == nullptr)
        return;
    const HTREEITEM dragged = m_hDragItem;
    EndDragging();
    const HTREEITEM target = ItemInRow(point);
    if (target == nullptr || target == dragged)
        return;
    CZRCtrlNotify question(this, kZRTreeNotifyDropTarget, reinterpret_cast<LPARAM>(target),
                           reinterpret_cast<LPARAM>(dragged));
    if (NotifyParent(question) == 0)
        return;
    CZRCtrlNotify drop(this, kZRTreeNotifyDrop, reinterpret_cast<LPARAM>(target), reinterpret_cast<LPARAM>(dragged));
    if (NotifyParent(drop) == 0)
        return;
    Expand(target, TVE_EXPAND);
    const HTREEITEM copy = CopyItemTo(target, dragged);
    DeleteItem(dragged);
    m_bNotify = 0;
    SelectItem(copy);
    m_bNotify = 1;
}
