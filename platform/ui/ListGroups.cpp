// Groups of a list view: the host's group view (row heights and hidden rows, the header bands
// drawn over the rows' tops, the task link's click) and CListCtrl's group methods. A band is
// part of the row of the first item of its group's run, so rows and items keep one index.
#include "platform/core/Messages.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/internal/CommonControlHost.h"
#include "platform/ui/internal/ListCellDelegate.h"
#include "platform/ui/internal/ShownTexts.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

#include <climits>

namespace platform::ui::detail {

namespace {

// Shows groups by making table rows taller or hiding them, then painting a band into the extra
// height. LayOutGroups is the centre: it derives m_groupBands, row heights and hidden rows from
// the items' group ids and the group records, and must run after either changes. The delegate,
// PaintGroupBands, TaskLinkRect and the mouse handling all read the band heights through
// GroupBand, so cells, header and link agree on where a band ends. The CListCtrl methods find the
// host by window handle, change its records and lay out again when something changed.
constexpr int kListGroupRole = Qt::UserRole + 4;  // an item's group id (column 0); unset: none
constexpr int kListGroupMargin = 6;               // pixels left of the header and right of the link
const QColor kListGroupHeaderColor(0x1E, 0x39, 0x87);
const QColor kListGroupRuleColor(0x9D, 0xB9, 0xEB);
const QColor kListGroupLinkColor(0x00, 0x66, 0xCC);

// Draws each cell below its row's band, so the band above stays free for the header.
class ListGroupBandDelegate final : public ListCellDelegate {
public:
    ListGroupBandDelegate(const ListViewHost& host, QObject* parent) : ListCellDelegate(parent), m_host(host) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem below(option);
        // setTop moves the top edge and keeps the bottom: a cell 42 high with a band of 24 is
        // painted in its lower 18 pixels. In a collapsed group nothing is left, and the cell is
        // skipped.
        below.rect.setTop(below.rect.top() + m_host.GroupBand(index.row()));
        if (below.rect.height() > 0)
            ListCellDelegate::paint(painter, below, index);
    }

private:
    const ListViewHost& m_host;
};

// Passes the viewport's mouse events to the host's band handling before the view sees them.
class ListGroupMouseFilter final : public QObject {
public:
    ListGroupMouseFilter(ListViewHost& host, QObject* parent) : QObject(parent), m_host(host) {}

protected:
    // Returning true ends the event here, so a press on a band does not reach the table and
    // selects no item.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (m_host.OnGroupBandMouse(static_cast<QMouseEvent*>(event)))
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ListViewHost& m_host;
};

}  // namespace

// Swaps the table's delegate for one that leaves room for bands, and puts the old one back when
// switched off. m_groupView is set before LayOutGroups runs, because that decides from it whether
// to build the bands or undo them.
LRESULT ListViewHost::EnableGroupView(bool enable)
{
    if (!m_table)
        return -1;
    if (enable == m_groupView)
        return 0;
    m_groupView = enable;
    if (enable) {
        // The table does not own its delegate, so the previous one stays alive and only has to be
        // remembered.
        m_plainDelegate = m_table->itemDelegate();
        m_table->setItemDelegate(new ListGroupBandDelegate(*this, m_table));
        // The filter is installed once and stays after the view is switched off; OnGroupBandMouse
        // then lets events through because m_groupView is false.
        if (!m_bandMouseFilter) {
            m_bandMouseFilter = new ListGroupMouseFilter(*this, m_table->viewport());
            m_table->viewport()->installEventFilter(m_bandMouseFilter);
        }
    } else {
        QAbstractItemDelegate* banded = m_table->itemDelegate();
        m_table->setItemDelegate(m_plainDelegate);
        m_plainDelegate = nullptr;
        // Deleted only after the table has been given the other delegate, so the table never holds
        // a dangling pointer.
        delete banded;
    }
    LayOutGroups();
    return 1;
}

// An unset role gives an invalid QVariant, which keeps an item without a group apart from one in
// group 0. A bad row also answers I_GROUPIDNONE.
int ListViewHost::ItemGroup(int row) const
{
    const QTableWidgetItem* cell = (m_table && row >= 0 && row < m_table->rowCount()) ? m_table->item(row, 0) : nullptr;
    const QVariant id = cell ? cell->data(kListGroupRole) : QVariant();
    return id.isValid() ? id.toInt() : I_GROUPIDNONE;
}

// Stores the id only. Bands and row heights follow at the next LayOutGroups.
bool ListViewHost::SetItemGroup(int row, int groupId)
{
    QTableWidgetItem* cell = Cell(row, 0, true);
    if (!cell)
        return false;
    cell->setData(kListGroupRole, groupId);
    return true;
}

int ListViewHost::GroupBandHeight() const
{
    return m_textRowHeight + 8;
}

