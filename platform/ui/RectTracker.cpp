// The rectangle tracker: geometry of the handles, drawing, cursors and the modal mouse loop.
// The loop is a nested Qt loop with an application-wide event filter that takes every mouse and
// key event until the left button goes up, so neither the tracked window nor any other sees them
// meanwhile; a QRubberBand over the window's widget shows the rectangle while it follows.
#include "platform/ui/RectTracker.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/internal/WindowHost.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

// How a tracking loop ended.
enum class TrackerLoopEnd { released, cancelled };

// One modal tracking loop: every mouse move goes to `follow` in the window's client
// coordinates; the left button's release ends it, Escape, the right button or an outside
// end of the loop (a watchdog, the application quitting) cancel it.
class TrackerMouseLoop : public QObject {
public:
    TrackerMouseLoop(HWND hwnd, std::function<void(CPoint)> follow) : m_hwnd(hwnd), m_follow(std::move(follow)) {}

    // Blocks until Finish quits the nested loop or something outside ends it. The filter is
    // installed before the loop starts and removed as soon as it returns, so input flows normally
    // again before the caller acts on the result.
    TrackerLoopEnd Run()
    {
        qApp->installEventFilter(this);
        m_loop.exec();
        qApp->removeEventFilter(this);
        return m_end;
    }

protected:
    // Returning true consumes the event. Types outside the switch, such as paint and timer events,
    // get false and pass through, so windows go on repainting while the loop runs.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        (void)watched;
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
            // The layer's button state and mouse position stay true while the loop takes the input.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            platform::ui::detail::RecordMouseButtons(mouse->buttons());
            platform::ui::detail::Input().mousePos = mouse->globalPosition().toPoint();
            platform::ui::detail::Input().mouseSeen = true;
        }
        switch (event->type()) {
        case QEvent::MouseMove:
            Follow(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The release position is applied before Finish, because Follow ignores events
                // once m_finished is set. The rectangle thus ends where the button went up, even
                // if no move event reported that point.
                Follow(mouse);
                Finish(TrackerLoopEnd::released);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Presses of other buttons are swallowed without any effect on the drag.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                Finish(TrackerLoopEnd::cancelled);
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                Finish(TrackerLoopEnd::cancelled);
            return true;
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    void Follow(QMouseEvent* event)
    {
        // The nested loop goes on dispatching events, so the window can be destroyed during the
        // drag. The callback is then skipped, and the loop still waits for its normal end.
        if (m_finished || !IsWindow(m_hwnd))
            return;
        // The filter sees events aimed at any widget, so the event's local position may belong to
        // another one. The global position is converted to m_hwnd's client area instead.
        const QPoint global = event->globalPosition().toPoint();
        POINT client{global.x(), global.y()};
        ::ScreenToClient(m_hwnd, &client);
        m_follow(CPoint(client.x, client.y));
    }
    void Finish(TrackerLoopEnd end)
    {
        // The first end wins: a left release that arrives after Escape does not turn the cancel
        // into a normal end.
        if (m_finished)
            return;
        m_finished = true;
        m_end = end;
        m_loop.quit();
    }

    HWND m_hwnd;
    std::function<void(CPoint)> m_follow;
    QEventLoop m_loop;
    bool m_finished = false;
    TrackerLoopEnd m_end = TrackerLoopEnd::cancelled;  // also when something else ends the loop
};

// The outline shown over the window while the rectangle follows the mouse.
class TrackerFeedback {
public:
    explicit TrackerFeedback(HWND hwnd) : m_hwnd(hwnd)
    {
        // A window without a widget leaves m_band null. Show then does nothing, and tracking works
        // without an outline.
        if (QWidget* widget = platform::WindowWidget(hwnd))
            m_band = new QRubberBand(QRubberBand::Rectangle, widget);  // the widget owns it
    }
    ~TrackerFeedback() { delete m_band.data(); }  // null when it went with its window
    TrackerFeedback(const TrackerFeedback&) = delete;
    TrackerFeedback& operator=(const TrackerFeedback&) = delete;

    void Show(CRect rect)
    {
        if (!m_band || !IsWindow(m_hwnd))
            return;
        rect.NormalizeRect();
        // The rectangle is in client coordinates, the band's geometry in those of its parent
        // widget. Going through the screen accounts for any offset between the two origins.
        POINT origin{0, 0};
        ::ClientToScreen(m_hwnd, &origin);
        QWidget* widget = m_band->parentWidget();
        const QPoint topLeft = widget->mapFromGlobal(QPoint(origin.x + rect.left, origin.y + rect.top));
        // At least one pixel each way, since a rubber band starts as an empty rectangle.
        m_band->setGeometry(topLeft.x(), topLeft.y(), std::max(1, rect.Width()), std::max(1, rect.Height()));
        m_band->show();
    }

private:
    HWND m_hwnd;
    QPointer<QRubberBand> m_band;
};

// The edges a handle moves.
struct TrackerEdges {
    // Null when the handle does not move along that axis: a top handle has no x edge, a left
    // handle no y edge.
    LONG* x = nullptr;
    LONG* y = nullptr;
};

// The pointers lead into `rect` itself, so they are valid only while it lives, and TrackHandle
// compares them with its members' addresses to learn which edge moves. They name stored members,
// not what is seen: in an inverted rectangle `left` is the right-hand edge.
TrackerEdges EdgesOfHandle(CRect& rect, int handle)
{
    switch (handle) {
    case CRectTracker::hitTopLeft:
        return {&rect.left, &rect.top};
    case CRectTracker::hitTopRight:
        return {&rect.right, &rect.top};
    case CRectTracker::hitBottomRight:
        return {&rect.right, &rect.bottom};
    case CRectTracker::hitBottomLeft:
        return {&rect.left, &rect.bottom};
    case CRectTracker::hitTop:
        return {nullptr, &rect.top};
    case CRectTracker::hitRight:
        return {&rect.right, nullptr};
    case CRectTracker::hitBottom:
        return {nullptr, &rect.bottom};
    case CRectTracker::hitLeft:
        return {&rect.left, nullptr};
    default:
        return {&rect.left, &rect.top};  // hitMiddle: the top-left corner leads
    }
}

LPCSTR CursorOfHit(int hit)
{
    switch (hit) {
    case CRectTracker::hitTopLeft:
    case CRectTracker::hitBottomRight:
        return IDC_SIZENWSE;
    case CRectTracker::hitTopRight:
    case CRectTracker::hitBottomLeft:
        return IDC_SIZENESW;
    case CRectTracker::hitTop:
    case CRectTracker::hitBottom:
        return IDC_SIZENS;
    case CRectTracker::hitLeft:
    case CRectTracker::hitRight:
        return IDC_SIZEWE;
    default:
        return IDC_SIZEALL;
    }
}

}  // namespace

