/*
 * Lays out, draws and runs a one-row tool bar whose items live in m_items. LoadToolBar fills the
 * list and the picture lists; GetItemRects derives the positions from the item widths, and hit
 * testing, drawing and invalidation all rely on it. Mouse handlers move m_pHotItem, a borrowed
 * pointer into m_items, and invalidate the items concerned, so that DrawBar later shows the new
 * state. The idle update changes items through CZRCoolCmdUI. Commands and status prompts are
 * posted to the parent, while the drop-down notification is sent.
 */
#include "vqlib/vqbas/util/gui/ZRCoolBar.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRColor.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRImageList.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kCoolButtonPadding = 8;   // pixels beside the picture of a button
constexpr int kCoolSeparatorWidth = 6;  // pixels
constexpr int kCoolCaptionPadding = 6;  // pixels beside a caption
constexpr int kCoolImageGrowth = 10;    // pictures the lists grow by
constexpr int kCoolArrowImage = 2;      // the drop-down arrow in the small pictures
constexpr UINT kCoolIdleMessage = AFX_IDS_IDLEMESSAGE;
constexpr uint32_t kCoolWhite = 0x00FFFFFFu;

// Swaps the byte order: a COLORREF holds red in its lowest byte, a 32-bit bitmap pixel holds blue
// there. Pure red 0x000000FF becomes 0x00FF0000.
uint32_t CoolPixelOf(COLORREF color)
{
    return (static_cast<uint32_t>(GetRValue(color)) << 16) | (static_cast<uint32_t>(GetGValue(color)) << 8) |
           GetBValue(color);
}

// The disabled pictures: a copy of the strip with every pixel that is not see-through either in
// its grey value or, without `grey`, white made see-through and the rest in `shadow`.
bool CoolMakeDisabledStrip(CBitmap& source, CBitmap& copy, COLORREF mask, BOOL grey, COLORREF shadow)
{
    BITMAP facts{};
    if (source.GetBitmap(&facts) == 0 || facts.bmWidth <= 0 || facts.bmHeight <= 0)
        return false;
    const size_t count = static_cast<size_t>(facts.bmWidth) * static_cast<size_t>(facts.bmHeight);
    std::vector<uint32_t> pixels(count);
    // Four bytes per pixel are expected. A 16 x 16 bitmap must deliver 1024 bytes; at 24 bits per
    // pixel it delivers 768 and the function fails.
    const auto bytes = static_cast<DWORD>(count * sizeof(uint32_t));
    if (source.GetBitmapBits(bytes, pixels.data()) != bytes)
        return false;
    const uint32_t maskPixel = CoolPixelOf(mask);
    for (uint32_t& pixel : pixels) {
        const uint32_t rgb = pixel & 0x00FFFFFFu;
        // See-through pixels stay as they are, so the copy can be added to an image list with the
        // same mask colour.
        if (rgb == maskPixel)
            continue;
        if (grey) {
            // The weights add up to 256, so the result stays within a byte: white gives 255, and
            // pure red gives 77 * 255 / 256 = 76.
            const uint32_t value =
                (77u * ((rgb >> 16) & 0xFFu) + 151u * ((rgb >> 8) & 0xFFu) + 28u * (rgb & 0xFFu)) / 256u;
            pixel = 0xFF000000u | (value << 16) | (value << 8) | value;
        } else {
            // White takes the mask colour, which ImageList_AddMasked later makes see-through.
            pixel = 0xFF000000u | (rgb == kCoolWhite ? maskPixel : CoolPixelOf(shadow));
        }
    }
    if (!copy.CreateBitmap(facts.bmWidth, facts.bmHeight, 1, 32, nullptr))
        return false;
    return copy.SetBitmapBits(bytes, pixels.data()) == bytes;
}

