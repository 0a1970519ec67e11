// PrintWindow: a window's picture, children included, drawn into a device context (memory
// contexts for a hard copy of the window). UI thread.
#include "platform/ui/UserApi.h"

#include "platform/core/LastError.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/WindowHost.h"

#include <QPainter>
#include <QWidget>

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
    // without an alpha channel shows them.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(QRect(QPoint(0, 0), size), Qt::black);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    widget->render(painter, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter->restore();
    dc->MarkDrawnLogical(QRect(QPoint(0, 0), size));
    return TRUE;
}
