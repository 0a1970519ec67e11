// The tree view over QTreeWidget, and CTreeCtrl. Item handles are the widget's items,
// checked against the set of live items before use. Selection changes, by the user or the
// program, are reported with TVN_SELCHANGING (which may refuse them) and TVN_SELCHANGED;
// expansion by the user with TVN_ITEMEXPANDING and TVN_ITEMEXPANDED. The state picture index
// of an item is kept in the item; a check-box tree without state list shows it with Qt's own
// check box, whose clicks it follows.
#include "platform/ui/TreeCtrl.h"

#include "platform/core/Messages.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/CommonControlHost.h"
#include "platform/ui/internal/HostedWidget.h"
#include "platform/ui/internal/ImageDrawing.h"
#include "platform/ui/internal/ViewportRelay.h"
#include "platform/ui/internal/WindowMouseRelay.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <cstring>
#include <memory>

namespace platform::ui::detail {

namespace {

// Item data is stored under these roles in column 0. They must stay distinct from each other and
// from the roles TreeViewHost declares, or one value would overwrite another.
constexpr int kTreeParamRole = Qt::UserRole + 1;  // LPARAM of an item
// The picture indexes an item keeps (normal and selected) for the program to read back.
constexpr int kTreeImageRole = TreeViewHost::kImageRole;
constexpr int kTreeSelectedImageRole = Qt::UserRole + 4;

}  // namespace

TreeViewHost::~TreeViewHost() = default;

// The handle is the item's address. It is only compared with the live set and not followed, so the
// handle of a deleted item, or a marker such as TVI_ROOT, gives null instead of a bad access.
QTreeWidgetItem* TreeViewHost::ItemOf(HTREEITEM item) const
{
    auto* raw = reinterpret_cast<QTreeWidgetItem*>(item);
    return m_items.count(raw) ? raw : nullptr;
}

// Items outside the live set give null. This keeps Qt's invisible root, which is not in the set,
// from reaching the program as a handle.
HTREEITEM TreeViewHost::HandleOf(QTreeWidgetItem* item) const
{
    return item && m_items.count(item) ? reinterpret_cast<HTREEITEM>(item) : nullptr;
}

bool TreeViewHost::Valid(HTREEITEM item) const
{
    return ItemOf(item) != nullptr;
}

QWidget* TreeViewHost::MakeWidget(QWidget* parent)
{
    auto* tree = new HostedWidget<QTreeWidget>(this, parent);
    m_tree = tree;
    // The styles are read once, while the widget is built; nothing in this function follows a
    // later change.
    const DWORD style = Style();
    tree->setColumnCount(1);
    tree->header()->hide();
    tree->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setUniformRowHeights(true);
    tree->setIndentation(19);
    tree->setExpandsOnDoubleClick(true);
    if (!(style & WS_BORDER) && !(ExStyle() & WS_EX_CLIENTEDGE))
        tree->setFrameStyle(QFrame::NoFrame);
    Prepare(tree, true);
    QObject::connect(
        tree, &QTreeWidget::currentItemChanged, tree,
        [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) { OnCurrentChanged(current, previous); });
    // Qt sends this after the item has opened, so a refusal by the parent is carried out by
    // closing it again. The guard keeps that second change from being reported as the user's.
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [this](QTreeWidgetItem* item) {
        if (!m_programmatic && !SendExpanding(item, true)) {
            Programmatic guard(*this);
            item->setExpanded(false);
        }
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [this](QTreeWidgetItem* item) {
        if (!m_programmatic && !SendExpanding(item, false)) {
            Programmatic guard(*this);
            item->setExpanded(true);
        }
    });
    // Installed first, so it sees the viewport's mouse input after the window has.
    InstallDragTracking(tree->viewport());
    tree->viewport()->installEventFilter(new ViewportRelay(
        [this](QMouseEvent* event) {
            Busy busy(*this);
            // Buttons other than left and right are not reported as single clicks.
            NMHDR header{};
            const bool right = event->button() == Qt::RightButton;
            if (event->type() == QEvent::MouseButtonDblClick)
                header.code = right ? NM_RDBLCLK : NM_DBLCLK;
            else if (event->button() == Qt::LeftButton || right)
                header.code = right ? NM_RCLICK : NM_CLICK;
            else
                return;
            // The answer takes effect in time because event filters run before the tree handles
            // the double click. It is set anew each time, so a refusal does not outlast its double
            // click. m_tree is tested after the call, since the parent's handler may have closed
            // the window.
            const LRESULT answer = Notify(header);
            // A parent that answers NM_DBLCLK non-zero keeps the item as it is (no expand or collapse).
            if (header.code == NM_DBLCLK && m_tree)
                m_tree->setExpandsOnDoubleClick(answer == 0);
        },
        tree));
    // Installed last, so it runs before the click notifications above.
    tree->viewport()->installEventFilter(
        new WindowMouseRelay(Hwnd(), WindowMouseRelay::Moves::kPassed, tree->viewport()));
    return tree;
}

// Fills the item part of a notification: handle, program value and state, but neither text nor
// pictures. A null item gives a null handle and zeros, which is how "no item" is reported for an
// empty selection.
TVITEM TreeViewHost::Describe(QTreeWidgetItem* item) const
{
    TVITEM info{};
    info.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    info.hItem = HandleOf(item);
    if (item) {
        info.lParam = static_cast<LPARAM>(item->data(0, kTreeParamRole).toLongLong());
        // The state picture index is not among these bits; GetItem adds it.
        info.state = (item->isSelected() ? TVIS_SELECTED : 0u) | (item->isExpanded() ? TVIS_EXPANDED : 0u) |
                     (item->font(0).bold() ? TVIS_BOLD : 0u);
        info.stateMask = TVIS_SELECTED | TVIS_EXPANDED | TVIS_BOLD;
    }
    return info;
}

// Sends both expansion notifications for a change Qt has already made. False means the parent
// refused; the caller must then undo the change, and TVN_ITEMEXPANDED is not sent.
bool TreeViewHost::SendExpanding(QTreeWidgetItem* item, bool expand)
{
    Busy busy(*this);
    NMTREEVIEW info{};
    info.hdr.code = TVN_ITEMEXPANDING;
    info.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    info.itemNew = Describe(item);
    // Qt already shows the new state, while the parent expects the one before it. So the bit is
    // cleared when opening and set when closing.
    info.itemNew.state = (info.itemNew.state & ~TVIS_EXPANDED) | (expand ? 0u : TVIS_EXPANDED);  // before the change
    if (Notify(info.hdr))
        return false;
    info.hdr.code = TVN_ITEMEXPANDED;
    // Described again, so that this time the real, changed state is reported.
    info.itemNew = Describe(item);
    Notify(info.hdr);
    return true;
}

void TreeViewHost::OnCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Changes made by the program are skipped here: Select and Delete send their own
    // notifications.
    if (m_programmatic || !m_tree)
        return;
    Busy busy(*this);
    // A change made by the user: the parent may still refuse it.
    const UINT cause = QGuiApplication::mouseButtons() != Qt::NoButton ? TVC_BYMOUSE : TVC_BYKEYBOARD;
    NMTREEVIEW info{};
    info.hdr.code = TVN_SELCHANGING;
    // A mouse button held during the change counts as selection by mouse; anything else is
    // reported as keyboard.
    info.action = cause;
    info.itemOld = Describe(previous);
    info.itemNew = Describe(current);
    if (Notify(info.hdr)) {
        // Qt has already moved the current item, so refusing means moving it back. Without the
        // guard that move would come through here again and ask the parent once more.
        Programmatic guard(*this);
        m_tree->setCurrentItem(previous);
        return;
    }
    info.hdr.code = TVN_SELCHANGED;
    Notify(info.hdr);
}

