// The static's widget: its parent's background, then QLabel's own painting (see
// internal/StaticLabelWidget.h).
#include "platform/ui/internal/StaticLabelWidget.h"

#include <QPainter>
#include <QPaintEvent>

namespace platform::ui::detail {

void StaticLabelWidget::SetBackground(const StaticBackground& background)
{
    m_background = background;
}

QRect StaticLabelWidget::TextBox() const
{
    // As QLabel places plain text: the contents less the margin, and on the aligned sides the
    // indent (half an 'x' when a frame is drawn and no indent was set).
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indentBy = indent();
    if (indentBy < 0 && frameWidth() > 0)
        indentBy = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indentBy > 0) {
        const Qt::Alignment align = alignment();
        if (align & Qt::AlignLeft)
            box.setLeft(box.left() + indentBy);
        if (align & Qt::AlignRight)
            box.setRight(box.right() - indentBy);
        if (align & Qt::AlignTop)
            box.setTop(box.top() + indentBy);
        if (align & Qt::AlignBottom)
            box.setBottom(box.bottom() - indentBy);
    }
    return box;
}

void StaticLabelWidget::paintEvent(QPaintEvent* event)
{
    if (m_background.fill.style() != Qt::NoBrush || (m_background.textCells && !text().isEmpty())) {
        QPainter painter(this);
        if (m_background.fill.style() != Qt::NoBrush) {
            if (m_background.hatchGaps)
                painter.fillRect(rect(), *m_background.hatchGaps);
            painter.fillRect(rect(), m_background.fill);
        }
        if (m_background.textCells && !text().isEmpty() && pixmap().isNull()) {
            // The lines' cells only: the text itself is QLabel's, drawn next.
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(*m_background.textCells);
            painter.setPen(QColor(0, 0, 0, 0));
            int flags = static_cast<int>(alignment()) | Qt::TextForceLeftToRight;
            if (wordWrap())
                flags |= Qt::TextWordWrap;
            painter.drawText(TextBox(), flags, text());
        }
    }
    QLabel::paintEvent(event);
}

}  // namespace platform::ui::detail
