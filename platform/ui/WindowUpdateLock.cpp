// Drawing over a whole window while the mouse drags something across it: the cursor confined
// to a rectangle (ClipCursor), the window's update lock with its XOR overlay (LockWindowUpdate,
// GetDCEx with DCX_LOCKWINDOWUPDATE) and the halftone brush tracking lines are inverted with.
//
// The overlay is a child widget above all of the locked window's widgets. Its picture starts
// black; each of its pixels is XORed onto what lies beneath when it is shown, so inverting a
// line into it twice (drawing and erasing a tracking line) leaves the window as it was.
// UI thread: the lock, the clip and the overlay belong to the thread that handles input.
#include "platform/ui/UserApi.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/internal/CursorClip.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/WindowHost.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace platform::ui::detail {

namespace {

class LockOverlaySurface;

// Shows the overlay's picture XORed onto the window beneath; takes no input.
class LockOverlayWidget final : public QWidget {
public:
    LockOverlayWidget(QWidget* parent, std::shared_ptr<LockOverlaySurface> surface);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<LockOverlaySurface> m_surface;
};

class LockOverlaySurface final : public Surface {
public:
    explicit LockOverlaySurface(const QSize& size) : Surface(MakeBlack(size)) {}
    void OnDrawn(const QRegion& deviceRegion) override
    {
        if (widget)
            widget->update(deviceRegion);
    }
    QPointer<LockOverlayWidget> widget;

private:
    static QImage MakeBlack(const QSize& size)
    {
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }
};

LockOverlayWidget::LockOverlayWidget(QWidget* parent, std::shared_ptr<LockOverlaySurface> surface)
    : QWidget(parent), m_surface(std::move(surface))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void LockOverlayWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QRect area = event->rect() & m_surface->Image().rect();
    painter.drawImage(area.topLeft(), m_surface->Image(), area);
}

// The one locked window of the process.
struct UpdateLock {
    HWND hwnd = nullptr;
    std::shared_ptr<LockOverlaySurface> surface;
    QPointer<LockOverlayWidget> widget;
    QPoint clientInWindow;  // the client area's top-left corner in window coordinates
};

UpdateLock& TheUpdateLock()
{
    static UpdateLock lock;
    return lock;
}

std::optional<QRect>& TheCursorClip()
{
    static std::optional<QRect> clip;
    return clip;
}

void DropUpdateLock(UpdateLock& lock)
{
    delete lock.widget.data();  // the window repaints what the overlay covered
    lock = UpdateLock{};
}

}  // namespace

QPoint ClampToCursorClip(const QPoint& screen)
{
    const std::optional<QRect>& clip = TheCursorClip();
    if (!clip)
        return screen;
    // Right and bottom edges are outside, as for every RECT; an empty rectangle keeps its corner.
    const int right = std::max(clip->left(), clip->left() + clip->width() - 1);
    const int bottom = std::max(clip->top(), clip->top() + clip->height() - 1);
    return QPoint(std::clamp(screen.x(), clip->left(), right), std::clamp(screen.y(), clip->top(), bottom));
}

}  // namespace platform::ui::detail

namespace uidetail = platform::ui::detail;

BOOL ClipCursor(const RECT* rect)
{
    std::optional<QRect>& clip = uidetail::TheCursorClip();
    if (rect == nullptr) {
        clip.reset();
        return TRUE;
    }
    clip = QRect(QPoint(rect->left, rect->top), QSize(std::max(0, static_cast<int>(rect->right - rect->left)),
                                                      std::max(0, static_cast<int>(rect->bottom - rect->top))));
    POINT now;
    if (::GetCursorPos(&now))
        ::SetCursorPos(now.x, now.y);  // a cursor outside moves in
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect)
{
    if (rect == nullptr)
        return FALSE;
    const std::optional<QRect>& clip = uidetail::TheCursorClip();
    if (!clip)
        return ::GetWindowRect(nullptr, rect);
    *rect = RECT{clip->left(), clip->top(), clip->left() + clip->width(), clip->top() + clip->height()};
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd)
{
    uidetail::UpdateLock& lock = uidetail::TheUpdateLock();
    const bool held = lock.hwnd != nullptr && ::IsWindow(lock.hwnd);
    if (hwnd == nullptr) {
        if (lock.hwnd == nullptr)
            return FALSE;
        uidetail::DropUpdateLock(lock);
        return TRUE;
    }
    if (held)
        return FALSE;  // one locked window at a time
    uidetail::WindowHost* host = uidetail::WindowHost::Of(hwnd);
    if (host == nullptr || !uidetail::IsUiThread())
        return FALSE;
    if (lock.hwnd != nullptr)
        uidetail::DropUpdateLock(lock);  // the window locked before is gone
    RECT window;
    POINT client{0, 0};
    if (!::GetWindowRect(hwnd, &window) || !::ClientToScreen(hwnd, &client))
        return FALSE;
    lock.hwnd = hwnd;
    lock.clientInWindow = QPoint(client.x - window.left, client.y - window.top);
    lock.surface =
        std::make_shared<uidetail::LockOverlaySurface>(QSize(window.right - window.left, window.bottom - window.top));
    if (QWidget* widget = host->Widget()) {
        // The window's top-left corner in its widget: the client origin less the client's offset.
        const QPoint origin = host->ClientOrigin() - lock.clientInWindow;
        auto* overlay = new uidetail::LockOverlayWidget(widget, lock.surface);  // the window's widget owns it
        overlay->setGeometry(QRect(origin, lock.surface->Image().size()));
        overlay->raise();
        overlay->show();
        lock.widget = overlay;
        lock.surface->widget = overlay;
    }
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags)
{
    uidetail::UpdateLock& lock = uidetail::TheUpdateLock();
    const bool overlay = (flags & DCX_LOCKWINDOWUPDATE) != 0 && hwnd != nullptr && hwnd == lock.hwnd &&
                         ::IsWindow(hwnd) && lock.surface != nullptr;
    HDC hdc = nullptr;
    if (overlay) {
        auto dc = std::make_unique<uidetail::DcState>(uidetail::DcState::Kind::kWindow, hwnd, lock.surface);
        dc->hasSystemClip = true;
        dc->systemClip = QRegion(lock.surface->Image().rect());
        if (!(flags & DCX_WINDOW))
            dc->a.viewportOrg = lock.clientInWindow;  // client coordinates on the window's overlay
        hdc = uidetail::GdiRegistry::Instance().AddDc(std::move(dc));
    } else {
        hdc = (flags & DCX_WINDOW) ? ::GetWindowDC(hwnd) : ::GetDC(hwnd);
    }
    if (hdc != nullptr && clip != nullptr)
        ::ExtSelectClipRgn(hdc, clip, RGN_AND);
    return hdc;
}

CBrush* PASCAL CDC::GetHalftoneBrush()
{
    // Black and white pixels in turn, row by row shifted by one (a checkerboard of pixels).
    static CBrush* const brush = [] {
        DWORD bits[8 * 8];
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                bits[y * 8 + x] = ((x + y) % 2 == 0) ? 0x00FFFFFFu : 0u;
        }
        CBitmap pattern;
        pattern.Attach(reinterpret_cast<HGDIOBJ>(::CreateBitmap(8, 8, 1, 32, bits)));
        auto* made = new CBrush;  // lives as long as the process
        made->CreatePatternBrush(&pattern);
        return made;
    }();
    return brush;
}
