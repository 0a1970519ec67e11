// The window calls of UserApi.h over the window hosts: showing, geometry, painting, scroll
// bars, focus, capture, activation, system metrics, dialog items and the default procedure.
#include "platform/ui/UserApi.h"

#include "platform/ui/DialogTestSeams.h"

#include "platform/core/LastError.h"
#include "platform/core/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/internal/ActivationClock.h"
#include "platform/ui/internal/Display.h"
#include "platform/ui/internal/MenuBar.h"
#include "platform/ui/internal/MenuInternal.h"
#include "platform/ui/internal/WindowHost.h"

#include <QApplication>
#include <QPainter>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace uidetail = platform::ui::detail;

namespace {

// Gives the calls below one way to reject a bad handle: they return their failure value on
// nullptr, and the last error is already set. Calls that should fail quietly use WindowHost::Of
// directly instead.
uidetail::WindowHost* HostOrFail(HWND hwnd)
{
    uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
    if (!host)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return host;
}

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

QRect ScreenGeometry(bool available)
{
    return uidetail::DisplayGeometry(available);
}

// Client coordinates start at (0, 0), so this rectangle stands in wherever a caller passes no
// rectangle or region.
QRect ClientArea(uidetail::WindowHost& host)
{
    return QRect(QPoint(0, 0), host.ClientSize());
}

// Rewrites GWL_STYLE only when the bit really changes, so setting a state that already holds never
// reaches SetWindowLongPtr.
void SetStyleBit(HWND hwnd, DWORD bit, bool on)
{
    const DWORD style = StyleOf(hwnd);
    const DWORD next = on ? (style | bit) : (style & ~bit);
    if (next != style)
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
}

// Climbs from a child to the first window without WS_CHILD. A child that has no parent ends the
// climb and is returned itself, so a non-null handle never turns into null here.
HWND TopLevelOf(HWND hwnd)
{
    while (hwnd && (StyleOf(hwnd) & WS_CHILD)) {
        const HWND parent = ::GetParent(hwnd);
        if (!parent)
            break;
        hwnd = parent;
    }
    return hwnd;
}

// Steady-clock milliseconds, 0 until the first activation. Compare it only with other steady-clock
// readings, since it is not a time of day.
std::atomic<uint64_t> g_activationMs{0};  // see LastActivationMs

// Makes the top-level window above hwnd both active and foreground. The input state is written
// before Qt is asked to raise or activate anything, so code that runs during the Qt calls already
// reads the new active window. A window without a widget still becomes active in that state.
void Activate(HWND hwnd)
{
    const HWND top = TopLevelOf(hwnd);
    uidetail::InputState& input = uidetail::Input();
    input.active = input.foreground = top;
    platform::ui::detail::NoteActivation();
    if (uidetail::WindowHost* host = uidetail::WindowHost::Of(top); host && host->Widget()) {
        if (uidetail::PlatformStacksWindows())
            host->Widget()->raise();
        // A hidden window is recorded as active but Qt is not asked to activate it.
        if (host->Widget()->isVisible())
            host->Widget()->activateWindow();
    }
}

// Lists the windows GetWindow steps through: the children of the same parent for a WS_CHILD
// window, otherwise the top-level windows. The enumeration of top-level windows is turned round,
// so that "next" means created later.
std::vector<HWND> Siblings(HWND hwnd)
{
    if (StyleOf(hwnd) & WS_CHILD)
        return uidetail::ChildWindows(::GetParent(hwnd));
    std::vector<HWND> windows;
    // A callback without captures is needed for the function pointer, so the vector travels
    // through the LPARAM.
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    std::reverse(windows.begin(), windows.end());  // creation order
    return windows;
}

// Looks at the window's own style bits only, so a control counts as navigable even while its
// dialog is hidden.
bool IsNavigable(HWND hwnd)
{
    const DWORD style = StyleOf(hwnd);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

}  // namespace

namespace platform::ui::detail {

uint64_t LastActivationMs()
{
    return g_activationMs;
}

void NoteActivation()
{
    g_activationMs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Returns the direct children as a snapshot. Callers can therefore loop over it while messages
// create or destroy windows, but must look each handle up again before using its host.
std::vector<HWND> ChildWindows(HWND parent)
{
    struct Collect {
        HWND parent;
        std::vector<HWND> children;
    } collect{parent, {}};
    if (!parent)
        return {};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) -> BOOL {
            auto* c = reinterpret_cast<Collect*>(param);
            // The parent test drops deeper descendants. The style test is needed too, because
            // GetParent returns the owner for an owned popup, which is not a child.
            if (::GetParent(child) == c->parent && (StyleOf(child) & WS_CHILD))
                c->children.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&collect));
    return collect.children;
}

// Measures the size of one dialog unit cell, used by MapDialogRect and GetDialogBaseUnits. A null
// font falls back to DEFAULT_GUI_FONT. Both results are at least 1, so a failed measurement cannot
// collapse every dialog coordinate to zero.
SIZE DialogBaseUnits(HFONT font)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    SelectObject(hdc, font ? font : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    SIZE extent{0, 0};
    TEXTMETRIC metrics{};
    // 52 letters, matching the count passed below. With a total width of 338 the result is 338 /
    // 26 = 13, then (13 + 1) / 2 = 7, which is the average of 6.5 rounded up; a width of 312 gives
    // 12, then 13 / 2 = 6.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32(hdc, kAlphabet, 52, &extent);
    GetTextMetrics(hdc, &metrics);
    DeleteDC(hdc);
    // Windows' rule: the average of the 52 letters, rounded.
    return SIZE{std::max<LONG>(1, (extent.cx / 26 + 1) / 2), std::max<LONG>(1, metrics.tmHeight)};
}

}  // namespace platform::ui::detail

