// The text cells of a list view, painted as Fusion's item painting paints them: see
// internal/ListCellDelegate.h.
#include "platform/ui/internal/ListCellDelegate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <array>
#include <memory>
#include <optional>

namespace platform::ui::detail {

namespace {

// What a text cell shows.
struct TextCell {
    QString text;
    Qt::Alignment alignment;
};

bool Present(const QVariant& value)
{
    return value.isValid() && !value.isNull();
}

// The cell's text and alignment when it shows text alone: no picture, check box, font, colour
// or background of its own, and a text the style would lay out on one line as it stands.
std::optional<TextCell> ReadTextCell(const QModelIndex& index, Qt::Alignment alignment)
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

}  // namespace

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
    return Line{entry->layout ? &*entry->layout : nullptr, entry->top};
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
    QTextLayout& layout = entry->layout.emplace(key.text, font);
    layout.setTextOption(textOption);
    if (!LayOutOneLine(layout, width)) {
        entry->layout.reset();
        return entry.release();
    }
    entry->oneLine = true;
    // The line stands where the style's vertical alignment of the laid-out text puts it in the
    // room; a line above the room is not shown, and one wider than the room is elided.
    const QTextLine line = layout.lineAt(0);
    entry->top = QStyle::alignedRect(Qt::LayoutDirectionAuto, alignment, layout.boundingRect().size().toSize(),
                                     QRect(QPoint(0, 0), key.room))
                     .top();
    if (line.height() + entry->top <= 0) {
        entry->layout.reset();
        return entry.release();
    }
    const QString shown = key.text.mid(line.textStart(), line.textLength());
    const bool elided = line.naturalTextWidth() > width;
    if (elided || shown.size() != key.text.size()) {
        const QString part = elided ? QFontMetrics(font).elidedText(shown, Qt::TextElideMode(key.elide), width) : shown;
        QTextLayout& replaced = entry->layout.emplace(part, font);
        replaced.setTextOption(textOption);
        if (!LayOutOneLine(replaced, width)) {
            entry->oneLine = false;
            entry->layout.reset();
        }
    }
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
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // The focus frame and the editing frame are the style's, and so is every other style's item.
    constexpr QStyle::State kStyleDrawn = QStyle::State_HasFocus | QStyle::State_Editing;
    if (style == nullptr || qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0 ||
        !option.showDecorationSelected || option.direction != Qt::LeftToRight ||
        (option.features & QStyleOptionViewItem::WrapText) || (option.state & kStyleDrawn))
        return false;
    const std::optional<TextCell> cell = ReadTextCell(index, option.displayAlignment);
    if (!cell)
        return false;

    // The text's room: the cell less the focus frame's margin and one pixel on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
    ListCellLines::Line line;
    if (!cell->text.isEmpty()) {
        const std::optional<ListCellLines::Line> found =
            m_lines.Find(cell->text, option.font, room.size(), cell->alignment, option.textElideMode);
        if (!found)
            return false;
        line = *found;
    }

    // Clipped to the cell, within any clip the view set.
    const SavedPainter saved(painter);
    painter.setClipRect(option.rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (option.state & QStyle::State_Selected) {
        const bool enabled = widget != nullptr ? widget->isEnabled() : (option.state & QStyle::State_Enabled) != 0;
        painter.fillRect(option.rect, option.palette.brush(ColorGroup(enabled, option.state), QPalette::Highlight));
    }
    if (line.layout != nullptr) {
        const QPalette::ColorGroup group = ColorGroup((option.state & QStyle::State_Enabled) != 0, option.state);
        const QPalette::ColorRole role =
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter.setPen(option.palette.color(group, role));
        line.layout->draw(&painter, QPointF(room.x(), room.top() + line.top));
    }
    return true;
}

}  // namespace platform::ui::detail