// A menu text as a button caption: up to the first tab, single "&" removed, "&&" kept as "&".
CString CoolCaptionFromMenu(const CString& menuText)
{
    // For example "&Open\tCtrl+O" becomes "Open", and "Save && Close" becomes "Save & Close".
    const int tab = menuText.Find('\t');
    const CString visible = tab < 0 ? menuText : menuText.Left(tab);
    CString caption;
    for (int i = 0; i < visible.GetLength(); ++i) {
        const char c = visible[i];
        if (c == '&') {
            if (i + 1 < visible.GetLength() && visible[i + 1] == '&') {
                caption += '&';
                ++i;
            }
            continue;
        }
        caption += c;
    }
    return caption;
}

// ContentSize takes this as the least picture height and adds a quarter of it as spare room.
int CoolMenuButtonHeight()
{
    return ::GetSystemMetrics(SM_CYMENUSIZE);
}

}  // namespace

// --- CZRCoolCmdUI ------------------------------------------------------------------------------

void CZRCoolBar::CZRCoolCmdUI::Enable(BOOL on)
{
    auto* bar = static_cast<CZRCoolBar*>(m_pOther);
    // CCmdUI::DoUpdate disables a command without a handler unless this flag is set, so it is
    // raised even when no item is found.
    m_bEnableChanged = TRUE;
    tag_BarItem* item = bar->FindItem(m_nID);
    if (item == nullptr)
        return;
    const int disabled = on ? 0 : 1;
    // The update runs again and again in idle time; repainting only on a real change avoids
    // needless drawing and flicker.
    if (item->bDisabled != disabled) {
        item->bDisabled = disabled;
        bar->InvalidateBarItem(item);
    }
}

void CZRCoolBar::CZRCoolCmdUI::SetCheck(int check)
{
    auto* bar = static_cast<CZRCoolBar*>(m_pOther);
    tag_BarItem* item = bar->FindItem(m_nID);
    if (item == nullptr)
        return;
    // Every non-zero state counts as checked, including 2, the undetermined one.
    const int checked = check != 0 ? 1 : 0;
    if (item->bChecked != checked) {
        item->bChecked = checked;
        bar->InvalidateBarItem(item);
    }
}

void CZRCoolBar::CZRCoolCmdUI::SetText(LPCTSTR text)
{
    auto* bar = static_cast<CZRCoolBar*>(m_pOther);
    tag_BarItem* item = bar->FindItem(m_nID);
    // Null is treated as an empty text, and an equal caption returns before any repaint.
    const CString wanted(text != nullptr ? text : "");
    if (item == nullptr || item->strCaption == wanted)
        return;
    item->strCaption = wanted;
    bar->InvalidateBarItem(item);
}

// --- CZRCoolBar --------------------------------------------------------------------------------

CZRCoolBar::CZRCoolBar() = default;

CZRCoolBar::~CZRCoolBar()
{
    // The hot pointer refers to an item of the list, so it is dropped before the items go.
    m_pHotItem = nullptr;
    m_items.RemoveAll();
    for (HIMAGELIST* list : {&m_hNormalImages, &m_hDisabledImages, &m_hSmallImages}) {
        if (*list != nullptr)
            ::ImageList_Destroy(*list);
        *list = nullptr;
    }
    m_toolTip.Destroy();
    m_theme.Close();
}

BEGIN_MESSAGE_MAP(CZRCoolBar, CZRCtrlBar)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSELEAVE()
ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
END_MESSAGE_MAP()

BOOL CZRCoolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return Create(parent, style, id, 1, 0);
}

BOOL CZRCoolBar::Create(CWnd* parent, DWORD style, UINT id, int gradient, DWORD option)
{
    // Set before the base creates the window, so the bar is already fixed in size when its window
    // comes into being.
    SetSizable(FALSE);  // a tool bar keeps the height of its buttons: no sizing strip
    // The base keeps the CBRS_* bits out of the window style and makes them the bar style.
    if (!CZRCtrlBar::Create(parent, style | WS_CHILD | WS_VISIBLE, id))
        return FALSE;
    // Opened only now because the theme data is requested for a window that exists.
    m_theme.Open(this, "BUTTON");
    m_bGradient = gradient;
    m_dwOption = option;
    // The test for null keeps a list made by an earlier call from being replaced and lost.
    if (m_hSmallImages == nullptr)
        m_hSmallImages = CreateResourceImageList(kZRCoolBarSmallImages, kZRCoolBarMask, 16, ILC_COLOR24 | ILC_MASK);
    m_toolTip.Create(this, TRUE);
    return TRUE;
}