// --- Showing, moving, sizing -----------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    // The return value of ShowWindow is the earlier visibility, not success. A bad handle also
    // gives FALSE, and only the last error tells the two apart.
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    // Held for the whole call, because the steps below run message handlers that may destroy this
    // window while the host is still in use here.
    uidetail::WindowHost::Busy busy(*host);
    host->CompleteCreation();
    // Finishing the creation can run the window's own handlers, so the handle is tested again
    // before its style is read.
    if (!IsWindow(hwnd))
        return FALSE;
    const bool wasVisible = (StyleOf(hwnd) & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    // WM_SHOWWINDOW goes out only on a real change and before the style bit flips, so a handler
    // that asks IsWindowVisible still gets the old answer.
    if (show != wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!IsWindow(hwnd))
            return wasVisible;
    }
    SetStyleBit(hwnd, WS_VISIBLE, show);
    QWidget* widget = host->Widget();
    if (widget && widget->isWindow() && show) {
        // Only commands that name a window state touch the Qt state. SW_SHOW and SW_SHOWNA reach
        // the default, so showing a maximized window again leaves it maximized.
        switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            widget->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            widget->showMaximized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            widget->showNormal();
            break;
        default:
            break;
        }
    }
    // Commands left out of this list, such as SW_SHOWNA and the minimizing ones, show the window
    // without making it active.
    const bool activates = command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED ||
                           command == SW_RESTORE || command == SW_SHOWDEFAULT;
    if (show && activates && !(StyleOf(hwnd) & WS_CHILD))
        Activate(hwnd);
    return wasVisible ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // Steps run in a fixed order: stacking, geometry, frame, then visibility. A window that is
    // moved and shown in one call is therefore already in place when its WM_SHOWWINDOW arrives.
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    uidetail::WindowHost::Busy busy(*host);
    if (!(flags & SWP_NOZORDER) && host->Widget()) {
        QWidget* widget = host->Widget();
        // HWND_TOP is the null handle, so a null insertAfter without SWP_NOZORDER means "raise".
        // The topmost values are treated as a plain raise. Child widgets can always be raised
        // inside their parent, top-level ones only where the platform stacks windows.
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            if (!widget->isWindow() || uidetail::PlatformStacksWindows())
                widget->raise();
        } else if (insertAfter == HWND_BOTTOM) {
            widget->lower();
        } else if (uidetail::WindowHost* above = uidetail::WindowHost::Of(insertAfter); above && above->Widget()) {
            // The window goes directly beneath insertAfter, which is the window that stays above
            // it.
            widget->stackUnder(above->Widget());
        }
    }
    // Skipped only when both flags are set. With one of them set, the two booleans tell the host
    // which half of the rectangle to use, so the ignored half may hold any values.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
        host->SetWindowRect(QRect(x, y, width, height), !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE));
    // Handlers run by the geometry change may have destroyed the window. The move itself was done,
    // so the answer is still TRUE.
    if (!IsWindow(hwnd))
        return TRUE;
    if (flags & SWP_FRAMECHANGED) {
        host->Relayout();
        host->InvalidateFrame();
        host->SendSizeAndMove(false);  // a new frame gives the client area another size
        if (!IsWindow(hwnd))
            return TRUE;
    }
    // SWP_SHOWWINDOW wins when both visibility flags are given.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    // Taken before the move for the comparison below. For a child this rectangle is relative to
    // the parent's client area, so a child that merely travels with its parent does not count as
    // moved.
    const QRect before = host->WindowRect();
    if (!SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE))
        return FALSE;
    // A window that kept its place and size has nothing new to show (layout code moves its
    // children to where they are on every change).
    host = IsWindow(hwnd) ? uidetail::WindowHost::Of(hwnd) : nullptr;
    if (repaint && host && host->WindowRect() != before)
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    // The zeros are placeholders: both geometry flags are set, so only the stacking order changes.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsWindowVisible(HWND hwnd)
{
    // Every window from hwnd up to its top-level window must have WS_VISIBLE. A child with the bit
    // set inside a hidden parent gives FALSE, and so does a child that has no parent.
    while (hwnd) {
        if (!IsWindow(hwnd))
            return FALSE;
        const DWORD style = StyleOf(hwnd);
        if (!(style & WS_VISIBLE))
            return FALSE;
        if (!(style & WS_CHILD))
            return TRUE;
        hwnd = ::GetParent(hwnd);
    }
    return FALSE;
}

BOOL IsIconic(HWND hwnd)
{
    // Qt holds the minimized state, not a style bit. An unknown handle or a host without a widget
    // counts as not minimized, and no error is set.
    uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
    return host && host->Widget() && host->Widget()->isMinimized();
}