// Answers 0 for a row beyond the last layout, so callers may ask about rows added since then.
int ListViewHost::GroupBand(int row) const
{
    return (row >= 0 && static_cast<size_t>(row) < m_groupBands.size()) ? m_groupBands[static_cast<size_t>(row)] : 0;
}

// True for the first row of a collapsed group, whose height is the band alone.
bool ListViewHost::RowIsBandOnly(int row) const
{
    const int band = GroupBand(row);
    return band > 0 && m_table && m_table->rowHeight(row) <= band;
}

// Walks the rows once and starts a band wherever the group id differs from the row above. With a
// plain height of 18 and a band of 24, the first row of a run is 42 high and the next ones 18;
// collapsed, the first is 24 and the others are hidden. Ids 1, 1, 2, 1 give three bands, as runs
// are not merged or sorted.
void ListViewHost::LayOutGroups()
{
    if (!m_table)
        return;
    QHeaderView* rows = m_table->verticalHeader();
    const int plain = rows->defaultSectionSize();
    const int count = m_table->rowCount();
    if (!m_groupView) {
        // Back to the plain list: every row shown, at the height it had before.
        if (!m_groupBands.empty()) {
            for (int row = 0; row < count; ++row) {
                m_table->setRowHidden(row, false);
                m_table->setRowHeight(row, plain);
            }
            m_groupBands.clear();
            m_table->viewport()->update();
        }
        return;
    }
    m_groupBands.assign(static_cast<size_t>(count), 0);
    int previous = INT_MIN;
    for (int row = 0; row < count; ++row) {
        const int id = ItemGroup(row);
        const ListGroupSet::Group* group = m_groups.Find(id);
        const bool leads = group && id != previous;
        // Also remembered for items whose id has no record, so such an item between two items of
        // one group splits their run and the second part gets its own band.
        previous = id;
        const bool hidden = group && (group->state & LVGS_HIDDEN);
        const bool collapsed = group && (group->state & LVGS_COLLAPSED);
        const int band = leads && !hidden ? GroupBandHeight() : 0;
        m_groupBands[static_cast<size_t>(row)] = band;
        const int height = band + (collapsed ? 0 : plain);
        // A collapsed row without a band has height 0 and is hidden rather than sized. A row shown
        // again after expanding is unhidden by the same call.
        m_table->setRowHidden(row, hidden || height == 0);
        if (height > 0)
            m_table->setRowHeight(row, height);
    }
    m_table->viewport()->update();
}

// The link's clickable area is as wide as its text and as high as the band, in viewport
// coordinates. Painting and hit testing both use it. An empty rectangle means no link, and it
// contains no point.
QRect ListViewHost::TaskLinkRect(int row) const
{
    const int band = GroupBand(row);
    const ListGroupSet::Group* group = m_groups.Find(ItemGroup(row));
    if (!m_table || band == 0 || !group || group->task.empty())
        return QRect();
    const int width = QFontMetrics(m_table->font()).horizontalAdvance(QString::fromUtf8(group->task.c_str()));
    const int right = m_table->viewport()->width() - kListGroupMargin;
    return QRect(right - width, m_table->rowViewportPosition(row), width, band);
}

// Lays out each visible band from the right: link, then header, then the rule in the gap. With a
// viewport 200 wide and a link text of 50, the link starts at 144 and the header may reach 132. A
// left-aligned header of 60 starts at 6, and the rule runs from 73 to 138.
void ListViewHost::PaintGroupBands(QPainter& painter, const QRegion& region)
{
    if (!m_table || !m_groupView)
        return;
    const int width = m_table->viewport()->width();
    const QFontMetrics metrics(m_table->font());
    painter.setFont(m_table->font());
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const int band = GroupBand(row);
        if (band == 0 || m_table->isRowHidden(row))
            continue;
        const QRect area(0, m_table->rowViewportPosition(row), width, band);
        if (!region.intersects(area))
            continue;
        const ListGroupSet::Group* group = m_groups.Find(ItemGroup(row));
        if (!group)
            continue;
        // Covers whatever the table has painted in the band's area before the header goes on top.
        painter.fillRect(area, m_table->palette().color(QPalette::Base));
        const QRect link = TaskLinkRect(row);
        const int textRight = (link.isEmpty() ? area.right() - kListGroupMargin : link.left() - 2 * kListGroupMargin);
        const QString header = QString::fromUtf8(group->header.c_str());
        RecordShownText(header);
        const int fullWidth = metrics.horizontalAdvance(header);
        // Limits the header to the space before the link, never below 0 in a narrow window; a
        // shortened header is drawn with an ellipsis.
        const int headerWidth = std::min(fullWidth, std::max(0, textRight - kListGroupMargin));
        int headerLeft = kListGroupMargin;
        if (group->align & LVGA_HEADER_RIGHT)
            headerLeft = textRight - headerWidth;
        else if (group->align & LVGA_HEADER_CENTER)
            headerLeft = kListGroupMargin + (textRight - kListGroupMargin - headerWidth) / 2;
        // One pixel wider than the measured text.
        const QRect headerRect(headerLeft, area.top(), headerWidth + 1, band);
        painter.setPen(kListGroupHeaderColor);
        painter.drawText(headerRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         headerWidth < fullWidth ? metrics.elidedText(header, Qt::ElideRight, headerWidth) : header);
        // The rule runs from the header to the link, at the band's middle.
        const int ruleLeft = header.isEmpty() ? kListGroupMargin : headerRect.right() + 1 + kListGroupMargin;
        const int ruleRight = link.isEmpty() ? area.right() - kListGroupMargin : link.left() - kListGroupMargin;
        if (ruleRight > ruleLeft) {
            const int y = area.top() + band / 2;
            painter.fillRect(QRect(QPoint(ruleLeft, y), QPoint(ruleRight, y)), kListGroupRuleColor);
        }
        if (!link.isEmpty()) {
            RecordShownText(QString::fromUtf8(group->task.c_str()));
            painter.setPen(kListGroupLinkColor);
            painter.drawText(link, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QString::fromUtf8(group->task.c_str()));
        }
    }
}