BOOL CZRCoolBar::LoadToolBar(UINT bitmapId, const UINT* ids, int count, COLORREF mask, BOOL greyScale)
{
    CBitmap strip;
    if (!strip.LoadBitmap(bitmapId))
        return FALSE;
    CBitmap disabled;
    // Made before the strip goes into an image list: ImageList_AddMasked may turn the mask pixels
    // of the bitmap it is given black, and the copy could then no longer recognise them.
    if (!CoolMakeDisabledStrip(strip, disabled, mask, greyScale, ThemeColors().m_crButtonShadow))
        return FALSE;
    BITMAP facts{};
    strip.GetBitmap(&facts);
    // Pictures are square, so the strip's height is also the width of one picture: a strip of 160
    // x 16 holds ten.
    const int size = facts.bmHeight;
    // The lists are created once, with the size of the first strip; pictures of later strips are
    // cut to that size.
    if (m_hNormalImages == nullptr)
        m_hNormalImages = ::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 0, kCoolImageGrowth);
    if (m_hDisabledImages == nullptr)
        m_hDisabledImages = ::ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 0, kCoolImageGrowth);
    if (m_hNormalImages == nullptr || m_hDisabledImages == nullptr)
        return FALSE;
    ::ImageList_AddMasked(m_hNormalImages, static_cast<HBITMAP>(strip), mask);
    ::ImageList_AddMasked(m_hDisabledImages, static_cast<HBITMAP>(disabled), mask);
    ::ImageList_GetIconSize(m_hNormalImages, &m_nImageWidth, &m_nImageHeight);

    // Picture numbers continue from the count of buttons, as separators have no picture. With
    // three buttons and one separator present, the next picture is 3. This fits only when each
    // strip loaded so far brought exactly one picture per button.
    int nextImage = 0;
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr) {
        if (m_items.GetNext(pos)->nID != 0)
            ++nextImage;
    }
    // With null ids the pictures are still added, but no items are.
    for (int i = 0; ids != nullptr && i < count; ++i) {
        auto* item = new tag_BarItem;
        item->nID = static_cast<int>(ids[i]);
        if (ids[i] != 0) {
            item->nImage = nextImage++;
            // Pictures 16 pixels wide give a button of 16 + 8 = 24 pixels.
            item->nWidth = m_nImageWidth + kCoolButtonPadding;
            CString resource;
            resource.LoadString(ids[i]);
            // A string such as "Opens a file\nOpen" yields the tip "Open"; without a line break
            // the tip stays empty.
            const int lineBreak = resource.Find('\n');
            if (lineBreak >= 0)
                item->strToolTip = resource.Mid(lineBreak + 1);
        } else {
            item->nWidth = kCoolSeparatorWidth;
        }
        m_items.AddTail(item);
    }
    // The size is computed from the whole list, so items of earlier calls are included.
    const CSize content = ContentSize();
    m_nBarWidth = content.cx;
    m_nBarHeight = content.cy;
    return TRUE;
}

BOOL CZRCoolBar::SetButtonText(UINT id, CMenu* menu)
{
    CString menuText;
    if (menu != nullptr)
        menu->GetMenuString(id, menuText, MF_BYCOMMAND);
    // A null menu and an unknown command both end here, because the text is still empty.
    if (menuText.IsEmpty())
        return FALSE;
    return SetButtonText(id, CoolCaptionFromMenu(menuText).GetString());
}

BOOL CZRCoolBar::SetButtonText(UINT id, LPCTSTR text)
{
    tag_BarItem* item = FindItem(id);
    if (item == nullptr)
        return FALSE;
    item->strCaption = text != nullptr ? text : "";
    if (item->strCaption.IsEmpty()) {
        item->nWidth -= kCoolCaptionPadding;
    } else {
        CClientDC dc(this);
        // The same font is selected in DrawBar, so the measured extent matches the drawn caption.
        // A 24-pixel button given a text 40 pixels wide grows to 24 + 40 + 6 = 70.
        const HGDIOBJ old = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
        item->nWidth += dc.GetTextExtent(item->strCaption).cx + kCoolCaptionPadding;
        // The old font goes back before the device context is released at the end of the block.
        dc.SelectObject(old);
    }
    InvalidateBarItem(item);
    return TRUE;
}