// `rect` is dereferenced, so it must not be null. Handle size and minimum size keep their defaults
// of 7 and 14 by 14.
CRectTracker::CRectTracker(LPCRECT rect, UINT style) : m_rect(*rect), m_nStyle(style) {}

UINT CRectTracker::GetHandleMask() const
{
    UINT mask = 0x0F;  // the corners
    CRect rect = m_rect;
    rect.NormalizeRect();
    // Side handles only where they do not run into the corners.
    const int room = m_nHandleSize * ((m_nStyle & resizeOutside) ? 1 : 3);
    // With a handle size of 7, inside handles need a width of more than 21: at 22 the two corners
    // take 14 and leave 8 for the middle one. Outside corners lie beyond the edges, so a width of
    // 8 is enough.
    if (rect.Width() > room)
        mask |= (1u << hitTop) | (1u << hitBottom);
    if (rect.Height() > room)
        mask |= (1u << hitLeft) | (1u << hitRight);
    return mask;
}

// Starts from the top-left position, and each case changes just the coordinates that differ. The
// mask is not consulted; callers check it. For the rectangle 10,10,110,60 and size 7, the inside
// right handle is 103,31,110,38 and the outside one 110,31,117,38.
void CRectTracker::GetHandleRect(int handle, CRect* handleRect) const
{
    CRect rect = m_rect;
    rect.NormalizeRect();
    const int size = m_nHandleSize;
    // Outside handles sit just beyond the edges, inside handles just within them.
    const bool outside = (m_nStyle & resizeOutside) != 0;
    const int leftX = outside ? rect.left - size : rect.left;
    const int rightX = outside ? rect.right : rect.right - size;
    const int topY = outside ? rect.top - size : rect.top;
    const int bottomY = outside ? rect.bottom : rect.bottom - size;
    const int midX = rect.left + (rect.Width() - size) / 2;
    const int midY = rect.top + (rect.Height() - size) / 2;
    int x = leftX;
    int y = topY;
    switch (handle) {
    case hitTopLeft:
        break;
    case hitTopRight:
        x = rightX;
        break;
    case hitBottomRight:
        x = rightX;
        y = bottomY;
        break;
    case hitBottomLeft:
        y = bottomY;
        break;
    case hitTop:
        x = midX;
        break;
    case hitRight:
        x = rightX;
        y = midY;
        break;
    case hitBottom:
        x = midX;
        y = bottomY;
        break;
    case hitLeft:
        y = midY;
        break;
    default:
        break;
    }
    handleRect->SetRect(x, y, x + size, y + size);
}

