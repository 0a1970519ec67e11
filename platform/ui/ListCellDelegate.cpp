// The text cells of a list view, painted as Fusion's item painting paints them: see
// internal/ListCellDelegate.h.
#include "platform/ui/internal/ListCellDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace platform::ui::detail {

namespace {

bool Present(const QVariant& value)
{
    return value.isValid() && !value.isNull();
}

// The cell's text and its own alignment when it shows text alone.
std::optional<TextCell> ReadTextCell(const QModelIndex& index)
{
    std::array<QModelRoleData, 7> roles{QModelRoleData(Qt::DisplayRole),    QModelRoleData(Qt::TextAlignmentRole),
                                        QModelRoleData(Qt::DecorationRole), QModelRoleData(Qt::CheckStateRole),
                                        QModelRoleData(Qt::FontRole),       QModelRoleData(Qt::ForegroundRole),
                                        QModelRoleData(Qt::BackgroundRole)};
    index.multiData(roles);
    for (size_t i = 2; i < roles.size(); ++i) {
        if (roles[i].data().isValid())
            return std::nullopt;
    }
    std::optional<Qt::Alignment> alignment;
    const QVariant& align = roles[1].data();
    if (Present(align)) {
        alignment = align.userType() == qMetaTypeId<Qt::Alignment>() ? align.value<Qt::Alignment>()
                                                                     : Qt::Alignment::fromInt(align.toInt());
    }
    const QVariant& display = roles[0].data();
    if (!Present(display))
        return TextCell{QString(), alignment};
    // Numbers and dates take the locale's form, a line break makes two lines and U+009C separates
    // the variants of a text that QFontMetrics would choose among: the style's business.
    if (display.userType() != QMetaType::QString)
        return std::nullopt;
    QString text = display.toString();
    if (text.contains(u'\n') || text.contains(u'\x9c'))
        return std::nullopt;
    return TextCell{std::move(text), alignment};
}

// Lays out the layout's text with manual wrapping in `width` as the style lays out an item's
// text; false when it takes more than one line. The shaped glyphs are kept for drawing, which
// would otherwise shape the text again.
bool LayOutOneLine(QTextLayout& layout, int width)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    return !more;
}

