// StaticLabelWidget: the Qt widget of a text or picture static (private to libplatform_ui). It
// paints the background its parent chose with WM_CTLCOLORSTATIC, then its text or picture as
// QLabel does: the whole widget filled with the returned brush (nothing for a hollow brush; a
// hatch's gaps in the background colour in OPAQUE mode) and, in OPAQUE mode, each line of the
// text on the context's background colour.
// UI thread; owned by the static's host like every control widget.
#pragma once

#include <QBrush>
#include <QColor>
#include <QLabel>

#include <optional>

namespace platform::ui::detail {

// What a static paints under its text or picture.
struct StaticBackground {
    QBrush fill{Qt::NoBrush};
    std::optional<QColor> hatchGaps;  // behind a hatched fill
    std::optional<QColor> textCells;  // behind each line of text (OPAQUE mode)
};

class StaticLabelWidget : public QLabel {
public:
    using QLabel::QLabel;
    // Taken while the static paints, before the widget's own painting.
    void SetBackground(const StaticBackground& background);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The box QLabel lays plain text out in.
    QRect TextBox() const;
    StaticBackground m_background;
};

}  // namespace platform::ui::detail