LRESULT TreeViewHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The parent is told first, then the key goes on to the base class below.
    if (message == WM_KEYDOWN)
        NotifyKeyDown<NMTVKEYDOWN>(TVN_KEYDOWN, wParam);
    // Single line steps are done here; the other scroll requests go to the base class.
    if (message == WM_VSCROLL && (LOWORD(wParam) == SB_LINEUP || LOWORD(wParam) == SB_LINEDOWN)) {
        ScrollLine(LOWORD(wParam) == SB_LINEUP ? -1 : 1);
        return 0;
    }
    return ControlHost::ControlProc(message, wParam, lParam);
}

// Creates an item from the fields that insert.item.mask selects and returns its handle. The result
// is null when there is no widget or when hParent is not a live item.
HTREEITEM TreeViewHost::Insert(const TVINSERTSTRUCT& insert)
{
    if (!m_tree)
        return nullptr;
    QTreeWidgetItem* parent = m_tree->invisibleRootItem();
    // A null parent and TVI_ROOT both mean the top level.
    if (insert.hParent && insert.hParent != TVI_ROOT) {
        parent = ItemOf(insert.hParent);
        if (!parent)
            return nullptr;
    }
    const TVITEM& item = insert.item;
    const QString text = (item.mask & TVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACK
                             ? QString::fromUtf8(item.pszText)
                             : QString();
    int position = parent->childCount();
    if (insert.hInsertAfter == TVI_FIRST) {
        position = 0;
    } else if (insert.hInsertAfter == TVI_SORT) {
        // Finds the place by a linear walk that ignores case and assumes the siblings are already
        // sorted. Equal texts are passed over, so a new one goes behind them: "b" among "a", "B",
        // "c" gets position 2.
        position = 0;
        while (position < parent->childCount() &&
               QString::compare(parent->child(position)->text(0), text, Qt::CaseInsensitive) <= 0)
            ++position;
    } else if (insert.hInsertAfter && insert.hInsertAfter != TVI_LAST) {
        // Qt gives null as the parent of a top-level item, although `parent` is the invisible root
        // then, hence the translation in the test. A sibling that is unknown or lies under another
        // parent is ignored and the item goes to the end.
        QTreeWidgetItem* after = ItemOf(insert.hInsertAfter);
        if (after && after->parent() == (parent == m_tree->invisibleRootItem() ? nullptr : parent))
            position = parent->indexOfChild(after) + 1;
    }
    auto* created = new QTreeWidgetItem();
    created->setText(0, text);
    if (item.mask & TVIF_PARAM)
        created->setData(0, kTreeParamRole, QVariant::fromValue<qlonglong>(item.lParam));
    // In a check-box tree a new item starts with index 1, unchecked; 2 is checked (see GetCheck).
    // Index 0 means no state picture.
    created->setData(0, TreeViewHost::kStateIndexRole, (Style() & TVS_CHECKBOXES) ? 1u : 0u);
    // An item inserted without picture indexes gets picture 0 for both.
    created->setData(0, kTreeImageRole, (item.mask & TVIF_IMAGE) ? item.iImage : 0);
    created->setData(0, kTreeSelectedImageRole, (item.mask & TVIF_SELECTEDIMAGE) ? item.iSelectedImage : 0);
    // Shows the expand button although there are no children yet, so a program can insert them
    // when TVN_ITEMEXPANDING arrives.
    if ((item.mask & TVIF_CHILDREN) && item.cChildren != 0)
        created->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    {
        // Signals Qt raises during the insertion must not be reported as the user's. The item must
        // be in m_items before HandleOf is called below, which would otherwise return null.
        Programmatic guard(*this);
        parent->insertChild(position, created);
        m_items.insert(created);
    }
    ShowStateIndex(created);
    const HTREEITEM handle = HandleOf(created);
    // Applied only now because Qt can expand or select an item only once it belongs to a tree.
    if (item.mask & TVIF_STATE) {
        TVITEM state{};
        state.mask = TVIF_STATE | TVIF_HANDLE;
        state.hItem = handle;
        state.state = item.state;
        state.stateMask = item.stateMask;
        SetItem(state);
    }
    return handle;
}

// Takes an item and everything below it out of the records, without deleting anything; Delete does
// that afterwards.
void TreeViewHost::Forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    // The parent learns of every item that goes, children first.
    NMTREEVIEW info{};
    info.hdr.code = TVN_DELETEITEM;
    // Must come before the erase: Describe finds the handle through m_items, and the parent needs
    // it to release what it attached to the item.
    info.itemOld = Describe(item);
    Notify(info.hdr);
    m_items.erase(item);
    // The drop highlight and the item pressed for a drag are plain pointers, which would dangle
    // after the deletion.
    if (item == m_dropHilite)
        m_dropHilite = nullptr;
    if (item == m_dragPress)
        m_dragPress = nullptr;
}

