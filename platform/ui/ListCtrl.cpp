// The list view in report mode over QTableWidget, and CListCtrl. Item states (selected,
// focused) are reported with LVN_ITEMCHANGED whenever they change, by the user or the
// program; clicks with NM_CLICK, NM_DBLCLK and NM_RCLICK. Item pictures are the first cell's
// decoration; owner-drawn rows (LVS_OWNERDRAWFIXED) are drawn by the parent into a memory
// context over the client area, which the viewport then shows.
#include "platform/ui/ListCtrl.h"

#include "platform/core/Messages.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/internal/BandedScrollBar.h"
#include "platform/ui/internal/CommonControlHost.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/HostedWidget.h"
#include "platform/ui/internal/ImageDrawing.h"
#include "platform/ui/internal/ListCellDelegate.h"
#include "platform/ui/internal/OwnerDrawSurface.h"
#include "platform/ui/internal/SectionPictureHeader.h"
#include "platform/ui/internal/ViewportRelay.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <cstring>
#include <typeinfo>

namespace platform::ui::detail {

namespace {

// These roles sit on the column 0 cell, so parameter, picture and kept state travel with their row
// when rows above it come or go. m_knownStates is indexed by row instead and has to be shifted by
// hand.
constexpr int kListParamRole = Qt::UserRole + 1;  // LPARAM of an item (column 0)
constexpr int kListImageRole = Qt::UserRole + 2;  // iImage of an item (column 0); unset: 0
constexpr int kListStateRole = Qt::UserRole + 3;  // the state bits an item keeps (column 0)
// The state bits kept per item; selection and focus are the view's own.
constexpr UINT kListStoredStateBits = LVIS_CUT | LVIS_DROPHILITED | LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;

// The table of a list view: with LVS_OWNERDRAWFIXED its viewport shows the rows its parent drew.
class ListViewTable : public QTableWidget {
public:
    // The host is held by reference and called back from paints and cursor moves, so it has to
    // outlive the table's use of it.
    ListViewTable(ListViewHost& host, QWidget* parent) : QTableWidget(parent), m_host(host)
    {
        setVerticalScrollBar(new BandedScrollBar(Qt::Vertical, this));
        setHorizontalScrollBar(new BandedScrollBar(Qt::Horizontal, this));
        // Set up as the table's own headings are.
        auto* headings = new SectionPictureHeader(this);
        // These two values hold just until MakeWidget, which sets both again: clickable from
        // LVS_NOSORTHEADER, highlighting off.
        headings->setSectionsClickable(true);
        headings->setHighlightSections(true);
        setHorizontalHeader(headings);
    }

protected:
    // Rows come first and group bands last, so the bands lie over the cells. Each painter on the
    // viewport is closed before the next one opens, since a widget takes one active painter at a
    // time; that is why the owner-draw painter lives inside its own branch.
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_host.OwnerDraws()) {
            if (!PaintTextRows(*event))
                QTableWidget::paintEvent(event);
        } else {
            QPainter painter(viewport());
            m_host.DrawOwnerRows(painter, event->region());
        }
        if (m_host.GroupViewEnabled()) {
            QPainter painter(viewport());
            m_host.PaintGroupBands(painter, event->region());
        }
    }

    // The keys pass over the rows of collapsed groups, whose band alone is shown.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Qt picks the target first, and this steps on from it when that row shows a band alone.
        // With the cursor on row 2 and rows 3 to 5 collapsed, Down gives row 3, the step is +1,
        // and the search ends at row 6.
        const QModelIndex next = QTableWidget::moveCursor(action, modifiers);
        if (!next.isValid() || !m_host.RowIsBandOnly(next.row()))
            return next;
        // Home searches downwards and End upwards, because their targets are the table's ends.
        // Other moves go on in the direction they took; with no current row, from is -1 and the
        // search goes down.
        const int from = currentIndex().isValid() ? currentIndex().row() : -1;
        const int step = action == MoveHome ? 1 : action == MoveEnd ? -1 : (next.row() >= from ? 1 : -1);
        for (int row = next.row() + step; row >= 0 && row < rowCount(); row += step) {
            if (!isRowHidden(row) && !m_host.RowIsBandOnly(row))
                return model()->index(row, next.column());
        }
        // No row that can be shown lies in that direction, so the cursor stays where it is rather
        // than landing in a collapsed group.
        return currentIndex();
    }

private:
    // The rows' cells in one pass when all of them in the paint are text cells of the list's
    // plain delegate (no group bands) and no drag or edit is under way; false leaves them to
    // Qt's paint of the table.
    bool PaintTextRows(const QPaintEvent& event)
    {
        // The exact type is asked for, as a class derived from ListCellDelegate may paint its
        // cells differently and would be bypassed by the one-pass paint.
        const auto* delegate = dynamic_cast<const ListCellDelegate*>(itemDelegate());
        if (delegate == nullptr || typeid(*delegate) != typeid(ListCellDelegate) || state() == DraggingState ||
            state() == EditingState)
            return false;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // ReadRows leaves the measured cells in the delegate and PaintRows draws and clears them,
        // so the two belong together with the same option. The painter opens only after ReadRows
        // succeeds, which leaves the viewport free for Qt's own paint when it returns false.
        if (!delegate->ReadRows(*this, option, event.region().boundingRect()))
            return false;
        QPainter painter(viewport());
        delegate->PaintRows(painter, option);
        return true;
    }

    ListViewHost& m_host;
};

