// ListCellDelegate: the item delegate of a list view's table (private to libplatform_ui). A cell
// that shows text alone (no picture, no check box, no font, colour or background of its own,
// one line, without the keyboard focus) under the Fusion style is painted here: the selection
// fill, then the text in the cell less the style's margins, aligned and elided as Fusion's item
// painting does it, with the same pixels, from a line laid out once (ListCellLines) instead of
// the several layouts of the style's general item painting at every paint. Every other cell,
// and every cell under another style, is painted by QStyledItemDelegate. A table view whose
// cells in a paint are all such text cells can have them painted in one pass (ReadRows, then
// PaintRows), with the pixels of its own paint of them cell by cell (the style's row panel,
// then this delegate) but without a style option, a style call and a painter state per cell:
// the fills first, then the lines of one font and colour drawn as one run of glyphs.
// UI thread; owned by the view (its Qt parent).
#pragma once

#include <QCache>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QRawFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

class QAbstractItemModel;
class QModelIndex;
class QTableView;

namespace platform::ui::detail {

// The text lines of the cells a list painted, as Fusion's item painting lays them out: per text,
// room (the cell less the text margins), alignment and eliding, the line to draw, elided where
// the text does not fit, and its place in the room. Kept for the cells painted last (bounded);
// emptied when the font changes.
class ListCellLines {
public:
    // A line to draw at the room's left edge, `top` pixels below the room's top: its glyphs,
    // placed as its layout placed them; none when the style shows no line (it would stand above
    // the room). `inkInRoom`: its glyphs' ink (with a pixel of smoothing around) stays inside the
    // room, so that it needs no clip.
    struct Line {
        const QList<QGlyphRun>* glyphs = nullptr;
        int top = 0;
        bool inkInRoom = true;
    };

    // The line of the text in the room, laid out on first use; nullopt for a text that the
    // style lays out on more than one line.
    std::optional<Line> Find(const QString& text, const QFont& font, const QSize& room, Qt::Alignment alignment,
                             Qt::TextElideMode elide);

private:
    struct Key {
        QString text;
        QSize room;
        uint alignment = 0;
        int elide = 0;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed) noexcept
        {
            return qHashMulti(seed, key.text, key.room.width(), key.room.height(), key.alignment, key.elide);
        }
    };
    struct Entry {
        bool oneLine = false;
        std::optional<QList<QGlyphRun>> glyphs;
        int top = 0;
        bool inkInRoom = false;
    };
    static Entry* LayOut(const Key& key, const QFont& font);
    // Whether the ink of the layout's glyphs, drawn `top` pixels below the room's top, stays
    // inside the room.
    static bool InkInRoom(const QList<QGlyphRun>& glyphs, int top, const QSize& room);

public:
    static constexpr qsizetype kCapacity = 1024;  // lines kept: the cells of a few screens

private:
    QFont m_font;
    QCache<Key, Entry> m_lines{kCapacity};
};

// What a cell shows when it shows text alone: no picture, check box, font, colour or background
// of its own, and a text the style would lay out on one line as it stands.
struct TextCell {
    QString text;
    std::optional<Qt::Alignment> alignment;  // the cell's own, if it has one
};

// The text cells of a table model as a list's paint reads them, kept from one paint to the next
// (per row and column of the model's root): reading the cell's roles from the model each paint
// would box them all in variants again. Emptied on every change the model announces (data, rows,
// columns, layout, reset) and when another model is read; bounded.
class ListCellReads {
public:
    ListCellReads() = default;
    ~ListCellReads();
    ListCellReads(const ListCellReads&) = delete;
    ListCellReads& operator=(const ListCellReads&) = delete;

    // The cell of `index` (a child of the model's root) when it is a text cell, nullopt
    // otherwise; read from the model on first use.
    const std::optional<TextCell>& Read(const QModelIndex& index);

    static constexpr qsizetype kCapacity = 4096;  // cells kept: those of a few screens

private:
    void Watch(const QAbstractItemModel* model);
    void Forget();

    QPointer<const QAbstractItemModel> m_model;
    std::vector<QMetaObject::Connection> m_watches;
    QHash<quint64, std::optional<TextCell>> m_cells;
};

class ListCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Reads the cells of the view's rows that meet `area` (viewport coordinates) for one paint
    // with `option`, the view's item option: true when this delegate paints every one of them
    // as a text cell (PaintRows then paints them), false when the view's own paint must.
    bool ReadRows(const QTableView& view, const QStyleOptionViewItem& option, const QRect& area) const;
    // Paints the cells ReadRows read, in the view's order, with the same `option`, through a
    // painter begun on the view's viewport for the paint.
    void PaintRows(QPainter& painter, const QStyleOptionViewItem& option) const;

private:
    // A text cell to paint: its rectangle, state, the left edge of its text's room and its line
    // (no layout for an empty text).
    struct RowCell {
        QRect rect;
        QStyle::State state;
        int textLeft = 0;
        ListCellLines::Line line;
    };

    // Paints the cell when it is a text cell (true); false leaves the painter untouched.
    bool PaintTextCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The line of the cell in `rect` when it is a text cell of the style; nullopt otherwise.
    // `margin`: what the text's room loses on either side of the cell.
    std::optional<ListCellLines::Line> TextCellLine(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                    const QRect& rect, int margin) const;
    // The line of a text cell in `rect`. `margin`: as for TextCellLine.
    std::optional<ListCellLines::Line> CellLine(const QStyleOptionViewItem& option, const TextCell& cell,
                                                const QRect& rect, int margin) const;
    // Paints a text cell: the selection fill, then its line, clipped to the cell where its ink
    // would leave it. `pen`: the colour of the painter's pen when this set it before (invalid
    // otherwise); a line of that colour keeps the pen.
    static void DrawTextCell(QPainter& painter, const QStyleOptionViewItem& option, const RowCell& cell, QColor& pen);
    // Paints the cells ReadRows read with their fills first and the lines of one font and colour
    // as one run; false (nothing painted) when a cell's highlight is not opaque.
    bool PaintRowsBatched(QPainter& painter, const QStyleOptionViewItem& option) const;

    // The glyphs of the lines of one font and colour in a paint, placed in the viewport.
    struct GlyphBatch {
        QRawFont font;
        QColor color;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };

    mutable ListCellLines m_lines;
    mutable ListCellReads m_reads;
    mutable std::vector<RowCell> m_rowCells;    // read by ReadRows for PaintRows
    mutable std::vector<GlyphBatch> m_batches;  // their storage kept from one paint to the next
};

}  // namespace platform::ui::detail
