/*
 * Draws the popup menus of a hooked window with pictures, in a classic or a themed look. When a
 * popup opens, PrepareMenu makes its entries owner-drawn, marks them and stores text, type and
 * picture in m_items under the low 16 bits of the command id. The measure and draw messages find
 * that record again through ItemOf, and entries without one go on to the base class. LoadImages
 * must run before a popup first opens, because the picture is looked up while the entry is
 * prepared.
 */
#include "vqlib/vqbas/util/gui/ZRMenuHook.h"

#include "platform/ui/DcDib.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Themes.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRImageList.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <algorithm>

namespace {

constexpr int kMenuHookTextMax = 260;    // a text buffer of the entries: 259 characters and the end
constexpr int kMenuHookListGrowth = 10;  // pictures the command list grows by
constexpr COLORREF kMenuHookStandardMask = RGB(255, 0, 255);
// Windows numbers its system menu commands from SC_SIZE, 0xF000, upwards.
constexpr UINT kMenuHookSystemCommands = 0xF000;

}  // namespace

CZRMenuHook::CZRMenuHook() : m_imageMap(10) {}

CZRMenuHook::~CZRMenuHook()
{
    if (IsActive())
        Reset();
    // A hook whose window went before any popup opened is no longer active but still owns the
    // command images.
    if (m_images != nullptr)
        ::ImageList_Destroy(m_images);
    // Reset leaves the standard pictures alone, so this is where they are released.
    if (m_standardImages != nullptr)
        ::ImageList_Destroy(m_standardImages);
}

BOOL CZRMenuHook::Create(CWnd* owner)
{
    HookWindow(owner);
    // The strip is loaded once and kept for later calls. If it cannot be loaded the result is
    // still TRUE, and checked entries go without the check picture.
    if (m_standardImages == nullptr)
        m_standardImages =
            CreateResourceImageList(kZRMenuStandardBitmap, kMenuHookStandardMask, 0, ILC_COLOR32 | ILC_MASK);
    return TRUE;
}

BOOL CZRMenuHook::LoadImages(UINT bitmapId, const UINT* commandIds, int count, COLORREF mask)
{
    const HBITMAP bitmap = reinterpret_cast<HBITMAP>(
        ::LoadImage(::AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId), IMAGE_BITMAP, 0, 0, LR_COLOR));
    if (bitmap == nullptr)
        return FALSE;
    BITMAP facts{};
    ::GetObject(bitmap, sizeof facts, &facts);
    // The list keeps the size it was created with, so later strips need the same height as the
    // first. Width and height are equal here, and the layout relies on that.
    m_nImageWidth = m_nImageHeight = facts.bmHeight;
    if (m_images == nullptr)
        m_images = ::ImageList_Create(m_nImageWidth, m_nImageHeight, ILC_COLOR24 | ILC_MASK, 0, kMenuHookListGrowth);
    if (m_images == nullptr) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    // Further strips are appended, so their pictures start at the present count. With four
    // pictures in the list, the ids 101, 0 and 102 map 101 to picture 4 and 102 to picture 5.
    int next = ::ImageList_GetImageCount(m_images);
    ::ImageList_AddMasked(m_images, bitmap, mask);
    ::DeleteObject(bitmap);
    for (int i = 0; commandIds != nullptr && i < count; ++i) {
        // Cut to 16 bits like the lookup in PrepareMenu; the two must agree or the picture is not
        // found.
        const WORD id = static_cast<WORD>(commandIds[i]);
        if (id == 0)
            continue;  // a separator of the strip's table takes no picture
        int image = -1;
        // An id that already has a picture keeps it, but its place in the new strip is still
        // counted below, so the ids after it stay in step.
        if (!m_imageMap.Lookup(id, image) || image < 0)
            m_imageMap.SetAt(id, next);
        ++next;
    }
    return TRUE;
}

void CZRMenuHook::Reset()
{
    if (!IsActive())
        return;
    m_items.clear();
    if (m_images != nullptr) {
        ::ImageList_Destroy(m_images);
        // Cleared so that the destructor does not destroy the list a second time.
        m_images = nullptr;
    }
    UnhookWindow();
}