// Outside handles and hatched border share the same strip around the rectangle, so it grows by one
// handle size even when both styles are set.
void CRectTracker::GetTrueRect(LPRECT trueRect) const
{
    CRect rect = m_rect;
    rect.NormalizeRect();
    if (m_nStyle & (resizeOutside | hatchedBorder))
        rect.InflateRect(m_nHandleSize, m_nHandleSize);
    *trueRect = rect;
}

// Handles are tested before the interior, because inside handles lie within it and would otherwise
// be reported as hitMiddle. Where handles overlap, the lower code wins, so corners come before
// sides.
int CRectTracker::HitTestHandles(CPoint point) const
{
    if (m_nStyle & (resizeInside | resizeOutside)) {
        const UINT mask = GetHandleMask();
        for (int handle = hitTopLeft; handle <= hitLeft; ++handle) {
            CRect handleRect;
            GetHandleRect(handle, &handleRect);
            if ((mask & (1u << handle)) && handleRect.PtInRect(point))
                return handle;
        }
    }
    CRect inside = m_rect;
    inside.NormalizeRect();
    if (m_nStyle & hatchedBorder)
        inside.InflateRect(m_nHandleSize, m_nHandleSize);  // the border moves the rectangle
    return inside.PtInRect(point) ? hitMiddle : hitNothing;
}

// The enclosing rectangle is a first sieve. A point between two outside handles passes it but
// still yields hitNothing when there is no hatched border.
int CRectTracker::HitTest(CPoint point) const
{
    CRect trueRect;
    GetTrueRect(&trueRect);
    if (!trueRect.PtInRect(point))
        return hitNothing;
    return HitTestHandles(point);
}

int CRectTracker::NormalizeHit(int handle) const
{
    // hitMiddle and hitNothing have no mirror and would index outside the tables.
    if (handle < hitTopLeft || handle > hitLeft)
        return handle;
    // Each handle's mirror across the vertical and the horizontal middle line.
    static const int kAcross[8] = {hitTopRight, hitTopLeft, hitBottomLeft, hitBottomRight,
                                   hitTop,      hitLeft,    hitBottom,     hitRight};
    static const int kUpDown[8] = {hitBottomLeft, hitBottomRight, hitTopRight, hitTopLeft,
                                   hitBottom,     hitRight,       hitTop,      hitLeft};
    // HitTest names handles by where they are seen, EdgesOfHandle by stored edge. With left 100
    // and right 40, the handle seen on the left is hitLeft; it maps to hitRight, whose edge is the
    // 40. If both axes are inverted the two steps combine: hitTopLeft becomes hitTopRight, then
    // hitBottomRight.
    if (m_rect.Width() < 0)
        handle = kAcross[handle];
    if (m_rect.Height() < 0)
        handle = kUpDown[handle];
    return handle;
}

// An override may change `rect` in place; it is a working copy that becomes m_rect afterwards.
// Plain moves do not call it.
void CRectTracker::AdjustRect(int handle, LPRECT rect)
{
    (void)handle;
    (void)rect;
}