void CZRCoolBar::InvalidateItem(UINT id)
{
    InvalidateBarItem(FindItem(id));
}

CZRCoolBar::tag_BarItem* CZRCoolBar::HitTest(CPoint point, CRect* rect)
{
    // The rectangles come in list order, so the counter must advance for separators too, or later
    // buttons would get the wrong one.
    const std::vector<CRect> rects = GetItemRects();
    int index = 0;
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr) {
        tag_BarItem* item = m_items.GetNext(pos);
        const CRect& itemRect = rects[static_cast<size_t>(index++)];
        // PtInRect leaves out the right and bottom edges, so a point on the border of two
        // neighbours belongs to the right-hand one only.
        if (item->nID != 0 && itemRect.PtInRect(point)) {
            if (rect != nullptr)
                *rect = itemRect;
            return item;
        }
    }
    return nullptr;
}

// With duplicate commands the first item wins. Separators have the id 0, so asking for 0 finds the
// first separator.
CZRCoolBar::tag_BarItem* CZRCoolBar::FindItem(UINT id) const
{
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr) {
        tag_BarItem* item = m_items.GetNext(pos);
        if (static_cast<UINT>(item->nID) == id)
            return item;
    }
    return nullptr;
}

CZRCoolBar::tag_BarItem* CZRCoolBar::GetItem(int index) const
{
    POSITION pos = m_items.GetHeadPosition();
    // A negative or too large index never matches, and the walk ends with null.
    for (int i = 0; pos != nullptr; ++i) {
        tag_BarItem* item = m_items.GetNext(pos);
        if (i == index)
            return item;
    }
    return nullptr;
}

std::vector<CRect> CZRCoolBar::GetItemRects() const
{
    std::vector<CRect> rects;
    CRect row;
    if (m_hWnd != nullptr)
        GetClientRect(&row);
    CalcInsideRect(row, TRUE);
    // The row sits one pixel off the edge the bar is docked at.
    if (m_dwStyle & CBRS_ALIGN_TOP)
        row.OffsetRect(0, 1);
    else if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        row.OffsetRect(0, GetParent() == GetDockingFrame() ? -1 : 1);
    // Each item starts where the one before it ends: widths 24, 6 and 24 from x = 2 give 2..26,
    // 26..32 and 32..56. Hidden items take their width as well.
    int x = row.left;
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr) {
        const tag_BarItem* item = m_items.GetNext(pos);
        rects.emplace_back(x, row.top, x + item->nWidth, row.bottom);
        x += item->nWidth;
    }
    return rects;
}

CSize CZRCoolBar::ContentSize() const
{
    // The sum starts at 1, so a result of 1 means that no item has a width; the width of one
    // picture then stands in.
    int width = 1;
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr)
        width += m_items.GetNext(pos)->nWidth;
    if (width <= 1)
        width = m_nImageWidth;
    const int menuButton = CoolMenuButtonHeight();
    // With pictures 16 high and a menu button of 19, the height is 19 + 19 / 4 = 23.
    return CSize(width, std::max(m_nImageHeight, menuButton) + menuButton / 4);
}

CSize CZRCoolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    const CSize content = ContentSize();
    // Insetting an empty rectangle leaves the borders as a negative size: 2 pixels on the left and
    // 3 on the right give a width of -5, negated to 5.
    CRect borders(0, 0, 0, 0);
    CalcInsideRect(borders, horizontal);
    const int borderX = -borders.Width();
    const int borderY = -borders.Height();
    if (!stretch)
        return CSize(content.cx + borderX, content.cy + borderY);
    // 32767 is the usual way to ask the frame for all the room it has in that direction.
    if (horizontal)
        return CSize(32767, content.cy + borderY);
    return CSize(content.cx + borderX, 32767);
}

