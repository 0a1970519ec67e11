// Dragging in the tree view: TVN_BEGINDRAG after a left press on an item and a move of the drag
// distance, the moves of a begun drag sent to the window only (the selection stays where it
// was), the drop mark drawn in the highlight colours, the drag picture of an item and scrolling
// by one row; renaming an item in a field over its label.
#include "platform/ui/TreeCtrl.h"

#include "platform/ui/Edit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/CommonControlHost.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/ImageDrawing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <string>

namespace platform::ui::detail {

namespace {

// Read with toInt, so an item that has nothing stored under this role yields picture index 0.
constexpr int kTreeDragImageRole = Qt::UserRole + 3;  // the item's picture index (TreeCtrl.cpp)

// Sits as an event filter on the tree's viewport and hands presses, moves and releases to
// TrackDrag; a true result keeps the event from the widget. The viewport is its parent and deletes
// it, but the host is held by reference and must outlive it.
class TreeDragTracker final : public QObject {
public:
    TreeDragTracker(TreeViewHost& host, QObject* parent) : QObject(parent), m_host(host) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return m_host.TrackDrag(static_cast<QWidget*>(watched), event);
        default:
            return false;
        }
    }

private:
    TreeViewHost& m_host;
};

}  // namespace

void TreeViewHost::InstallDragTracking(QWidget* viewport)
{
    viewport->installEventFilter(new TreeDragTracker(*this, viewport));
}