LRESULT CZRMenuHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITMENUPOPUP:
        // The base class goes first, so that entries the window adds or renames while the popup
        // opens are there when PrepareMenu reads them.
        CZRWindowHook::WindowProc(message, wParam, lParam);
        // The high word of lParam is nonzero for the window menu.
        PrepareMenu(reinterpret_cast<HMENU>(wParam), HIWORD(lParam));
        return 0;
    case WM_MEASUREITEM:
        // An entry without a record falls through to the base class, so the window can still
        // measure and draw owner-drawn entries of its own.
        if (MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
            return 1;
        break;
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The theme is asked for at each drawing, so a change of theme takes effect with the next
        // one.
        if (::IsAppThemed() ? DrawItemThemed(draw) : DrawItemClassic(draw))
            return 1;
        break;
    }
    default:
        break;
    }
    return CZRWindowHook::WindowProc(message, wParam, lParam);
}

int CZRMenuHook::PrepareMenu(HMENU popup, BOOL windowMenu)
{
    const int count = ::GetMenuItemCount(popup);
    for (int position = 0; position < count; ++position) {
        char text[kMenuHookTextMax] = {};
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
        info.dwTypeData = text;
        // The call overwrites cch with the text length, which is why the structure is set up
        // afresh for each entry.
        info.cch = kMenuHookTextMax;
        if (!::GetMenuItemInfo(popup, static_cast<UINT>(position), TRUE, &info))
            continue;
        if (windowMenu && (info.wID == 0 || info.wID >= kMenuHookSystemCommands))
            continue;  // the system's own commands keep the system's drawing
        // Entries with foreign item data are left alone. An entry converted earlier is skipped
        // through its owner-draw flag and keeps its record; one that has the marker but lost the
        // flag is converted again with its present text.
        if ((info.dwItemData != 0 && info.dwItemData != kZRMenuHookMarker) || (info.fType & MFT_OWNERDRAW))
            continue;
        MENUITEMINFO change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        // The other type bits are kept, since the separator bit decides later how the entry is
        // measured and drawn.
        change.fType = info.fType | MFT_OWNERDRAW;
        change.dwItemData = kZRMenuHookMarker;
        ::SetMenuItemInfo(popup, static_cast<UINT>(position), TRUE, &change);
        // A submenu's entry is shown by the menu itself and never drawn by the owner; its id is
        // the separators' (0), whose record it must not take: a separator above it would be
        // drawn with its text.
        if (info.hSubMenu != nullptr)
            continue;
        // Entries with the same id share one record, and the one prepared last sets its contents.
        // The separators of all popups share the record of id 0.
        std::unique_ptr<Item>& item = m_items[static_cast<WORD>(info.wID)];
        if (!item)
            item = std::make_unique<Item>();
        item->type = change.fType;
        int image = -1;
        item->image = m_imageMap.Lookup(static_cast<WORD>(info.wID), image) ? image : -1;
        item->text = text;
    }
    return count;
}

// Three things must hold: the message is about a menu, the entry carries the marker, and its id
// has a record. The pointer is good until m_items is cleared.
const CZRMenuHook::Item* CZRMenuHook::ItemOf(UINT ctlType, UINT id, ULONG_PTR data) const
{
    if (ctlType != ODT_MENU || data != kZRMenuHookMarker)
        return nullptr;
    const auto found = m_items.find(static_cast<WORD>(id));
    return found != m_items.end() ? found->second.get() : nullptr;
}

BOOL CZRMenuHook::MeasureItem(MEASUREITEMSTRUCT* measure)
{
    const Item* item = measure != nullptr ? ItemOf(measure->CtlType, measure->itemID, measure->itemData) : nullptr;
    if (item == nullptr)
        return FALSE;
    const int barHeight = ::GetSystemMetrics(SM_CYMENU);
    if (item->type & MFT_SEPARATOR) {
        // A separator is half as high as a menu bar line, for example 10 of 20 pixels. Width 0
        // leaves the popup's width to the other entries.
        measure->itemHeight = static_cast<UINT>(barHeight / 2);
        measure->itemWidth = 0;
        return TRUE;
    }
    CRect extent(0, 0, 0, 0);
    HDC screen = ::GetDC(nullptr);
    ::DrawText(screen, item->text, item->text.GetLength(), &extent, DT_SINGLELINE | DT_CALCRECT);
    ::ReleaseDC(nullptr, screen);
    measure->itemHeight = static_cast<UINT>(std::max(barHeight, extent.Height()));
    // With 16-pixel pictures, a text 80 wide asks for 80 + 24 + 33 = 137 pixels.
    measure->itemWidth = static_cast<UINT>(extent.Width() + m_nImageWidth * 3 / 2 + 33);
    return TRUE;
}