// The requested length is ignored because the items stay in one row and do not wrap. The sizes
// follow the same rules as in CalcFixedLayout, with the flags taken from the mode.
CSize CZRCoolBar::CalcDynamicLayout(int /*length*/, DWORD mode)
{
    const CSize content = ContentSize();
    CRect borders(0, 0, 0, 0);
    CalcInsideRect(borders, (mode & LM_HORZ) != 0);
    const int borderX = -borders.Width();
    const int borderY = -borders.Height();
    if (mode & LM_STRETCH) {
        if (mode & LM_HORZ)
            return CSize(32767, content.cy + borderY);
        return CSize(content.cx + borderX, 32767);
    }
    return CSize(content.cx + borderX, content.cy + borderY);
}

void CZRCoolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    // One state object serves all items; index and id are set anew before each routing. The
    // handlers cast m_pOther back to the bar, so it must be set first.
    CZRCoolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetItemCount());
    int index = 0;
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr) {
        const tag_BarItem* item = m_items.GetNext(pos);
        state.m_nIndex = static_cast<UINT>(index++);
        // Separators use up an index but have no command to route.
        if (item->nID == 0)
            continue;
        state.m_nID = static_cast<UINT>(item->nID);
        // The bar's own handlers first, then the frame's routing.
        if (OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(target, disableIfNoHandler);
    }
}

CRect CZRCoolBar::ItemRect(const tag_BarItem* item) const
{
    const std::vector<CRect> rects = GetItemRects();
    int index = 0;
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr) {
        // Compared by address, not by id, so two items with the same command keep separate
        // rectangles.
        if (m_items.GetNext(pos) == item)
            return rects[static_cast<size_t>(index)];
        ++index;
    }
    return CRect(0, 0, 0, 0);
}

void CZRCoolBar::InvalidateBarItem(const tag_BarItem* item)
{
    // Null is accepted, so callers can pass the result of FindItem or m_pHotItem unchecked.
    if (item == nullptr || m_hWnd == nullptr)
        return;
    const CRect rect = ItemRect(item);
    if (!rect.IsRectEmpty())
        InvalidateRect(&rect, TRUE);
}

void CZRCoolBar::PostToParent(UINT message, WPARAM wParam)
{
    // Posting lets the mouse handler finish before the parent acts. For WM_COMMAND, the 0 in the
    // last parameter marks a command that comes from no control.
    if (CWnd* parent = GetParent())
        parent->PostMessage(message, wParam, 0);
}

// --- drawing -----------------------------------------------------------------------------------

void CZRCoolBar::DrawBar(CDC* dc, CRect& client)
{
    if (m_bGradient)
        FillBarGradient(dc, client);
    else
        dc->FillSolidRect(&client, ThemeColors().m_crBarBackground);
    // The context belongs to the caller, so mode, font and text colour are put back at the end.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const HGDIOBJ oldFont = dc->SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    const COLORREF oldText = dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const std::vector<CRect> rects = GetItemRects();
    int index = 0;
    POSITION pos = m_items.GetHeadPosition();
    while (pos != nullptr) {
        tag_BarItem* item = m_items.GetNext(pos);
        // The counter advances for hidden items too, which keeps rectangles and items in step.
        const CRect rect = rects[static_cast<size_t>(index++)];
        if (!item->bHidden)
            DrawItem(dc, *item, rect);
    }
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
}

