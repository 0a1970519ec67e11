// WindowHost: lifecycle, geometry, styles, window scroll bars and painting of a window.
// The translation of input events is in WindowEvents.cpp.
#include "platform/ui/internal/WindowHost.h"

#include "platform/core/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/internal/BandedScrollBar.h"
#include "platform/ui/internal/Display.h"
#include "platform/ui/internal/HostedWidget.h"
#include "platform/ui/internal/MenuBar.h"
#include "platform/ui/internal/ShownTexts.h"
#include "platform/ui/internal/SurfaceImage.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui::detail {

namespace {

constexpr int kScrollBarSize = 17;  // SM_CXVSCROLL / SM_CYHSCROLL, pixels
// A top-level window without a size or a place: this size, this far from the work area's corner.
constexpr QSize kDefaultWindowSize{640, 480};
constexpr int kDefaultWindowOffset = 40;  // pixels, both axes

// Where a top-level window of `size` without a place of its own goes: near the work area's
// top-left corner, moved back so that it lies on the work area; along an axis where it is larger
// than the work area it starts at the work area's edge, so the most of it is visible and its
// caption and menu never lie off the screen.
QPoint DefaultWindowPlace(const QSize& size)
{
    // The size is fitted against the work area rather than the full display, so task bars and
    // docks are left out of the space on offer.
    const QRect work = DisplayGeometry(true);
    const auto along = [](int start, int length, int extent) {
        const int end = start + length;
        // On an axis running from 0 to 1040, an extent of 480 starts at min(40, 560) = 40, an
        // extent of 1020 at min(40, 20) = 20, and an extent of 1200 gets min(40, -160) = -160,
        // which max lifts back to 0.
        return std::max(start, std::min(start + kDefaultWindowOffset, end - extent));
    };
    return {along(work.left(), work.width(), size.width()), along(work.top(), work.height(), size.height())};
}

// The pixels of a window, which device contexts draw into: its client area (client
// coordinates), or the whole window (widget coordinates) for GetWindowDC and WM_NCPAINT.
class WindowSurface final : public Surface {
public:
    enum class Area { kClient, kWholeWindow };
    WindowSurface(WindowHost* host, QImage image, Area area = Area::kClient)
        : Surface(std::move(image)), m_host(host), m_area(area)
    {
    }
    // Device contexts share ownership of the surface and can outlive the window, so a null host
    // after Forget means the drawing just stays in the image. The area decides in which
    // coordinates the host receives the region.
    void OnDrawn(const QRegion& deviceRegion) override
    {
        if (!m_host)
            return;
        if (m_area == Area::kClient)
            m_host->OnSurfaceDrawn(deviceRegion);
        else
            m_host->OnWholeWindowDrawn(deviceRegion);
    }
    void Forget() { m_host = nullptr; }

private:
    WindowHost* m_host;
    Area m_area;
};

// Qt allows one active QPainter per image. This ends a painter that a device context still has
// open, and it has to run before the image is painted on, copied from or replaced here.
void EndPainter(Surface& surface)
{
    if (surface.painterOwner)
        surface.painterOwner->EndPainting();
}

// An empty pointer or another kind of surface fails the cast and is passed over, so callers need
// no check of their own.
void ForgetHost(const std::shared_ptr<Surface>& surface)
{
    if (auto* window = dynamic_cast<WindowSurface*>(surface.get()))
        window->Forget();
}

// Copies `region` (rectangles in `from`'s coordinates) from one picture to another, moved by `offset`.
void CopyPixels(const QImage& from, QImage& to, const QRegion& region, const QPoint& offset)
{
    QPainter painter(&to);
    // Source mode overwrites the target pixels instead of blending them, so the copy is exact even
    // where the source has alpha.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : region)
        painter.drawImage(rect.topLeft() + offset, from, rect);
}

// The widths add up across the extended styles, but just one of the three frame styles counts, the
// widest first. WS_EX_CLIENTEDGE with WS_BORDER gives 2 + 1 = 3 pixels a side. DrawFrame draws one
// ring per pixel counted here, so the two must change together.
QMargins BorderMargins(DWORD style, DWORD exStyle)
{
    int border = 0;
    if (exStyle & WS_EX_CLIENTEDGE)
        border += 2;
    if (exStyle & WS_EX_STATICEDGE)
        border += 1;
    if (style & WS_THICKFRAME)
        border += 4;
    else if (style & WS_DLGFRAME)
        border += 3;
    else if (style & WS_BORDER)
        border += 1;
    return QMargins(border, border, border, border);
}

// Draws a ring of two colours (top-left, bottom-right) and shrinks the rectangle.
void Ring(QPainter& painter, QRect& box, COLORREF topLeft, COLORREF bottomRight)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QColor tl(ToRgb(topLeft));
    const QColor br(ToRgb(bottomRight));
    // The top and left strips stop one pixel short, so the top-right and bottom-left corners
    // belong to the bottom-right colour. The box is shrunk in place, which lets successive calls
    // nest their rings.
    painter.fillRect(QRect(box.left(), box.top(), box.width() - 1, 1), tl);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height() - 1), tl);
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), br);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), br);
    box.adjust(1, 1, -1, -1);
}

}  // namespace

// --- ScrollModel -----------------------------------------------------------------------------

int ScrollModel::MaxPos() const
{
    // nMax is the last unit of the range, not the last position: with a range of 0 to 99 and a
    // page of 10 the bar stops at 99 - 10 + 1 = 90, where the page shows units 90 to 99. Without a
    // page the position may reach nMax itself.
    const int maxPos = m_info.nPage ? m_info.nMax - static_cast<int>(m_info.nPage) + 1 : m_info.nMax;
    return std::max(maxPos, m_info.nMin);
}

// A page that covers the whole range leaves nothing to scroll: for 0 to 99 a page of 100 fails the
// test (100 <= 99), while a page of 99 passes and leaves positions 0 and 1. The wide type keeps
// the subtraction from overflowing for extreme ranges.
bool ScrollModel::CanScroll() const
{
    return m_info.nMax > m_info.nMin && (m_info.nPage == 0 || static_cast<long long>(m_info.nPage) <=
                                                                  static_cast<long long>(m_info.nMax) - m_info.nMin);
}

int ScrollModel::Set(const SCROLLINFO& info)
{
    if (info.fMask & SIF_RANGE) {
        m_info.nMin = info.nMin;
        m_info.nMax = info.nMax;
    }
    if (info.fMask & SIF_PAGE)
        m_info.nPage = info.nPage;
    // The page is cut to the number of units before the position is clamped, because MaxPos
    // depends on it. An inverted range has no positive span and leaves the page as it is.
    const long long span = static_cast<long long>(m_info.nMax) - m_info.nMin + 1;
    if (span > 0 && static_cast<long long>(m_info.nPage) > span)
        m_info.nPage = static_cast<UINT>(span);
    if (info.fMask & SIF_POS)
        m_info.nPos = info.nPos;
    // The clamp runs whatever the mask says, so a change of range alone can move the position: 90
    // in a range of 0 to 99 with page 10 becomes 40 once the range is 0 to 49. MaxPos never falls
    // below nMin, which std::clamp requires.
    m_info.nPos = std::clamp(m_info.nPos, m_info.nMin, MaxPos());
    return m_info.nPos;
}