bool TreeViewHost::Delete(HTREEITEM handle)
{
    if (!m_tree)
        return false;
    Busy busy(*this);
    // Both null and TVI_ROOT empty the whole tree. This path sends TVN_DELETEITEM for the items
    // but no TVN_SELCHANGED.
    if (!handle || handle == TVI_ROOT) {
        QTreeWidgetItem* root = m_tree->invisibleRootItem();
        for (int i = 0; i < root->childCount(); ++i)
            Forget(root->child(i));
        Programmatic guard(*this);
        m_tree->clear();
        m_items.clear();
        return true;
    }
    QTreeWidgetItem* item = ItemOf(handle);
    if (!item)
        return false;
    // Worked out before the deletion by walking up from the current item, as the chain of parents
    // may be gone afterwards.
    bool wasCurrent = false;  // the selected item is the deleted one or below it
    for (QTreeWidgetItem* up = m_tree->currentItem(); up && !wasCurrent; up = up->parent())
        wasCurrent = up == item;
    // The notifications need the items alive, so this comes before the delete.
    Forget(item);
    {
        // Deleting the current item makes Qt choose another. The guard silences that signal, as
        // the change is reported once below.
        Programmatic guard(*this);
        delete item;  // takes its children and leaves the tree
    }
    if (wasCurrent) {
        // The selection moved to a neighbour: report it as Windows does.
        NMTREEVIEW info{};
        info.hdr.code = TVN_SELCHANGED;
        info.action = TVC_UNKNOWN;
        // When no item is left this is a null handle. itemOld stays zero, because the old item no
        // longer exists.
        info.itemNew = Describe(m_tree->currentItem());
        Notify(info.hdr);
    }
    return true;
}