Qt::Alignment AlignmentOf(int format)
{
    // The low two bits carry the justification; with the other format flags left in, a
    // right-aligned column could miss its case. A value matching neither right nor centre counts
    // as left.
    switch (format & 0x3) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Copies at most capacity - 1 bytes and always ends them with a zero when it writes at all:
// "hello" into a capacity of 4 gives "hel". A null buffer or a capacity of zero or less is left
// untouched, so callers can pass a structure's fields on unchecked.
void CopyText(const std::string& text, LPSTR out, int capacity)
{
    if (!out || capacity <= 0)
        return;
    const size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Pixels a row needs for a line of text in the view's font.
int TextRowHeight(const QWidget& view)
{
    // The four extra pixels are spread around the line; a font 16 pixels high gives a row of 20.
    return QFontMetrics(view.font()).height() + 4;
}

}  // namespace

ListViewHost::~ListViewHost() = default;

QWidget* ListViewHost::MakeWidget(QWidget* parent)
{
    // m_table is set before the rest of the setup, since the handlers connected below and the
    // host's other methods reach the table through it and treat null as no table.
    auto* table = new HostedWidget<ListViewTable>(this, *this, parent);
    m_table = table;
    const DWORD style = Style();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setVisible(!(style & LVS_NOCOLUMNHEADER));
    // A heading that is not clickable emits no sectionClicked, so LVS_NOSORTHEADER also stops
    // LVN_COLUMNCLICK.
    table->horizontalHeader()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Wrapping and the grid both have to be off for the one-pass paint: the delegate refuses
    // options with WrapText, and ReadRows refuses a table that shows its grid.
    table->setWordWrap(false);
    table->setShowGrid(false);
    // This has to be ListCellDelegate itself and not a derived class, or PaintTextRows hands each
    // paint to Qt.
    table->setItemDelegate(new ListCellDelegate(table));
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (!(style & WS_BORDER) && !(ExStyle() & WS_EX_CLIENTEDGE))
        table->setFrameStyle(QFrame::NoFrame);
    // The frame, the headings, the rows' area, the scroll bars and the corner between them cover
    // the list, so the window under it is not painted first.
    table->setAttribute(Qt::WA_OpaquePaintEvent);
    Prepare(table, true);
    // Taken from the font the table has once Prepare has run; SetFont measures again when the font
    // changes.
    m_textRowHeight = TextRowHeight(*table);
    table->verticalHeader()->setDefaultSectionSize(m_textRowHeight);
    // Allows rows lower than the style's own minimum height, down to one pixel.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->horizontalHeader()->setMinimumSectionSize(0);  // a column may be as narrow as the program makes it

    // The table is the context object of these connections, so they end with it and cannot call a
    // host through a table that is gone.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, table,
                     [this] { OnSelectionChanged(); });
    // A click moves the current row before the selection; reporting at the selection change
    // gives one LVN_ITEMCHANGED per item. A move of the current row alone is reported when
    // control returns to the loop.
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentChanged, table, [this, table] {
        // The handler carries the window handle and not the host, because the window may be
        // destroyed before the loop runs it; the host is looked up again then. If a selection
        // change has reported the move in the meantime, OnSelectionChanged finds no difference and
        // sends nothing.
        QTimer::singleShot(0, table, [hwnd = Hwnd()] {
            if (auto* host = ControlHost::As<ListViewHost>(hwnd))
                host->OnSelectionChanged();
        });
    });
    // The notice names the column in iSubItem, with iItem at -1 because a heading belongs to no
    // row.
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, table, [this](int column) {
        Busy busy(*this);
        NMLISTVIEW info{};
        info.hdr.code = LVN_COLUMNCLICK;
        info.iItem = -1;
        info.iSubItem = column;
        Notify(info.hdr);
    });
    table->viewport()->installEventFilter(new ViewportRelay(
        [this](QMouseEvent* event) {
            if (!m_table)
                return;
            Busy busy(*this);
            // Rows and columns are looked up in viewport coordinates, while the notice carries
            // client coordinates that include the headings. With the viewport at (0, 24), a click
            // at (10, 5) in it is reported as (10, 29).
            const QPoint inView = event->position().toPoint();
            const QPoint client = inView + m_table->viewport()->pos();
            NMITEMACTIVATE info{};
            // Below the last row rowAt gives -1, and the click is still reported with that iItem,
            // so the parent hears of clicks on the empty area. A point right of the last column is
            // reported as column 0.
            info.iItem = m_table->rowAt(inView.y());
            info.iSubItem = std::max(0, m_table->columnAt(inView.x()));
            info.ptAction = POINT{client.x(), client.y()};
            // Shift and Control are kept and the mouse button bits masked out.
            info.uKeyFlags =
                static_cast<UINT>(MouseKeyFlags(event->buttons(), event->modifiers()) & (MK_SHIFT | MK_CONTROL));
            const bool right = event->button() == Qt::RightButton;
            if (event->type() == QEvent::MouseButtonDblClick) {
                info.hdr.code = right ? NM_RDBLCLK : NM_DBLCLK;
                Notify(info.hdr);
                // Activation follows the double click notice, for the left button on a real row; a
                // double click on the empty area sends NM_DBLCLK alone.
                if (!right && info.iItem >= 0) {
                    info.hdr.code = LVN_ITEMACTIVATE;
                    Notify(info.hdr);
                }
            } else if (event->button() == Qt::LeftButton || right) {
                info.hdr.code = right ? NM_RCLICK : NM_CLICK;
                Notify(info.hdr);
            }
        },
        table));
    return table;
}

// The parent is told of the key before the base class handles it, so at that moment selection and
// focus are still as they were before the key.
LRESULT ListViewHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        NotifyKeyDown<NMLVKEYDOWN>(LVN_KEYDOWN, wParam);
    return ControlHost::ControlProc(message, wParam, lParam);
}

// Reads selection and focus from the view at the time of the call and gives 0 for a row out of
// range. The bits an item keeps itself come from StoredState, and ItemState joins the two.
UINT ListViewHost::StateOf(int row) const
{
    if (!m_table || row < 0 || row >= m_table->rowCount())
        return 0;
    UINT state = 0;
    if (m_table->selectionModel()->isRowSelected(row, QModelIndex()))
        state |= LVIS_SELECTED;
    if (m_table->currentRow() == row && m_table->currentIndex().isValid())
        state |= LVIS_FOCUSED;
    return state;
}

// The states passed in are StateOf values, so a notice tells of selection and focus changes; check
// marks, cut and overlay bits are not reported through here.
void ListViewHost::SendItemChanged(int item, UINT oldState, UINT newState)
{
    NMLISTVIEW info{};
    info.hdr.code = LVN_ITEMCHANGED;
    info.iItem = item;
    info.uOldState = oldState;
    info.uNewState = newState;
    info.uChanged = LVIF_STATE;
    info.lParam = ItemData(item);
    Notify(info.hdr);
}

// Compares the rows' present state with m_knownStates, the state last reported, and sends one
// notice per row that differs. It may therefore be called at any time and more than once: without
// a difference it sends nothing.
void ListViewHost::OnSelectionChanged()
{
    if (!m_table)
        return;
    Busy busy(*this);
    const int rows = m_table->rowCount();
    // Brings the record to the table's length; rows it did not know yet start as neither selected
    // nor focused.
    m_knownStates.resize(static_cast<size_t>(rows), 0);
    // Losses first, then gains, as Windows reports a moved selection.
    std::vector<std::pair<int, UINT>> changes;
    for (int row = 0; row < rows; ++row) {
        const UINT now = StateOf(row);
        if (now != m_knownStates[static_cast<size_t>(row)])
            changes.emplace_back(row, now);
    }
    // The comparison reads the old states, so the sort has to be done before the loop below
    // overwrites them. If selection and focus move from row 5 to row 2, the list starts as 2, 5;
    // row 5 loses bits and goes first. The stable sort keeps row order within losses and within
    // gains.
    std::stable_sort(changes.begin(), changes.end(), [this](const auto& a, const auto& b) {
        const bool aLoses = (m_knownStates[static_cast<size_t>(a.first)] & ~a.second) != 0;
        const bool bLoses = (m_knownStates[static_cast<size_t>(b.first)] & ~b.second) != 0;
        return aLoses && !bLoses;
    });
    for (const auto& [row, now] : changes) {
        const UINT old = m_knownStates[static_cast<size_t>(row)];
        // Recorded before the notice goes out, because the parent's handler may change the
        // selection and come back into this method, which would otherwise report this row a second
        // time.
        m_knownStates[static_cast<size_t>(row)] = now;
        if (now & LVIS_SELECTED)
            m_selectionMark = row;
        SendItemChanged(row, old, now);
        // The parent may have destroyed the list while handling the notice.
        if (!m_table)
            return;
    }
}