BOOL IsZoomed(HWND hwnd)
{
    uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
    return host && host->Widget() && host->Widget()->isMaximized();
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // As in Windows, the result says whether the window was disabled before the call, so FALSE is
    // the normal answer for disabling an enabled window.
    const bool wasDisabled = (StyleOf(hwnd) & WS_DISABLED) != 0;
    // Already in the wanted state: no focus change and no WM_ENABLE. For example, enable = FALSE
    // on a disabled window compares true with true and returns TRUE here.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    // The focus leaves before WS_DISABLED is set, so handlers told of the focus loss still see an
    // enabled window.
    if (!enable && uidetail::Input().focus == hwnd)
        uidetail::ChangeLogicalFocus(nullptr);
    SetStyleBit(hwnd, WS_DISABLED, !enable);
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    return IsWindow(hwnd) && !(StyleOf(hwnd) & WS_DISABLED);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return FALSE;
    // GetDesktopWindow returns null, so a null handle has to be answered with the whole screen
    // rather than rejected.
    if (!hwnd) {
        *rect = uidetail::ToRect(ScreenGeometry(false));  // the desktop
        return TRUE;
    }
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    QRect r = host->WindowRect();
    // The host keeps a child's rectangle in the client coordinates of its parent, while callers
    // expect screen coordinates. A child at (10, 20) in a parent whose client area starts at (100,
    // 50) is reported at (110, 70). Only the corner moves; the size stays.
    if (host->IsChildWindow()) {
        if (uidetail::WindowHost* parent = uidetail::WindowHost::Of(::GetParent(hwnd)))
            r.moveTopLeft(parent->ClientToScreen(r.topLeft()));
    }
    *rect = uidetail::ToRect(r);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    if (!rect)
        return FALSE;
    if (!hwnd) {
        const QRect screen = ScreenGeometry(false);
        *rect = RECT{0, 0, screen.width(), screen.height()};
        return TRUE;
    }
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    // The origin is (0, 0) by definition, so right and bottom are also the width and height.
    const QSize size = host->ClientSize();
    *rect = RECT{0, 0, size.width(), size.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point)
{
    // The point is converted in place and stays untouched on failure.
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host || !point)
        return FALSE;
    const QPoint screen = host->ClientToScreen(QPoint(point->x, point->y));
    *point = POINT{screen.x(), screen.y()};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host || !point)
        return FALSE;
    const QPoint client = host->ScreenToClient(QPoint(point->x, point->y));
    *point = POINT{client.x(), client.y()};
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    // Both start at (0, 0), the screen origin, so a null handle on either side means screen
    // coordinates.
    QPoint origin;
    QPoint target;
    if (from) {
        uidetail::WindowHost* host = HostOrFail(from);
        if (!host)
            return 0;
        origin = host->ClientToScreen(QPoint(0, 0));
    }
    if (to) {
        uidetail::WindowHost* host = HostOrFail(to);
        if (!host)
            return 0;
        target = host->ClientToScreen(QPoint(0, 0));
    }
    // One offset serves all the points. With the source client area at (100, 50) and the target's
    // at (30, 20) the offset is (70, 30), so the point (5, 5) becomes (75, 35).
    const QPoint offset = origin - target;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += offset.x();
        points[i].y += offset.y();
    }
    // An offset of (0, 0) returns 0, just as a bad handle does. Clearing the error lets the caller
    // tell them apart.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(offset.x()), static_cast<WORD>(offset.y()));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // Works from the styles alone, before any window exists. With margins of 4 at the left, right
    // and bottom and 23 at the top, and a menu of 19, the client rectangle (0, 0, 200, 100) grows
    // to (-4, -42, 204, 104).
    QMargins frame = uidetail::WindowHost::NotionalFrame(style, exStyle);
    if (menu)
        frame.setTop(frame.top() + GetSystemMetrics(SM_CYMENU));
    rect->left -= frame.left();
    rect->top -= frame.top();
    rect->right += frame.right();
    rect->bottom += frame.bottom();
    return TRUE;
}

HWND GetWindow(HWND hwnd, UINT command)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // GW_CHILD and GW_OWNER are answered first because they look below and above the window; the
    // other commands need the sibling list.
    if (command == GW_CHILD) {
        const std::vector<HWND> children = uidetail::ChildWindows(hwnd);
        return children.empty() ? nullptr : children.front();
    }
    // A child has a parent but no owner, so it gets null instead of its parent's handle.
    if (command == GW_OWNER)
        return (StyleOf(hwnd) & WS_CHILD) ? nullptr : reinterpret_cast<HWND>(GetWindowLongPtr(hwnd, GWLP_HWNDPARENT));
    const std::vector<HWND> siblings = Siblings(hwnd);
    if (siblings.empty())
        return nullptr;
    const auto at = std::find(siblings.begin(), siblings.end(), hwnd);
    // There is no wrap-around: asking past either end of the list gives null.
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (at != siblings.end() && at + 1 != siblings.end()) ? *(at + 1) : nullptr;
    case GW_HWNDPREV:
        return (at != siblings.end() && at != siblings.begin()) ? *(at - 1) : nullptr;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    // A null handle stands for the desktop, whose top window is taken to be the foreground window.
    return hwnd ? GetWindow(hwnd, GW_CHILD) : GetForegroundWindow();
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    if (!IsWindow(hwnd))
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        // Unlike GetParent, this never returns an owner: a top-level window gets null.
        return (StyleOf(hwnd) & WS_CHILD) ? ::GetParent(hwnd) : nullptr;
    case GA_ROOT:
        return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
        HWND root = TopLevelOf(hwnd);
        // Alternates between two climbs: from a window to its owner, then from that owner to its
        // top-level window, until a top-level window has no owner. A message box owned by a dialog
        // that is owned by the main window yields the main window.
        while (HWND owner = GetWindow(root, GW_OWNER))
            root = TopLevelOf(owner);
        return root;
    }
    default:
        return nullptr;
    }
}

HWND GetDesktopWindow()
{
    return nullptr;  // the calls that take a window treat NULL as the desktop
}