bool TreeViewHost::Expand(HTREEITEM handle, UINT code)
{
    QTreeWidgetItem* item = ItemOf(handle);
    if (!item)
        return false;
    // An item without children has nothing to open: expanding it fails, as on Windows.
    const bool canOpen = item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
    // The low two bits hold the action and other flags are ignored, so TVE_COLLAPSE |
    // TVE_COLLAPSERESET acts as a plain collapse. Collapsing a childless item still succeeds.
    if (!canOpen && ((code & 0x3) == TVE_EXPAND || ((code & 0x3) == TVE_TOGGLE && !item->isExpanded())))
        return false;
    Programmatic guard(*this);  // programmatic expansion sends no notification
    switch (code & 0x3) {
    case TVE_EXPAND:
        item->setExpanded(true);
        break;
    case TVE_COLLAPSE:
        item->setExpanded(false);
        break;
    case TVE_TOGGLE:
        item->setExpanded(!item->isExpanded());
        break;
    default:
        return false;
    }
    return true;
}

// The selection of this control is Qt's current item, the one Select moves.
HTREEITEM TreeViewHost::Selected() const
{
    return m_tree ? HandleOf(m_tree->currentItem()) : nullptr;
}

bool TreeViewHost::Select(HTREEITEM handle, UINT code)
{
    if (!m_tree)
        return false;
    // A null handle is a valid request and clears the selection, while a handle that is no longer
    // live fails.
    QTreeWidgetItem* item = handle ? ItemOf(handle) : nullptr;
    if (handle && !item)
        return false;
    switch (code) {
    case TVGN_CARET: {
        QTreeWidgetItem* previous = m_tree->currentItem();
        // Selecting the current item again succeeds without any notification.
        if (previous == item)
            return true;
        Busy busy(*this);
        NMTREEVIEW info{};
        info.hdr.code = TVN_SELCHANGING;
        info.action = TVC_UNKNOWN;
        info.itemOld = Describe(previous);
        info.itemNew = Describe(item);
        // Asked before anything is touched, so a refusal leaves the selection and the expanded
        // items as they were.
        if (Notify(info.hdr))
            return false;
        {
            Programmatic guard(*this);
            if (item) {
                // Opens all parents so that the item can be seen. Under the guard this sends no
                // expansion notifications.
                for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
                    up->setExpanded(true);
                m_tree->setCurrentItem(item);
            } else {
                // Qt keeps the current item and the selection apart, so both are cleared.
                m_tree->setCurrentItem(nullptr);
                m_tree->clearSelection();
            }
        }
        info.hdr.code = TVN_SELCHANGED;
        // Described again because the item's selected state, and with it the reported bits, has
        // changed.
        info.itemNew = Describe(item);
        Notify(info.hdr);
        return true;
    }
    case TVGN_FIRSTVISIBLE:
        // Without an item nothing is scrolled, and the call still succeeds.
        if (item)
            m_tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
        return true;
    case TVGN_DROPHILITE:
        return SetDropHilite(handle);
    default:
        return false;
    }
}

