/*
 * Draws and fills the tab strip that selects the gauging views. Create prepares font and
 * background colour and switches the control to owner drawing; from then on DrawItem and
 * OnEraseBkgnd paint with those two. SetLevel and ResetTabs empty the strip and refill it through
 * InsertTabs.
 */
#include "vqdlm/m_gaging/gaging/GagingTabCtrl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstring>

namespace Gaging {

namespace {

// The index is the tab number, so the order here is the order on screen.
constexpr const char* kCaptionKeys[CGagingTabCtrl::kTabs] = {
    "MSR_CHANNEL_VIEW", "CALIB_DATA", "FEED_TOLERANCES", "SEQUENCES", "BASIC_SETTINGS_VIEW", "IDENTIFICATION_VIEW",
};

}  // namespace

BEGIN_MESSAGE_MAP(CGagingTabCtrl, CTabCtrl)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGagingTabCtrl::~CGagingTabCtrl()
{
    // The window goes first, while m_Font, which it uses, still exists.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CGagingTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CTabCtrl::Create(style, rect, parent, id);
    LOGFONT font{};
    font.lfHeight = 12;
    font.lfWeight = 800;
    font.lfItalic = TRUE;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Arial");
    m_Font.CreateFontIndirect(&font);
    if (created)
        SetFont(&m_Font);
    {
        CClientDC dc(this);
        // Displays with 8 bits per pixel or fewer get the system face colour.
        m_BkColor = dc.GetDeviceCaps(BITSPIXEL) <= 8 ? ::GetSysColor(COLOR_BTNFACE) : RGB(236, 233, 216);
    }
    if (created)
        ModifyStyle(0, TCS_OWNERDRAWFIXED);
    return created;
}

const char* CGagingTabCtrl::CaptionKey(int tab)
{
    return tab >= 0 && tab < kTabs ? kCaptionKeys[tab] : nullptr;
}

void CGagingTabCtrl::InsertTabs(int level)
{
    // Levels 0 to 2 get the same tabs; any other level leaves the strip empty, as callers have
    // already deleted the items.
    if (level < 0 || level > 2)
        return;
    for (int tab = 0; tab < kTabs; ++tab)
        InsertItem(tab, GetGagingText(kCaptionKeys[tab]).GetString());
}

void CGagingTabCtrl::SetLevel(int level)
{
    DeleteAllItems();
    m_nLevel = level;
    InsertTabs(level);
}

void CGagingTabCtrl::ResetTabs(int level)
{
    DeleteAllItems();
    InsertTabs(level);
}

void CGagingTabCtrl::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    char caption[129] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    // One byte of the buffer stays free for the terminator.
    item.cchTextMax = 128;
    GetItem(static_cast<int>(drawItem->itemID), &item);
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CRect rect(drawItem->rcItem);
    dc->FillSolidRect(&rect, m_BkColor);
    // Shifted after the fill, so only the caption moves.
    if (drawItem->itemState & ODS_SELECTED)
        rect.OffsetRect(1, 6);
    CFont* previous = dc->SelectObject(&m_Font);
    dc->SetBkColor(m_BkColor);
    dc->SetTextColor(RGB(0, 0, 0));
    // Centred across, not single-line: the caption stands at the top of the rectangle.
    dc->DrawText(caption, -1, &rect, DT_CENTER | DT_VCENTER);
    dc->SelectObject(previous);
}

BOOL CGagingTabCtrl::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BkColor);
    return TRUE;
}

}  // namespace Gaging