void CZRCoolBar::DrawButtonFrame(CDC* dc, const tag_BarItem& item, const CRect& rect, int bottom)
{
    const CZRThemeColors& colors = ThemeColors();
    const bool hot = &item == m_pHotItem && !item.bDisabled;
    const CRect frame(rect.left, rect.top, rect.right, bottom);
    if (m_bGradient) {
        // The checked look takes precedence, so a checked button does not change its frame under
        // the pointer.
        if (item.bChecked) {
            CRVPen pen(dc, colors.m_crBarButtonFrame);
            dc->RoundRect(&frame, CPoint(3, 3));  // filled with the context's current brush
        } else if (hot) {
            CRVPen pen(dc, colors.m_crBarButtonFrame);
            CRVBrush brush(dc, colors.m_crBarHotButtonFill);
            dc->RoundRect(&frame, CPoint(3, 3));
        }
        return;
    }
    if (item.bChecked) {
        CRVPen pen(dc, colors.m_crBarButtonFrame);
        dc->RoundRect(&frame, CPoint(5, 5));
    } else if (hot) {
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // The factors scale the lightness by 0.99 and 0.84: a face lightness of 240 becomes about
        // 238 and 202.
        const COLORREF light = CZRColor(face, -0.01);
        const COLORREF dark = CZRColor(face, -0.16);
        const int middle = (bottom - rect.top) / 2;
        GradientFillRect(dc, CRect(rect.left, rect.top, rect.right, middle), face, light, GRADIENT_FILL_RECT_V);
        GradientFillRect(dc, CRect(rect.left, middle, rect.right, bottom - 1), dark, light, GRADIENT_FILL_RECT_V);
        CRVPen pen(dc, dark);
        CRVBrush brush(dc, NULL_BRUSH);
        dc->RoundRect(&frame, CPoint(2, 2));
    }
}

void CZRCoolBar::DrawItem(CDC* dc, tag_BarItem& item, CRect rect)
{
    // One pixel row at the bottom stays free. The rectangle is a copy, so narrowing it below does
    // not affect the layout.
    rect.bottom -= 1;
    const int bottom = rect.bottom;
    if (item.nID == 0) {
        CRVPen pen(dc, ThemeColors().m_crBarLine);
        const int x = (rect.left + rect.right) / 2;
        dc->MoveTo(x, rect.top + 2);
        dc->LineTo(x, bottom - 2);
        return;
    }
    const bool hot = &item == m_pHotItem && !item.bDisabled;
    DrawButtonFrame(dc, item, rect, bottom);

    if (item.nImage >= 0) {
        const CPoint at(rect.left + 4, (bottom - rect.top - m_nImageHeight) / 2 + 3);
        // A hot button looks raised: the disabled picture, one pixel down and right, acts as the
        // shadow of the normal one, drawn one pixel up and left. It must be drawn first to lie
        // beneath.
        if (hot && !item.bPressed) {
            DrawImage(dc, m_hDisabledImages, item.nImage, at + CSize(1, 1), TRUE, FALSE);
            DrawImage(dc, m_hNormalImages, item.nImage, at - CSize(1, 1), FALSE, FALSE);
        } else {
            DrawImage(dc, item.bDisabled ? m_hDisabledImages : m_hNormalImages, item.nImage, at, FALSE, FALSE);
        }
        // The caption is centred in what remains. In a button from 0 to 70 with a 16-pixel picture
        // the rest starts at 20, so a text 40 wide begins at 20 + (50 - 40) / 2 = 25.
        rect.left += m_nImageWidth + 4;
    }

    if (item.bDropDown) {
        // OnLButtonUp uses the same width to tell the arrow part from the button, so both must
        // change together.
        const int x = rect.right - ::GetSystemMetrics(SM_CXSMICON);
        if (hot) {
            CRVPen pen(dc, ThemeColors().m_crBarButtonFrame);
            dc->MoveTo(x, rect.top + 2);
            dc->LineTo(x, rect.top + 2 + (bottom - rect.top - 4));
        }
        DrawImage(dc, m_hSmallImages, kCoolArrowImage, CPoint(x, (bottom - rect.top - m_nImageHeight) / 2 + 2), FALSE,
                  FALSE);
        rect.right = x - 2;
    }

    if (!item.strCaption.IsEmpty()) {
        CRect measured(0, 0, 0, 0);
        // DT_CALCRECT only measures; nothing is drawn by this call.
        dc->DrawText(item.strCaption, &measured, DT_SINGLELINE | DT_CALCRECT);
        int x = rect.left + (rect.Width() - measured.Width()) / 2;
        int y = rect.top + (bottom - rect.top - measured.Height()) / 2;
        // The shift by one pixel makes the caption look pushed in.
        if (item.bPressed || item.bChecked) {
            ++x;
            ++y;
        }
        ::DrawState(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(item.strCaption)),
                    static_cast<WPARAM>(item.strCaption.GetLength()), x, y, measured.Width(), measured.Height(),
                    DST_PREFIXTEXT | (item.bDisabled ? DSS_DISABLED : DSS_NORMAL));
    }
}