HWND WindowFromPoint(POINT point)
{
    // Qt allows widget lookups on the GUI thread only, so other threads get "no window here".
    if (!uidetail::IsUiThread())
        return nullptr;
    QWidget* widget = QApplication::widgetAt(QPoint(point.x, point.y));
    // A plain Qt widget that belongs to no host gives null.
    uidetail::WindowHost* host = uidetail::HostFromWidget(widget);
    return host ? host->Hwnd() : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point)
{
    uidetail::WindowHost* host = HostOrFail(parent);
    if (!host)
        return nullptr;
    // The point is in the parent's client coordinates, the same system the children's WindowRect
    // uses, so no conversion is needed below. A point outside the client area gives null, one
    // inside that hits no child gives the parent.
    if (!ClientArea(*host).contains(QPoint(point.x, point.y)))
        return nullptr;
    const std::vector<HWND> children = uidetail::ChildWindows(parent);
    // Runs from the last child to the first, so where two children overlap the later one in the
    // list wins. Hidden children are passed over, disabled ones are not.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        uidetail::WindowHost* child = uidetail::WindowHost::Of(*it);
        if (child && (StyleOf(*it) & WS_VISIBLE) && child->WindowRect().contains(QPoint(point.x, point.y)))
            return *it;
    }
    return parent;
}

// --- Painting --------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // A null handle invalidates every top-level window completely. The rectangle is ignored, and
    // the erase flag rides in the LPARAM.
    if (!hwnd) {
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                InvalidateRect(window, nullptr, static_cast<BOOL>(param));
                return TRUE;
            },
            erase);
        return TRUE;
    }
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    // An empty rectangle means nothing to do, while a null one means the whole client area, so the
    // two must not be merged.
    if (rect && IsRectEmpty(rect))
        return TRUE;
    host->Invalidate(rect ? QRegion(uidetail::ToQRect(*rect)) : QRegion(ClientArea(*host)), erase != FALSE);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    // When no region object is found for the handle, the whole client area is taken. An existing
    // but empty region stays empty.
    const uidetail::RegionObject* area = uidetail::FindRegion(region);
    host->Invalidate(area ? area->region : QRegion(ClientArea(*host)), erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    // The counterpart of InvalidateRect, with the same reading of null as the whole client area,
    // but a null window is an error here.
    host->Validate(rect ? QRegion(uidetail::ToQRect(*rect)) : QRegion(ClientArea(*host)));
    return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    const uidetail::RegionObject* area = uidetail::FindRegion(region);
    host->Validate(area ? area->region : QRegion(ClientArea(*host)));
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    host->PaintNow();
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    // The region takes precedence over the rectangle, and the whole client area is used if neither
    // is given.
    QRegion area = ClientArea(*host);
    if (const uidetail::RegionObject* given = uidetail::FindRegion(region))
        area = given->region;
    else if (rect)
        area = QRegion(uidetail::ToQRect(*rect));
    if (flags & RDW_INVALIDATE)
        host->Invalidate(area, (flags & RDW_ERASE) != 0);
    if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME))
        host->InvalidateFrame();
    // Runs after the invalidation, so with both flags set the same area ends up validated.
    if (flags & RDW_VALIDATE)
        host->Validate(area);
    // Each child is redrawn over its whole client area, since the caller's area is in the parent's
    // coordinates. The flags pass down unchanged, which carries the call on to the grandchildren.
    if (flags & RDW_ALLCHILDREN) {
        for (HWND child : uidetail::ChildWindows(hwnd))
            RedrawWindow(child, nullptr, nullptr, flags);
    }
    // Comes last, after the areas are marked and the children have been handled, so the immediate
    // paint covers everything requested above.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        host->PaintNow();
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL /*erase*/)
{
    uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
    if (!host)
        return FALSE;
    // Only reads the pending area and leaves it pending; BeginPaint is what takes it. The
    // rectangle is the bounding box, so two separate corners report everything between them as
    // well.
    const QRegion& update = host->UpdateRegion();
    if (rect)
        *rect = update.isEmpty() ? RECT{0, 0, 0, 0} : uidetail::ToRect(update.boundingRect());
    return !update.isEmpty();
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL /*erase*/)
{
    uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
    uidetail::RegionObject* target = uidetail::FindRegion(region);
    if (!host || !target)
        return ERROR;
    // Replaces the previous contents of the caller's region object. The return code then describes
    // its shape: empty, one rectangle, or several.
    target->region = host->UpdateRegion();
    if (target->region.isEmpty())
        return NULLREGION;
    return target->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    if (!paint)
        return nullptr;
    *paint = PAINTSTRUCT{};
    // Without a valid window the caller still gets a screen DC to draw on, and EndPaint remains
    // due for it.
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host) {
        paint->hdc = uidetail::CreateScreenDc();
        return paint->hdc;
    }
    bool erase = false;
    // Takes the pending region from the host together with its erase request, which comes back
    // through the argument. The DC made next is given this region.
    const QRegion region = host->TakePaintRegion(erase);
    paint->hdc = uidetail::CreateWindowDc(hwnd, &region, true);
    paint->rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : uidetail::ToRect(region.boundingRect());
    paint->fErase = TRUE;
    // The DC must exist by now because the handler receives it in wParam. A nonzero answer means
    // the background is done and fErase becomes FALSE; UiDefWindowProc answers so only when the
    // class has a brush.
    if (erase)
        paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    return paint->hdc;
}