// m_rect already holds the new rectangle at this point. Restoring the old one after a cancel does
// not come through here.
void CRectTracker::OnChangedRect(const CRect& oldRect)
{
    (void)oldRect;
}

BOOL CRectTracker::Track(CWnd* wnd, CPoint point, BOOL allowInvert, CWnd* clipTo)
{
    const int hit = HitTest(point);
    if (hit < 0)
        return FALSE;
    return TrackHandle(NormalizeHit(hit), wnd, point, clipTo, allowInvert);
}

BOOL CRectTracker::TrackRubberBand(CWnd* wnd, CPoint point, BOOL allowInvert)
{
    // The old rectangle is replaced before tracking starts, so even a FALSE result leaves an empty
    // rectangle at `point`. The bottom-right corner is then dragged away from it.
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, wnd, point, nullptr, allowInvert);
}

BOOL CRectTracker::TrackHandle(int handle, CWnd* wnd, CPoint point, CWnd* clipTo, BOOL allowInvert)
{
    // A window that already holds the mouse capture has its own use for the mouse, so no tracking
    // starts beside it.
    if (wnd == nullptr || !::IsWindow(wnd->GetSafeHwnd()) || ::GetCapture() != nullptr)
        return FALSE;
    // Only while the left button is down: a loop started after its release would never end.
    if (::GetKeyState(VK_LBUTTON) >= 0)
        return FALSE;
    const HWND hwnd = wnd->GetSafeHwnd();
    const CRect saved = m_rect;
    CRect clip;
    const bool clipped = clipTo != nullptr && ::IsWindow(clipTo->GetSafeHwnd());
    if (clipped) {
        // The clip area goes from clipTo's client coordinates over the screen into those of `wnd`,
        // which the mouse positions use.
        clipTo->GetClientRect(&clip);
        clipTo->ClientToScreen(&clip);
        wnd->ScreenToClient(&clip);
    }
    // The distance of the mouse from the edges it drags, kept while it moves.
    CRect start = m_rect;
    // Grabbing a right edge at 110 with the mouse at 107 gives dx = -3. A mouse at 120 then puts
    // the edge at 123, so it does not jump to the pointer.
    const TrackerEdges startEdges = EdgesOfHandle(start, handle);
    const int dx = startEdges.x ? point.x - *startEdges.x : 0;
    const int dy = startEdges.y ? point.y - *startEdges.y : 0;
    // A rectangle that starts with no size may stay smaller than m_sizeMin; otherwise it would
    // jump to the minimum at the first move.
    const bool rubberBand = saved.Width() == 0 && saved.Height() == 0;
    const CSize minimum = rubberBand ? CSize(0, 0) : m_sizeMin;
    const bool moving = handle == hitMiddle;

    // Being a local, the outline disappears on every way out of the method.
    TrackerFeedback feedback(hwnd);
    feedback.Show(m_rect);
    TrackerMouseLoop loop(hwnd, [&](CPoint mouse) {
        if (clipped) {
            // The right side is exclusive: a clip from 0 to 200 lets x reach 199. The inner max
            // keeps the upper bound from falling below the lower one for an empty client area,
            // which std::clamp does not permit. The mouse is confined, not the rectangle, so a
            // moved rectangle can reach past the clip.
            mouse.x = std::clamp(mouse.x, clip.left, std::max(clip.left, clip.right - 1));
            mouse.y = std::clamp(mouse.y, clip.top, std::max(clip.top, clip.bottom - 1));
        }
        CRect rect = m_rect;
        if (moving) {
            // Both sides shift by the same amount, so the size stays as it was, and neither
            // AdjustRect nor the minimum applies.
            rect.OffsetRect(mouse.x - dx - rect.left, mouse.y - dy - rect.top);
        } else {
            // Fetched anew, because startEdges points into `start` and not into this working copy.
            const TrackerEdges edges = EdgesOfHandle(rect, handle);
            if (edges.x)
                *edges.x = mouse.x - dx;
            if (edges.y)
                *edges.y = mouse.y - dy;
            AdjustRect(handle, &rect);
            // Applied after AdjustRect, so an override cannot get below the minimum. With left 50
            // and a minimum of 14, a right edge dragged to 40 stops at 64.
            if (!allowInvert) {
                // The dragged edge stops at the minimum size before the opposite one.
                if (edges.x == &rect.left)
                    rect.left = std::min(rect.left, rect.right - minimum.cx);
                else if (edges.x == &rect.right)
                    rect.right = std::max(rect.right, rect.left + minimum.cx);
                if (edges.y == &rect.top)
                    rect.top = std::min(rect.top, rect.bottom - minimum.cy);
                else if (edges.y == &rect.bottom)
                    rect.bottom = std::max(rect.bottom, rect.top + minimum.cy);
            }
        }
        if (rect == m_rect)
            return;
        const CRect old = m_rect;
        // Stored before the outline and OnChangedRect, so an override reads the new rectangle from
        // m_rect.
        m_rect = rect;
        feedback.Show(m_rect);
        OnChangedRect(old);
    });
    const TrackerLoopEnd end = loop.Run();
    if (end == TrackerLoopEnd::cancelled) {
        m_rect = saved;
        return FALSE;
    }
    // A drag that ends back at its starting place counts as no change.
    return m_rect != saved ? TRUE : FALSE;
}