void ListViewHost::ApplyExtendedStyle()
{
    if (!m_table)
        return;
    // Grid lines also move painting from the one-pass paint to Qt's, since ReadRows declines a
    // table with a grid.
    m_table->setShowGrid((m_exStyle & LVS_EX_GRIDLINES) != 0);
    if (m_exStyle & LVS_EX_CHECKBOXES) {
        for (int row = 0; row < m_table->rowCount(); ++row) {
            QTableWidgetItem* cell = Cell(row, 0, true);
            cell->setFlags(cell->flags() | Qt::ItemIsUserCheckable);
            // A cell that already has a check state keeps it, so applying the style again does not
            // clear the user's marks.
            if (cell->data(Qt::CheckStateRole).isNull())
                cell->setCheckState(Qt::Unchecked);
        }
    }
    // Check boxes take the place of the state pictures, so the decorations are built anew under
    // the new style.
    ShowAllImages();
}

// The new value replaces the old one whole: a bit missing from exStyle is switched off.
DWORD ListViewHost::SetExtendedStyle(DWORD exStyle)
{
    const DWORD previous = m_exStyle;
    m_exStyle = exStyle;
    ApplyExtendedStyle();
    return previous;
}

// Gives null for a cell out of range, and also for one never made unless create is set, so readers
// have to allow for null inside the table too. Column 0 passes the range test even when the table
// has no columns.
QTableWidgetItem* ListViewHost::Cell(int row, int column, bool create) const
{
    if (!m_table || row < 0 || row >= m_table->rowCount() || column < 0 ||
        column >= std::max(1, m_table->columnCount()))
        return nullptr;
    QTableWidgetItem* cell = m_table->item(row, column);
    if (!cell && create) {
        cell = new QTableWidgetItem();
        // The cell is completed before setItem hands it to the table, which then owns it; until
        // then its setters announce no model changes. The flags leave out editing, and alignment
        // comes from the column's stored format.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const int format =
            static_cast<size_t>(column) < m_formats.size() ? m_formats[static_cast<size_t>(column)] : LVCFMT_LEFT;
        cell->setTextAlignment(AlignmentOf(format));
        if (column == 0 && (m_exStyle & LVS_EX_CHECKBOXES)) {
            cell->setFlags(cell->flags() | Qt::ItemIsUserCheckable);
            cell->setCheckState(Qt::Unchecked);
        }
        m_table->setItem(row, column, cell);
    }
    return cell;
}

int ListViewHost::ColumnCount() const
{
    return m_table ? m_table->columnCount() : 0;
}

// Refuses a negative column with -1 and appends when the number is too high: column 9 in a table
// of two columns becomes column 2, which is also the value returned.
int ListViewHost::InsertColumn(int column, const LVCOLUMN& info)
{
    if (!m_table || column < 0)
        return -1;
    const int position = std::min(column, m_table->columnCount());
    m_table->insertColumn(position);
    const int format = (info.mask & LVCF_FMT) ? info.fmt : LVCFMT_LEFT;
    // m_formats has to gain and lose entries exactly where the table does, as GetColumn and
    // SetColumn index it by column after checking the table's count alone.
    m_formats.insert(m_formats.begin() + position, format);
    auto* header =
        new QTableWidgetItem((info.mask & LVCF_TEXT) && info.pszText ? QString::fromUtf8(info.pszText) : QString());
    header->setTextAlignment(AlignmentOf(format));
    m_table->setHorizontalHeaderItem(position, header);
    if ((info.mask & LVCF_WIDTH) && info.cx >= 0)
        m_table->setColumnWidth(position, info.cx);
    return position;
}

bool ListViewHost::DeleteColumn(int column)
{
    if (!m_table || column < 0 || column >= m_table->columnCount())
        return false;
    m_table->removeColumn(column);
    m_formats.erase(m_formats.begin() + column);
    return true;
}

// Both automatic widths take the same path: resizeColumnToContents fits the cells and a visible
// heading. They are tested first because they are negative, and other negative widths become 0.
bool ListViewHost::SetColumnWidth(int column, int width)
{
    if (!m_table || column < 0 || column >= m_table->columnCount())
        return false;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
        m_table->resizeColumnToContents(column);
    else
        m_table->setColumnWidth(column, std::max(0, width));
    return true;
}

int ListViewHost::ColumnWidth(int column) const
{
    return (m_table && column >= 0 && column < m_table->columnCount()) ? m_table->columnWidth(column) : 0;
}

// Fills the fields named in info.mask and leaves the others alone. The text goes to the caller's
// buffer, cut to cchTextMax with its closing zero.
bool ListViewHost::GetColumn(int column, LVCOLUMN& info) const
{
    if (!m_table || column < 0 || column >= m_table->columnCount())
        return false;
    if (info.mask & LVCF_FMT)
        info.fmt = m_formats[static_cast<size_t>(column)];
    if (info.mask & LVCF_WIDTH)
        info.cx = m_table->columnWidth(column);
    if (info.mask & LVCF_SUBITEM)
        info.iSubItem = column;
    if (info.mask & LVCF_TEXT) {
        const QTableWidgetItem* header = m_table->horizontalHeaderItem(column);
        CopyText(header ? header->text().toUtf8().toStdString() : std::string(), info.pszText, info.cchTextMax);
    }
    return true;
}

// The format is stored first, so a call that gives both format and text aligns the new heading by
// the new format. Cells made later in this column take it from m_formats as well.
bool ListViewHost::SetColumn(int column, const LVCOLUMN& info)
{
    if (!m_table || column < 0 || column >= m_table->columnCount())
        return false;
    if (info.mask & LVCF_FMT)
        m_formats[static_cast<size_t>(column)] = info.fmt;
    if (info.mask & LVCF_WIDTH)
        m_table->setColumnWidth(column, std::max(0, info.cx));
    if ((info.mask & LVCF_TEXT) && info.pszText) {
        auto* header = new QTableWidgetItem(QString::fromUtf8(info.pszText));
        header->setTextAlignment(AlignmentOf(m_formats[static_cast<size_t>(column)]));
        m_table->setHorizontalHeaderItem(column, header);
    }
    return true;
}