BOOL EndPaint(HWND /*hwnd*/, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    // The DC alone identifies what to release, so the window argument is not needed, and this
    // works even if the window has been destroyed since BeginPaint.
    return uidetail::ReleaseWindowDc(paint->hdc) ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd)
{
    if (!hwnd)
        return uidetail::CreateScreenDc();
    if (!HostOrFail(hwnd))
        return nullptr;
    // No update region is passed, unlike in BeginPaint, so drawing through this DC is not tied to
    // what is pending.
    return uidetail::CreateWindowDc(hwnd, nullptr, false);
}

HDC GetWindowDC(HWND hwnd)
{
    if (!hwnd)
        return uidetail::CreateScreenDc();
    if (!HostOrFail(hwnd))
        return nullptr;
    // Covers the whole window including its frame, not just the client area.
    return uidetail::CreateWholeWindowDc(hwnd);
}

int ReleaseDC(HWND /*hwnd*/, HDC hdc)
{
    return uidetail::ReleaseWindowDc(hdc) ? 1 : 0;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRegion,
                   LPRECT updateRect, UINT flags)
{
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return ERROR;
    // Only pixels inside this area move, and none are drawn outside it. Without a scroll rectangle
    // it is the client area, cut down by the clip rectangle if there is one.
    QRect area = scrollRect ? uidetail::ToQRect(*scrollRect) : ClientArea(*host);
    if (clipRect)
        area &= uidetail::ToQRect(*clipRect);
    std::shared_ptr<uidetail::Surface> surface = host->ClientSurface();
    // A QImage accepts only one active painter, so a DC still painting on the surface has to
    // finish before the painter below can start.
    if (surface->painterOwner)
        surface->painterOwner->EndPainting();
    // The part of the area that receives old pixels. For an area of 100 by 80 and dy = -20 these
    // are rows 0 to 59, filled from rows 20 to 79; rows 60 to 79 are uncovered. A scroll farther
    // than the area is wide or high leaves nothing to move, so the whole area is uncovered.
    const QRect moved = area.translated(dx, dy) & area;
    if (!moved.isEmpty()) {
        // Source and target usually overlap, so the pixels are copied out before any are
        // overwritten.
        const QImage pixels = surface->Image().copy(moved.translated(-dx, -dy));
        QPainter painter(&surface->Image());
        // Replaces the target pixels, alpha included. The default mode would blend translucent
        // ones with what was there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(moved.topLeft(), pixels);
    }
    host->OnSurfaceDrawn(area);
    const QRegion uncovered = QRegion(area) - QRegion(moved);
    if (flags & SW_INVALIDATE)
        host->Invalidate(uncovered, (flags & SW_ERASE) != 0);
    if (uidetail::RegionObject* out = uidetail::FindRegion(updateRegion))
        out->region = uncovered;
    if (updateRect)
        *updateRect = uncovered.isEmpty() ? RECT{0, 0, 0, 0} : uidetail::ToRect(uncovered.boundingRect());
    if (flags & SW_SCROLLCHILDREN) {
        for (HWND child : uidetail::ChildWindows(hwnd)) {
            // Children are shifted by the same distance without resizing. Each is looked up again,
            // because moving one may run code that destroys another.
            if (uidetail::WindowHost* childHost = uidetail::WindowHost::Of(child))
                childHost->SetWindowRect(childHost->WindowRect().translated(dx, dy), true, false);
        }
    }
    if (uncovered.isEmpty())
        return NULLREGION;
    return uncovered.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    // Only a scroll of the whole client area takes the children along; with a scroll rectangle
    // they stay where they are.
    const UINT flags = SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr, flags) != ERROR;
}

// --- Scroll bars -----------------------------------------------------------------------------

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (!info)
        return 0;
    // With SB_CTL the handle is the scroll bar control itself, which keeps its own state and is
    // reached by message. Otherwise the handle is the window that owns the bar.
    if (bar == SB_CTL)
        return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    uidetail::WindowHost* host = HostOrFail(hwnd);
    // SB_BOTH is refused, because one SCROLLINFO describes one bar.
    if (!host || (bar != SB_VERT && bar != SB_HORZ))
        return 0;
    return host->SetScrollInfo(bar, *info, redraw != FALSE);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    if (!info)
        return FALSE;
    if (bar == SB_CTL)
        return SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host || (bar != SB_VERT && bar != SB_HORZ))
        return FALSE;
    // The mask and size the caller put into the structure go along with it, so both must be set
    // before the call.
    host->Bar(bar).Get(*info);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    // Read before the change, because the call returns the old position.
    const int previous = GetScrollPos(hwnd, bar);
    // The fields are size, mask, minimum, maximum, page, position and track position. SIF_POS
    // marks only the position as meant, so the zeros for range and page are not applied.
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar)
{
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    // A failure also gives 0, so callers who must tell it from a real position use GetScrollInfo.
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    // The output pointers are written only after the query succeeded, and either may be null.
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info))
        return FALSE;
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    // ShowWindow returns the earlier visibility, so the comma operator drops that and reports
    // success. SW_SHOWNA keeps the control from taking activation.
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOWNA : SW_HIDE), TRUE;
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    if (bar == SB_VERT || bar == SB_BOTH)
        host->ShowBar(SB_VERT, show != FALSE);
    if (bar == SB_HORZ || bar == SB_BOTH)
        host->ShowBar(SB_HORZ, show != FALSE);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    // A bar is switched as a whole: only ESB_DISABLE_BOTH disables it, and every other value
    // enables it. EnableWindow's result is the earlier state and is dropped.
    if (bar == SB_CTL)
        return EnableWindow(hwnd, arrows != ESB_DISABLE_BOTH), TRUE;
    uidetail::WindowHost* host = HostOrFail(hwnd);
    if (!host)
        return FALSE;
    if (bar == SB_VERT || bar == SB_BOTH)
        host->EnableBar(SB_VERT, arrows != ESB_DISABLE_BOTH);
    if (bar == SB_HORZ || bar == SB_BOTH)
        host->EnableBar(SB_HORZ, arrows != ESB_DISABLE_BOTH);
    return TRUE;
}