// Fields whose flag is missing from the mask keep the caller's values.
void ScrollModel::Get(SCROLLINFO& info) const
{
    if (info.fMask & SIF_RANGE) {
        info.nMin = m_info.nMin;
        info.nMax = m_info.nMax;
    }
    if (info.fMask & SIF_PAGE)
        info.nPage = m_info.nPage;
    if (info.fMask & SIF_POS)
        info.nPos = m_info.nPos;
    if (info.fMask & SIF_TRACKPOS)
        info.nTrackPos = m_info.nTrackPos;
}

// Translates a Qt slider action into a scroll code without moving nPos; the program answers the
// message and sets the position itself. The vertical codes serve horizontal bars too, since
// SB_LINERIGHT and its relatives have the same values. False means there is no message to send.
bool ScrollModel::TakeAction(int action, const QScrollBar* bar, UINT& code, int& pos)
{
    pos = m_info.nPos;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        return true;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        return true;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        return true;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        return true;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        return true;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        return true;
    case QAbstractSlider::SliderMove:
        // During a drag the position comes from the slider, which is ahead of the model. It is
        // kept in nTrackPos for SIF_TRACKPOS queries and for OnScrollReleased.
        code = SB_THUMBTRACK;
        pos = bar ? bar->sliderPosition() : pos;
        m_info.nTrackPos = pos;
        return true;
    default:
        return false;
    }
}

void ScrollModel::ShowIn(QScrollBar& bar) const
{
    // Without the blocker, pushing the model into the bar would emit Qt's value and range signals
    // as if the user had acted.
    const QSignalBlocker blocker(bar);
    // Qt's maximum is the last position the slider can take, so it gets MaxPos and not nMax.
    bar.setRange(m_info.nMin, MaxPos());
    bar.setPageStep(std::max<int>(1, static_cast<int>(m_info.nPage)));
    bar.setSingleStep(1);
    // While the user holds the thumb the value is left alone, or the thumb would jump away from
    // the mouse. OnScrollReleased calls UpdateScrollWidgets to catch up afterwards.
    if (!bar.isSliderDown())
        bar.setValue(m_info.nPos);
}

// --- Input state -----------------------------------------------------------------------------

bool PlatformStacksWindows()
{
    // The platform is asked once, at the first call, and the answer holds for the rest of the
    // process.
    static const bool stacks = !IsHeadlessPlatform();
    return stacks;
}

// One state shared by the windows of the process. It holds plain handles, which is why Destroy
// clears those that name the window going away.
InputState& Input()
{
    static InputState state;
    return state;
}

// False as long as no QApplication exists, and also when the application object is of another
// kind, since the cast then gives null.
bool IsUiThread()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// Climbs from an inner Qt part, such as a control's viewport, to the nearest hosted widget. The
// hosted test comes before the isWindow test so that a top-level host finds itself, and the climb
// doesn't cross into an owner window.
WindowHost* HostFromWidget(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* hosted = dynamic_cast<const HostedWidgetBase*>(w))
            return hosted->Host();
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// --- Lifecycle -------------------------------------------------------------------------------

WindowHost::WindowHost(HWND hwnd, const CREATESTRUCT& create)
    : m_hwnd(hwnd), m_creationParent((static_cast<DWORD>(create.style) & WS_CHILD) ? create.hwndParent : nullptr)
{
    WNDCLASSEX info{};
    info.cbSize = sizeof info;
    // If the class isn't found, the class style, brush and cursor keep the values the members
    // start with.
    if (create.lpszClass && GetClassInfoEx(create.hInstance, create.lpszClass, &info)) {
        m_classStyle = info.style;
        m_classBrush = info.hbrBackground;
        m_classCursor = info.hCursor;
    }
    int x = create.x;
    int y = create.y;
    int cx = create.cx;
    int cy = create.cy;
    // A default width or x covers its partner too, so cy or y is then ignored. The size is settled
    // first because the default place depends on it. A child has no default placement: its missing
    // values become zero.
    if (!(static_cast<DWORD>(create.style) & WS_CHILD)) {
        if (cx == CW_USEDEFAULT) {
            cx = kDefaultWindowSize.width();
            cy = kDefaultWindowSize.height();
        }
        if (x == CW_USEDEFAULT) {
            const QPoint place = DefaultWindowPlace(QSize(cx, cy));
            x = place.x();
            y = place.y();
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (cx == CW_USEDEFAULT)
            cx = cy = 0;
    }
    // Besides being the rectangle of a window without a widget, this is where Attach takes a new
    // widget's first geometry from.
    m_headlessRect = QRect(x, y, std::max(0, cx), std::max(0, cy));
}

WindowHost::~WindowHost()
{
    // Device contexts may still share these surfaces, and their next drawing would otherwise call
    // into a deleted host.
    ForgetHost(m_surface);
    ForgetHost(m_wholeWindow);
}

// The result can be null, for instance for a missing parent, and callers test it before use.
WindowHost* WindowHost::Of(HWND hwnd)
{
    return static_cast<WindowHost*>(platform::GetWindowBackendData(hwnd));
}

// A Busy guards a stretch of code that sends messages, whose handlers may destroy the window. The
// outermost guard carries out a deletion that Destroy had to put off. Once it has gone out of
// scope the host may be gone too, so no member may be touched after that.
WindowHost::Busy::~Busy()
{
    if (--m_host.m_busy == 0 && m_host.m_destroyed)
        m_host.FinishDelete();
}

// Read from the window at each call, so a change made by a message handler shows at once. A copy
// held in a local across SendMessage can be stale.
DWORD WindowHost::Style() const
{
    return static_cast<DWORD>(GetWindowLongPtr(m_hwnd, GWL_STYLE));
}

DWORD WindowHost::ExStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtr(m_hwnd, GWL_EXSTYLE));
}