// The palette's colour group of a cell: disabled, or inactive in a window without the focus.
QPalette::ColorGroup ColorGroup(bool enabled, QStyle::State state)
{
    if (!enabled)
        return QPalette::Disabled;
    return (state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

// The focus frame and the editing frame are the style's.
constexpr QStyle::State kStyleDrawn = QStyle::State_HasFocus | QStyle::State_Editing;

// The style of the view whose item option `option` is, when it paints the view's cells as text
// cells may be painted here (Fusion, selection across the cell, left to right, no wrapping);
// nullptr when every other style's or option's item is the style's.
const QStyle* TextCellStyle(const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    if (style == nullptr || qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0 ||
        !option.showDecorationSelected || option.direction != Qt::LeftToRight ||
        (option.features & QStyleOptionViewItem::WrapText))
        return nullptr;
    return style;
}

// The room a cell's text loses on either side: the focus frame's margin and one pixel.
int TextMargin(const QStyle& style, const QStyleOptionViewItem& option)
{
    return style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
}

// The fill of a selected cell: the highlight of the view's colour group.
QBrush SelectionBrush(const QStyleOptionViewItem& option, QStyle::State state)
{
    const QWidget* widget = option.widget;
    const bool enabled = widget != nullptr ? widget->isEnabled() : (state & QStyle::State_Enabled) != 0;
    return option.palette.brush(ColorGroup(enabled, state), QPalette::Highlight);
}

// The colour of a text cell's line.
const QColor& LineColor(const QStyleOptionViewItem& option, QStyle::State state)
{
    const QPalette::ColorGroup group = ColorGroup((state & QStyle::State_Enabled) != 0, state);
    const QPalette::ColorRole role = (state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    return option.palette.color(group, role);
}

// A header's visual index, or `otherwise` where it has none (-1).
int VisualIndexOr(int index, int otherwise)
{
    return index == -1 ? otherwise : index;
}

// Restores the painter's state when it goes.
class SavedPainter {
public:
    explicit SavedPainter(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~SavedPainter() { m_painter.restore(); }
    SavedPainter(const SavedPainter&) = delete;
    SavedPainter& operator=(const SavedPainter&) = delete;

private:
    QPainter& m_painter;
};

// The key of a cell of a table: its row and column.
quint64 CellKey(const QModelIndex& index)
{
    return (static_cast<quint64>(static_cast<quint32>(index.row())) << 32) | static_cast<quint32>(index.column());
}

}  // namespace

ListCellReads::~ListCellReads()
{
    Forget();
}

void ListCellReads::Forget()
{
    for (const QMetaObject::Connection& watch : m_watches)
        QObject::disconnect(watch);
    m_watches.clear();
    m_cells.clear();
    m_model = nullptr;
}

void ListCellReads::Watch(const QAbstractItemModel* model)
{
    Forget();
    m_model = model;
    if (model == nullptr)
        return;
    // Whatever the model announces may change what a kept cell shows, or which cell it is.
    const auto clear = [this] { m_cells.clear(); };
    m_watches = {
        QObject::connect(model, &QAbstractItemModel::dataChanged, clear),
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, clear),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, clear),
        QObject::connect(model, &QAbstractItemModel::modelReset, clear),
        QObject::connect(model, &QAbstractItemModel::rowsInserted, clear),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, clear),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, clear),
        QObject::connect(model, &QAbstractItemModel::columnsInserted, clear),
        QObject::connect(model, &QAbstractItemModel::columnsRemoved, clear),
        QObject::connect(model, &QAbstractItemModel::columnsMoved, clear),
    };
}

const std::optional<TextCell>& ListCellReads::Read(const QModelIndex& index)
{
    if (m_model == nullptr || m_model != index.model())
        Watch(index.model());
    const quint64 key = CellKey(index);
    if (const auto kept = m_cells.constFind(key); kept != m_cells.cend())
        return *kept;
    if (m_cells.size() >= kCapacity)
        m_cells.clear();
    return *m_cells.insert(key, ReadTextCell(index));
}

std::optional<ListCellLines::Line> ListCellLines::Find(const QString& text, const QFont& font, const QSize& room,
                                                       Qt::Alignment alignment, Qt::TextElideMode elide)
{
    // A view hands out copies of its one font; another font lays the texts out anew.
    if (!font.isCopyOf(m_font)) {
        m_lines.clear();
        m_font = font;
    }
    const Key key{text, room, alignment.toInt(), static_cast<int>(elide)};
    Entry* entry = m_lines.object(key);
    if (entry == nullptr) {
        entry = LayOut(key, font);
        if (!m_lines.insert(key, entry))  // the cache deleted it at once (never for one line)
            return std::nullopt;
    }
    if (!entry->oneLine)
        return std::nullopt;
    return Line{entry->glyphs ? &*entry->glyphs : nullptr, entry->top, entry->inkInRoom};
}

bool ListCellLines::InkInRoom(const QList<QGlyphRun>& glyphs, int top, const QSize& room)
{
    QRectF ink;
    for (const QGlyphRun& run : glyphs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
            ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
    }
    // Smoothing may touch the pixel beside the ink's edge.
    return QRectF(QPointF(0, 0), room).contains(ink.translated(0, top).adjusted(-1, -1, 1, 1));
}