// --- mouse -------------------------------------------------------------------------------------

void CZRCoolBar::OnMouseMove(UINT flags, CPoint point)
{
    CRect rect;
    tag_BarItem* item = HitTest(point, &rect);
    // Moves within the same button do nothing here, so tip and prompt are not set again with every
    // mouse message.
    if (item != m_pHotItem) {
        if (m_pHotItem != nullptr)
            m_pHotItem->bPressed = 0;
        // Entering a button with the left mouse button held shows it pressed at once.
        if (item != nullptr)
            item->bPressed = (flags & MK_LBUTTON) != 0 ? 1 : 0;
        // The old item is invalidated while the pointer still names it, the new one after the
        // change; both need a repaint.
        InvalidateBarItem(m_pHotItem);
        m_pHotItem = item;
        InvalidateBarItem(m_pHotItem);
        if (item != nullptr) {
            // Leave tracking ends once the leave message has been delivered, so it is requested
            // again on entering a button.
            TrackMouse(this, TME_LEAVE, 0, TRUE);
            m_toolTip.SetToolTip(item->strToolTip, &rect);
            m_toolTip.Activate(TRUE);
            PostToParent(WM_SETMESSAGESTRING, static_cast<WPARAM>(item->nID));
        } else {
            m_toolTip.Activate(FALSE);
            PostToParent(WM_SETMESSAGESTRING, kCoolIdleMessage);
        }
    }
    CZRCtrlBar::OnMouseMove(flags, point);
}

void CZRCoolBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pHotItem != nullptr) {
        m_pHotItem->bPressed = 1;
        InvalidateBarItem(m_pHotItem);
    }
    m_pHotItem = HitTest(point, nullptr);
    InvalidateBarItem(m_pHotItem);
    CZRCtrlBar::OnLButtonDown(flags, point);
}

void CZRCoolBar::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_pHotItem != nullptr) {
        // The old hot item is released first, because the pointer may now be over another item or
        // none.
        m_pHotItem->bPressed = 0;
        InvalidateBarItem(m_pHotItem);
    }
    CRect rect;
    m_pHotItem = HitTest(point, &rect);
    InvalidateBarItem(m_pHotItem);
    if (m_pHotItem != nullptr && !m_pHotItem->bDisabled) {
        CWnd* parent = GetParent();
        // For a button ending at x = 70 and a small icon width of 16, the arrow part starts at 54.
        if (m_pHotItem->bDropDown && point.x >= rect.right - ::GetSystemMetrics(SM_CXSMICON)) {
            NMTOOLBAR record{};
            record.hdr.hwndFrom = m_hWnd;
            record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
            record.hdr.code = TBN_DROPDOWN;
            record.iItem = m_pHotItem->nID;
            // The rectangle is in the bar's client coordinates; a receiver placing a menu on the
            // screen has to convert it.
            record.rcButton = rect;
            if (parent != nullptr)
                parent->SendMessage(WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
        } else {
            PostToParent(WM_COMMAND, static_cast<WPARAM>(m_pHotItem->nID));
        }
    }
    CZRCtrlBar::OnLButtonUp(flags, point);
}

void CZRCoolBar::OnMouseLeave()
{
    if (m_pHotItem != nullptr) {
        m_pHotItem->bPressed = 0;
        // This only queues the repaint, which runs after the hot pointer is cleared below and so
        // draws the button flat.
        InvalidateBarItem(m_pHotItem);
        m_toolTip.Activate(FALSE);
        PostToParent(WM_SETMESSAGESTRING, kCoolIdleMessage);
    }
    m_pHotItem = nullptr;
}

LRESULT CZRCoolBar::OnThemeChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Theme data opened before the change is out of date, so it is closed and opened again.
    m_theme.Close();
    m_theme.Open(this, "BUTTON");
    return Default();
}
