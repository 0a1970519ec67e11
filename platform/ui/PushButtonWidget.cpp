// The face of a push button with the multi-line style: the style's own bevel and focus frame,
// then the text laid out in lines that fit the button's contents rectangle.
#include "platform/ui/internal/PushButtonWidget.h"

#include "platform/ui/Button.h"
#include "platform/ui/internal/Mnemonics.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

namespace platform::ui::detail {

namespace {

Qt::Alignment PushFaceHorizontal(DWORD style)
{
    switch (style & BS_CENTER) {
    case BS_LEFT:
        return Qt::AlignLeft;
    case BS_RIGHT:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;  // BS_CENTER, or no alignment: push buttons centre
    }
}

}  // namespace

void PushButtonWidget::SetButtonStyle(DWORD style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void PushButtonWidget::paintEvent(QPaintEvent* event)
{
    if (!(m_style & BS_MULTILINE) || !icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString text = WithoutPrefix(option.text);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);  // bevel and focus frame, no label

    QRect box = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        box.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                      style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    if (text.isEmpty() || box.width() <= 0)
        return;

    // Words go on a line while it fits; a word wider than the line breaks where the line ends.
    QTextLayout layout(text, font());
    QTextOption wrapping(PushFaceHorizontal(m_style));
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    qreal top = box.top();
    switch (m_style & BS_VCENTER) {
    case BS_TOP:
        break;
    case BS_BOTTOM:
        top = box.bottom() + 1 - height;
        break;
    default:
        top += (box.height() - height) / 2;
        break;  // BS_VCENTER, or none
    }
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(option.palette.color(group, QPalette::ButtonText));
    painter.setClipRect(box);
    layout.draw(&painter, QPointF(box.left(), top));
}

}  // namespace platform::ui::detail