// Adds a row and returns where it landed, or -1 when refused. A sub-item number other than 0 is
// refused, because rows are made through column 0 and the other columns are filled by SetItemText.
int ListViewHost::InsertItem(const LVITEM& info)
{
    if (!m_table || info.iSubItem != 0 || info.iItem < 0)
        return -1;
    // A row needs a column 0 cell to hold its text and roles, so a list without columns gets one,
    // with its entry in m_formats.
    if (m_table->columnCount() == 0)
        m_table->setColumnCount(1), m_formats.assign(1, LVCFMT_LEFT);
    int position = std::min(info.iItem, m_table->rowCount());
    // LPSTR_TEXTCALLBACK is a marker and not a readable string, so it has to be ruled out before
    // the pointer is read; such an item starts with empty text.
    const QString text = (info.mask & LVIF_TEXT) && info.pszText && info.pszText != LPSTR_TEXTCALLBACK
                             ? QString::fromUtf8(info.pszText)
                             : QString();
    const DWORD style = Style();
    // A sorted list ignores iItem and walks to the first row that belongs after the new text,
    // which relies on the rows already being in order. Equal texts are passed over: "BOB" put into
    // "Ann", "bob", "Cat" in ascending order compares equal to "bob", stops at "Cat" and becomes
    // row 2.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        position = 0;
        const bool ascending = (style & LVS_SORTASCENDING) != 0;
        while (position < m_table->rowCount()) {
            const QTableWidgetItem* cell = m_table->item(position, 0);
            const int order = QString::compare(cell ? cell->text() : QString(), text, Qt::CaseInsensitive);
            if (ascending ? order > 0 : order < 0)
                break;
            ++position;
        }
    }
    {
        Programmatic guard(*this);
        // While the row is going in, table and m_knownStates disagree. Silencing the selection
        // model keeps OnSelectionChanged from comparing them in that moment.
        const QSignalBlocker blocker(m_table->selectionModel());
        m_table->insertRow(position);
        // The new entry moves the later rows' states along with their rows. With row 0 selected
        // and focused, inserting above it turns {3, 0} into {0, 3, 0}, so the moved row is not
        // reported as changed.
        m_knownStates.insert(
            m_knownStates.begin() + std::min<size_t>(static_cast<size_t>(position), m_knownStates.size()), 0);
        QTableWidgetItem* cell = Cell(position, 0, true);
        cell->setText(text);
        if (info.mask & LVIF_PARAM)
            cell->setData(kListParamRole, QVariant::fromValue<qlonglong>(info.lParam));
        if (info.mask & LVIF_IMAGE)
            cell->setData(kListImageRole, info.iImage);
        if (info.mask & LVIF_GROUPID)
            SetItemGroup(position, info.iGroupId);
    }
    ShowImages(position);
    LayOutGroups();
    NMLISTVIEW inserted{};
    inserted.hdr.code = LVN_INSERTITEM;
    inserted.iItem = position;
    Notify(inserted.hdr);
    // The state comes last, so the parent has had LVN_INSERTITEM for the row before any
    // LVN_ITEMCHANGED about it.
    if (info.mask & LVIF_STATE)
        SetItemState(position, info.state, info.stateMask);
    return position;
}

// Text may go to any column, while parameter, picture, state and group belong to the row and are
// taken only from a call for sub-item 0.
bool ListViewHost::SetItem(const LVITEM& info)
{
    if (!m_table || info.iItem < 0 || info.iItem >= m_table->rowCount())
        return false;
    if ((info.mask & LVIF_TEXT) && info.pszText)
        SetItemText(info.iItem, info.iSubItem, info.pszText);
    if (info.iSubItem == 0) {
        if (info.mask & LVIF_PARAM)
            SetItemData(info.iItem, info.lParam);
        if (info.mask & LVIF_IMAGE)
            SetItemImage(info.iItem, info.iImage);
        if (info.mask & LVIF_STATE)
            SetItemState(info.iItem, info.state, info.stateMask);
        if (info.mask & LVIF_GROUPID) {
            SetItemGroup(info.iItem, info.iGroupId);
            LayOutGroups();
        }
    }
    return true;
}

// The text is that of the sub-item asked for; parameter, state, picture and group are the row's,
// whatever iSubItem says. The state comes back limited to stateMask.
bool ListViewHost::GetItem(LVITEM& info) const
{
    if (!m_table || info.iItem < 0 || info.iItem >= m_table->rowCount())
        return false;
    if (info.mask & LVIF_TEXT) {
        std::string text;
        ItemText(info.iItem, info.iSubItem, text);
        CopyText(text, info.pszText, info.cchTextMax);
    }
    if (info.mask & LVIF_PARAM)
        info.lParam = ItemData(info.iItem);
    if (info.mask & LVIF_STATE)
        info.state = ItemState(info.iItem, info.stateMask);
    if (info.mask & LVIF_IMAGE)
        info.iImage = ItemImage(info.iItem);
    if (info.mask & LVIF_GROUPID)
        info.iGroupId = ItemGroup(info.iItem);
    return true;
}

bool ListViewHost::SetItemText(int item, int subItem, const std::string& text)
{
    QTableWidgetItem* cell = Cell(item, subItem, true);
    if (!cell)
        return false;
    cell->setText(QString::fromUtf8(text.c_str()));
    return true;
}

// An existing row without a cell in that column counts as empty text and success; false is left
// for a missing table, a row out of range or a negative column.
bool ListViewHost::ItemText(int item, int subItem, std::string& text) const
{
    text.clear();
    if (!m_table || item < 0 || item >= m_table->rowCount() || subItem < 0)
        return false;
    const QTableWidgetItem* cell = m_table->item(item, subItem);
    if (cell)
        text = cell->text().toUtf8().toStdString();
    return true;
}

// The parent is told before the row goes, so it can still read the item and release what its
// parameter refers to.
bool ListViewHost::DeleteItem(int item)
{
    if (!m_table || item < 0 || item >= m_table->rowCount())
        return false;
    NMLISTVIEW deleted{};
    deleted.hdr.code = LVN_DELETEITEM;
    deleted.iItem = item;
    deleted.lParam = ItemData(item);
    Notify(deleted.hdr);
    // The handler may have deleted rows or destroyed the list, so both conditions are tested again
    // before the row is removed.
    if (!m_table || item >= m_table->rowCount())
        return false;
    {
        const QSignalBlocker blocker(m_table->selectionModel());
        m_table->removeRow(item);
        // Drops the row's entry so that the states behind it stay matched to their rows: {0, 3, 0}
        // without row 0 becomes {3, 0}.
        m_knownStates.erase(m_knownStates.begin() +
                            std::min<size_t>(static_cast<size_t>(item), m_knownStates.size() - 1));
    }
    // The mark follows its row: a mark on 5 becomes 4 when row 3 goes, and -1 when row 5 itself
    // goes.
    if (m_selectionMark == item)
        m_selectionMark = -1;
    else if (m_selectionMark > item)
        --m_selectionMark;
    LayOutGroups();
    OnSelectionChanged();  // focus or selection may have moved to a neighbour
    return true;
}

bool ListViewHost::DeleteAllItems()
{
    if (!m_table)
        return false;
    NMLISTVIEW all{};
    all.hdr.code = LVN_DELETEALLITEMS;
    all.iItem = -1;
    // A parent that answers TRUE does not want one LVN_DELETEITEM per item.
    if (!Notify(all.hdr)) {
        // The rows are all still present while these notices go out, and the table is tested on
        // each pass because a handler may destroy the list.
        for (int row = 0; m_table && row < m_table->rowCount(); ++row) {
            NMLISTVIEW deleted{};
            deleted.hdr.code = LVN_DELETEITEM;
            deleted.iItem = row;
            deleted.lParam = ItemData(row);
            Notify(deleted.hdr);
        }
    }
    if (!m_table)
        return false;
    // With the signals blocked and the known states cleared along with the rows, a selected row
    // disappears without an LVN_ITEMCHANGED of its own.
    const QSignalBlocker blocker(m_table->selectionModel());
    m_table->setRowCount(0);
    m_knownStates.clear();
    m_selectionMark = -1;
    LayOutGroups();
    return true;
}