ListCellLines::Entry* ListCellLines::LayOut(const Key& key, const QFont& font)
{
    auto entry = std::make_unique<Entry>();
    const Qt::Alignment alignment = Qt::Alignment::fromInt(key.alignment);
    const int width = key.room.width();
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(QStyle::visualAlignment(Qt::LeftToRight, alignment));
    std::optional<QTextLayout> layout(std::in_place, key.text, font);
    layout->setTextOption(textOption);
    if (!LayOutOneLine(*layout, width))
        return entry.release();
    entry->oneLine = true;
    // The line stands where the style's vertical alignment of the laid-out text puts it in the
    // room; a line above the room is not shown, and one wider than the room is elided.
    const QTextLine line = layout->lineAt(0);
    entry->top = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment, layout->boundingRect().size().toSize(),
                                     QRect(QPoint(0, 0), key.room))
                     .top();
    if (line.height() + entry->top <= 0)
        return entry.release();
    const QString shown = key.text.mid(line.textStart(), line.textLength());
    const bool elided = line.naturalTextWidth() > width;
    if (elided || shown.size() != key.text.size()) {
        const QString part = elided ? QFontMetrics(font).elidedText(shown, Qt::TextElideMode(key.elide), width) : shown;
        layout.emplace(part, font);
        layout->setTextOption(textOption);
        if (!LayOutOneLine(*layout, width)) {
            entry->oneLine = false;
            return entry.release();
        }
    }
    // The glyphs as the layout draws them, kept without the layout: drawn as they stand, with
    // none of the layout's work per paint.
    entry->glyphs = layout->glyphRuns();
    entry->inkInRoom = InkInRoom(*entry->glyphs, entry->top, key.room);
    return entry.release();
}

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (painter == nullptr || !PaintTextCell(*painter, option, index))
        QStyledItemDelegate::paint(painter, option, index);
}