// --- Focus, capture, activation --------------------------------------------------------------

HWND SetFocus(HWND hwnd)
{
    uidetail::InputState& input = uidetail::Input();
    // The stored handle can outlive its window, so a destroyed one is reported as no focus.
    const HWND old = input.focus && IsWindow(input.focus) ? input.focus : nullptr;
    if (hwnd && !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (hwnd == old)
        return old;
    // Qt's focus moves first, quietly; the messages follow in Windows' order.
    input.settingFocus = true;
    if (uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd); host && host->Widget()) {
        QWidget* widget = host->Widget();
        // Qt gives keyboard focus only within the active window. An inactive one is activated
        // first if it is visible.
        if (!widget->window()->isActiveWindow() && widget->window()->isVisible())
            widget->window()->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
    } else if (!hwnd && uidetail::IsUiThread()) {
        // Clears the focus only when it sits in a hosted window; a plain Qt widget elsewhere in
        // the application keeps it.
        if (QWidget* focused = QApplication::focusWidget(); focused && uidetail::HostFromWidget(focused))
            focused->clearFocus();
    }
    input.settingFocus = false;
    // A top-level window that takes the focus also becomes active. This is set before the focus
    // change is announced, so handlers that call GetActiveWindow find it. Focus on a child leaves
    // the active window as it is.
    if (hwnd && !(StyleOf(hwnd) & WS_CHILD))
        input.active = input.foreground = hwnd;
    uidetail::ChangeLogicalFocus(hwnd);
    return old;
}

HWND GetFocus()
{
    const HWND focus = uidetail::Input().focus;
    return IsWindow(focus) ? focus : nullptr;
}

HWND SetCapture(HWND hwnd)
{
    uidetail::InputState& input = uidetail::Input();
    const HWND old = IsWindow(input.capture) ? input.capture : nullptr;
    if (!IsWindow(hwnd))
        return old;
    if (old == hwnd)
        return old;
    // Stored before the old owner is told, so a GetCapture call in its handler returns the new
    // owner.
    input.capture = hwnd;
    if (old)
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    // Looked up only after the message, whose handler may have destroyed the new owner. Qt can
    // grab the mouse only for a visible widget; for a hidden one the capture is just recorded.
    if (uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
        host && host->Widget() && host->Widget()->isVisible() && uidetail::PlatformStacksWindows())
        host->Widget()->grabMouse();
    return old;
}

BOOL ReleaseCapture()
{
    uidetail::InputState& input = uidetail::Input();
    const HWND old = input.capture;
    // Cleared before anything else runs, so a handler of WM_CAPTURECHANGED that calls
    // ReleaseCapture again finds no capture and returns at once instead of repeating the message.
    input.capture = nullptr;
    if (!old)
        return TRUE;
    // The grab may have gone to another widget or never been made, so it is released only if this
    // widget holds it.
    if (uidetail::WindowHost* host = uidetail::WindowHost::Of(old);
        host && host->Widget() && QWidget::mouseGrabber() == host->Widget())
        host->Widget()->releaseMouse();
    if (IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    const HWND capture = uidetail::Input().capture;
    return IsWindow(capture) ? capture : nullptr;
}

HWND GetActiveWindow()
{
    const HWND active = uidetail::Input().active;
    return IsWindow(active) ? active : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    // Read before Activate overwrites it. If hwnd is a child, its top-level window is the one that
    // becomes active.
    const HWND old = GetActiveWindow();
    if (!IsWindow(hwnd))
        return nullptr;
    Activate(hwnd);
    return old;
}

HWND GetForegroundWindow()
{
    // An installed test hook answers in place of the real state.
    if (const platform::ForegroundWindowHook stand = platform::TestSeamHandler(&platform::InstalledForegroundWindow))
        return stand();
    const HWND foreground = uidetail::Input().foreground;
    // If the recorded foreground window is gone, the active window is the next best answer, and
    // that may be null too.
    return IsWindow(foreground) ? foreground : GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return FALSE;
    Activate(hwnd);
    return TRUE;
}

// --- System ----------------------------------------------------------------------------------

int GetSystemMetrics(int index)
{
    // Screen sizes follow the real display, while frame, scroll bar and icon sizes are fixed
    // numbers, so layouts come out the same on every desktop theme.
    const QRect screen = ScreenGeometry(false);
    const QRect work = ScreenGeometry(true);
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.width();
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.height();
    case SM_XVIRTUALSCREEN:
        return screen.left();
    case SM_YVIRTUALSCREEN:
        return screen.top();
    case SM_CXFULLSCREEN:
        return work.width();
    case SM_CYFULLSCREEN:
        // Takes off the height reported for SM_CYCAPTION: a work area 1040 high gives 1021. Change
        // the two together.
        return work.height() - 19;
    case SM_CXMAXIMIZED:
        return work.width() + 8;
    case SM_CYMAXIMIZED:
        return work.height() + 8;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    // AdjustWindowRectEx adds this value for windows with a menu, so changing it resizes them.
    case SM_CYMENU:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
    case SM_REMOTESESSION:
        return 0;
    // An unlisted index gives 0, the same as a metric whose value is 0, and sets no error.
    default:
        return 0;
    }
}