int ListViewHost::ItemCount() const
{
    return m_table ? m_table->rowCount() : 0;
}

bool ListViewHost::SetItemData(int item, LPARAM data)
{
    QTableWidgetItem* cell = Cell(item, 0, true);
    if (!cell)
        return false;
    cell->setData(kListParamRole, QVariant::fromValue<qlonglong>(data));
    return true;
}

// An item without a stored parameter gives 0, the same as a row out of range.
LPARAM ListViewHost::ItemData(int item) const
{
    const QTableWidgetItem* cell =
        (m_table && item >= 0 && item < m_table->rowCount()) ? m_table->item(item, 0) : nullptr;
    return cell ? static_cast<LPARAM>(cell->data(kListParamRole).toLongLong()) : 0;
}

// Changes the bits named in mask and leaves the others. Selection and focus go to the selection
// model, the check mark to the cell and the remaining bits to the stored state; OnSelectionChanged
// then reports what changed in the first two.
bool ListViewHost::SetItemState(int item, UINT state, UINT mask)
{
    if (!m_table)
        return false;
    // Item -1 stands for all rows. Each inner call reports its own changes, so notices come row by
    // row.
    if (item == -1) {
        for (int row = 0; row < m_table->rowCount(); ++row)
            SetItemState(row, state, mask);
        return true;
    }
    if (item < 0 || item >= m_table->rowCount())
        return false;
    QItemSelectionModel* selection = m_table->selectionModel();
    const QModelIndex index = m_table->model()->index(item, 0);
    if (mask & LVIS_SELECTED) {
        // The single-selection mode binds the user's actions in the view and not calls on the
        // selection model, so the previous selection has to be cleared here.
        if ((state & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
            selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            selection->select(index,
                              ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                  QItemSelectionModel::Rows);
    }
    if (mask & LVIS_FOCUSED) {
        // NoUpdate moves the focus without touching the selection. Focus is taken away only if
        // this row has it; otherwise clearing it here would take it from another row.
        if (state & LVIS_FOCUSED)
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (m_table->currentRow() == item)
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if ((mask & LVIS_STATEIMAGEMASK) && (m_exStyle & LVS_EX_CHECKBOXES)) {
        // State picture 2 means checked, and any other index, 0 included, unchecks the box.
        if (QTableWidgetItem* cell = Cell(item, 0, true))
            cell->setCheckState((state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? Qt::Checked
                                                                                          : Qt::Unchecked);
    }
    // With check boxes the state picture is the check state, kept by the cell.
    const UINT kept = mask & kListStoredStateBits & ~((m_exStyle & LVS_EX_CHECKBOXES) ? LVIS_STATEIMAGEMASK : 0u);
    // Decoration and viewport are renewed only when a kept bit really changes. Selection and focus
    // bits never get here, as kListStoredStateBits leaves them out of kept.
    if (kept != 0 && (StoredState(item) & kept) != (state & kept)) {
        SetStoredState(item, state, kept);
        ShowImages(item);
        m_table->viewport()->update();
    }
    // Needed for a move of the focus alone, which would otherwise wait for the event loop; a
    // selection change already reported by its signal is not sent again.
    OnSelectionChanged();
    return true;
}

UINT ListViewHost::ItemState(int item, UINT mask) const
{
    UINT state = StateOf(item) | StoredState(item);
    // With check boxes the picture index is made from the check mark, replacing any stored one: 2
    // for checked, giving 0x2000, and 1 for unchecked or a missing cell, giving 0x1000.
    if ((m_exStyle & LVS_EX_CHECKBOXES) && m_table && item >= 0 && item < m_table->rowCount()) {
        const QTableWidgetItem* cell = m_table->item(item, 0);
        state =
            (state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(cell && cell->checkState() == Qt::Checked ? 2 : 1);
    }
    return state & mask;
}

UINT ListViewHost::StoredState(int row) const
{
    const QTableWidgetItem* cell = (m_table && row >= 0 && row < m_table->rowCount()) ? m_table->item(row, 0) : nullptr;
    return cell ? static_cast<UINT>(cell->data(kListStateRole).toUInt()) : 0u;
}

// Replaces the masked bits and keeps the rest: 0x1004 stored, with state 0x2000 and mask 0xF000,
// becomes 0x2004.
void ListViewHost::SetStoredState(int row, UINT state, UINT mask)
{
    if (QTableWidgetItem* cell = Cell(row, 0, true))
        cell->setData(kListStateRole, (StoredState(row) & ~mask) | (state & mask));
}

// An item whose picture was never set counts as picture 0, so in a list with small pictures it
// shows the first one.
int ListViewHost::ItemImage(int row) const
{
    const QTableWidgetItem* cell = (m_table && row >= 0 && row < m_table->rowCount()) ? m_table->item(row, 0) : nullptr;
    const QVariant image = cell ? cell->data(kListImageRole) : QVariant();
    return image.isValid() ? image.toInt() : 0;
}

void ListViewHost::SetItemImage(int row, int image)
{
    QTableWidgetItem* cell = Cell(row, 0, true);
    if (!cell)
        return;
    cell->setData(kListImageRole, image);
    ShowImages(row);
    // ShowImages gives an owner-drawn row no decoration, so the repaint is asked for here and the
    // parent gets to draw the new picture.
    if (OwnerDraws())
        m_table->viewport()->update();
}

int ListViewHost::ImageWidth(int kind) const
{
    const CImageList* list = ImageList(kind);
    return list ? ImageListPictureSize(list->GetSafeHandle()).width() : 0;
}

// The kind indexes m_imageLists, hence the range test. The pointer is kept and the old one handed
// back without deleting it, so the picture list stays the caller's and has to live as long as it
// is set here.
CImageList* ListViewHost::SetImageList(CImageList* list, int kind)
{
    if (kind < LVSIL_NORMAL || kind > LVSIL_STATE)
        return nullptr;
    CImageList* previous = m_imageLists[kind];
    m_imageLists[kind] = list;
    if (m_table) {
        ApplyRowHeight();
        ShowAllImages();
        m_table->viewport()->update();
    }
    return previous;
}

void ListViewHost::SetFont(HFONT font, bool redraw)
{
    ControlHost::SetFont(font, redraw);
    // Measured after the base class has taken the font, and then weighed against the picture
    // heights again.
    if (m_table) {
        m_textRowHeight = TextRowHeight(*m_table);
        ApplyRowHeight();
    }
}

// A row is as high as its text or its tallest picture, whichever is more.
void ListViewHost::ApplyRowHeight()
{
    // The small and state lists count, each with two pixels added; the normal list is not
    // considered. A text row of 20 with pictures 24 high gives 26.
    int height = m_textRowHeight;
    for (int shown : {LVSIL_SMALL, LVSIL_STATE}) {
        if (const CImageList* images = m_imageLists[shown])
            height = std::max(height, ImageListPictureSize(images->GetSafeHandle()).height() + 2);
    }
    // This sets the shown rows to one height, including rows that had room for a group's band, so
    // LayOutGroups has to follow.
    m_table->verticalHeader()->setDefaultSectionSize(height);
    LayOutGroups();
}

CImageList* ListViewHost::ImageList(int kind) const
{
    return kind >= LVSIL_NORMAL && kind <= LVSIL_STATE ? m_imageLists[kind] : nullptr;
}

void ListViewHost::ShowAllImages()
{
    for (int row = 0; m_table && row < m_table->rowCount(); ++row)
        ShowImages(row);
}

// Builds one decoration for the row's first cell, with the state picture on the left and the small
// picture beside it. A cell with a decoration is no plain text cell to the delegate, so a paint
// that meets one goes through Qt's painting.
void ListViewHost::ShowImages(int row)
{
    QTableWidgetItem* cell = (m_table && row >= 0 && row < m_table->rowCount()) ? m_table->item(row, 0) : nullptr;
    if (!cell)
        return;
    const CImageList* states = (m_exStyle & LVS_EX_CHECKBOXES) ? nullptr : m_imageLists[LVSIL_STATE];
    const CImageList* small = m_imageLists[LVSIL_SMALL];
    if (OwnerDraws() || (!states && !small)) {
        // An invalid variant removes the decoration altogether, which makes the cell a text cell
        // again. It is written only when there is something to remove, sparing a model change per
        // row.
        if (!cell->data(Qt::DecorationRole).isNull())
            cell->setData(Qt::DecorationRole, QVariant());
        return;
    }
    // The state picture's place is kept in every row of a list with state pictures, so the small
    // pictures stand in one column, where LVIR_ICON puts them.
    const QSize stateSize = states ? ImageListPictureSize(states->GetSafeHandle()) : QSize(0, 0);
    // The sizes are those of the lists, so the combined picture has the same size in all rows:
    // state pictures of 16 by 16 and small ones of 32 by 24 give 48 by 24, with the small one
    // drawn at x = 16.
    const QSize smallSize = small ? ImageListPictureSize(small->GetSafeHandle()) : QSize(0, 0);
    QImage pictures(stateSize.width() + smallSize.width(), std::max(stateSize.height(), smallSize.height()),
                    QImage::Format_ARGB32);
    pictures.fill(Qt::transparent);
    const UINT stored = StoredState(row);
    bool any = false;
    {
        // The block ends the painter before the image is turned into a pixmap below.
        QPainter painter(&pictures);
        // The state picture number counts from 1, with 0 for none: 0x2000 gives 2, which is
        // picture 1 of the list.
        const int stateIndex = static_cast<int>((stored & LVIS_STATEIMAGEMASK) >> 12);
        if (states && stateIndex > 0)
            any |=
                DrawImageListPicture(painter, states->GetSafeHandle(), stateIndex - 1, QPoint(0, 0), ILD_TRANSPARENT);
        // The item's overlay bits stand where the drawing flags expect theirs, so they are passed
        // on without a shift.
        if (small)
            any |= DrawImageListPicture(painter, small->GetSafeHandle(), ItemImage(row), QPoint(stateSize.width(), 0),
                                        ILD_TRANSPARENT | (stored & LVIS_OVERLAYMASK));
    }
    if (!any) {
        cell->setData(Qt::DecorationRole, QVariant());
        return;
    }
    // The icon size belongs to the whole table, and Qt would shrink a larger decoration to it; all
    // rows ask for the same size, so the last call does not disturb the others.
    m_table->setIconSize(pictures.size());
    cell->setData(Qt::DecorationRole, QPixmap::fromImage(pictures));
}

bool ListViewHost::OwnerDraws() const
{
    return (Style() & LVS_OWNERDRAWFIXED) != 0;
}

void ListViewHost::OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle)
{
    ControlHost::OnStyleChanged(index, oldStyle, newStyle);
    // The exclusive or picks out a change of the owner-draw bit. Turning it on removes the
    // decorations and turning it off builds them again, both through ShowImages.
    if (index == GWL_STYLE && ((oldStyle ^ newStyle) & LVS_OWNERDRAWFIXED) && m_table) {
        ShowAllImages();
        m_table->viewport()->update();
    }
}

void ListViewHost::OnFocusChanged(bool gained)
{
    NotifyFocus(gained);
    // An owner-drawn row may look different with and without the focus.
    if (OwnerDraws() && m_table)
        m_table->viewport()->update();
}

// Fills the painted area with the list's background, lets the parent draw the rows that meet it
// into a memory surface through WM_DRAWITEM, and copies the result to the viewport. Without rows,
// a parent or a usable surface, the background is all that is shown.
void ListViewHost::DrawOwnerRows(QPainter& painter, const QRegion& region)
{
    if (!m_table)
        return;
    const QColor back = m_table->palette().color(QPalette::Base);
    painter.fillRect(region.boundingRect(), back);
    const QRect area = region.boundingRect();
    const int rows = m_table->rowCount();
    const int first = rows > 0 ? m_table->rowAt(std::max(0, area.top())) : -1;
    const HWND hwnd = Hwnd();
    const HWND parent = NotifyHwnd();
    if (first < 0 || !parent)
        return;
    // Below the last row rowAt gives -1, and then the rows are drawn down to the last one.
    int last = m_table->rowAt(area.bottom());
    if (last < 0)
        last = rows - 1;
    // The surface covers the whole table and not just the viewport, because the rectangles given
    // to the parent are client coordinates that count the headings and the frame.
    const QSize client = m_table->size();
    OwnerDrawSurface surface(client.width(), client.height());
    if (!surface.IsValid())
        return;
    const HDC dc = surface.Dc();
    const RECT all{0, 0, client.width(), client.height()};
    HBRUSH backBrush = ::CreateSolidBrush(RGB(back.red(), back.green(), back.blue()));
    ::FillRect(dc, &all, backBrush);
    ::DeleteObject(backBrush);
    // The context as the list hands it out: its font and its text colours, text drawn opaque.
    const HGDIOBJ previousFont =
        ::SelectObject(dc, Font() ? reinterpret_cast<HGDIOBJ>(Font()) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetTextColor(dc, m_textColor);
    ::SetBkColor(dc, m_textBackColor);
    ::SetBkMode(dc, OPAQUE);
    const UINT id = static_cast<UINT>(ControlId());
    const bool focused = ::GetFocus() == hwnd;
    // Each WM_DRAWITEM runs the parent's code, which may destroy the list, so table and window are
    // tested again before the next row.
    for (int row = first; row <= last && m_table && ::IsWindow(hwnd); ++row) {
        RECT bounds{};
        if (!ItemRect(row, 0, LVIR_BOUNDS, bounds))
            continue;
        const UINT state = StateOf(row);
        DRAWITEMSTRUCT record{};
        record.CtlType = ODT_LISTVIEW;
        record.CtlID = id;
        record.itemID = static_cast<UINT>(row);
        record.itemAction = ODA_DRAWENTIRE;
        // The focus bit needs both the focused row and a list that has the keyboard focus;
        // selection is passed on either way.
        record.itemState =
            ((state & LVIS_SELECTED) ? ODS_SELECTED : 0u) | ((state & LVIS_FOCUSED) && focused ? ODS_FOCUS : 0u);
        record.hwndItem = hwnd;
        record.hDC = dc;
        record.rcItem = bounds;
        record.itemData = static_cast<ULONG_PTR>(ItemData(row));
        // Each row starts from the context as prepared, whatever the row before left in it.
        const int saved = ::SaveDC(dc);
        ::SendMessage(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&record));
        ::RestoreDC(dc, saved);
    }
    ::SelectObject(dc, previousFont);
    // The surface is moved back by the viewport's place: with the viewport at (0, 24) it is drawn
    // at (0, -24), so client row 24 lands on the viewport's top. The clip keeps it inside the area
    // being painted.
    if (const QImage* pixels = surface.Finish(); pixels != nullptr && m_table) {
        painter.setClipRegion(region);
        painter.drawImage(-m_table->viewport()->pos(), *pixels);
    }
}

// The search leaves out start itself: from 3 it begins at 4, or at 2 with LVNI_ABOVE. A negative
// start begins at the first row, or at the last when going up. Without state flags wanted is 0 and
// the next row matches at once.
int ListViewHost::NextItem(int start, int flags) const
{
    if (!m_table)
        return -1;
    const int rows = m_table->rowCount();
    const UINT wanted = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0u) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0u);
    const int step = (flags & LVNI_ABOVE) ? -1 : 1;
    for (int row = start < 0 ? (step > 0 ? 0 : rows - 1) : start + step; row >= 0 && row < rows; row += step) {
        if ((StateOf(row) & wanted) == wanted)
            return row;
    }
    return -1;
}

UINT ListViewHost::SelectedCount() const
{
    return m_table ? static_cast<UINT>(m_table->selectionModel()->selectedRows().size()) : 0;
}

bool ListViewHost::EnsureVisible(int item)
{
    if (!m_table || item < 0 || item >= m_table->rowCount())
        return false;
    m_table->scrollTo(m_table->model()->index(item, 0), QAbstractItemView::EnsureVisible);
    return true;
}

int ListViewHost::TopIndex() const
{
    if (!m_table || m_table->rowCount() == 0)
        return 0;
    return std::max(0, m_table->rowAt(0));
}

// The division counts whole rows of the default height: a viewport of 100 pixels with rows of 18
// gives 5. Group bands are not taken into account.
int ListViewHost::CountPerPage() const
{
    if (!m_table)
        return 0;
    const int rowHeight = std::max(1, m_table->verticalHeader()->defaultSectionSize());
    return m_table->viewport()->height() / rowHeight;
}

// Gives the rectangle in client coordinates. For a sub-item above 0 it is the whole cell whatever
// the code; for the row it is the union of its columns, or within column 0 the small picture or
// the label. False means there is no such row, and rect is then untouched.
bool ListViewHost::ItemRect(int item, int subItem, UINT code, RECT& rect) const
{
    if (!m_table || item < 0 || item >= m_table->rowCount())
        return false;
    const QPoint offset = m_table->viewport()->pos();
    QRect area;
    if (subItem > 0) {
        area = m_table->visualRect(m_table->model()->index(item, subItem));
    } else if (code == LVIR_BOUNDS || code == LVIR_SELECTBOUNDS) {
        for (int column = 0; column < std::max(1, m_table->columnCount()); ++column)
            area |= m_table->visualRect(m_table->model()->index(item, column));
    } else {
        // Column 0 holds the state picture, the small picture and the label, in that order.
        area = m_table->visualRect(m_table->model()->index(item, 0));
        // Check boxes suppress the state pictures, so no width is set aside for them. With both
        // lists 16 wide and the cell at 0, the icon covers 16 to 31 and the label starts at 32.
        const int stateWidth = (m_exStyle & LVS_EX_CHECKBOXES) ? 0 : ImageWidth(LVSIL_STATE);
        const int iconLeft = area.left() + stateWidth;
        const int iconRight = iconLeft + ImageWidth(LVSIL_SMALL);
        if (code == LVIR_ICON)
            area = QRect(QPoint(iconLeft, area.top()), QPoint(iconRight - 1, area.bottom()));
        else
            area.setLeft(std::min(iconRight, area.right() + 1));
    }
    area.setTop(area.top() + GroupBand(item));  // a group's header band is no part of the item
    rect = ToRect(area.translated(offset));
    return true;
}

// The result fields are set to a miss first, so the caller's old values never remain. A hit on a
// row is reported as LVHT_ONITEMLABEL wherever in the row it falls.
int ListViewHost::HitTest(LVHITTESTINFO& info, bool subItems) const
{
    info.iItem = -1;
    info.iSubItem = 0;
    info.flags = LVHT_NOWHERE;
    if (!m_table)
        return -1;
    const QPoint inView = QPoint(info.pt.x, info.pt.y) - m_table->viewport()->pos();
    const int row = m_table->rowAt(inView.y());
    const int column = m_table->columnAt(inView.x());
    if (row < 0 || column < 0) {
        if (inView.y() < 0)
            info.flags = LVHT_ABOVE;
        else if (row < 0 && inView.y() >= 0 && m_table->rowCount() > 0 && inView.y() > m_table->viewport()->height())
            info.flags = LVHT_BELOW;
        return -1;
    }
    // The band takes the top of its row's height. With the row at 40 and a band of 20, points from
    // 40 to 59 belong to the group header and give no item.
    if (inView.y() < m_table->rowViewportPosition(row) + GroupBand(row)) {
        info.flags = LVHT_EX_GROUP_HEADER;
        return -1;
    }
    info.iItem = row;
    info.iSubItem = subItems ? column : 0;
    info.flags = LVHT_ONITEMLABEL;
    return row;
}

// A null pointer leaves that colour as it is. Background and text go into the palette, which Qt's
// painting and the delegate use; the text background is only stored, for the context DrawOwnerRows
// prepares.
void ListViewHost::SetColors(COLORREF* back, COLORREF* text, COLORREF* textBack)
{
    if (!m_table)
        return;
    QPalette palette = m_table->palette();
    if (back) {
        m_backColor = *back;
        palette.setColor(QPalette::Base, QColor(ToRgb(*back)));
    }
    if (text) {
        m_textColor = *text;
        palette.setColor(QPalette::Text, QColor(ToRgb(*text)));
    }
    if (textBack)
        m_textBackColor = *textBack;
    m_table->setPalette(palette);
}

// Ties the class name that CListCtrl::Create asks for to ListViewHost, so it has to run before the
// first list is created.
void RegisterListViewClass()
{
    RegisterHostClass(WC_LISTVIEW, CS_DBLCLKS, nullptr, &MakeHost<ListViewHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::ControlHost;
using platform::ui::detail::ListViewHost;

namespace {

// The host is looked up from the handle at each call instead of being kept, so a CListCtrl whose
// window is gone or is no list view gets null, and its methods answer with a neutral value.
ListViewHost* ListOf(HWND hwnd)
{
    return ControlHost::As<ListViewHost>(hwnd);
}

// Sets the colours given (null: unchanged); FALSE for a window that is no list view.
BOOL SetListColors(HWND hwnd, COLORREF* back, COLORREF* text, COLORREF* textBack)
{
    ListViewHost* host = ListOf(hwnd);
    if (!host)
        return FALSE;
    host->SetColors(back, text, textBack);
    return TRUE;
}

}  // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->SetExtendedStyle(exStyle) : 0;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->ExtendedStyle() : 0;
}

// A width or sub-item of -1 means not given: its mask bit stays clear, and the column keeps the
// table's default width. The cast from const is possible because the host only reads the heading.
int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem)
{
    LVCOLUMN info{};
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.pszText = const_cast<LPSTR>(heading);
    info.fmt = format;
    if (width != -1) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem != -1) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

int CListCtrl::InsertColumn(int column, const LVCOLUMN* info)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info ? host->InsertColumn(column, *info) : -1;
}

BOOL CListCtrl::DeleteColumn(int column)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->DeleteColumn(column);
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->SetColumnWidth(column, width);
}