// For an entry 137 by 22 at the origin and 16-pixel pictures, the column is 16 * 3 / 2 + 4 = 28
// wide with its centre at (14, 11). The picture starts at (6, 3), and the check square runs from 3
// to 25.
void CZRMenuHook::LayOut(const DRAWITEMSTRUCT& draw, Layout& layout) const
{
    layout.item = draw.rcItem;
    layout.column = layout.item;
    layout.column.right = layout.item.left + m_nImageHeight * 3 / 2 + 4;
    layout.text = layout.item;
    layout.text.left = layout.column.right;
    const CPoint centre = layout.column.CenterPoint();
    layout.image = CPoint(centre.x - m_nImageWidth / 2, centre.y - m_nImageHeight / 2);
    const int side = layout.item.Height();
    // Adding the full side to the left edge, not half of it twice, keeps the square whole at odd
    // heights: 21 gives 10 pixels left of the centre and 11 right.
    layout.check = CRect(centre.x - side / 2, layout.item.top, centre.x - side / 2 + side, layout.item.bottom);
    layout.selected = (draw.itemState & ODS_SELECTED) != 0;
    layout.greyed = (draw.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    layout.checked = (draw.itemState & ODS_CHECKED) != 0;
}

// The two areas together cover the whole entry, so this has to come before anything else is drawn.
void CZRMenuHook::DrawBackground(CDC& dc, const Layout& layout) const
{
    dc.FillSolidRect(&layout.column, ThemeColors().m_crMenuImageColumn);
    dc.FillSolidRect(&layout.text, ThemeColors().m_crMenuBackground);
}

void CZRMenuHook::DrawSeparator(CDC& dc, const Layout& layout) const
{
    CRVPen pen(&dc, PS_SOLID, 1, ThemeColors().m_crMenuFrame);
    const int y = layout.text.top + layout.text.Height() / 2;
    // The line starts inside the text area and leaves the picture column unbroken.
    dc.MoveTo(layout.text.left + 5, y);
    dc.LineTo(layout.text.right - 1, y);
}

void CZRMenuHook::DrawLabel(CDC& dc, const Layout& layout, const Item& item) const
{
    CRect area = layout.text;
    area.DeflateRect(5, 0);
    // Greyed wins over selected, so a disabled entry keeps its disabled colour under the cursor.
    COLORREF color = ThemeColors().m_crMenuText;
    if (layout.greyed)
        color = ThemeColors().m_crMenuDisabledText;
    else if (layout.selected)
        color = ThemeColors().m_crMenuSelectedText;
    dc.SetTextColor(color);
    // Without this the text would be drawn on a solid box over the selection.
    dc.SetBkMode(TRANSPARENT);
    CString label = item.text;
    CString accelerator;
    // The first tab parts the label from its shortcut: "Open", a tab and "Ctrl+O" put "Open" at
    // the left and "Ctrl+O" at the right of the same area.
    const int tab = item.text.Find('\t');
    if (tab >= 0) {
        label = item.text.Left(tab);
        accelerator = item.text.Mid(tab + 1);
    }
    label.Trim();
    accelerator.Trim();
    dc.DrawText(label, &area, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    if (!accelerator.IsEmpty())
        dc.DrawText(accelerator, &area, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
}

void CZRMenuHook::DrawCheckImage(CDC& dc, const Layout& layout) const
{
    IMAGEINFO info{};
    if (m_standardImages == nullptr || !::ImageList_GetImageInfo(m_standardImages, kZRMenuCheckImage, &info))
        return;
    // Centred by the check picture's own size, which may differ from that of the command pictures.
    const CPoint centre = layout.column.CenterPoint();
    const int width = info.rcImage.right - info.rcImage.left;
    const int height = info.rcImage.bottom - info.rcImage.top;
    DrawImage(&dc, m_standardImages, kZRMenuCheckImage, CPoint(centre.x - width / 2, centre.y - height / 2),
              layout.greyed, m_bGreyScale);
}

BOOL CZRMenuHook::DrawItemClassic(const DRAWITEMSTRUCT* draw)
{
    const Item* item = draw != nullptr ? ItemOf(draw->CtlType, draw->itemID, draw->itemData) : nullptr;
    if (item == nullptr)
        return FALSE;
    CDC& dc = *CDC::FromHandle(draw->hDC);
    // The context belongs to the menu, so colours, background mode and position must go back as
    // they were; each return below restores them.
    const int saved = dc.SaveDC();
    Layout layout{};
    LayOut(*draw, layout);
    DrawBackground(dc, layout);
    if (item->type & MFT_SEPARATOR) {
        DrawSeparator(dc, layout);
        dc.RestoreDC(saved);
        return TRUE;
    }
    const bool image = item->image >= 0;
    if (layout.selected) {
        // With a picture or a check in the column the selection covers the text area alone;
        // otherwise it covers the whole entry.
        const CRect area = (image || layout.checked) ? layout.text : layout.item;
        // A disabled entry under the cursor gets the frame without the fill.
        if (!layout.greyed)
            dc.FillSolidRect(&area, ThemeColors().m_crSelectionFill);
        CRVPen pen(&dc, PS_SOLID, 1, ThemeColors().m_crMenuFrame);
        CRVBrush hollow(&dc, NULL_BRUSH);
        dc.Rectangle(&area);
    }
    if (image) {
        // A checked entry that has a picture shows its check as a frame around the picture; the
        // check picture is for entries without one.
        if (layout.checked) {
            if (layout.selected) {
                CRVPen pen(&dc, PS_SOLID, 1, ThemeColors().m_crMenuFrame);
                CRVBrush hollow(&dc, NULL_BRUSH);
                dc.Rectangle(&layout.check);
            } else {
                dc.Rectangle(&layout.check);  // the context's own pen and brush
            }
        }
        if (layout.selected && !layout.greyed && !layout.checked) {
            // Raised: the shadow one pixel right and down, the image one pixel left and up.
            DrawImage(&dc, m_images, item->image, layout.image + CPoint(1, 1), TRUE, FALSE);
            // DrawImage looks at its grey argument only for disabled pictures, so this one keeps
            // its colours.
            DrawImage(&dc, m_images, item->image, layout.image - CPoint(1, 1), FALSE, m_bGreyScale);
        } else {
            DrawImage(&dc, m_images, item->image, layout.image, layout.greyed, m_bGreyScale);
        }
    } else if (layout.checked) {
        CRVPen pen(&dc, PS_SOLID, 1, ThemeColors().m_crMenuFrame);
        CRVBrush hollow(&dc, NULL_BRUSH);
        dc.Rectangle(&layout.check);
        DrawCheckImage(dc, layout);
    }
    DrawLabel(dc, layout, *item);
    dc.RestoreDC(saved);
    return TRUE;
}

BOOL CZRMenuHook::DrawItemThemed(const DRAWITEMSTRUCT* draw)
{
    const Item* item = draw != nullptr ? ItemOf(draw->CtlType, draw->itemID, draw->itemData) : nullptr;
    if (item == nullptr)
        return FALSE;
    CDC& dc = *CDC::FromHandle(draw->hDC);
    const int saved = dc.SaveDC();
    Layout layout{};
    LayOut(*draw, layout);
    DrawBackground(dc, layout);
    // A function of its own because the line is drawn a second time after a selection highlight,
    // which covers the whole entry and would hide it.
    const auto columnLine = [&] {
        CRVPen pen(&dc, PS_SOLID, 1, ThemeColors().m_crMenuFrame);
        dc.MoveTo(layout.column.right, layout.item.top);
        dc.LineTo(layout.column.right, layout.item.bottom);
    };
    columnLine();
    if (item->type & MFT_SEPARATOR) {
        DrawSeparator(dc, layout);
        dc.RestoreDC(saved);
        return TRUE;
    }
    if (layout.selected) {
        DrawSelectionHighlight(&dc, layout.item);
        columnLine();
    } else if (layout.checked) {
        // The highlight lies under the picture or check drawn next, so it has to come first.
        DrawSelectionHighlight(&dc, layout.check);
    }
    if (item->image >= 0)
        DrawImage(&dc, m_images, item->image, layout.image, layout.greyed, m_bGreyScale);
    else if (layout.checked)
        DrawCheckImage(dc, layout);
    DrawLabel(dc, layout, *item);
    dc.RestoreDC(saved);
    return TRUE;
}