// Fills the fields named in info.mask and leaves the others alone; false when hItem is not a live
// item.
bool TreeViewHost::GetItem(TVITEM& info) const
{
    QTreeWidgetItem* item = ItemOf(info.hItem);
    if (!item)
        return false;
    if ((info.mask & TVIF_TEXT) && info.pszText && info.cchTextMax > 0) {
        const std::string text = item->text(0).toUtf8().toStdString();
        // cchTextMax counts bytes including the terminator: a buffer of 4 receives "Hel" from
        // "Hello".
        const size_t n = std::min(text.size(), static_cast<size_t>(info.cchTextMax) - 1);
        std::memcpy(info.pszText, text.data(), n);
        info.pszText[n] = '\0';
    }
    if (info.mask & TVIF_PARAM)
        info.lParam = static_cast<LPARAM>(item->data(0, kTreeParamRole).toLongLong());
    if (info.mask & TVIF_STATE) {
        // The state picture index sits above the flag bits, from bit 12 on: index 2 reads as
        // 0x2000.
        const UINT state = Describe(item).state | INDEXTOSTATEIMAGEMASK(StateIndex(item));
        // A zero stateMask means that all bits are wanted.
        info.state = state & (info.stateMask ? info.stateMask : 0xFFFFFFFFu);
    }
    if (info.mask & TVIF_CHILDREN)
        info.cChildren =
            item->childCount() > 0 || item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator ? 1 : 0;
    if (info.mask & TVIF_IMAGE)
        info.iImage = item->data(0, kTreeImageRole).toInt();
    if (info.mask & TVIF_SELECTEDIMAGE)
        info.iSelectedImage = item->data(0, kTreeSelectedImageRole).toInt();
    return true;
}

// Changes only what info.mask names; the counterpart of GetItem. Insert uses it too, for the
// initial state.
bool TreeViewHost::SetItem(const TVITEM& info)
{
    QTreeWidgetItem* item = ItemOf(info.hItem);
    if (!item)
        return false;
    // A null text or LPSTR_TEXTCALLBACK leaves the present text as it is.
    if ((info.mask & TVIF_TEXT) && info.pszText && info.pszText != LPSTR_TEXTCALLBACK)
        item->setText(0, QString::fromUtf8(info.pszText));
    if (info.mask & TVIF_PARAM)
        item->setData(0, kTreeParamRole, QVariant::fromValue<qlonglong>(info.lParam));
    if (info.mask & TVIF_IMAGE) {
        item->setData(0, kTreeImageRole, info.iImage);
        ShowStateIndex(item);
    }
    if (info.mask & TVIF_SELECTEDIMAGE)
        item->setData(0, kTreeSelectedImageRole, info.iSelectedImage);
    if (info.mask & TVIF_CHILDREN)
        item->setChildIndicatorPolicy(info.cChildren ? QTreeWidgetItem::ShowIndicator
                                                     : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (info.mask & TVIF_STATE) {
        // The state is set by the program, so the expansion and selection signals it causes are
        // not passed to the parent.
        Programmatic guard(*this);
        if (info.stateMask & TVIS_BOLD) {
            // The item's own font is copied and changed, so its other attributes survive.
            QFont font = item->font(0);
            font.setBold((info.state & TVIS_BOLD) != 0);
            item->setFont(0, font);
        }
        if (info.stateMask & TVIS_EXPANDED)
            item->setExpanded((info.state & TVIS_EXPANDED) != 0);
        if (info.stateMask & TVIS_SELECTED)
            item->setSelected((info.state & TVIS_SELECTED) != 0);
        // Brings the index back down from bit 12: 0x2000 becomes 2.
        if (info.stateMask & TVIS_STATEIMAGEMASK)
            SetStateIndex(item, (info.state & TVIS_STATEIMAGEMASK) >> 12);
    }
    return true;
}

// Answers all the "which item is next to this one" questions; null means there is none or the
// handle is not live.
HTREEITEM TreeViewHost::Next(HTREEITEM handle, UINT code) const
{
    if (!m_tree)
        return nullptr;
    QTreeWidgetItem* root = m_tree->invisibleRootItem();
    QTreeWidgetItem* item = (handle && handle != TVI_ROOT) ? ItemOf(handle) : nullptr;
    switch (code) {
    case TVGN_ROOT:
        return HandleOf(root->childCount() ? root->child(0) : nullptr);
    case TVGN_CARET:
        return HandleOf(m_tree->currentItem());
    case TVGN_DROPHILITE:
        return HandleOf(m_dropHilite);
    case TVGN_CHILD: {
        // Null and TVI_ROOT ask for the first top-level item. A stale handle also leaves `item`
        // null, so it is told apart here and gets null rather than the first item of the tree.
        QTreeWidgetItem* parent = item ? item : ((handle && handle != TVI_ROOT) ? nullptr : root);
        return parent && parent->childCount() ? HandleOf(parent->child(0)) : nullptr;
    }
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        if (!item)
            return nullptr;
        // Qt reports no parent for top-level items; their siblings are found through the invisible
        // root.
        QTreeWidgetItem* parent = item->parent() ? item->parent() : root;
        // An index off either end gives null: the item before child 0 would be -1.
        const int index = parent->indexOfChild(item) + (code == TVGN_NEXT ? 1 : -1);
        return index >= 0 && index < parent->childCount() ? HandleOf(parent->child(index)) : nullptr;
    }
    case TVGN_PARENT:
        return item ? HandleOf(item->parent()) : nullptr;
    case TVGN_FIRSTVISIBLE:
        // The topmost item on screen is the one just inside the viewport's corner.
        return HandleOf(m_tree->itemAt(QPoint(1, 1)));
    case TVGN_NEXTVISIBLE:
        // Follows the order on screen, so it steps into open items and from a last child on to the
        // item after its parent.
        return item ? HandleOf(m_tree->itemBelow(item)) : nullptr;
    case TVGN_PREVIOUSVISIBLE:
        return item ? HandleOf(m_tree->itemAbove(item)) : nullptr;
    case TVGN_LASTVISIBLE: {
        // Goes down the last child of each open item. This is the last row of the opened tree,
        // whether or not it is scrolled into view.
        QTreeWidgetItem* last = root->childCount() ? root->child(root->childCount() - 1) : nullptr;
        while (last && last->isExpanded() && last->childCount())
            last = last->child(last->childCount() - 1);
        return HandleOf(last);
    }
    default:
        return nullptr;
    }
}