BOOL CRectTracker::SetCursor(CWnd* wnd, UINT hitTest) const
{
    if (hitTest != HTCLIENT || wnd == nullptr)
        return FALSE;
    POINT mouse{0, 0};
    ::GetCursorPos(&mouse);
    wnd->ScreenToClient(&mouse);
    // The hit is not passed through NormalizeHit: the cursor should fit where the handle is seen,
    // not which stored edge it moves.
    const int hit = HitTest(CPoint(mouse.x, mouse.y));
    if (hit < 0)
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, CursorOfHit(hit)));
    return TRUE;
}

void CRectTracker::Draw(CDC* dc) const
{
    if (dc == nullptr)
        return;
    CRect rect = m_rect;
    rect.NormalizeRect();
    const int saved = dc->SaveDC();
    // Keeps what lies beneath visible through the gaps of the hatching and the dotted line.
    dc->SetBkMode(TRANSPARENT);
    if (m_nStyle & (hatchInside | hatchedBorder)) {
        CBrush hatch(HS_BDIAGONAL, RGB(0, 0, 0));
        if (m_nStyle & hatchInside)
            dc->FillRect(&rect, &hatch);
        if (m_nStyle & hatchedBorder) {
            const int size = m_nHandleSize;
            // The top and bottom bands include the corners and the side bands fit between them, so
            // none overlap. For 10,10,110,60 and size 7 the top band is 3,3,117,10 and the left
            // one 3,10,10,60.
            const CRect bands[4] = {
                CRect(rect.left - size, rect.top - size, rect.right + size, rect.top),
                CRect(rect.left - size, rect.bottom, rect.right + size, rect.bottom + size),
                CRect(rect.left - size, rect.top, rect.left, rect.bottom),
                CRect(rect.right, rect.top, rect.right + size, rect.bottom),
            };
            for (const CRect& band : bands)
                dc->FillRect(&band, &hatch);
        }
    }
    if (m_nStyle & (solidLine | dottedLine)) {
        // dottedLine wins when both line styles are set.
        CPen pen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        // Without a brush Rectangle draws just the outline and leaves the hatching inside intact.
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(&rect);
        // The pen is destroyed at the end of this block, before RestoreDC runs, so it must be
        // deselected here.
        dc->SelectObject(oldPen);
    }
    if (m_nStyle & (resizeInside | resizeOutside)) {
        // Hit-testing uses the same virtual mask, so a handle that an override hides cannot be
        // grabbed either.
        const UINT mask = GetHandleMask();
        for (int handle = hitTopLeft; handle <= hitLeft; ++handle) {
            if (!(mask & (1u << handle)))
                continue;
            CRect handleRect;
            GetHandleRect(handle, &handleRect);
            dc->FillSolidRect(&handleRect, RGB(0, 0, 0));
        }
    }
    dc->RestoreDC(saved);
}