int CListCtrl::GetColumnWidth(int column) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->ColumnWidth(column) : 0;
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info && host->GetColumn(column, *info);
}

BOOL CListCtrl::SetColumn(int column, const LVCOLUMN* info)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info && host->SetColumn(column, *info);
}

int CListCtrl::GetColumnCount() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->ColumnCount() : 0;
}

int CListCtrl::InsertItem(int item, LPCTSTR text)
{
    LVITEM info{};
    info.mask = LVIF_TEXT;
    info.iItem = item;
    info.pszText = const_cast<LPSTR>(text);
    return InsertItem(&info);
}

int CListCtrl::InsertItem(const LVITEM* info)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info ? host->InsertItem(*info) : -1;
}

// The mask decides what counts; an argument whose bit is missing from it is ignored.
int CListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam)
{
    LVITEM info{};
    info.mask = mask;
    info.iItem = item;
    info.pszText = const_cast<LPSTR>(text);
    info.state = state;
    info.stateMask = stateMask;
    info.iImage = image;
    info.lParam = lParam;
    return InsertItem(&info);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->SetItemText(item, subItem, text ? text : "");
}

CString CListCtrl::GetItemText(int item, int subItem) const
{
    ListViewHost* host = ListOf(m_hWnd);
    std::string text;
    if (host)
        host->ItemText(item, subItem, text);
    return CString(text.c_str());
}

