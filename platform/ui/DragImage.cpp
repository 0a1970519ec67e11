// The drag picture of CImageList (BeginDrag ... EndDrag): one per process, shown as a child
// widget of the lock window's widget that lets the mouse through, above the window's own
// children, with the hot spot at the dragged point.
#include "platform/ui/ImageList.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/internal/ImageDrawing.h"
#include "platform/ui/internal/WindowHost.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace {

// State of the one drag. A label exists only between BeginDrag and EndDrag, while picture and
// hotSpot last across several windows entered in turn.
struct DragImageState {
    QImage picture;
    QPoint hotSpot;
    bool begun = false;
    HWND lock = nullptr;
    // The label is a child of the lock window's widget, and Qt deletes it together with that
    // widget; the QPointer then reads as null instead of dangling.
    QPointer<QLabel> label;
    QPoint at;  // the hot spot's place, window coordinates
    bool shown = false;
};

DragImageState& DragImage()
{
    static DragImageState state;
    return state;
}

void DragImagePlace(DragImageState& state)
{
    if (!state.label)
        return;
    // With the dragged point at (50, 40) and a hot spot of (8, 8), the label's corner goes to (42,
    // 32).
    state.label->move(state.at - state.hotSpot);
    state.label->setVisible(state.shown);
    if (state.shown)
        state.label->raise();
}

// Leaves picture, hotSpot and begun alone, so after DragLeave the same drag can enter another
// window.
void DragImageRemove(DragImageState& state)
{
    delete state.label.data();
    state.label = nullptr;
    state.lock = nullptr;
    state.shown = false;
}

}  // namespace

BOOL CImageList::BeginDrag(int image, CPoint hotSpot)
{
    // Fetched before EndDrag, so an image that cannot be had leaves a running drag as it was.
    const QImage picture = platform::ui::detail::ImageListPicture(GetSafeHandle(), image);
    if (picture.isNull())
        return FALSE;
    EndDrag();
    DragImageState& state = DragImage();
    state.picture = picture;
    state.hotSpot = QPoint(hotSpot.x, hotSpot.y);
    state.begun = true;
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point)
{
    DragImageState& state = DragImage();
    auto* host = platform::ui::detail::WindowHost::Of(lock != nullptr ? lock->GetSafeHwnd() : nullptr);
    if (!state.begun || host == nullptr || host->Widget() == nullptr)
        return FALSE;
    // The picture shows in one window at a time; entering a second one, or the same one again,
    // drops the earlier label.
    DragImageRemove(state);
    auto* label = new QLabel(host->Widget());
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAttribute(Qt::WA_NoSystemBackground);
    label->setPixmap(QPixmap::fromImage(state.picture));
    label->resize(state.picture.size());
    state.label = label;
    state.lock = lock->GetSafeHwnd();
    state.at = QPoint(point.x, point.y);
    state.shown = true;
    DragImagePlace(state);
    return TRUE;
}

BOOL CImageList::DragMove(CPoint point)
{
    DragImageState& state = DragImage();
    if (!state.begun)
        return FALSE;
    state.at = QPoint(point.x, point.y);
    DragImagePlace(state);
    return TRUE;
}

BOOL CImageList::DragShowNolock(BOOL show)
{
    DragImageState& state = DragImage();
    if (!state.begun)
        return FALSE;
    // Without a label there is nothing to show, so shown stays false until the next DragEnter sets
    // it.
    state.shown = show != FALSE && state.label;
    DragImagePlace(state);
    return TRUE;
}

BOOL CImageList::DragLeave(CWnd* lock)
{
    DragImageState& state = DragImage();
    // A null lock leaves whichever window was entered; another window than the entered one is
    // refused.
    if (!state.label || (lock != nullptr && lock->GetSafeHwnd() != state.lock))
        return FALSE;
    DragImageRemove(state);
    return TRUE;
}

void CImageList::EndDrag()
{
    DragImageState& state = DragImage();
    DragImageRemove(state);
    state.picture = QImage();
    state.begun = false;
}
