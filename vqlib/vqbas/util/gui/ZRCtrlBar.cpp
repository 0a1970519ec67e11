/*
 * Runs a docked bar whose inner edge can be dragged to resize it. The hit test recognises the
 * strip and leaves its rectangle in m_rectTracker; the press starts the drag, mouse moves shift
 * that rectangle, and the release turns its centre into a new extent that CalcFixedLayout reports
 * at the next layout. StartTracking takes the capture, the frame's update lock and the cursor
 * clip, and StopTracking gives all three back, so every way out of a drag goes through it. The
 * docked edge is read from the bar style whenever it is needed and is not stored.
 */
#include "vqlib/vqbas/util/gui/ZRCtrlBar.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

namespace {

// Width of the sizing strip, pixels.
constexpr int kCtrlBarStrip = 6;

}  // namespace

// Both extents start at four icons, so 32-pixel icons give 128 pixels, until a drag or the owner
// changes them.
CZRCtrlBar::CZRCtrlBar()
    : m_nBarWidth(4 * ::GetSystemMetrics(SM_CXICON)), m_nBarHeight(4 * ::GetSystemMetrics(SM_CYICON))
{
}

CZRCtrlBar::~CZRCtrlBar() = default;

BEGIN_MESSAGE_MAP(CZRCtrlBar, CControlBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
ON_WM_SETCURSOR()
ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

BOOL CZRCtrlBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, 0x800, style, CRect(0, 0, 0, 0), id);
}

// The bar style is set before OnCreateBar runs, so a subclass's hook already finds both the window
// handle and the docking bits in place.
BOOL CZRCtrlBar::CreateEx(CWnd* parent, DWORD /*ctrlStyle*/, DWORD style, const CRect& rect, UINT id)
{
    // The bar bits stay out of the window style, where this layer would take them for frames.
    if (!CWnd::Create(nullptr, nullptr, style & ~CBRS_ALL, rect, parent, id))
        return FALSE;
    SetBarStyle(style & CBRS_ALL);
    return OnCreateBar(parent);
}

BOOL CZRCtrlBar::OnCreateBar(CWnd* /*parent*/)
{
    return TRUE;
}

void CZRCtrlBar::OnSizeBar(CRect& /*inside*/, BOOL /*horizontal*/) {}

void CZRCtrlBar::OnSetFocusBar(CWnd* /*previous*/) {}

void CZRCtrlBar::DrawBar(CDC* /*dc*/, CRect& /*client*/) {}

CSize CZRCtrlBar::CalcFixedLayout(BOOL /*stretch*/, BOOL horizontal)
{
    // The borders come out as the negative extent of an empty rectangle made smaller.
    CRect borders(0, 0, 0, 0);
    CalcInsideRect(borders, horizontal);
    // CalcInsideRect shrinks the empty rectangle below zero, so subtracting its extent adds the
    // borders: a width of 128 with 6 pixels of borders gives 128 - (-6) = 134. The 32767 asks for
    // the whole length of the edge.
    if (horizontal)
        return CSize(32767, m_nBarHeight - borders.Height());
    return CSize(m_nBarWidth - borders.Width(), 32767);
}

void CZRCtrlBar::OnUpdateCmdUI(CFrameWnd* target, BOOL /*disableIfNoHandler*/)
{
    CCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = 1;
    state.m_nID = AFX_IDW_STATUS_BAR;
    // The bar's own handlers are asked first; when one answers, the target is not asked at all.
    if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
        return;
    state.DoUpdate(target, FALSE);
}

CZRCtrlBar::Dock CZRCtrlBar::GetSizingDock() const
{
    const DWORD style = GetBarStyle();
    // Both bits of a pair must be set, so a bar aligned left without a right border has no strip
    // and yields kNone.
    const auto has = [style](DWORD bits) { return (style & bits) == bits; };
    if (has(CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT))
        return kLeft;
    if (has(CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
        return kTop;
    if (has(CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT))
        return kRight;
    if (has(CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP))
        return kBottom;
    return kNone;
}

void CZRCtrlBar::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (DrawBarCoversClient()) {
        // This path skips the fill, so an override that returns true from DrawBarCoversClient must
        // paint every pixel. In both paths the memory context is declared after dc and therefore
        // destroyed first, while the paint context still exists.
        CZRMemDC memory(&dc, client, CZRMemDC::Covered{});
        DrawBar(&memory, client);
        return;
    }
    CZRMemDC memory(&dc, client, ThemeColors().m_crBarBackground);
    DrawBar(&memory, client);
}

BOOL CZRCtrlBar::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;  // WM_PAINT fills everything
}