// Runs a small state machine: a left press stores the item and point, a long enough move turns
// that into a begun drag, and a release resets both. Presses and releases return false, so the
// tree still handles them itself.
bool TreeViewHost::TrackDrag(QWidget* viewport, QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragBegun = false;
        m_dragPress = nullptr;
        if (mouse->button() == Qt::LeftButton && !(Style() & TVS_DISABLEDRAGDROP) && m_tree) {
            m_dragPress = m_tree->itemAt(at);
            m_dragPressAt = at;
        }
        return false;
    case QEvent::MouseMove: {
        if (m_dragBegun) {
            if (mouse->buttons() & Qt::LeftButton) {
                FilterEvent(viewport, event);
                return true;
            }
            // The button is up although no release cleared the flag, so the drag ends here and the
            // tree gets this move.
            m_dragBegun = false;
            return false;
        }
        // The distance is the sum of both axes: with a start distance of 10, a move of 6 across
        // and 4 down begins the drag, 6 and 3 does not.
        if (!m_dragPress || !(mouse->buttons() & Qt::LeftButton) ||
            (at - m_dragPressAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        QTreeWidgetItem* item = m_dragPress;
        // Both fields change before Notify, so a move arriving while the parent's handler runs
        // takes the begun branch and sends no second TVN_BEGINDRAG.
        m_dragPress = nullptr;
        m_dragBegun = true;
        {
            Busy busy(*this);
            NMTREEVIEW info{};
            info.hdr.code = TVN_BEGINDRAG;
            info.itemNew = Describe(item);
            // Mouse positions are relative to the viewport; adding its offset in the tree turns a
            // press at (30,12) with the viewport at (1,1) into (31,13).
            const QPoint client = m_dragPressAt + viewport->pos();
            info.ptDrag = POINT{client.x(), client.y()};
            Notify(info.hdr);
        }
        // The parent's handler has run in between, so m_tree is tested again.
        if (m_tree)
            FilterEvent(viewport, event);  // this move reaches the window too
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragPress = nullptr;
        m_dragBegun = false;
        return false;
    default:
        return false;
    }
}

// Keeps at most one item marked. A handle that resolves to no item returns false and leaves the
// old mark in place.
bool TreeViewHost::SetDropHilite(HTREEITEM handle)
{
    QTreeWidgetItem* item = handle ? ItemOf(handle) : nullptr;
    if ((handle && !item) || !m_tree)
        return false;
    if (m_dropHilite == item)
        return true;
    if (m_dropHilite) {
        // An empty QVariant removes the item's own colour, so the widget's normal colours apply
        // again.
        m_dropHilite->setData(0, Qt::BackgroundRole, QVariant());
        m_dropHilite->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_dropHilite = item;
    if (item) {
        item->setBackground(0, QColor(ToRgb(GetSysColor(COLOR_HIGHLIGHT))));
        item->setForeground(0, QColor(ToRgb(GetSysColor(COLOR_HIGHLIGHTTEXT))));
    }
    return true;
}

QImage TreeViewHost::DragPicture(HTREEITEM handle) const
{
    QTreeWidgetItem* item = ItemOf(handle);
    if (!item || !m_tree)
        return QImage();
    const QFontMetrics metrics(m_tree->font());
    const QSize icon = m_normalImages ? ImageListPictureSize(m_normalImages->GetSafeHandle()) : QSize();
    const int gap = icon.isEmpty() ? 0 : 2;
    // The 4 extra pixels leave 2 on each side of the text. A 16 pixel icon and a 50 pixel text
    // give a width of 16 + 2 + 54 = 72, with the text starting at x = 20.
    const int textWidth = metrics.horizontalAdvance(item->text(0)) + 4;
    const int height = std::max(icon.height(), metrics.height() + 2);
    QImage picture(icon.width() + gap + textWidth, height, QImage::Format_ARGB32);
    picture.fill(QColor(ToRgb(GetSysColor(COLOR_WINDOW))));
    QPainter painter(&picture);
    if (!icon.isEmpty())
        DrawImageListPicture(painter, m_normalImages->GetSafeHandle(), item->data(0, kTreeDragImageRole).toInt(),
                             QPoint(0, (height - icon.height()) / 2), ILD_NORMAL);
    painter.setFont(m_tree->font());
    painter.setPen(QColor(ToRgb(GetSysColor(COLOR_WINDOWTEXT))));
    painter.drawText(QRect(icon.width() + gap + 2, 0, textWidth - 2, height), Qt::AlignVCenter | Qt::AlignLeft,
                     item->text(0));
    return picture;
}

CEdit* TreeViewHost::EditLabel(HTREEITEM handle)
{
    QTreeWidgetItem* item = ItemOf(handle);
    if (!item || !m_tree)
        return nullptr;
    m_labelEditor.End(false);
    // Scrolling comes before ItemRect below, so the field is placed where the label finally
    // stands.
    EnsureVisible(handle);
    // A writable copy that lives past Notify: what the parent changes in this buffer is what the
    // field opens with.
    std::string text = item->text(0).toUtf8().toStdString();
    {
        Busy busy(*this);
        NMTVDISPINFO info{};
        info.hdr.code = TVN_BEGINLABELEDIT;
        info.item = Describe(item);
        info.item.mask |= TVIF_TEXT;
        info.item.pszText = text.data();
        info.item.cchTextMax = static_cast<int>(text.size()) + 1;
        // The handler may have deleted the item, so the handle is looked up again; from here on
        // only the handle is used.
        if (Notify(info.hdr) != 0 || !ItemOf(handle))
            return nullptr;
    }
    RECT label{};
    if (!ItemRect(handle, label, true))
        return nullptr;
    RECT client{};
    ::GetClientRect(Hwnd(), &client);
    // Widens short labels to 80 pixels where the client area allows, and others by 16. With left
    // 40 and a client width of 300, right 70 becomes 120 and right 200 becomes 216.
    label.right =
        std::max(label.right + 16, std::min(static_cast<int>(client.right), static_cast<int>(label.left) + 80));
    label.top -= 1;
    label.bottom += 1;
    // Runs when the field closes, after EditLabel has returned, so it captures the handle and not
    // the item pointer.
    const bool opened =
        m_labelEditor.Open(Hwnd(), label, CString(text.c_str()), [this, handle](bool cancelled, const CString& edited) {
            Busy busy(*this);
            std::string newText = edited.GetString();
            NMTVDISPINFO info{};
            info.hdr.code = TVN_ENDLABELEDIT;
            info.item = Describe(ItemOf(handle));
            info.item.hItem = handle;
            info.item.mask |= TVIF_TEXT;
            info.item.pszText = cancelled ? nullptr : newText.data();
            info.item.cchTextMax = cancelled ? 0 : static_cast<int>(newText.size()) + 1;
            if (Notify(info.hdr) != 0 && !cancelled) {
                // Looked up again because the parent may delete the item while handling the
                // notification. The text is read from the buffer the parent was given, so its
                // changes there are kept.
                if (QTreeWidgetItem* renamed = ItemOf(handle))
                    renamed->setText(0, QString::fromUtf8(newText.c_str()));
            }
        });
    return opened ? m_labelEditor.Edit() : nullptr;
}

// A positive direction scrolls down, a negative one up; the scroll bar clamps the value, so
// nothing moves at either end.
void TreeViewHost::ScrollLine(int direction)
{
    if (!m_tree)
        return;
    QScrollBar* bar = m_tree->verticalScrollBar();
    bar->setValue(bar->value() + direction * bar->singleStep());
}

}  // namespace platform::ui::detail
