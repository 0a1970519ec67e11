// PrintWindow: a window's picture, children included, drawn into a device context (memory
// contexts for a hard copy of the window). UI thread.
#include "platform/ui/UserApi.h"

#include "platform/core/LastError.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/WindowHost.h"

#include <QPainter>
#include <QWidget>

namespace {

using platform::ui::detail::HostedWidgetBase;

// True when the background QWidget::render paints for the widget is opaque all over; `root`:
// the widget rendered, whose window background is painted too.
bool FillsBackground(const QWidget& widget, bool root)
{
    if (widget.testAttribute(Qt::WA_OpaquePaintEvent) || widget.testAttribute(Qt::WA_NoSystemBackground))
        return false;
    const QPalette& palette = widget.palette();
    if (widget.autoFillBackground() && palette.brush(widget.backgroundRole()).isOpaque())
        return true;
    return root && palette.brush(QPalette::Window).isOpaque();
}

// The part of the widget (its coordinates) that QWidget::render with the children certainly
// paints with opaque pixels: the opaque background and the window's pictures. Counted on the safe
// side: a widget's own painting only outside all its children, a child's only outside the
// children above it, as Qt leaves the places of opaque children to them.
QRegion OpaquelyRendered(const QWidget& widget, bool root)
{
    if (widget.graphicsEffect() != nullptr || !widget.updatesEnabled())
        return QRegion();
    QRegion own;
    if (FillsBackground(widget, root))
        own = widget.rect();
    const auto* hosted = dynamic_cast<const HostedWidgetBase*>(&widget);
    if (hosted != nullptr && hosted->Host() != nullptr && hosted->Host()->Widget() == &widget)
        own += hosted->Host()->PicturedRegion();
    QRegion above;  // the places of the children above the one at hand
    QRegion children;
    const QObjectList& objects = widget.children();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const auto* child = qobject_cast<const QWidget*>(*it);
        if (child == nullptr || child->isWindow())
            continue;
        if (!child->isHidden()) {
            QRegion part = OpaquelyRendered(*child, false);
            if (!child->mask().isEmpty())
                part &= child->mask();
            children += part.translated(child->pos()) - above;
        }
        above += child->geometry();
    }
    return ((own - above) + children) & widget.rect();
}

}  // namespace

BOOL PrintWindow(HWND hwnd, HDC hdcBlt, UINT flags)
{
    using platform::ui::detail::DcState;
    using platform::ui::detail::WindowHost;
    if (flags != 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DcState* dc = platform::ui::detail::FindOrFail(hdcBlt);
    if (dc == nullptr || !platform::ui::detail::IsUiThread())
        return FALSE;
    WindowHost* host = WindowHost::Of(hwnd);
    if (host == nullptr || host->Widget() == nullptr) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // What waits to be painted is painted now, the children included; the window and its
    // children then paint straight into the context's bitmap, with no picture in between.
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    QPainter* painter = dc->Painter();
    if (painter == nullptr)
        return FALSE;
    QWidget* widget = host->Widget();
    const QSize size = widget->size();
    if (size.isEmpty())
        return FALSE;
    // Areas the window leaves unpainted come out black, as a bitmap of the window's picture
    // without an alpha channel shows them; what the window paints opaquely needs no black first.
    const QRegion unpainted = QRegion(QRect(QPoint(0, 0), size)) - OpaquelyRendered(*widget, true);
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : unpainted)
        painter->fillRect(rect, Qt::black);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    widget->render(painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
    dc->MarkDrawnLogical(QRect(QPoint(0, 0), size));
    return TRUE;
}
