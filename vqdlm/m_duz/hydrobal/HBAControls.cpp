// CBALTabCtrl, CCockpitGrid and CArrowCursor of the hydro-balancer settings page.
#include "vqdlm/m_duz/hydrobal/HBAControls.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/gridctrl/CockpitSpin.h"

#include <cstring>

namespace HydroBal {

// --- CBALTabCtrl -------------------------------------------------------------------------------------

namespace {
// The index is the view number the page switches on, so a key's place in this list fixes which
// view a tab opens. The strings are keys for GetText, not captions.
const char* const kViewKeys[8] = {
    "CURRENT_SETTINGS", "STORED_SETTINGS",   "PARAMETER_MIN_MAX_RANGES", "PARAMETER_DEFAULTS",
    "DUZ_PARAMETERS",   "MODULE_PARAMETERS", "IDENTIFICATION_DATA",      "DIAGNOSE_DATA",
};
}  // namespace

BOOL CBALTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CTabCtrl::Create(style, rect, parent, id);
    // The font is made even when the control failed, but it is set only on an existing window. It
    // is a member because the control uses the font without owning it, so it must outlive the
    // window.
    PageFrame::CPageWindow::CreateTabFont(m_font);
    if (created)
        SetFont(&m_font);
    return created;
}

const char* CBALTabCtrl::ViewKey(int view)
{
    return view >= 0 && view < 8 ? kViewKeys[view] : "";
}

int CBALTabCtrl::ViewsOf(int tabSet, int diagnosis, int views[8])
{
    if (tabSet == 0 || tabSet == 1) {
        // Tab 2 of a short set is view 4, tab 3 is view 5 and tab 4 is view 6. SetView's "tab + 2"
        // computes the same mapping, so the two must change together.
        const int shortSet[5] = {0, 1, 4, 5, 6};
        std::memcpy(views, shortSet, sizeof shortSet);
        return 5;
    }
    // An unknown set leaves the array unwritten. Callers read only the returned number of entries.
    if (tabSet != 2)
        return 0;
    for (int v = 0; v < 8; ++v)
        views[v] = v;
    // The diagnosis is the last view, so a shorter count is enough to drop it.
    return diagnosis == 1 ? 8 : 7;
}

void CBALTabCtrl::BuildTabs(int tabSet, int diagnosis)
{
    DeleteAllItems();
    m_tabSet = tabSet;
    int views[8];
    const int count = ViewsOf(tabSet, diagnosis, views);
    for (int t = 0; t < count; ++t)
        InsertItem(t, GetText(kViewKeys[views[t]]).GetString());
}

void CBALTabCtrl::UpdateTabTexts(int tabSet, int diagnosis)
{
    int views[8];
    const int count = ViewsOf(tabSet, diagnosis, views);
    // The item count guards against a set with more tabs than the control has now. No tab is added
    // or removed here, and m_tabSet stays as BuildTabs left it.
    for (int t = 0; t < count && t < GetItemCount(); ++t)
        SetTabText(t, GetText(kViewKeys[views[t]]));
}

void CBALTabCtrl::SetTabText(int index, const CString& text)
{
    char buffer[256] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    GetItem(index, &item);
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(text.GetString());
    SetItem(index, &item);
}

// --- CCockpitGrid ------------------------------------------------------------------------------------

BOOL CCockpitGrid::EnableSpins(BOOL enable, BOOL limitsEditable)
{
    for (int i = 0; i < GetSpinCapacity(); ++i) {
        CCockpitSpin* spin = GetSpin(i);
        // A slot may hold no spin, or a spin without a window yet.
        if (spin == nullptr || spin->GetSafeHwnd() == nullptr)
            continue;
        // Spin i belongs to row i + 1. With enable TRUE and limitsEditable FALSE, spins 5 and 6 go
        // off and the others on.
        const bool speedLimit = i == 5 || i == 6;  // the spins of rows 6 and 7
        spin->EnableWindow(speedLimit ? (enable && limitsEditable) : enable);
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
    return TRUE;
}

// --- CArrowCursor ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArrowCursor, CStatic)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CArrowCursor::CArrowCursor() = default;

BOOL CArrowCursor::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CStatic::Create(text, style, rect, parent, id);
    m_plain = LoadIcon(nullptr, MAKEINTRESOURCE(kPlainIcon));
    m_above = LoadIcon(nullptr, MAKEINTRESOURCE(kAboveIcon));
    m_below = LoadIcon(nullptr, MAKEINTRESOURCE(kBelowIcon));
    if (created) {
        CStatic::SetIcon(m_plain);
        CClientDC dc(this);
        // Palette displays take the system's button colour, others a fixed beige. OnEraseBkgnd
        // fills with it.
        m_background = dc.GetDeviceCaps(BITSPIXEL) <= 8 ? GetSysColor(COLOR_BTNFACE) : RGB(0xEC, 0xE9, 0xD8);
    }
    m_mode = 1;
    m_column = 0;
    return created;
}

void CArrowCursor::SetPositions(int column, const int* y, int count)
{
    if (column < 0 || column > 2)
        return;
    // The arrow is 32 pixels high, so y - 16 centres it: y = 100 gives 84 to 116. -1 marks a row
    // without a place, which MoveTo refuses.
    for (int row = 0; row < kRows; ++row)
        m_positions[row][column] = row < count ? y[row] - 16 : -1;
}

void CArrowCursor::SetIcon(int above, int plain, int below)
{
    if (plain == kShow) {
        CStatic::SetIcon(m_plain);
        ShowWindow(SW_SHOW);
        m_mode = 1;
    } else if (above == kShow) {
        CStatic::SetIcon(m_above);
        ShowWindow(SW_SHOW);
        m_mode = 3;
    } else if (below == kShow) {
        CStatic::SetIcon(m_below);
        ShowWindow(SW_SHOW);
        m_mode = 2;
    } else {
        ShowWindow(SW_HIDE);
        CStatic::SetIcon(m_plain);
        m_mode = 0;
    }
    Invalidate(TRUE);
}

void CArrowCursor::MoveTo(int column, int row, int scrollOffset)
{
    if (column == 0 || column == 2)
        CStatic::SetIcon(m_plain);
    // The row counts from 0, so callers pass the grid row less one. When there is no place, the
    // arrow, m_column and m_row stay as they were. A stored 184 with a scroll offset of 40 puts
    // the arrow at 144.
    if (column >= 0 && column <= 2 && row >= 0 && row < kRows && m_positions[row][column] != -1) {
        MoveWindow(5, m_positions[row][column] - scrollOffset, 32, 32);
        m_column = column;
        m_row = row;
    }
    Invalidate(TRUE);
}

BOOL CArrowCursor::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_background);
    // TRUE tells Windows that the background is done. The fill removes the previous arrow before
    // the next is drawn.
    return TRUE;
}

}  // namespace HydroBal