void CZRCtrlBar::OnSize(UINT type, int cx, int cy)
{
    CControlBar::OnSize(type, cx, cy);
    const Dock dock = GetSizingDock();
    // A bar without a sizing edge (kNone) counts as horizontal here, like one docked top or
    // bottom.
    const BOOL horizontal = dock != kLeft && dock != kRight;
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, horizontal);
    OnSizeBar(inside, horizontal);
}

void CZRCtrlBar::OnDestroy()
{
    // The hook runs while the window handle is still valid and before a running drag is ended.
    OnDestroyBar();
    if (m_bTracking)
        StopTracking(FALSE);  // the frame's lock and the cursor must not outlive the bar
    CControlBar::OnDestroy();
}

void CZRCtrlBar::OnSetFocus(CWnd* oldWnd)
{
    CControlBar::OnSetFocus(oldWnd);
    OnSetFocusBar(oldWnd);
}

// Answers 0 and reads neither parameter; a subclass that wants its children's notifications maps
// the message itself, since derived maps are searched first.
LRESULT CZRCtrlBar::OnCtrlNotify(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 0;
}

LRESULT CZRCtrlBar::OnNcHitTest(WPARAM /*wParam*/, LPARAM lParam)
{
    const Dock dock = m_bSizable ? GetSizingDock() : kNone;
    if (dock != kNone) {
        CRect strip;
        GetWindowRect(&strip);
        switch (dock) {
        case kLeft:
            // The strip is cut from the window rectangle in screen coordinates, as is the point in
            // lParam. A bar from x = 100 to 228 gets a strip from 222 to 228, and since PtInRect
            // leaves out the right edge, 222 to 227 hit.
            strip.left = strip.right - kCtrlBarStrip;
            break;
        case kTop:
            strip.top = strip.bottom - kCtrlBarStrip;
            break;
        case kRight:
            strip.right = strip.left + kCtrlBarStrip;
            break;
        case kBottom:
            strip.bottom = strip.top + kCtrlBarStrip;
            break;
        case kNone:
            break;
        }
        if (strip.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
            ScreenToClient(&strip);
            // Kept in client coordinates as the first tracking line, so StartTracking relies on a
            // hit test having come before the press.
            m_rectTracker = strip;
            return HTSIZE;
        }
    }
    return Default();
}

BOOL CZRCtrlBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (hitTest != HTSIZE)
        return CControlBar::OnSetCursor(wnd, hitTest, message);
    const Dock dock = GetSizingDock();
    if (dock == kLeft || dock == kRight)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    else if (dock == kTop || dock == kBottom)
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    return TRUE;
}

LRESULT CZRCtrlBar::OnNcLButtonDown(WPARAM wParam, LPARAM /*lParam*/)
{
    // HTSIZE comes back from OnNcHitTest as wParam. A second press during a drag falls through to
    // the default handling, so the lock and clip are not taken twice.
    if (wParam == HTSIZE && !m_bTracking) {
        StartTracking();
        return 0;
    }
    return Default();
}

void CZRCtrlBar::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bTracking) {
        CControlBar::OnMouseMove(flags, point);
        return;
    }
    // Drawing is by inversion, so the old rectangle must be inverted again before it changes;
    // otherwise the old line would stay on the frame.
    OnInvertTracker(m_rectTracker);  // erase
    switch (GetSizingDock()) {
    case kLeft:
        // The rectangle is 5 pixels wide around the pointer: x = 200 gives 198 to 203, whose
        // centre, 401 / 2, is 200 again. That centre is what StopTracking reads.
        m_rectTracker.left = point.x - 2, m_rectTracker.right = point.x + 3;
        break;
    case kTop:
        m_rectTracker.top = point.y - 2, m_rectTracker.bottom = point.y + 3;
        break;
    case kRight:
        m_rectTracker.left = point.x - 3, m_rectTracker.right = point.x + 2;
        break;
    case kBottom:
        m_rectTracker.top = point.y - 3, m_rectTracker.bottom = point.y + 2;
        break;
    case kNone:
        break;
    }
    OnInvertTracker(m_rectTracker);
}

void CZRCtrlBar::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bTracking)
        StopTracking(TRUE);
    else
        CControlBar::OnLButtonUp(flags, point);
}

void CZRCtrlBar::OnCaptureChanged(CWnd* wnd)
{
    // Only a capture that went elsewhere, or to no window, cancels the drag; the bar taking its
    // own capture again does not.
    if (m_bTracking && (wnd == nullptr || wnd->m_hWnd != m_hWnd))
        StopTracking(FALSE);
    CControlBar::OnCaptureChanged(wnd);
}