// Returns the bytes copied without the closing zero: "hello" with maxCount 4 gives "hel" and 3.
// Without a list or a buffer it returns 0 and writes nothing.
int CListCtrl::GetItemText(int item, int subItem, LPTSTR text, int maxCount) const
{
    ListViewHost* host = ListOf(m_hWnd);
    std::string value;
    if (!host || !text || maxCount <= 0)
        return 0;
    host->ItemText(item, subItem, value);
    const size_t n = std::min(value.size(), static_cast<size_t>(maxCount) - 1);
    std::memcpy(text, value.data(), n);
    text[n] = '\0';
    return static_cast<int>(n);
}

BOOL CListCtrl::SetItem(const LVITEM* info)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info && host->SetItem(*info);
}

BOOL CListCtrl::GetItem(LVITEM* info) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info && host->GetItem(*info);
}

BOOL CListCtrl::DeleteItem(int item)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->DeleteItem(item);
}

BOOL CListCtrl::DeleteAllItems()
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->DeleteAllItems();
}

int CListCtrl::GetItemCount() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->ItemCount() : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->SetItemData(item, static_cast<LPARAM>(data));
}

DWORD_PTR CListCtrl::GetItemData(int item) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? static_cast<DWORD_PTR>(host->ItemData(item)) : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->SetItemState(item, state, mask);
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->ItemState(item, mask) : 0;
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->NextItem(start, flags) : -1;
}