UINT TreeViewHost::Count() const
{
    // The set holds the items of every level, including those under closed parents.
    return static_cast<UINT>(m_items.size());
}

UINT TreeViewHost::VisibleCount() const
{
    if (!m_tree)
        return 0;
    // An estimate from the font, not from the rows themselves: with a font height of 16 a row
    // counts as 18, so a viewport of 200 pixels holds 11 whole rows. The lower bound of 1 prevents
    // a division by zero.
    const int rowHeight = std::max(1, QFontMetrics(m_tree->font()).height() + 2);
    return static_cast<UINT>(m_tree->viewport()->height() / rowHeight);
}

bool TreeViewHost::EnsureVisible(HTREEITEM handle)
{
    QTreeWidgetItem* item = ItemOf(handle);
    if (!item || !m_tree)
        return false;
    // The parents must be open before the scrolling, as Qt cannot scroll to an item that is not
    // laid out. The guard keeps this silent.
    Programmatic guard(*this);
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_tree->scrollToItem(item);
    return true;
}

bool TreeViewHost::ItemRect(HTREEITEM handle, RECT& rect, bool textOnly) const
{
    QTreeWidgetItem* item = ItemOf(handle);
    if (!item || !m_tree)
        return false;
    QRect area = m_tree->visualItemRect(item);
    // Qt gives an empty rectangle for an item under a closed parent, so this reports failure.
    if (area.isEmpty())
        return false;
    if (!textOnly) {
        // The full row starts at the left edge of the viewport and so includes the indentation.
        area.setLeft(0);
    } else {
        const QRect picture = PictureRect(item);
        if (!picture.isEmpty())
            area.setLeft(picture.right() + 1);
        // Setting the left edge first and the width after it makes the area start behind the
        // picture and cover just the text, with 4 pixels to spare. HitTest allows the same 4.
        area.setWidth(QFontMetrics(m_tree->font()).horizontalAdvance(item->text(0)) + 4);
    }
    // Qt measures from the viewport, the program from the control; HitTest converts the other way.
    rect = ToRect(area.translated(m_tree->viewport()->pos()));
    return true;
}

HTREEITEM TreeViewHost::HitTest(TVHITTESTINFO& info) const
{
    info.flags = TVHT_NOWHERE;
    info.hItem = nullptr;
    if (!m_tree)
        return nullptr;
    // From the control's coordinates to those of the viewport.
    const QPoint inView = QPoint(info.pt.x, info.pt.y) - m_tree->viewport()->pos();
    QTreeWidgetItem* item = m_tree->itemAt(inView);
    if (!item)
        return nullptr;
    const QRect area = m_tree->visualItemRect(item);
    const QRect picture = StatePictureRect(item);
    // Without a state picture the label begins at the item's own left edge.
    const int textLeft = picture.isEmpty() ? area.left() : picture.right() + 1;
    info.hItem = HandleOf(item);
    // Tested from left to right. With the item starting at 38 and an indentation of 19, x from 19
    // to 37 is the expand button and anything smaller is the indent; then follow the state
    // picture, the label and the space to its right.
    if (inView.x() < area.left())
        info.flags = (inView.x() >= area.left() - m_tree->indentation()) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (inView.x() < textLeft)
        info.flags = TVHT_ONITEMSTATEICON;
    else if (inView.x() > textLeft + QFontMetrics(m_tree->font()).horizontalAdvance(item->text(0)) + 4)
        info.flags = TVHT_ONITEMRIGHT;
    else
        info.flags = TVHT_ONITEMLABEL;
    return info.hItem;
}

