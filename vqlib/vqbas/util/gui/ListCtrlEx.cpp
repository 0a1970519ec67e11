// The rows of CListCtrlEx. A row's first column shows the state picture, the small picture and the
// label over the window colour (the highlight colour when the row is highlighted); each further
// column a grey cell (unless highlighted) framed by the grid at its bottom and right, and its text.
#include "vqlib/vqbas/util/gui/ListCtrlEx.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"

namespace {

constexpr COLORREF kListExGridColor = RGB(192, 192, 192);
constexpr COLORREF kListExSubItemColor = RGB(240, 240, 240);

UINT ListExColumnJustification(int format)
{
    switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
ON_WM_PAINT()
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx() = default;

CListCtrlEx::~CListCtrlEx() = default;

void CListCtrlEx::OnPaint()
{
    const MSG* message = GetCurrentMessage();
    DefWindowProc(message->message, message->wParam, message->lParam);
}

void CListCtrlEx::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    const int saved = dc->SaveDC();

    CPen gridPen(PS_SOLID, 1, kListExGridColor);
    CPen* previousPen = dc->SelectObject(&gridPen);
    dc->SelectStockObject(HOLLOW_BRUSH);

    const int item = static_cast<int>(drawItem->itemID);
    LVITEM info{};
    info.mask = LVIF_IMAGE | LVIF_STATE;
    info.iItem = item;
    info.stateMask = 0xFFFF;
    GetItem(&info);

    // A selected row shows as selected only while the list has the focus, unless it always shows
    // its selection; a drop target always does.
    const bool highlighted =
        (info.state & LVIS_DROPHILITED) != 0 ||
        ((info.state & LVIS_SELECTED) != 0 && (::GetFocus() == m_hWnd || (GetStyle() & LVS_SHOWSELALWAYS) != 0));

    CRect bounds;
    CRect label;
    CRect icon;
    GetItemRect(item, bounds, LVIR_BOUNDS);
    GetItemRect(item, label, LVIR_LABEL);
    GetItemRect(item, icon, LVIR_ICON);
    CRect column = bounds;
    const CString text = GetItemText(item, 0);
    const int space = dc->GetTextExtent(" ", 1).cx;
    const int offset = 2 * space;

    const CRect background(label.left, bounds.top, bounds.right, bounds.bottom);
    if (highlighted) {
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        dc->FillSolidRect(background, ::GetSysColor(COLOR_HIGHLIGHT));
    } else {
        dc->FillSolidRect(background, ::GetSysColor(COLOR_WINDOW));
    }

    column.right = column.left + GetColumnWidth(0);
    CRgn columnClip;
    columnClip.CreateRectRgnIndirect(column);
    dc->SelectClipRgn(&columnClip);

    const UINT stateImage = (info.state & LVIS_STATEIMAGEMASK) >> 12;
    if (stateImage != 0) {
        if (CImageList* states = GetImageList(LVSIL_STATE))
            states->Draw(dc, static_cast<int>(stateImage) - 1, column.TopLeft(), ILD_TRANSPARENT);
    }
    if (CImageList* small = GetImageList(LVSIL_SMALL)) {
        const UINT style = ILD_TRANSPARENT | (info.state & LVIS_OVERLAYMASK) | (highlighted ? ILD_BLEND50 : 0u);
        small->Draw(dc, info.iImage, icon.TopLeft(), style);
    }

    label.left += space;
    label.right -= offset;
    dc->DrawText(text, label, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);

    CRgn rowClip;
    rowClip.CreateRectRgnIndirect(bounds);
    dc->SelectClipRgn(&rowClip);
    LVCOLUMN columnInfo{};
    columnInfo.mask = LVCF_FMT | LVCF_WIDTH;
    for (int subItem = 1; GetColumn(subItem, &columnInfo); ++subItem) {
        column.left = column.right;
        column.right += columnInfo.cx;
        if (!highlighted)
            dc->FillSolidRect(column, kListExSubItemColor);
        // The grid: the row's bottom line from the left edge, then the column's right edge up.
        dc->MoveTo(0, column.bottom - 1);
        dc->LineTo(column.right - 1, column.bottom - 1);
        dc->LineTo(column.right - 1, 0);

        const CString subText = GetItemText(item, subItem);
        if (subText.IsEmpty())
            continue;
        CRect textRect = column;
        textRect.left += offset;
        textRect.right -= offset;
        dc->DrawText(subText, textRect,
                     ListExColumnJustification(columnInfo.fmt) | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER |
                         DT_END_ELLIPSIS);
    }

    dc->SelectObject(previousPen);
    gridPen.DeleteObject();
    dc->RestoreDC(saved);
}