void CZRCtrlBar::StartTracking()
{
    SetCapture();
    // Pending painting is finished before the lock, because a locked window shows no updates and
    // the inverted line would otherwise lie over stale content.
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_pLockedFrame = GetDockingFrame();
    if (m_pLockedFrame != nullptr && !::LockWindowUpdate(m_pLockedFrame->m_hWnd))
        m_pLockedFrame = nullptr;  // someone else holds the lock: no line, the size still follows
    m_bTracking = TRUE;

    // The range of the strip: at least one icon from the bar's far edge, at most half way across
    // the rest of the parent.
    CRect parent;
    if (CWnd* owner = GetParent())
        owner->GetWindowRect(&parent);
    CRect bar;
    GetWindowRect(&bar);
    const int iconWidth = ::GetSystemMetrics(SM_CXICON);
    const int iconHeight = ::GetSystemMetrics(SM_CYICON);
    CRect clip = parent;
    switch (GetSizingDock()) {
    case kLeft:
        clip.left = bar.left + iconWidth;
        // With the bar's left at 100, 32-pixel icons and the parent's right at 1100, the cursor
        // may move from 132 to 132 + 968 / 2 = 616.
        clip.right = clip.left + (parent.right - clip.left) / 2;
        break;
    case kTop:
        clip.top = bar.top + iconHeight;
        clip.bottom = clip.top + (parent.bottom - clip.top) / 2;
        break;
    case kRight:
        clip.left = bar.right - parent.Width() / 2;
        clip.right = bar.right - iconWidth;
        break;
    case kBottom:
        clip.top = bar.bottom - parent.Height() / 2;
        clip.bottom = bar.bottom - iconHeight;
        break;
    case kNone:
        break;
    }
    ::ClipCursor(&clip);
    OnInvertTracker(m_rectTracker);
}

void CZRCtrlBar::StopTracking(BOOL apply)
{
    // Must come before the lock is released and m_pLockedFrame cleared, since OnInvertTracker
    // draws only while that pointer is set.
    OnInvertTracker(m_rectTracker);  // erase
    if (m_pLockedFrame != nullptr)
        ::LockWindowUpdate(nullptr);
    CWnd* frame = m_pLockedFrame;
    m_pLockedFrame = nullptr;
    m_bTracking = FALSE;  // before the capture goes: its WM_CAPTURECHANGED finds the drag over
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();  // never the capture of the window that took it from the bar
    ::ClipCursor(nullptr);
    if (!apply)
        return;
    const CPoint centre = m_rectTracker.CenterPoint();
    switch (GetSizingDock()) {
    case kLeft:
        // Client x is measured from the bar's left edge, so for a left-docked bar the line's
        // centre is the new width itself.
        m_nBarWidth = centre.x;
        break;
    case kTop:
        m_nBarHeight = centre.y;
        break;
    case kRight:
        // The right edge stays put here, so the width changes by the distance of the line from the
        // left edge: 128 with a centre of -20 becomes 148, and with a centre of 20 becomes 108.
        m_nBarWidth -= centre.x;
        break;
    case kBottom:
        m_nBarHeight -= centre.y;
        break;
    case kNone:
        break;
    }
    // Without a lock there is no remembered frame, so the docking frame is looked up again and the
    // new size still takes effect.
    if (CFrameWnd* docking = frame != nullptr ? dynamic_cast<CFrameWnd*>(frame) : GetDockingFrame())
        docking->DelayRecalcLayout(TRUE);
}

void CZRCtrlBar::OnInvertTracker(const CRect& rect)
{
    if (m_pLockedFrame == nullptr || !::IsWindow(m_pLockedFrame->m_hWnd))
        return;
    CRect bar;
    CRect frame;
    GetWindowRect(&bar);
    m_pLockedFrame->GetWindowRect(&frame);
    CRect line = rect;
    // A window DC has its origin at the frame's outer corner, hence the shift: with the bar at
    // screen x 110 and the frame at 100, x = 200 becomes 210. The deflation then thins a 5-pixel
    // rectangle to a 3-pixel line.
    line.OffsetRect(bar.left - frame.left, bar.top - frame.top);
    line.DeflateRect(1, 1);
    // DCX_LOCKWINDOWUPDATE allows drawing in a window that LockWindowUpdate has frozen; an
    // ordinary DC would show nothing.
    HDC hdc = ::GetDCEx(m_pLockedFrame->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (hdc == nullptr)
        return;
    CDC* dc = CDC::FromHandle(hdc);
    CBrush* old = dc->SelectObject(CDC::GetHalftoneBrush());
    // PATINVERT combines brush and screen by exclusive or, so a second call with the same
    // rectangle restores the pixels.
    dc->PatBlt(line.left, line.top, line.Width(), line.Height(), PATINVERT);
    dc->SelectObject(old);
    ::ReleaseDC(m_pLockedFrame->m_hWnd, hdc);
}