// Answers true when the event belongs to a band and the table must not see it. A link click needs
// a left press and release on the link of the same row. The second press of a double click arrives
// as MouseButtonDblClick, which sets no pressed row, so a double click notifies once.
bool ListViewHost::OnGroupBandMouse(QMouseEvent* event)
{
    if (!m_table || !m_groupView)
        return false;
    const QPoint at = event->position().toPoint();
    const int row = m_table->rowAt(at.y());
    if (row < 0 || at.y() >= m_table->rowViewportPosition(row) + GroupBand(row)) {
        // An event outside the bands also forgets a press on a link, so releasing over an item
        // cancels the click.
        m_linkPressRow = -1;
        return false;
    }
    const bool onLink = TaskLinkRect(row).contains(at);
    if (event->button() != Qt::LeftButton)
        return true;
    if (event->type() == QEvent::MouseButtonPress) {
        m_linkPressRow = onLink ? row : -1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const bool clicked = onLink && m_linkPressRow == row;
        // Cleared before the parent is notified, so no old press is pending while its handler
        // runs.
        m_linkPressRow = -1;
        if (clicked) {
            Busy busy(*this);
            NMLVLINK info{};
            info.hdr.code = LVN_LINKCLICK;
            info.iItem = -1;
            info.iSubItem = ItemGroup(row);
            Notify(info.hdr);
        }
    }
    return true;
}

}  // namespace platform::ui::detail

using platform::ui::detail::ControlHost;
using platform::ui::detail::ListViewHost;

namespace {

// Looked up again on each call; callers treat a null result as no list.
ListViewHost* ListGroupHostOf(HWND hwnd)
{
    return ControlHost::As<ListViewHost>(hwnd);
}

}  // namespace

LRESULT CListCtrl::EnableGroupView(BOOL enable)
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    return host ? host->EnableGroupView(enable != FALSE) : -1;
}

BOOL CListCtrl::IsGroupViewEnabled() const
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    return host && host->GroupViewEnabled();
}

LRESULT CListCtrl::InsertGroup(int index, PLVGROUP group)
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    if (!host || !group)
        return -1;
    const int at = host->Groups().Insert(index, *group);
    if (at >= 0)
        host->LayOutGroups();
    return at;
}

// Giving a group a new id does not touch the items: those with the old id lose their band until
// they are assigned again.
int CListCtrl::SetGroupInfo(int groupId, PLVGROUP group)
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    if (!host || !group)
        return -1;
    const int id = host->Groups().Set(groupId, *group);
    if (id >= 0)
        host->LayOutGroups();
    return id;
}

int CListCtrl::GetGroupInfo(int groupId, PLVGROUP group) const
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    return host && group ? host->Groups().Get(groupId, *group) : -1;
}

// Items of the removed group become plain visible rows, even if it was collapsed or hidden.
// Inserting a group with the same id later takes them in again.
LRESULT CListCtrl::RemoveGroup(int groupId)
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    if (!host)
        return -1;
    const int index = host->Groups().Remove(groupId);
    if (index >= 0)
        host->LayOutGroups();
    return index;
}

void CListCtrl::RemoveAllGroups()
{
    if (ListViewHost* host = ListGroupHostOf(m_hWnd)) {
        host->Groups().Clear();
        host->LayOutGroups();
    }
}

BOOL CListCtrl::HasGroup(int groupId) const
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    return host && host->Groups().Find(groupId) != nullptr;
}

int CListCtrl::GetGroupCount() const
{
    ListViewHost* host = ListGroupHostOf(m_hWnd);
    return host ? host->Groups().Count() : 0;
}