bool TreeViewHost::SortChildren(HTREEITEM handle)
{
    if (!m_tree)
        return false;
    QTreeWidgetItem* parent = (!handle || handle == TVI_ROOT) ? m_tree->invisibleRootItem() : ItemOf(handle);
    if (!parent)
        return false;
    Programmatic guard(*this);
    // The same item objects are taken out and put back, so their handles and m_items remain valid.
    QList<QTreeWidgetItem*> children = parent->takeChildren();
    // Only direct children are sorted, ignoring case as TVI_SORT does in Insert. Being stable, the
    // sort keeps equal texts in their present order.
    std::stable_sort(children.begin(), children.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
    });
    parent->addChildren(children);
    return true;
}

UINT TreeViewHost::Indent() const
{
    return m_tree ? static_cast<UINT>(m_tree->indentation()) : 0;
}

void TreeViewHost::SetIndent(UINT indent)
{
    if (m_tree)
        m_tree->setIndentation(static_cast<int>(indent));
}

COLORREF TreeViewHost::SetBackColor(COLORREF color)
{
    // The old colour is returned so that the caller can restore it.
    const COLORREF previous = std::exchange(m_backColor, color);
    ShowColorInPalette(m_tree, {QPalette::Base}, color, COLOR_WINDOW);
    return previous;
}

COLORREF TreeViewHost::SetTextColor(COLORREF color)
{
    const COLORREF previous = std::exchange(m_textColor, color);
    ShowColorInPalette(m_tree, {QPalette::Text}, color, COLOR_WINDOWTEXT);
    return previous;
}

void RegisterTreeViewClass()
{
    // Has to run before CTreeCtrl::Create, which names this class. On Windows CS_DBLCLKS is what
    // makes a window receive double-click messages.
    RegisterHostClass(WC_TREEVIEW, CS_DBLCLKS, nullptr, &MakeHost<TreeViewHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::ControlHost;
using platform::ui::detail::TreeViewHost;

namespace {

// Null when the window is not a tree view. The CTreeCtrl methods that call this check the result
// and then return a failure value or do nothing.
TreeViewHost* TreeOf(HWND hwnd)
{
    return ControlHost::As<TreeViewHost>(hwnd);
}

}  // namespace

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after)
{
    // With TVIF_TEXT alone in the mask the zeros passed here are not read; Insert supplies its own
    // defaults.
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM lParam, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    // The structure has no const text member; Insert only reads it.
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

// The other overloads all end here.
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT insert)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && insert ? host->Insert(*insert) : nullptr;
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    // Mind that a null item does not fail: the host treats it like TVI_ROOT and deletes
    // everything.
    return host && host->Delete(item);
}

BOOL CTreeCtrl::DeleteAllItems()
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && host->Delete(TVI_ROOT);
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && host->Expand(item, code);
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->Selected() : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    return Select(item, TVGN_CARET);
}

BOOL CTreeCtrl::Select(HTREEITEM item, UINT code)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && host->Select(item, code);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // The text is cut at 1023 bytes. For an invalid item the zeroed buffer stays untouched and the
    // result is empty.
    char buffer[1024] = {};
    TVITEM info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = buffer;
    info.cchTextMax = sizeof buffer;
    GetItem(&info);
    return CString(buffer);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text)
{
    TVITEM info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    // Null becomes an empty string, because the host ignores a null text and the old one would
    // remain.
    info.pszText = const_cast<LPSTR>(text ? text : "");
    return SetItem(&info);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEM info{};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return SetItem(&info);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEM info{};
    info.mask = TVIF_PARAM | TVIF_HANDLE;
    info.hItem = item;
    // An invalid item gives 0, which cannot be told from a stored 0.
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CTreeCtrl::GetItem(TVITEM* info) const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && info && host->GetItem(*info);
}