// A position is the row number plus one, so that row 0 differs from the null that ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(first) + 1);
}

// Returns the row the position stands for and moves on to the next selected one. With rows 2 and 5
// selected, position 3 returns 2 and becomes 6; then 5 is returned and it becomes null. Positions
// are row numbers, so inserting or deleting rows during the walk shifts what they refer to.
int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    const int item = static_cast<int>(reinterpret_cast<INT_PTR>(position) - 1);
    const int next = GetNextItem(item, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next) + 1);
    return item;
}

UINT CListCtrl::GetSelectedCount() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->SelectedCount() : 0;
}

int CListCtrl::GetSelectionMark() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->SelectionMark() : -1;
}

int CListCtrl::SetSelectionMark(int item)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->SetSelectionMark(item) : -1;
}

// The second argument has no effect; the row is scrolled into view in either case.
BOOL CListCtrl::EnsureVisible(int item, BOOL /*partialOk*/)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->EnsureVisible(item);
}

int CListCtrl::GetTopIndex() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->TopIndex() : 0;
}

int CListCtrl::GetCountPerPage() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->CountPerPage() : 0;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && rect && host->ItemRect(item, 0, code, *rect);
}

// The area code matters for sub-item 0 alone; for other columns the whole cell is returned.
BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, CRect& rect) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && host->ItemRect(item, subItem, static_cast<UINT>(area), rect);
}

// With no list behind the handle the flags come back as the 0 set here, and the item as -1.
int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info{point, 0, -1, 0};
    const int item = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return item;
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info ? host->HitTest(*info, false) : -1;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host && info ? host->HitTest(*info, true) : -1;
}

BOOL CListCtrl::SetBkColor(COLORREF color)
{
    return SetListColors(m_hWnd, &color, nullptr, nullptr);
}

COLORREF CListCtrl::GetBkColor() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->BackColor() : CLR_NONE;
}

BOOL CListCtrl::SetTextColor(COLORREF color)
{
    return SetListColors(m_hWnd, nullptr, &color, nullptr);
}

COLORREF CListCtrl::GetTextColor() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->TextColor() : CLR_NONE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF color)
{
    return SetListColors(m_hWnd, nullptr, nullptr, &color);
}

COLORREF CListCtrl::GetTextBkColor() const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->TextBackColor() : CLR_NONE;
}

// Index 2 is the checked picture: 0x2000 shifted by 12 is 2. A missing list or row gives 0 and so
// counts as unchecked.
BOOL CListCtrl::GetCheck(int item) const
{
    return (GetItemState(item, LVIS_STATEIMAGEMASK) >> 12) == 2;
}

// With LVS_EX_CHECKBOXES this sets the cell's check mark; without it SetItemState keeps the index
// as an ordinary state picture.
BOOL CListCtrl::SetCheck(int item, BOOL check)
{
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// The row range is not used: the whole window is marked for repainting, without erasing it first.
BOOL CListCtrl::RedrawItems(int /*first*/, int /*last*/)
{
    Invalidate(FALSE);
    return TRUE;
}

BOOL CListCtrl::Update(int /*item*/)
{
    Invalidate(FALSE);
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int kind)
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->SetImageList(list, kind) : nullptr;
}

CImageList* CListCtrl::GetImageList(int kind) const
{
    ListViewHost* host = ListOf(m_hWnd);
    return host ? host->ImageList(kind) : nullptr;
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT /*drawItem*/) {}

// Turns a WM_DRAWITEM for a list view into a call of DrawItem and marks it handled. The zero test
// has to come before the record's type is read; all other messages go to the base class.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM || lParam == 0 ||
        reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlType != ODT_LISTVIEW)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}