QWidget* WindowHost::MakeWidget(QWidget* parent)
{
    auto* widget = new HostedWidget<QWidget>(this, parent);
    // Paint covers the widget from stored pictures, so Qt needn't clear it first; clearing would
    // cost time and flicker.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setMouseTracking(true);
    // TabFocus leaves out focus by click: Qt doesn't move the focus on a mouse press on its own.
    widget->setFocusPolicy((Style() & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
    return widget;
}

void WindowHost::Attach(QWidget* parentWidget)
{
    const DWORD style = Style();
    const DWORD exStyle = ExStyle();
    // Qt widgets may be created on the GUI thread alone. The host then keeps its rectangle in
    // m_headlessRect with m_widget null, a state the geometry and painting methods check for.
    if (!IsUiThread()) {
        Relayout();
        return;  // a headless window: geometry only
    }
    QWidget* widget = MakeWidget((style & WS_CHILD) ? parentWidget : nullptr);
    m_widget = widget;
    if (!(style & WS_CHILD)) {
        Qt::WindowFlags flags = Qt::Window;
        if (IsFramelessStyle(style))
            flags |= Qt::FramelessWindowHint;
        // Qt::Tool and Qt::Dialog contain the Window bit themselves, so taking it out first loses
        // nothing. With both extended styles set, the later Dialog bits are already part of Tool
        // and the window stays a tool window.
        if (exStyle & WS_EX_TOOLWINDOW)
            flags = (flags & ~Qt::Window) | Qt::Tool;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (exStyle & WS_EX_DLGMODALFRAME)
            flags = (flags & ~Qt::Window) | Qt::Dialog;
        widget->setParent(parentWidget, flags);  // an owned window stays above its owner
        char title[512];
        GetWindowTextA(m_hwnd, title, sizeof title);
        widget->setWindowTitle(QString::fromUtf8(title));
    }
    widget->setEnabled(!(style & WS_DISABLED));
    widget->setAcceptDrops((exStyle & WS_EX_ACCEPTFILES) != 0);
    // Hiding explicitly keeps a child from appearing when Qt shows its parent. ApplyVisibility
    // shows the widget once creation is complete.
    widget->setVisible(false);
    m_headlessRect.setSize(ConstrainSize(m_headlessRect.size()));
    Relayout();
    if (style & WS_CHILD) {
        // Child rectangles are relative to the parent's client area, while Qt places a child
        // relative to the parent's whole widget. The two differ by ClientOrigin, that is by the
        // parent's border and menu bar.
        const WindowHost* parent = Of(ParentHwnd());
        const QPoint origin = parent ? parent->ClientOrigin() : QPoint();
        widget->setGeometry(m_headlessRect.translated(origin));
        ClipToParentClient();
    } else {
        // The desktop draws a top-level frame outside the widget, so the notional frame comes off.
        // A 640 x 480 window at (40, 40) with a 4 pixel border and a 19 pixel caption gives a
        // widget of 632 x 453 at (44, 63).
        widget->setGeometry(m_headlessRect.marginsRemoved(NotionalFrame(style, exStyle)));
    }
    // The scroll bars and the menu bar are placed from the widget's actual size, which is set just
    // above, so the layout runs again.
    Relayout();
}

void WindowHost::CompleteCreation()
{
    if (m_creationComplete || m_destroyed)
        return;
    // Set before anything is sent, since SendSizeAndMove does nothing until then and a nested call
    // must not start over.
    m_creationComplete = true;
    Busy busy(*this);
    const bool visible = (Style() & WS_VISIBLE) != 0;
    if (visible)
        SendMessage(m_hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (m_destroyed)
        return;
    SendSizeAndMove(true);
    if (m_destroyed)
        return;
    // The handlers of the messages above may have cleared WS_VISIBLE, so the style is read again
    // before the window appears.
    if (visible && (Style() & WS_VISIBLE))
        ApplyVisibility(true);
}

// Cuts the host off from input, contexts and Qt first and leaves the deletion to the end. If a
// Busy is alive further up the stack, that guard deletes the host; otherwise it happens here and
// nothing may follow the call.
void WindowHost::Destroy()
{
    if (m_destroyed)
        return;
    // Set before the teardown, so that callers waiting on a SendMessage see it when they return
    // and stop.
    m_destroyed = true;
    InputState& input = Input();
    if (input.focus == m_hwnd)
        input.focus = nullptr;
    if (input.capture == m_hwnd)
        input.capture = nullptr;
    if (input.active == m_hwnd)
        input.active = nullptr;
    if (input.foreground == m_hwnd)
        input.foreground = nullptr;
    if (input.mouseWindow == m_hwnd)
        input.mouseWindow = nullptr;
    ForgetHost(m_surface);
    ForgetHost(m_wholeWindow);
    // The handle is read before the bar is released, because the bar is what knows it, and the
    // menu is destroyed after the bar that shows it.
    if (m_menuBar) {
        // The window's menu goes with the window.
        const HMENU menu = m_menuBar->Menu();
        m_menuBar.reset();
        ::DestroyMenu(menu);
    }
    if (QWidget* widget = m_widget) {
        if (auto* hosted = dynamic_cast<HostedWidgetBase*>(widget))
            hosted->Detach();
        // Signals of the widget and its parts reach handlers of this host: none may come now.
        widget->blockSignals(true);
        for (QObject* part : widget->findChildren<QObject*>())
            part->blockSignals(true);
        if (QWidget::mouseGrabber() == widget)
            widget->releaseMouse();
        // A destroyed window takes the focus with it (Qt would hand it to a neighbour).
        if (widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget())) {
            input.settingFocus = true;
            QApplication::focusWidget()->clearFocus();
            input.settingFocus = false;
        }
        widget->hide();
        widget->deleteLater();  // a Qt handler of this widget may still be running
    }
    m_widget = nullptr;
    if (m_busy == 0)
        FinishDelete();
}

void WindowHost::FinishDelete()
{
    delete this;
}

// --- Geometry --------------------------------------------------------------------------------

HWND WindowHost::ParentHwnd() const
{
    return ::GetParent(m_hwnd);
}

// A control can be moved to another parent after creation. Those that report to their creator keep
// sending to the original window, and the rest follow the current parent.
HWND WindowHost::NotifyHwnd() const
{
    return ReportsToCreationParent() && m_creationParent ? m_creationParent : ParentHwnd();
}

int WindowHost::ControlId() const
{
    return GetDlgCtrlID(m_hwnd);
}

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits have to be compared: a popup with
// a plain border still counts as frameless. An overlapped window doesn't, even without a caption.
bool WindowHost::IsFramelessStyle(DWORD style)
{
    return (style & WS_CAPTION) != WS_CAPTION && (style & WS_POPUP);
}

// The frame a program expects around a top-level window, whatever the desktop really draws.
// WS_CAPTION includes WS_DLGFRAME, so a plain captioned window gets 3 pixels at the sides and 3 +
// 19 = 22 at the top. The conversions in both directions must use this same function, or a window
// would drift with each move.
QMargins WindowHost::NotionalFrame(DWORD style, DWORD exStyle)
{
    int border = 0;
    if (style & WS_THICKFRAME)
        border = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        border = 3;
    else if (style & WS_BORDER)
        border = 1;
    if (exStyle & WS_EX_CLIENTEDGE)
        border += 2;
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? ((exStyle & WS_EX_TOOLWINDOW) ? 16 : 19) : 0;
    return QMargins(border, border + caption, border, border);
}

QRect WindowHost::ClientRectInWidget() const
{
    if (!m_widget)
        return QRect();
    // For a top-level window m_frame holds just the menu bar and the scroll bars, since the
    // desktop's frame lies outside the widget. For a child it includes the drawn border as well.
    return m_widget->rect().marginsRemoved(m_frame);
}

// The inverse of the conversions in Attach and SetWindowRect: parent client coordinates for a
// child, screen coordinates with the notional frame for a top-level window.
QRect WindowHost::WindowRect() const
{
    if (!m_widget)
        return m_headlessRect;
    if (IsChildWindow()) {
        const WindowHost* parent = Of(ParentHwnd());
        return m_widget->geometry().translated(parent ? -parent->ClientOrigin() : QPoint());
    }
    return m_widget->geometry().marginsAdded(NotionalFrame(Style(), ExStyle()));
}

QSize WindowHost::ClientSize() const
{
    if (m_widget) {
        const QRect client = ClientRectInWidget();
        // A widget smaller than its frame gives a negative size, which counts as empty: 4 pixels
        // wide with 3 on each side would be -2 and becomes 0.
        return QSize(std::max(0, client.width()), std::max(0, client.height()));
    }
    QRect client = m_headlessRect.marginsRemoved(m_frame);
    if (!IsChildWindow())
        client = m_headlessRect.marginsRemoved(NotionalFrame(Style(), ExStyle()) +
                                               QMargins(0, m_menuBar ? m_menuBar->Height() : 0, 0, 0));
    return QSize(std::max(0, client.width()), std::max(0, client.height()));
}

QPoint WindowHost::ClientToScreen(const QPoint& client) const
{
    if (m_widget)
        return m_widget->mapToGlobal(client + ClientOrigin());
    // Headless: add up the window positions.
    QPoint point = client + ClientOrigin();
    // A child's rectangle is relative to its parent's client area, so the sum climbs the parents.
    // For a child at (10, 20) with ClientOrigin (1, 1), its client corner is (11, 21) in the
    // parent, which adds its own offsets or, if it has a widget, asks Qt.
    if (IsChildWindow()) {
        point += m_headlessRect.topLeft();
        if (const WindowHost* parent = Of(ParentHwnd()))
            return parent->ClientToScreen(point);
        return point;
    }
    return point + m_headlessRect.topLeft() +
           QPoint(NotionalFrame(Style(), ExStyle()).left(), NotionalFrame(Style(), ExStyle()).top());
}

QPoint WindowHost::ScreenToClient(const QPoint& screen) const
{
    // The mapping is a plain shift, so subtracting the client corner's screen position inverts it,
    // and the two directions can't disagree.
    return screen - ClientToScreen(QPoint(0, 0));
}

void WindowHost::MoveBelow(const WindowHost* oldParent, const WindowHost* newParent)
{
    if (!m_widget || !newParent || !newParent->Widget())
        return;  // a headless window keeps its rectangle in parent coordinates already
    // The position is taken back to client coordinates with the old parent's origin before the new
    // one is added. At (10, 50) under a menu 20 pixels high the child is at (10, 30), and lands
    // there in a parent without a frame.
    const QRect placed = m_widget->geometry().translated(oldParent ? -oldParent->ClientOrigin() : QPoint());
    // isHidden reads the child's own state. isVisible would also be false under a hidden parent,
    // and the child would stay hidden when that parent is shown.
    const bool shown = !m_widget->isHidden();  // Qt hides a widget that changes its parent
    m_widget->setParent(newParent->Widget());
    m_widget->setGeometry(placed.translated(newParent->ClientOrigin()));
    ClipToParentClient();
    m_widget->raise();
    m_widget->setVisible(shown);
}

// Qt clips a child to the parent's widget, but the border, menu bar and scroll bars lie inside
// that widget. A mask keeps the child off them.
void WindowHost::ClipToParentClient()
{
    if (!m_widget || !IsChildWindow())
        return;
    const auto* hostedParent = dynamic_cast<const HostedWidgetBase*>(m_widget->parentWidget());
    const WindowHost* parent = hostedParent ? hostedParent->Host() : nullptr;
    const QRect placed = m_widget->geometry();
    if (!parent || !parent->m_widget) {
        m_widget->clearMask();
        return;
    }
    const QRect client = parent->ClientRectInWidget();
    const QRect shown = placed & parent->m_widget->rect();  // Qt clips to the parent's widget itself
    // No mask is needed when the visible part lies within the client area, and one left from an
    // earlier position has to go.
    if (shown.isEmpty() || client.contains(shown)) {
        m_widget->clearMask();
        return;
    }
    // Masks are in the child's own coordinates. With the parent's client area starting at y = 20,
    // a 50 x 50 child at (10, 10) keeps the rows from 10 down, a mask of (0, 10) with size 50 x
    // 40.
    const QRect inside = (client & placed).translated(-placed.topLeft());
    // An empty mask would mean no mask: a child lying on the frame alone shows a pixel outside itself.
    m_widget->setMask(inside.isEmpty() ? QRegion(-1, -1, 1, 1) : QRegion(inside));
}

void WindowHost::ClipChildrenToClient()
{
    if (!m_widget)
        return;
    const QRect client = ClientRectInWidget();
    const bool framed = client != m_widget->rect();
    // When a frame has just disappeared, m_clipsChildren is still true, so one more pass runs and
    // clears the children's masks.
    if (framed ? client == m_childClip : !m_clipsChildren)
        return;  // clipped to this client area already, or no frame now nor before (Qt clips)
    m_childClip = client;
    m_clipsChildren = framed;
    for (QObject* object : m_widget->children()) {
        if (auto* hosted = dynamic_cast<HostedWidgetBase*>(object))
            if (WindowHost* child = hosted->Host())
                child->ClipToParentClient();
    }
}

void WindowHost::SetWindowRect(const QRect& rect, bool move, bool size)
{
    const QRect current = WindowRect();
    // The part that isn't requested keeps its current value, so a pure move doesn't go through
    // ConstrainSize. The comparison below uses the constrained size, and a request that changes
    // nothing sends no messages.
    QRect target(move ? rect.topLeft() : current.topLeft(),
                 size ? ConstrainSize(QSize(std::max(0, rect.width()), std::max(0, rect.height()))) : current.size());
    if (target == current)
        return;
    Busy busy(*this);
    if (m_widget) {
        if (IsChildWindow()) {
            const WindowHost* parent = Of(ParentHwnd());
            m_widget->setGeometry(target.translated(parent ? parent->ClientOrigin() : QPoint()));
            ClipToParentClient();
        } else {
            m_widget->setGeometry(target.marginsRemoved(NotionalFrame(Style(), ExStyle())));
        }
    } else {
        m_headlessRect = target;
    }
    if (m_destroyed)
        return;
    // The layout comes before WM_SIZE, so that a handler asking for the client area, the bars or
    // the surface finds them already at the new size.
    Relayout();
    if (!m_destroyed)
        SendSizeAndMove(false);
}

void WindowHost::SendSizeAndMove(bool force)
{
    if (!m_creationComplete || m_destroyed)
        return;
    Busy busy(*this);
    const QSize client = ClientSize();
    if (force || client != m_sentSize) {
        // Stored before the message goes out. If the handler resizes the window, the nested call
        // compares against this size and not an outdated one.
        m_sentSize = client;
        WPARAM kind = SIZE_RESTORED;
        if (m_widget && m_widget->isWindow())
            kind =
                m_widget->isMinimized() ? SIZE_MINIMIZED : (m_widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED);
        SendMessage(m_hwnd, WM_SIZE, kind, MAKELPARAM(client.width(), client.height()));
        if (m_destroyed)
            return;
    }
    // WM_MOVE gives the client area's corner: parent client coordinates, or the screen.
    QPoint position = WindowRect().topLeft() + ClientOrigin();
    if (!IsChildWindow()) {
        const QMargins frame = NotionalFrame(Style(), ExStyle());
        position = WindowRect().topLeft() + QPoint(frame.left(), frame.top());
    }
    if (force || position != m_sentPos) {
        m_sentPos = position;
        SendMessage(m_hwnd, WM_MOVE, 0, MAKELPARAM(position.x(), position.y()));
    }
}

// --- Menu bar --------------------------------------------------------------------------------

bool WindowHost::SetMenuBar(HMENU menu)
{
    // Child windows can't have a menu bar, and a handle that isn't a menu is refused before the
    // present bar is touched. Null is accepted and removes the bar.
    if (IsChildWindow() || (menu != nullptr && !::IsMenu(menu)))
        return false;
    if (menu == MenuBarMenu())
        return true;
    // The old bar goes before the new one is made, so the widget never has two. The replaced menu
    // itself is not destroyed; Destroy does that for the menu attached at the end.
    m_menuBar.reset();
    if (menu != nullptr)
        m_menuBar = std::make_unique<WindowMenuBar>(m_hwnd, menu, m_widget.data());
    Busy busy(*this);
    // The menu's height is part of the frame, so the client area changes size and the program is
    // told through WM_SIZE.
    Relayout();
    if (!m_destroyed)
        SendSizeAndMove(false);
    return true;
}

HMENU WindowHost::MenuBarMenu() const
{
    return m_menuBar ? m_menuBar->Menu() : nullptr;
}

// --- Styles, text, font ----------------------------------------------------------------------

void WindowHost::ApplyVisibility(bool visible)
{
    if (!m_widget)
        return;
    if (visible) {
        m_widget->setVisible(true);
        if (m_widget->isWindow() && PlatformStacksWindows())
            m_widget->raise();
        // The whole client area is painted afresh on each showing, background included, whatever
        // the surface still holds.
        Invalidate(QRegion(QRect(QPoint(0, 0), ClientSize())), true);
    } else {
        m_widget->setVisible(false);
    }
}

// Brings the widget in line with the window's style bits. The exclusive or leaves the bits that
// differ, so an unchanged bit causes no work.
void WindowHost::OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle)
{
    const DWORD changed = oldStyle ^ newStyle;
    if (index == GWL_STYLE) {
        // Before creation is complete the bit is ignored here, because CompleteCreation reads it
        // and shows the window after the first size messages.
        if ((changed & WS_VISIBLE) && m_creationComplete)
            ApplyVisibility((newStyle & WS_VISIBLE) != 0);
        if ((changed & WS_DISABLED) && m_widget && !m_quietDisable)
            m_widget->setEnabled(!(newStyle & WS_DISABLED));
        if (changed & (WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
            Relayout();
        if ((changed & WS_CAPTION) && m_widget && m_widget->isWindow())
            UpdateFrameHint(newStyle);
        // A control that paints natively keeps the focus policy of its Qt widget.
        if ((changed & WS_TABSTOP) && m_widget && !PaintsNatively())
            m_widget->setFocusPolicy((newStyle & WS_TABSTOP) ? Qt::TabFocus : Qt::NoFocus);
    } else if (index == GWL_EXSTYLE) {
        if (changed & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
            Relayout();
        if ((changed & WS_EX_ACCEPTFILES) && m_widget)
            m_widget->setAcceptDrops((newStyle & WS_EX_ACCEPTFILES) != 0);
    }
}

void WindowHost::UpdateFrameHint(DWORD style)
{
    // A top-level window whose caption goes after creation (a program filling the screen) loses
    // the desktop's frame too; changing the hint makes a new native window, so its place and
    // visibility are given back.
    const bool frameless = IsFramelessStyle(style);
    if (m_widget->windowFlags().testFlag(Qt::FramelessWindowHint) == frameless)
        return;
    // Both are read before the flag changes, because Qt hides a window whose flags are set.
    const bool visible = m_widget->isVisible();
    const QRect geometry = m_widget->geometry();
    m_widget->setWindowFlag(Qt::FramelessWindowHint, frameless);
    m_widget->setGeometry(geometry);
    if (visible)
        m_widget->setVisible(true);
}

void WindowHost::OnTextChanged(const char* text)
{
    if (m_widget && m_widget->isWindow())
        m_widget->setWindowTitle(QString::fromUtf8(text));
}

void WindowHost::SetFont(HFONT font, bool redraw)
{
    m_font = font;
    if (PaintsNatively() && m_widget) {
        // The handle is recorded above even if no font object belongs to it; the widget then keeps
        // the font it has.
        if (FontObject* object = FindFont(font))
            m_widget->setFont(object->Font());
    }
    if (redraw)
        Invalidate(QRegion(QRect(QPoint(0, 0), ClientSize())), true);
}

// The low word carries the control's id and the high word the notification code, as WM_COMMAND
// expects. Without a window to notify the answer is 0.
LRESULT WindowHost::NotifyParentCommand(UINT code)
{
    const HWND parent = NotifyHwnd();
    if (!parent)
        return 0;
    return SendMessage(parent, WM_COMMAND, MAKEWPARAM(ControlId(), code), reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT WindowHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::UiDefWindowProc(m_hwnd, message, wParam, lParam);
}

// --- Scroll bars -----------------------------------------------------------------------------

QScrollBar* WindowHost::MakeScrollBar(int bar)
{
    // The widget owns the bar, so it is deleted with it. The handlers below capture this host, and
    // Destroy blocks the signals of the widget's parts so that none arrives after the host is
    // gone.
    auto* scrollBar = new BandedScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, m_widget);
    scrollBar->setFocusPolicy(Qt::NoFocus);
    scrollBar->setCursor(Qt::ArrowCursor);
    QObject::connect(scrollBar, &QAbstractSlider::actionTriggered, scrollBar,
                     [this, bar](int action) { OnScrollAction(bar, action); });
    QObject::connect(scrollBar, &QAbstractSlider::sliderReleased, scrollBar, [this, bar] { OnScrollReleased(bar); });
    // The model may have been filled before the bar existed, so a new bar starts from it.
    Bar(bar).ShowIn(*scrollBar);
    return scrollBar;
}

void WindowHost::OnScrollAction(int bar, int action)
{
    if (m_destroyed)
        return;
    QScrollBar* scrollBar = bar == SB_VERT ? m_vBar.data() : m_hBar.data();
    ScrollModel& model = Bar(bar);
    UINT code = 0;
    int pos = 0;
    if (!model.TakeAction(action, scrollBar, code, pos))
        return;
    Busy busy(*this);
    const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The message has 16 bits for the position. A program with a larger range asks for the full
    // value with SIF_TRACKPOS, which TakeAction has already stored.
    SendMessage(m_hwnd, message, MAKEWPARAM(code, pos), 0);
    if (code != SB_THUMBTRACK && !m_destroyed) {
        SendMessage(m_hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        // The program moves the bar (SetScrollPos); Qt must not move it on its own.
        if (scrollBar && !m_destroyed)
            scrollBar->setSliderPosition(Bar(bar).Info().nPos);
    }
}

void WindowHost::OnScrollReleased(int bar)
{
    if (m_destroyed)
        return;
    Busy busy(*this);
    const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The final position is the last one tracked, since nPos changes only when the program sets
    // it.
    SendMessage(m_hwnd, message, MAKEWPARAM(SB_THUMBPOSITION, Bar(bar).Info().nTrackPos), 0);
    if (!m_destroyed)
        SendMessage(m_hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    if (!m_destroyed)
        UpdateScrollWidgets();
}

int WindowHost::SetScrollInfo(int bar, const SCROLLINFO& info, bool /*redraw*/)
{
    ScrollModel& model = Bar(bar);
    model.Set(info);
    // A change of position alone neither shows nor hides the bar. When range or page change, a bar
    // with nothing to scroll is hidden, or with SIF_DISABLENOSCROLL stays visible but disabled.
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        if (model.CanScroll()) {
            EnableBar(bar, true);
            ShowBar(bar, true);
        } else if (info.fMask & SIF_DISABLENOSCROLL) {
            ShowBar(bar, true);
            EnableBar(bar, false);
        } else {
            ShowBar(bar, false);
        }
    }
    UpdateScrollWidgets();
    return Bar(bar).Info().nPos;
}

bool WindowHost::ShowBar(int bar, bool show)
{
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    const DWORD style = Style();
    // The style is written only when the bit differs, which spares a style change and a new layout
    // each time a program repeats its scroll settings.
    if (((style & flag) != 0) != show)
        SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(show ? (style | flag) : (style & ~flag)));
    return true;
}

void WindowHost::EnableBar(int bar, bool enable)
{
    (bar == SB_VERT ? m_vEnabled : m_hEnabled) = enable;
    UpdateScrollWidgets();
}

// The bars don't exist until Relayout first needs them; until then the models and enabled flags
// hold the state.
void WindowHost::UpdateScrollWidgets()
{
    if (m_vBar) {
        m_vModel.ShowIn(*m_vBar);
        m_vBar->setEnabled(m_vEnabled);
    }
    if (m_hBar) {
        m_hModel.ShowIn(*m_hBar);
        m_hBar->setEnabled(m_hEnabled);
    }
}

// Recomputes m_frame from the styles and the menu bar, then places the bars, clips the children
// and fits the client surface. The client area depends on m_frame, so this has to run after each
// change of size, style or menu.
void WindowHost::Relayout()
{
    const DWORD style = Style();
    const bool vertical = (style & WS_VSCROLL) != 0;
    const bool horizontal = (style & WS_HSCROLL) != 0;
    QMargins frame = (IsChildWindow() && !PaintsNatively()) ? BorderMargins(style, ExStyle()) : QMargins();
    if (m_menuBar) {
        // The menu bar lies above the client area, inside the widget.
        frame.setTop(frame.top() + m_menuBar->Height());
        if (m_widget)
            m_menuBar->Place(m_widget->width());
    }
    // Copied before the bars are added, so it leaves room for them. A bordered 200 x 100 child
    // with both bars has an inner area of 198 x 98 at (1, 1) and a client area of 181 x 81; the
    // vertical bar starts at x = 198 - 17 + 1 = 182, right beside it.
    const QMargins border = frame;
    if (vertical)
        frame.setRight(frame.right() + kScrollBarSize);
    if (horizontal)
        frame.setBottom(frame.bottom() + kScrollBarSize);
    const bool frameChanged = frame != m_frame;
    // Stored before InvalidateFrame, which works out the area to repaint from it.
    m_frame = frame;
    if (frameChanged)
        InvalidateFrame();
    if (m_widget && !PaintsNatively()) {
        const QRect inner = m_widget->rect().marginsRemoved(border);
        if (vertical) {
            // A bar is made the first time its style is set and merely hidden afterwards, so its
            // signal connections are made once.
            if (!m_vBar)
                m_vBar = MakeScrollBar(SB_VERT);
            m_vBar->setGeometry(inner.right() - kScrollBarSize + 1, inner.top(), kScrollBarSize,
                                std::max(0, inner.height() - (horizontal ? kScrollBarSize : 0)));
            m_vBar->show();
        } else if (m_vBar) {
            m_vBar->hide();
        }
        if (horizontal) {
            if (!m_hBar)
                m_hBar = MakeScrollBar(SB_HORZ);
            m_hBar->setGeometry(inner.left(), inner.bottom() - kScrollBarSize + 1,
                                std::max(0, inner.width() - (vertical ? kScrollBarSize : 0)), kScrollBarSize);
            m_hBar->show();
        } else if (m_hBar) {
            m_hBar->hide();
        }
        UpdateScrollWidgets();
    }
    ClipChildrenToClient();
    // The client surface follows the client size; new parts are invalid.
    const QSize client = ClientSize();
    // An empty client area, as in a window made very small, keeps the old surface and its pixels
    // for when the window grows again.
    if (m_surface && m_surface->Image().size() != client && !client.isEmpty()) {
        if (m_surface->painterOwner)
            m_surface->painterOwner->EndPainting();
        const QImage old = m_surface->Image();
        QImage resized = NewSurfaceImage(client, QImage::Format_RGB32);
        resized.fill(ToRgb(GetSysColor(COLOR_WINDOW)));
        {
            QPainter copy(&resized);
            copy.drawImage(0, 0, old);
        }
        // The image is replaced inside the same Surface object, so device contexts that share it
        // go on with the new size.
        m_surface->Image() = std::move(resized);
        QRegion fresh(QRect(QPoint(0, 0), client));
        // Without a redraw style just the uncovered part is invalid: growing from 100 to 150
        // pixels in width repaints columns 100 to 149. Shrinking leaves an empty region, and
        // Invalidate ignores that. Either redraw flag repaints everything, in whichever direction
        // the size changed.
        if (!(m_classStyle & (CS_HREDRAW | CS_VREDRAW)))
            fresh -= QRegion(old.rect());
        Invalidate(fresh, true);
    } else if (!m_surface && !client.isEmpty()) {
        Invalidate(QRegion(QRect(QPoint(0, 0), client)), true);
    }
}

// --- Painting --------------------------------------------------------------------------------

std::shared_ptr<Surface> WindowHost::ClientSurface()
{
    // Created at the first drawing, in the window colour, so a window that never draws needs no
    // image. Relayout keeps the size up to date later.
    if (!m_surface) {
        const QSize client = ClientSize();
        QImage image = NewSurfaceImage(client, QImage::Format_RGB32);
        image.fill(ToRgb(GetSysColor(COLOR_WINDOW)));
        m_surface = std::make_shared<WindowSurface>(this, std::move(image));
    }
    return m_surface;
}

std::shared_ptr<Surface> WindowHost::SurfaceForDc()
{
    // Drawing goes to a separate layer only while a natively painted control handles WM_PAINT and
    // its Qt drawing has been requested. On the client surface it would be lost, since Paint
    // doesn't show that surface in this case.
    if (!m_inPaint || !m_nativeRequested || !PaintsNatively() || !m_widget)
        return ClientSurface();
    if (!m_overlay) {
        const QSize client = ClientSize();
        QImage layer = NewSurfaceImage(client, QImage::Format_ARGB32_Premultiplied);
        // The layer starts transparent, so the control's own picture stays visible wherever the
        // handler draws nothing.
        layer.fill(Qt::transparent);
        m_overlay = std::make_shared<WindowSurface>(this, std::move(layer));
    }
    return m_overlay;
}

// The parts of the widget that stored pictures fill with opaque pixels. Pictures with an alpha
// channel don't count, and a natively painted control has none to offer.
QRegion WindowHost::PicturedRegion() const
{
    if (!m_widget || m_destroyed || PaintsNatively())
        return QRegion();
    QRegion pictured;
    if (m_surface && !m_surface->Image().hasAlphaChannel())
        pictured += QRect(ClientOrigin(), m_surface->Image().size()) & ClientRectInWidget();
    if (m_wholeWindow && !m_wholeWindow->Image().hasAlphaChannel() && HasNonClientArea())
        pictured += NonClientRegion() & QRect(QPoint(0, 0), m_wholeWindow->Image().size());
    return pictured;
}

void WindowHost::PaintOverlay(QWidget* widget, QPaintEvent* event)
{
    if (!m_overlay)
        return;
    // The layer is moved out of the host first, so it is used at most once, even when the checks
    // below turn the call away.
    const std::shared_ptr<Surface> overlay = std::move(m_overlay);
    m_overlay.reset();
    if (widget != m_widget || m_destroyed)
        return;
    if (overlay->painterOwner)
        overlay->painterOwner->EndPainting();
    QPainter painter(widget);
    painter.setClipRegion(event->region() & ClientRectInWidget());
    painter.drawImage(ClientOrigin(), overlay->Image());
}

void WindowHost::OnSurfaceDrawn(const QRegion& deviceRegion)
{
    // While a window context holds the whole-window picture, its client part follows.
    if (m_wholeWindow && m_wholeWindow.use_count() > 1 && m_surface) {
        EndPainter(*m_wholeWindow);
        CopyPixels(m_surface->Image(), m_wholeWindow->Image(), deviceRegion & m_surface->Image().rect(),
                   ClientOrigin());
    }
    ShowClientDrawn(deviceRegion);
}

void WindowHost::ShowClientDrawn(const QRegion& deviceRegion)
{
    const QRegion inWidget = deviceRegion.translated(ClientOrigin());
    // Calling update while painting would schedule another paint event each time and never come to
    // rest. The region is collected instead, and Paint requests whatever its event didn't cover.
    if (m_inPaint)
        m_drawnWhilePainting += inWidget;
    else if (m_widget)
        m_widget->update(inWidget);
}

void WindowHost::Invalidate(const QRegion& client, bool erase)
{
    // Cut to the client area, so an invalid part outside it can't keep the window waiting for a
    // paint that never reaches it.
    const QRegion area = client & QRect(QPoint(0, 0), ClientSize());
    if (area.isEmpty())
        return;
    m_update += area;
    // One request to erase holds for the whole pending region until it is painted or fully
    // validated.
    m_erase = m_erase || erase;
    if (m_widget)
        m_widget->update(area.translated(ClientOrigin()));
}

void WindowHost::Validate(const QRegion& client)
{
    m_update -= client;
    if (m_update.isEmpty())
        m_erase = false;
}

QRegion WindowHost::TakePaintRegion(bool& erase)
{
    // Qt's exposed region counts only while a natively painted control is in Paint and is empty
    // otherwise. Taking the region also resets it, so a second BeginPaint in the same handler
    // finds just what was invalidated since.
    QRegion region = (m_update | m_qtPaintRegion) & QRect(QPoint(0, 0), ClientSize());
    erase = m_erase;
    m_update = QRegion();
    m_erase = false;
    return region;
}

void WindowHost::DispatchPaint()
{
    Busy busy(*this);
    SendMessage(m_hwnd, WM_PAINT, 0, 0);
    if (!m_destroyed) {
        // A handler that did not call BeginPaint has still painted as far as it wanted.
        m_update = QRegion();
        m_erase = false;
    }
}

// Paints at once instead of waiting for Qt's paint event. Outside Paint, the drawing reaches the
// screen through the update in ShowClientDrawn.
void WindowHost::PaintNow()
{
    if (m_update.isEmpty() || m_destroyed)
        return;
    DispatchPaint();
}

bool WindowHost::HasNonClientArea() const
{
    return m_widget && !PaintsNatively() && !m_frame.isNull();
}

QRegion WindowHost::NonClientRegion() const
{
    if (!m_widget)
        return QRegion();
    // Includes the strips under the scroll bars and the menu bar, not just the border.
    return QRegion(m_widget->rect()) - QRegion(ClientRectInWidget());
}

void WindowHost::InvalidateFrame()
{
    if (HasNonClientArea())
        m_widget->update(NonClientRegion());
}

std::shared_ptr<Surface> WindowHost::WholeWindowPicture()
{
    // At least one pixel each way, so that a context always has an image to draw on, even without
    // a widget.
    const QSize size = m_widget ? m_widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    if (m_wholeWindow && m_wholeWindow->Image().size() == size)
        return m_wholeWindow;
    QImage image = NewSurfaceImage(size, QImage::Format_RGB32);
    image.fill(ToRgb(GetSysColor(COLOR_WINDOW)));
    if (m_wholeWindow) {
        EndPainter(*m_wholeWindow);
        QPainter copy(&image);
        copy.drawImage(0, 0, m_wholeWindow->Image());
        // As with the client surface, the Surface object stays and its image changes, so contexts
        // holding it remain attached. The old pixels are kept at the top left.
        m_wholeWindow->Image() = std::move(image);
    } else {
        m_wholeWindow = std::make_shared<WindowSurface>(this, std::move(image), WindowSurface::Area::kWholeWindow);
    }
    return m_wholeWindow;
}

std::shared_ptr<Surface> WindowHost::WholeWindowSurface()
{
    std::shared_ptr<Surface> window = WholeWindowPicture();
    if (m_surface) {
        // What a window context reads in the client area is what the client surface holds.
        EndPainter(*m_surface);
        EndPainter(*window);
        // Cut to both sizes, because the surface keeps its old size while the client area is
        // empty.
        const QRegion client = QRegion(m_surface->Image().rect()) & QRect(QPoint(0, 0), ClientSize());
        CopyPixels(m_surface->Image(), window->Image(), client, ClientOrigin());
    }
    return window;
}

// Splits what was drawn in widget coordinates. The client part is copied into the client surface,
// since Paint shows that area from there; the rest stays in this picture, which ShowNonClient
// shows.
void WindowHost::OnWholeWindowDrawn(const QRegion& deviceRegion)
{
    const QRect clientRect = ClientRectInWidget();
    const QRegion inClient = deviceRegion & clientRect;
    if (!inClient.isEmpty() && m_wholeWindow) {
        std::shared_ptr<Surface> client = ClientSurface();
        EndPainter(*client);
        const QRegion inSurface = inClient.translated(-ClientOrigin()) & client->Image().rect();
        // With a client origin of (1, 21), widget pixel (11, 31) becomes (10, 10) in the client
        // surface. The region is given in the source's coordinates and the offset leads back.
        CopyPixels(m_wholeWindow->Image(), client->Image(), inSurface.translated(ClientOrigin()), -ClientOrigin());
        ShowClientDrawn(inSurface);
    }
    const QRegion frame = deviceRegion - QRegion(clientRect);
    if (frame.isEmpty())
        return;
    if (m_inPaint)
        m_drawnWhilePainting += frame;
    else if (m_widget)
        m_widget->update(frame);
}

void WindowHost::DrawFrame(QPainter& painter, QRect box) const
{
    const DWORD style = Style();
    const DWORD exStyle = ExStyle();
    // Borders are drawn for children alone, because the desktop draws a top-level window's. The
    // box is a copy that shrinks with each ring, so the order runs from the outside inwards.
    if (IsChildWindow()) {
        if (exStyle & WS_EX_CLIENTEDGE) {
            Ring(painter, box, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
            Ring(painter, box, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        }
        if (exStyle & WS_EX_STATICEDGE)
            Ring(painter, box, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        if (style & WS_THICKFRAME) {
            Ring(painter, box, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            Ring(painter, box, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
            Ring(painter, box, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
            Ring(painter, box, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
        } else if (style & WS_DLGFRAME) {
            Ring(painter, box, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            Ring(painter, box, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
            Ring(painter, box, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
        } else if (style & WS_BORDER) {
            Ring(painter, box, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
        }
    }
    // Where both bars meet, a square belongs to neither of them nor to the client area, and it
    // would keep stale pixels if it weren't filled.
    if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
        const QRect client = ClientRectInWidget();
        painter.fillRect(QRect(client.right() + 1, client.bottom() + 1, kScrollBarSize, kScrollBarSize),
                         QColor(ToRgb(GetSysColor(COLOR_3DFACE))));
    }
}

void WindowHost::PaintFrame()
{
    if (!HasNonClientArea())
        return;
    // The plain picture is enough here: the frame lies outside the client area, so copying the
    // client pixels in, as WholeWindowSurface does, would be wasted.
    std::shared_ptr<Surface> window = WholeWindowPicture();
    EndPainter(*window);
    {
        QPainter painter(&window->Image());
        DrawFrame(painter, m_widget->rect());
    }
    OnWholeWindowDrawn(NonClientRegion());
}

void WindowHost::SendNcPaint(const QRegion& widgetRegion)
{
    if (!HasNonClientArea() || !widgetRegion.intersects(NonClientRegion()))
        return;
    WholeWindowPicture();  // a handler that draws nothing leaves the window's colour there
    // A wParam of 1 stands for the whole window in place of a region handle.
    SendMessage(m_hwnd, WM_NCPAINT, 1, 0);
}

void WindowHost::ShowNonClient(QWidget* widget, const QRegion& widgetRegion)
{
    if (!m_wholeWindow || !HasNonClientArea())
        return;
    const QRegion shown = widgetRegion & NonClientRegion();
    if (shown.isEmpty())
        return;
    // The frame's strips one by one: the whole picture under a ring-shaped clip goes through
    // every line of the window (on Qt's worker threads for a large one) for a few pixels a line.
    const QImage& picture = m_wholeWindow->Image();
    QPainter painter(widget);
    // The picture is in widget coordinates, so the strip serves as both source and target and
    // nothing is scaled.
    for (const QRect& strip : shown)
        painter.drawImage(strip, picture, strip);
}

// Runs the program's paint handlers, then shows the stored pictures. The result is whether native
// drawing was requested during WM_PAINT, in which case no stored picture is shown here; a call for
// another widget or a destroyed host gives true at once.
bool WindowHost::Paint(QWidget* widget, QPaintEvent* event)
{
    if (widget != m_widget || m_destroyed)
        return true;
    Busy busy(*this);
    m_inPaint = true;
    m_overlay.reset();
    m_drawnWhilePainting = QRegion();
    bool native = false;
    if (PaintsNatively()) {
        // Qt's region is passed on because a natively painted control has to redraw whatever Qt
        // exposes, though the program invalidated nothing.
        m_qtPaintRegion = event->region().translated(-ClientOrigin()) & QRect(QPoint(0, 0), ClientSize());
        m_nativeRequested = false;
        SendMessage(m_hwnd, WM_PAINT, 0, 0);
        native = m_nativeRequested;
        m_qtPaintRegion = QRegion();
        if (!m_destroyed) {
            m_update = QRegion();
            m_erase = false;
        }
    } else {
        SendNcPaint(event->region());
        // A part that was merely uncovered is restored from the surface, so the program gets
        // WM_PAINT only if something is invalid. The frame handler above may have destroyed the
        // window, hence the first test.
        if (!m_destroyed && !m_update.isEmpty())
            DispatchPaint();
    }
    // Cleared before the early return, and from here on new drawing requests its own update.
    m_inPaint = false;
    if (m_destroyed || !m_widget)
        return false;
    if (native)
        RecordControlTexts(widget);
    if (!IsChildWindow())
        RecordShownText(widget->windowTitle());
    if (!native) {
        ShowNonClient(widget, event->region());
        if (m_surface) {
            QPainter painter(widget);
            painter.setClipRegion(event->region() & ClientRectInWidget());
            painter.drawImage(ClientOrigin(), m_surface->Image());
        }
    }
    // Drawing outside the event's region is in the pictures but not on the screen. It is requested
    // now that painting is over, and in the usual case nothing is left and no further event
    // follows.
    const QRegion leftover = m_drawnWhilePainting - event->region();
    m_drawnWhilePainting = QRegion();
    if (!leftover.isEmpty())
        widget->update(leftover);
    return native;
}

// Records the request and starts nothing; a later call replaces both values.
void WindowHost::TrackMouse(DWORD flags, DWORD hoverTime)
{
    m_trackFlags = flags;
    m_hoverTime = hoverTime;
}

}  // namespace platform::ui::detail
