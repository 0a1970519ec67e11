// The header strip of the configuration tabs' pages (see HeaderStrip.h).
#include "vqdlm/m_zaz/trimguide/HeaderStrip.h"

#include "platform/ui/DeviceContext.h"

#include <algorithm>

namespace Trimguide {

namespace {

// SetUp takes the two controls while they are still children of the page, creates the label and
// then moves them into it. From then on their messages reach the label first, and WindowProc sends
// them on to the page. LayOut places the label in page coordinates but the name field and the spin
// in label coordinates. SpinTarget and PressSpin serve the stepping once the page has set the
// spin's range.
constexpr COLORREF kActiveShaded = RGB(0xFF, 0xCC, 0x85);  // light orange
constexpr COLORREF kActiveFlat = RGB(0xFF, 0x80, 0x00);    // orange

}  // namespace

// The page's result is returned as the label's own, so a page that answers UDN_DELTAPOS with a
// refusal still stops the spin.
LRESULT CScrewTableHeader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The name field and the spin live in the strip; their reports belong to the page.
    if ((message == WM_COMMAND || message == WM_NOTIFY) && GetParent() != nullptr)
        return GetParent()->SendMessage(message, wParam, lParam);
    return CStaticLabel::WindowProc(message, wParam, lParam);
}

namespace HeaderStrip {

platform::DialogTemplate MakeTemplate(UINT nameId, UINT spinId)
{
    platform::DialogTemplate t;
    t.cx = 197;
    t.cy = 127;
    t.style = DS_SETFONT | WS_CHILD;
    t.items = {
        platform::DialogItem::EditText(nameId, 100, 4, 80, 12, ES_AUTOHSCROLL),
        platform::DialogItem::Control("", spinId, "msctls_updown32",
                                      WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_ARROWKEYS | UDS_ALIGNRIGHT, 180, 4, 10,
                                      12),
    };
    return t;
}

void CreateBoldFont(CFont& font)
{
    LOGFONT logFont{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    logFont.lfWeight = FW_BOLD;
    font.CreateFontIndirect(&logFont);
}

void SetUp(CDialog& page, const Parts& parts, UINT headerId, UINT nameId, UINT spinId, CFont& boldFont)
{
    // SubclassDlgItem looks the controls up by ID among the page's children, so both calls must
    // come before SetParent moves them away.
    parts.name.SubclassDlgItem(nameId, &page);
    parts.spin.SubclassDlgItem(spinId, &page);
    parts.header.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 8, 200, 32), &page, headerId);
    CClientDC screen(&page);
    const bool manyColours = screen.GetDeviceCaps(BITSPIXEL) > 8;
    parts.header.m_bNormalShaded = 0;
    parts.header.m_bHighlightedShaded = manyColours ? 1 : 0;
    parts.header.m_bHighlighted = 0;
    parts.header.m_NormalColor = ::GetSysColor(COLOR_BTNFACE);
    parts.header.m_HighlightedColor = manyColours ? kActiveShaded : kActiveFlat;
    // The label keeps a pointer, so the font must outlive it.
    parts.header.m_pFont = &boldFont;
    parts.name.SetWindowText("");
    // One entry from second 0 with step 1 replaces the default acceleration; a held arrow keeps
    // stepping by one.
    UDACCEL accel{0, 1};
    parts.spin.SetAccel(1, &accel);
    parts.spin.SetRange32(1, 1);
    parts.spin.SetPos32(1);
    parts.name.SetParent(&parts.header);
    parts.spin.SetParent(&parts.header);
}

void LayOut(const Parts& parts, int cx)
{
    // The null tests allow a call before SetUp. With cx = 400 the label is 386 wide, the name
    // field covers 194 to 368 inside it and the spin 369 to 384.
    if (parts.header.m_hWnd != nullptr)
        parts.header.MoveWindow(10, 8, std::max(0, cx - 14), 24);
    if (parts.name.m_hWnd != nullptr)
        parts.name.MoveWindow(cx / 2 - 6, 2, cx - cx / 2 - 26, 20);
    if (parts.spin.m_hWnd != nullptr)
        parts.spin.MoveWindow(cx - 31, 2, 15, 20);
}

void LayOut(const Parts& parts, CWnd& body, int bodyTop, int cx, int cy)
{
    if (body.m_hWnd != nullptr)
        body.MoveWindow(0, bodyTop, cx, std::max(0, cy - bodyTop));
    LayOut(parts, cx);
}

void SelectName(const Parts& parts)
{
    parts.name.SetFocus();
    parts.name.SetSel(0, -1);
}

int SpinTarget(CSpinButtonCtrl& spin, const NMUPDOWN& change)
{
    int lower = 0;
    int upper = 0;
    spin.GetRange32(lower, upper);
    // In a range of 1..5, a step up from 5 gives 6 and returns 1; a step down from 1 gives 0 and
    // returns 5.
    const int index = change.iPos + change.iDelta;
    if (index < lower)
        return upper;
    if (index > upper)
        return lower;
    return index;
}

void PressSpin(CSpinButtonCtrl& spin, bool up)
{
    CRect client;
    spin.GetClientRect(&client);
    const LPARAM point = up ? MAKELPARAM(0, 0) : MAKELPARAM(0, client.bottom);
    // Posted, so the caller returns before the spin reacts; the button-up ends the repeat that the
    // button-down starts.
    spin.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
    spin.PostMessage(WM_LBUTTONUP, 0, point);
}

CWnd* HostOf(const CWnd& page)
{
    CWnd* tabs = page.GetParent();
    CWnd* host = tabs ? tabs->GetParent() : nullptr;
    return host ? host->GetParent() : nullptr;
}

}  // namespace HeaderStrip

}  // namespace Trimguide