BOOL SystemParametersInfo(UINT action, UINT /*param*/, PVOID value, UINT /*winIni*/)
{
    // The work area is the one supported query. Anything else returns FALSE and leaves the
    // caller's buffer untouched.
    if (action == SPI_GETWORKAREA && value) {
        *static_cast<RECT*>(value) = uidetail::ToRect(ScreenGeometry(true));
        return TRUE;
    }
    return FALSE;
}

// --- Dialog items ----------------------------------------------------------------------------

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount)
{
    // Terminated first, so a missing control leaves an empty string and not whatever the buffer
    // held before.
    if (text && maxCount > 0)
        text[0] = '\0';
    const HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowTextA(item, text, maxCount)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    const HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    // Set to FALSE up front so that each early return below reports failure. The 0 returned with
    // it is ambiguous, because a control may really contain 0.
    if (translated)
        *translated = FALSE;
    char text[64];
    // An empty text alone does not end the call here; it fails below when no digits are found.
    if (!GetDlgItemText(dialog, id, text, sizeof text) && GetDlgItem(dialog, id) == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    // strtoull accepts a minus sign and wraps the value round, so "-1" has to be refused before
    // the conversion.
    if (!isSigned && *p == '-')
        return 0;
    char* end = nullptr;
    errno = 0;
    // An unsigned value above the signed 64-bit range turns negative in the cast and is caught by
    // the value < 0 test below.
    const long long value = isSigned ? std::strtoll(p, &end, 10) : static_cast<long long>(std::strtoull(p, &end, 10));
    if (end == p || errno == ERANGE)
        return 0;
    while (*end == ' ' || *end == '\t')
        ++end;
    // The whole text must be a number: "12 " passes, "12abc" does not.
    if (*end != '\0')
        return 0;
    // The 64-bit result is checked against 32 bits. 4294967295 is accepted as unsigned but refused
    // as signed.
    if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > static_cast<long long>(UINT32_MAX)))
        return 0;
    if (translated)
        *translated = TRUE;
    // A signed result comes back in unsigned form, so -5 is returned as 4294967291 and the caller
    // casts it to int.
    return static_cast<UINT>(value);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[32];
    // The flag decides how the same bits are printed: 4294967295 becomes "-1" when signed. Either
    // form fits easily into the buffer.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    const HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessage(item, 0x00F1 /* BM_SETCHECK */, check, 0);
    // TRUE means only that the control exists; what it did with the message is not reported.
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    const HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessage(item, 0x00F0 /* BM_GETCHECK */, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    // Every control in the range gets a message, which clears the others while setting the chosen
    // one. Ids without a control are skipped, and a checkId outside the range leaves them all
    // cleared.
    for (int id = firstId; id <= lastId; ++id) {
        if (const HWND item = GetDlgItem(dialog, id))
            SendMessage(item, 0x00F1 /* BM_SETCHECK */, id == checkId ? 1 : 0, 0);
    }
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    // The tab order is the order of the direct children, reduced to those that are visible,
    // enabled and marked WS_TABSTOP.
    std::vector<HWND> stops;
    for (HWND child : uidetail::ChildWindows(dialog)) {
        if (IsNavigable(child) && (StyleOf(child) & WS_TABSTOP))
            stops.push_back(child);
    }
    if (stops.empty())
        return control;
    const auto at = std::find(stops.begin(), stops.end(), control);
    // The starting control may be null or no tab stop itself; then the search enters the list at
    // its near end.
    if (at == stops.end())
        return previous ? stops.back() : stops.front();
    const size_t index = static_cast<size_t>(at - stops.begin());
    const size_t count = stops.size();
    // Wraps at both ends. Of three stops, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
    // Adding count first keeps the unsigned subtraction from going below zero.
    return stops[previous ? (index + count - 1) % count : (index + 1) % count];
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous)
{
    const std::vector<HWND> children = uidetail::ChildWindows(dialog);
    const auto at = std::find(children.begin(), children.end(), control);
    if (at == children.end())
        return nullptr;
    // The group runs from the last WS_GROUP control at or before this one to the next WS_GROUP.
    size_t first = static_cast<size_t>(at - children.begin());
    while (first > 0 && !(StyleOf(children[first]) & WS_GROUP))
        --first;
    // Starts one past the first control, because that one usually carries WS_GROUP itself and
    // would end the group at once.
    size_t last = first + 1;
    while (last < children.size() && !(StyleOf(children[last]) & WS_GROUP))
        ++last;
    const size_t count = last - first;
    const size_t index = static_cast<size_t>(at - children.begin()) - first;
    // Goes round the group once, and the last step lands on the starting control. For a group at
    // positions 2 to 4 and a start at 4, index is 2 and count 3, so step 1 forward gives 0, the
    // control at position 2. If nothing in the group is navigable, the starting control is
    // returned.
    for (size_t step = 1; step <= count; ++step) {
        const size_t next = previous ? (index + count - step) % count : (index + step) % count;
        if (IsNavigable(children[first + next]))
            return children[first + next];
    }
    return control;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    if (!rect || !IsWindow(dialog))
        return FALSE;
    // Uses the dialog's own font. If it reports none, the null font selects the default in
    // DialogBaseUnits.
    const SIZE units = uidetail::DialogBaseUnits(reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    // A horizontal dialog unit is a quarter of the average letter width, a vertical one an eighth
    // of the letter height. With units of 6 by 13, x = 40 becomes 60 and y = 16 becomes 26.
    rect->left = MulDiv(rect->left, units.cx, 4);
    rect->right = MulDiv(rect->right, units.cx, 4);
    rect->top = MulDiv(rect->top, units.cy, 8);
    rect->bottom = MulDiv(rect->bottom, units.cy, 8);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // Based on the system font, so these units differ from those of MapDialogRect for a dialog
    // with another font. The width is in the low word, the height in the high word.
    const SIZE units = uidetail::DialogBaseUnits(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}

// --- Default procedure -----------------------------------------------------------------------

namespace platform {

LRESULT UiDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // May be null, so each case that needs the host tests it first.
    uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
    switch (message) {
    case WM_ERASEBKGND: {
        const HBRUSH brush = host ? host->ClassBrush() : nullptr;
        // FALSE tells BeginPaint that nothing was erased, and fErase stays TRUE for the caller.
        if (!brush)
            return FALSE;
        const auto hdc = reinterpret_cast<HDC>(wParam);
        RECT box;
        // During BeginPaint the clip box bounds the area being painted, so no more than needed is
        // filled.
        GetClipBox(hdc, &box);
        FillRect(hdc, &box, brush);
        return TRUE;
    }
    case WM_PAINT: {
        // Draws nothing itself, but the pair still takes the pending region and lets the
        // background be erased.
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_NCPAINT:
        if (host)
            host->PaintFrame();
        return 0;
    case WM_SETCURSOR: {
        if (LOWORD(lParam) != HTCLIENT)
            return FALSE;
        if ((StyleOf(hwnd) & WS_CHILD)) {
            const HWND parent = ::GetParent(hwnd);
            // The parent is asked first and passes the question on to its own parent, so an
            // ancestor can override the cursor. The class cursor of this window applies only if
            // none of them handled it.
            if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        }
        if (host && host->ClassCursor()) {
            SetCursor(host->ClassCursor());
            return TRUE;
        }
        return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        // An unhandled wheel or context menu message climbs from parent to parent until a window
        // deals with it. The arguments are unchanged, so wParam of WM_CONTEXTMENU still names the
        // window that was clicked. A top-level window ends the climb with 0.
        if (StyleOf(hwnd) & WS_CHILD) {
            if (const HWND parent = ::GetParent(hwnd))
                return SendMessage(parent, message, wParam, lParam);
        }
        return 0;
    case WM_RBUTTONUP: {
        // The button message carries client coordinates and WM_CONTEXTMENU screen coordinates. The
        // macros keep the sign, which matters for points left of or above the origin.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &point);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(point.x, point.y));
        return 0;
    }
    case WM_SYSKEYDOWN: {
        // Alt+Space opens the system menu of the top-level window, Alt and a letter or digit the
        // entry of its menu bar that underlines it.
        const bool letter = (wParam >= 'A' && wParam <= 'Z') || (wParam >= '0' && wParam <= '9');
        if (wParam != VK_SPACE && !letter)
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        // The menus belong to the top-level window, so the command goes there even when a child
        // control has the focus.
        const HWND root = GetAncestor(hwnd, GA_ROOT);
        SendMessage(root ? root : hwnd, WM_SYSCOMMAND, SC_KEYMENU,
                    wParam == VK_SPACE ? ' ' : static_cast<LPARAM>(wParam));
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command and are masked off: 0xF032 becomes 0xF030,
        // which is SC_MAXIMIZE.
        switch (wParam & 0xFFF0) {
        case SC_KEYMENU:
            // The character chosen under WM_SYSKEYDOWN arrives here: a space opens the system
            // menu, anything else goes to the menu bar. A window without a menu bar ignores it.
            if (lParam == ' ')
                platform::ui::detail::ShowSystemMenu(hwnd);
            else if (platform::ui::detail::WindowMenuBar* bar = host ? host->MenuBar() : nullptr)
                bar->OpenByLetter(static_cast<char>(lParam));
            return 0;
        case SC_CLOSE:
            // Sent as a message rather than destroying the window, so its own WM_CLOSE handler can
            // ask or refuse.
            return SendMessage(hwnd, WM_CLOSE, 0, 0);
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            return 0;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            return 0;
        default:
            return 0;
        }
    case WM_GETDLGCODE:
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const auto hdc = reinterpret_cast<HDC>(wParam);
        // Edit fields and list boxes get the window colours, the other controls the dialog face.
        // The text background and the returned brush use the same colour, so text does not stand
        // in a differently coloured box. The brush belongs to the system and must not be deleted
        // by the receiver.
        const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_SETFONT:
        if (host)
            host->SetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
        return 0;
    case WM_GETFONT:
        return host ? reinterpret_cast<LRESULT>(host->Font()) : 0;
    case WM_NCHITTEST:
        // Every point counts as client area, which is also the value WM_SETCURSOR above requires
        // before it sets a cursor.
        return HTCLIENT;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_NOTIFYFORMAT:
        return NFR_ANSI;
    case WM_SETREDRAW:
        // Maps to Qt's update switch, so a caller that turns drawing off has to send the message
        // again with a nonzero wParam.
        if (host && host->Widget())
            host->Widget()->setUpdatesEnabled(wParam != 0);
        return 0;
    // Accepted without any action, and deliberately kept from reaching the general default
    // procedure below.
    case WM_GETMINMAXINFO:
    case WM_PRINTCLIENT:
    case WM_ACTIVATE:
    case WM_SHOWWINDOW:
    case WM_ENABLE:
        return 0;
    default:
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void CompleteWindowCreation(HWND hwnd)
{
    // Runs the same step that ShowWindow performs first, for windows that must be complete without
    // being shown. An unknown handle is ignored.
    if (uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd))
        host->CompleteCreation();
}

}  // namespace platform
