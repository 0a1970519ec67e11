/*
 * Paints a frame's status bar in layers through one memory context and keeps its panes current
 * behind a modal dialog. Create opens the theme data and starts the timer; InitIndicators then
 * sets up the panes, which painting, text fitting and clicks address by index. OnPaint fills the
 * background, has the platform bar print its texts over it and draws the lines last. The state of
 * m_theme decides between the two looks.
 */
#include "vqlib/vqbas/util/gui/ZRStatusBar.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kStatusFirstPaneWidth = 200;  // pixels
constexpr int kStatusLastPaneExtra = 6;     // pixels the last pane's frame reaches beyond its width

}  // namespace

CZRStatusBar::CZRStatusBar() = default;

CZRStatusBar::~CZRStatusBar()
{
    m_theme.Close();
}

BEGIN_MESSAGE_MAP(CZRStatusBar, CStatusBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_NOTIFY_REFLECT(NM_CLICK, OnPaneClick)
ON_MESSAGE(WM_THEMECHANGED, OnThemeChanged)
END_MESSAGE_MAP()

BOOL CZRStatusBar::Create(CWnd* parent, DWORD style, UINT id, int gradient)
{
    if (!CStatusBar::Create(parent, style, id))
        return FALSE;
    // The theme and the timer are both tied to the window, so they wait until the base has made
    // it.
    m_theme.Open(this, "BUTTON");
    m_bGradient = gradient;
    SetTimer(kZRStatusBarUpdateTimer, kZRStatusBarUpdateMs);
    return TRUE;
}

BOOL CZRStatusBar::InitIndicators(const UINT* ids, int count)
{
    if (!SetIndicators(ids, count))
        return FALSE;
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    GetPaneInfo(0, id, style, width);
    SetPaneInfo(0, id, style, kStatusFirstPaneWidth);
    // The taller of layout and menu button height, plus a quarter in whole pixels: 22 and 19 give
    // 22 + 5 = 27.
    const int height = std::max(static_cast<int>(CalcFixedLayout(TRUE, TRUE).cy), ::GetSystemMetrics(SM_CYMENUSIZE));
    SetMinHeight(height + height / 4);
    for (int i = 0; i < GetCount(); ++i)
        SetPaneStyle(i, GetPaneStyle(i) | SBPS_NOBORDERS);
    return TRUE;
}

BOOL CZRStatusBar::SetPaneTextFit(CCmdUI* state, LPCTSTR text)
{
    const int index = state != nullptr ? CommandToIndex(state->m_nID) : -1;
    if (index < 0)
        return FALSE;
    const char* shown = text != nullptr ? text : "";
    int needed = 0;
    {
        CClientDC screen(nullptr);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
        // Measured in the bar's own font, as a fresh screen context holds another one and would
        // give a different width.
        const HGDIOBJ old = screen.SelectObject(font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
        needed = screen.GetTextExtent(shown, static_cast<int>(std::char_traits<char>::length(shown))).cx;
        screen.SelectObject(old);
    }
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    GetPaneInfo(index, id, style, width);
    // A pane 200 wide grows to 230 for a text that needs 230 and stays so when the next needs 120,
    // so shorter texts don't shift its neighbours.
    if (width < needed)
        SetPaneInfo(index, id, style, needed);
    return SetPaneText(index, shown, TRUE);
}

void CZRStatusBar::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CZRMemDC dc(&paint, client, CZRMemDC::Covered{});  // filled below, every pixel
    const CZRThemeColors& colors = ThemeColors();
    const bool themed = m_theme.IsThemed() != FALSE;
    if (themed) {
        if (m_bGradient)
            FillBarGradient(&dc, client);
        else
            dc.FillSolidRect(&client, colors.m_crBarBackground);
    } else {
        dc.FillSolidRect(&client, colors.m_crButtonFace);
    }
    // The base draws the pane texts here; before the fill they would be painted over.
    SendMessage(WM_PRINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), PRF_CLIENT);

    CRVPen pen(&dc, colors.m_crBarLine);
    for (int i = 0; i < GetCount(); ++i) {
        CRect pane;
        GetItemRect(i, &pane);
        if (themed) {
            if (i == 0)
                continue;
            // LineTo leaves out its end point: for a pane with top 2 and bottom 22 the line covers
            // rows 3 to 19.
            dc.MoveTo(pane.left - 2, pane.top + 1);
            dc.LineTo(pane.left - 2, pane.bottom - 2);
            continue;
        }
        if (i == GetCount() - 1) {
            UINT id = 0;
            UINT style = 0;
            int width = 0;
            GetPaneInfo(i, id, style, width);
            pane.right = pane.left + width + kStatusLastPaneExtra;
        }
        // Rectangle also fills its inside, so a hollow brush is needed to keep the texts printed
        // above.
        CRVBrush hollow(&dc, NULL_BRUSH);
        dc.Rectangle(&pane);
    }
}

BOOL CZRStatusBar::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;
}

void CZRStatusBar::OnTimer(UINT_PTR id)
{
    if (id == kZRStatusBarUpdateTimer) {
        // The frame's idle update stands still while a modal dialog disables the frame.
        CWnd* main = AfxGetMainWnd();
        auto* frame = main != nullptr ? dynamic_cast<CFrameWnd*>(main) : nullptr;
        if (frame != nullptr && frame->GetSafeHwnd() != nullptr && frame->IsWindowVisible() &&
            !frame->IsWindowEnabled())
            OnUpdateCmdUI(frame, TRUE);
    }
    CStatusBar::OnTimer(id);
}

void CZRStatusBar::OnPaneClick(NMHDR* header, LRESULT* result)
{
    const auto* click = reinterpret_cast<const NMMOUSE*>(header);
    const auto pane = static_cast<LPARAM>(click->dwItemSpec);
    CZRCtrlNotify notify(this, kZRStatusBarPaneClicked, pane);
    notify.m_lValue3 = pane;
    notify.m_lReserved = static_cast<LPARAM>(click->dwItemData);
    CPoint point(click->pt);
    ClientToScreen(&point);
    notify.m_ptCursor = point;
    // SendMessage returns only after the parent has handled the record, so it may live on the
    // stack; a posted message would find it gone.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&notify));
    *result = 0;
}

LRESULT CZRStatusBar::OnThemeChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_theme.Close();
    m_theme.Open(this, "BUTTON");
    return Default();
}
