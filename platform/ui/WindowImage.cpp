// PrintWindow: a window's picture, children included, drawn into a device context (memory
// contexts for a hard copy of the window). UI thread.
#include "platform/ui/UserApi.h"

#include "platform/core/LastError.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/WindowHost.h"

#include <QImage>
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
    // What waits to be painted is painted now, the children included; grab() then composes the
    // window's and its children's pixels.
    ::RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const QImage picture = host->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return FALSE;
    QPainter* painter = dc->Painter();
    if (painter == nullptr)
        return FALSE;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QPoint(0, 0), picture);
    dc->MarkDrawnLogical(QRect(QPoint(0, 0), picture.size()));
    return TRUE;
}