bool ListCellDelegate::PaintTextCell(QPainter& painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const QStyle* style = TextCellStyle(option);
    if (style == nullptr || (option.state & kStyleDrawn))
        return false;
    const int margin = TextMargin(*style, option);
    const std::optional<ListCellLines::Line> line = TextCellLine(option, index, option.rect, margin);
    if (!line)
        return false;
    // Clipped to the cell, within any clip the view set.
    const SavedPainter saved(painter);
    painter.setClipRect(option.rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    QColor pen;
    DrawTextCell(painter, option, RowCell{option.rect, option.state, option.rect.x() + margin, *line}, pen);
    return true;
}

std::optional<ListCellLines::Line> ListCellDelegate::TextCellLine(const QStyleOptionViewItem& option,
                                                                  const QModelIndex& index, const QRect& rect,
                                                                  int margin) const
{
    const std::optional<TextCell> cell = ReadTextCell(index);
    if (!cell)
        return std::nullopt;
    return CellLine(option, *cell, rect, margin);
}

std::optional<ListCellLines::Line> ListCellDelegate::CellLine(const QStyleOptionViewItem& option, const TextCell& cell,
                                                              const QRect& rect, int margin) const
{
    if (cell.text.isEmpty())
        return ListCellLines::Line{};
    // The text's room: the cell less the margins on either side.
    const QSize room = rect.adjusted(margin, 0, -margin, 0).size();
    return m_lines.Find(cell.text, option.font, room, cell.alignment.value_or(option.displayAlignment),
                        option.textElideMode);
}

void ListCellDelegate::DrawTextCell(QPainter& painter, const QStyleOptionViewItem& option, const RowCell& cell,
                                    QColor& pen)
{
    if (cell.state & QStyle::State_Selected)
        painter.fillRect(cell.rect, SelectionBrush(option, cell.state));
    if (cell.line.glyphs != nullptr) {
        const QColor& color = LineColor(option, cell.state);
        if (!pen.isValid() || pen != color) {
            painter.setPen(color);
            pen = color;
        }
        const QPointF origin(cell.textLeft, cell.rect.top() + cell.line.top);
        for (const QGlyphRun& run : *cell.line.glyphs)
            painter.drawGlyphRun(origin, run);
    }
}

bool ListCellDelegate::ReadRows(const QTableView& view, const QStyleOptionViewItem& option, const QRect& area) const
{
    m_rowCells.clear();
    const QStyle* style = TextCellStyle(option);
    const QAbstractItemModel* model = view.model();
    if (style == nullptr || model == nullptr || view.showGrid() || view.alternatingRowColors() || view.isRightToLeft())
        return false;
    const QHeaderView& rows = *view.verticalHeader();
    const QHeaderView& columns = *view.horizontalHeader();
    if (rows.count() == 0 || columns.count() == 0)
        return true;  // nothing to paint
    // The cells that meet the area, within the rows' and the columns' extent. Cells the area's
    // bounding rectangle adds outside the area itself paint nothing: the paint is clipped to it.
    QRect dirty = area;
    dirty.setRight(std::min(dirty.right(), columns.length() - columns.offset() - 1));
    dirty.setBottom(std::min(dirty.bottom(), rows.length() - rows.offset() - 1));
    if (!dirty.isValid())
        return true;
    const int top = rows.visualIndexAt(dirty.top());
    const int bottom = VisualIndexOr(rows.visualIndexAt(dirty.bottom()), rows.count() - 1);
    const int left = VisualIndexOr(columns.visualIndexAt(dirty.left()), 0);
    const int right = VisualIndexOr(columns.visualIndexAt(dirty.right()), columns.count() - 1);
    if (top == -1 || top > bottom)
        return true;

    const QModelIndex root = view.rootIndex();
    // The cells of a table's own root are kept from one paint to the next; others are read anew.
    const bool keep = !root.isValid();
    const QItemSelectionModel* selection = view.selectionModel();
    const QModelIndex current = view.currentIndex();
    const bool focused = view.hasFocus() || view.viewport()->hasFocus();
    const int margin = TextMargin(*style, option);
    for (int visualRow = top; visualRow <= bottom; ++visualRow) {
        const int row = rows.logicalIndex(visualRow);
        if (rows.isSectionHidden(row))
            continue;
        const int y = view.rowViewportPosition(row);
        const int height = view.rowHeight(row);
        for (int visualColumn = left; visualColumn <= right; ++visualColumn) {
            const int column = columns.logicalIndex(visualColumn);
            if (columns.isSectionHidden(column))
                continue;
            const QModelIndex index = model->index(row, column, root);
            if (!index.isValid())
                continue;
            // The cell's state as the view gives it to its delegate; the focus frame is the style's.
            if (view.itemDelegateForIndex(index) != this || (focused && index == current))
                return false;
            QStyle::State state = option.state;
            if (selection != nullptr && selection->isSelected(index))
                state |= QStyle::State_Selected;
            if ((state & QStyle::State_Enabled) && !(model->flags(index) & Qt::ItemIsEnabled))
                state &= ~QStyle::State_Enabled;
            // Every line of the paint stays kept until it is painted.
            if ((state & kStyleDrawn) || m_rowCells.size() + 1 >= static_cast<size_t>(ListCellLines::kCapacity))
                return false;
            const QRect rect(view.columnViewportPosition(column), y, view.columnWidth(column), height);
            std::optional<ListCellLines::Line> line;
            if (keep) {
                const std::optional<TextCell>& cell = m_reads.Read(index);
                if (!cell)
                    return false;
                line = CellLine(option, *cell, rect, margin);
            } else {
                line = TextCellLine(option, index, rect, margin);
            }
            if (!line)
                return false;
            m_rowCells.push_back(RowCell{rect, state, rect.x() + margin, *line});
        }
    }
    return true;
}

void ListCellDelegate::PaintRows(QPainter& painter, const QStyleOptionViewItem& option) const
{
    const SavedPainter saved(painter);
    if (!PaintRowsBatched(painter, option)) {
        QColor pen;  // one pen for the paint's lines of one colour
        for (const RowCell& cell : m_rowCells) {
            // The style's row panel under a selected cell (an opaque highlight makes it one fill
            // with the cell's own), then the cell as paint() paints it with the view's painter,
            // which has no clip of its own: clipped to the cell, unless nothing it draws leaves
            // the cell (its fill does not, nor a line whose ink stays in its room).
            if (cell.state & QStyle::State_Selected)
                painter.fillRect(cell.rect, SelectionBrush(option, cell.state));
            if (cell.line.glyphs == nullptr || cell.line.inkInRoom)
                painter.setClipping(false);
            else
                painter.setClipRect(cell.rect, Qt::ReplaceClip);
            DrawTextCell(painter, option, cell, pen);
        }
    }
    m_rowCells.clear();
}

bool ListCellDelegate::PaintRowsBatched(QPainter& painter, const QStyleOptionViewItem& option) const
{
    // Every fill and every line stays inside its own cell, and the cells do not overlap, so the
    // order between cells does not change a pixel; within a cell, its fills come before its
    // line. A highlight that lets the panel below show through is painted cell by cell.
    for (const RowCell& cell : m_rowCells) {
        if ((cell.state & QStyle::State_Selected) && !SelectionBrush(option, cell.state).isOpaque())
            return false;
    }
    painter.setClipping(false);
    for (const RowCell& cell : m_rowCells) {
        if (cell.state & QStyle::State_Selected)
            painter.fillRect(cell.rect, SelectionBrush(option, cell.state));
    }
    // The lines of one run, in one font and colour, that need no clip are drawn as one run: a
    // drawing of a run costs the painter a set-up of its own, about as much as a dozen glyphs.
    // Lines of several runs (the runs of a line may touch), with decorations or with a clip are
    // drawn as DrawTextCell draws them.
    for (GlyphBatch& batch : m_batches) {
        batch.glyphs.clear();
        batch.positions.clear();
    }
    std::vector<const RowCell*> single;
    for (const RowCell& cell : m_rowCells) {
        if (cell.line.glyphs == nullptr)
            continue;
        const QList<QGlyphRun>& runs = *cell.line.glyphs;
        if (!cell.line.inkInRoom || runs.size() != 1 || runs.front().overline() || runs.front().underline() ||
            runs.front().strikeOut()) {
            single.push_back(&cell);
            continue;
        }
        const QGlyphRun& run = runs.front();
        const QColor& color = LineColor(option, cell.state);
        const QRawFont font = run.rawFont();
        auto batch = std::find_if(m_batches.begin(), m_batches.end(), [&](const GlyphBatch& kept) {
            return !kept.glyphs.empty() && kept.color == color && kept.font == font;
        });
        if (batch == m_batches.end()) {
            batch = std::find_if(m_batches.begin(), m_batches.end(),
                                 [](const GlyphBatch& kept) { return kept.glyphs.empty(); });
            if (batch == m_batches.end())
                batch = m_batches.emplace(m_batches.end());
            batch->color = color;
            batch->font = font;
        }
        const QPointF origin(cell.textLeft, cell.rect.top() + cell.line.top);
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const qsizetype count = std::min(glyphs.size(), positions.size());
        for (qsizetype i = 0; i < count; ++i) {
            batch->glyphs.push_back(glyphs[i]);
            batch->positions.push_back(origin + positions[i]);
        }
    }
    QColor pen;
    for (GlyphBatch& batch : m_batches) {
        if (batch.glyphs.empty())
            continue;
        if (!pen.isValid() || pen != batch.color) {
            painter.setPen(batch.color);
            pen = batch.color;
        }
        QGlyphRun run;
        run.setRawFont(batch.font);
        run.setRawData(batch.glyphs.data(), batch.positions.data(), static_cast<int>(batch.glyphs.size()));
        painter.drawGlyphRun(QPointF(0, 0), run);
        batch.font = QRawFont();  // the storage stays for the next paint, the font engine does not
    }
    for (const RowCell* cell : single) {
        if (cell->line.inkInRoom)
            painter.setClipping(false);
        else
            painter.setClipRect(cell->rect, Qt::ReplaceClip);
        DrawTextCell(painter, option, *cell, pen);
    }
    return true;
}

}  // namespace platform::ui::detail