BOOL CTreeCtrl::SetItem(TVITEM* info)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && info && host->SetItem(*info);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    TVITEM info{};
    info.mask = TVIF_STATE | TVIF_HANDLE;
    info.hItem = item;
    info.stateMask = mask;
    // Masked again because the host takes a zero mask as "all bits"; here a zero mask gives 0.
    return GetItem(&info) ? (info.state & mask) : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEM info{};
    info.mask = TVIF_STATE | TVIF_HANDLE;
    info.hItem = item;
    info.state = state;
    // Bits outside `mask` keep their present value in the item.
    info.stateMask = mask;
    return SetItem(&info);
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    // A null item gives the first top-level item, the same as GetRootItem.
    return GetNextItem(item, TVGN_CHILD);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    return GetNextItem(item, TVGN_NEXT);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    return GetNextItem(item, TVGN_PREVIOUS);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    return GetNextItem(item, TVGN_PARENT);
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return GetNextItem(nullptr, TVGN_ROOT);
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    return GetNextItem(nullptr, TVGN_FIRSTVISIBLE);
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const
{
    return GetNextItem(item, TVGN_NEXTVISIBLE);
}

HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const
{
    return GetNextItem(item, TVGN_PREVIOUSVISIBLE);
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->Next(item, code) : nullptr;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    TVITEM info{};
    info.mask = TVIF_CHILDREN | TVIF_HANDLE;
    info.hItem = item;
    // Also true for an item marked with cChildren whose children have not been inserted yet.
    return GetItem(&info) && info.cChildren != 0;
}

UINT CTreeCtrl::GetCount() const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->Count() : 0;
}

UINT CTreeCtrl::GetVisibleCount() const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->VisibleCount() : 0;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && host->EnsureVisible(item);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && rect && host->ItemRect(item, *rect, textOnly != FALSE);
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info{point, 0, nullptr};
    const HTREEITEM item = HitTest(&info);
    // Written on a miss as well: TVHT_NOWHERE, or 0 when there is no tree window.
    if (flags)
        *flags = info.flags;
    return item;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && info ? host->HitTest(*info) : nullptr;
}

BOOL CTreeCtrl::SortChildren(HTREEITEM item)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host && host->SortChildren(item);
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const
{
    // State picture 1 is the empty box and 2 the ticked one. An invalid item gives index 0 and so
    // counts as unchecked.
    return (GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == 2;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    // Stores 0x2000 for checked and 0x1000 for unchecked; the mask leaves selection, expansion and
    // bold alone.
    return SetItemState(item, (check ? 2u : 1u) << 12, TVIS_STATEIMAGEMASK);
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->SetImageList(list, kind) : nullptr;
}

CImageList* CTreeCtrl::GetImageList(int kind) const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->GetImageList(kind) : nullptr;
}

UINT CTreeCtrl::GetIndent() const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->Indent() : 0;
}

void CTreeCtrl::SetIndent(UINT indent)
{
    if (TreeViewHost* host = TreeOf(m_hWnd))
        host->SetIndent(indent);
}

COLORREF CTreeCtrl::SetBkColor(COLORREF color)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    // CLR_DEFAULT is the answer when there is no tree window to take the colour.
    return host ? host->SetBackColor(color) : CLR_DEFAULT;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF color)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->SetTextColor(color) : CLR_DEFAULT;
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    if (!host)
        return nullptr;
    const QImage picture = host->DragPicture(item);
    if (picture.isNull())
        return nullptr;
    // Held by a smart pointer so that a failed Create frees the list; on success release() hands
    // it to the caller, who must delete it.
    auto list = std::make_unique<CImageList>();
    if (!list->Create(picture.width(), picture.height(), ILC_COLOR32, 1, 0))
        return nullptr;
    platform::ui::detail::ImageListData* data = list->GetSafeHandle();
    // The picture is put straight into the list's storage, so the image count has to be set by
    // hand.
    data->strip = picture.convertToFormat(QImage::Format_ARGB32);
    data->count = 1;
    return list.release();
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    // Marks the item as drop target; the selection, which goes through TVGN_CARET, does not move.
    return Select(item, TVGN_DROPHILITE);
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const
{
    return GetNextItem(nullptr, TVGN_DROPHILITE);
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item)
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->EditLabel(item) : nullptr;
}

CEdit* CTreeCtrl::GetEditControl() const
{
    TreeViewHost* host = TreeOf(m_hWnd);
    return host ? host->LabelEdit() : nullptr;
}
