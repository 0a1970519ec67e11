// SectionPictureHeader: the column headings of a list view (private to libplatform_ui), each
// section painted from a picture kept of it while its look stays the same. The style lays out
// and shapes a heading's text at every paint of its section, and a report list repaints its
// headings with every repaint of the frame around it. A section is pictured after it painted
// itself onto the window's image: painted again into an image over black and over white, it is
// kept when the two agree (the style covered the section opaquely) and agree with what the
// window shows of it (the image paints as the window does). A painter the picture would not
// reproduce (a transform beyond a shift by whole pixels, a clip into the section, opacity,
// another composition mode, a device other than an opaque 32-bit image) paints the section
// itself, as does a section whose pictures disagree, a palette with patterns or gradients and
// any style but Fusion. The pictures are kept by everything Fusion draws a section from (its
// style option, the painter's font and tools, the model's font for the heading); the newest few.
// UI thread; owned by its table view.
#pragma once

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QPen>
#include <QStyleOption>
#include <QVariant>

#include <vector>

class QPainter;

namespace platform::ui::detail {

class SectionPictureHeader final : public QHeaderView {
public:
    explicit SectionPictureHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    // The property with the count of sections the last paint drew from their pictures, for the tests.
    static constexpr const char* kPicturedProperty = "kvPicturedSections";
    static constexpr size_t kKeptPictures = 32;  // a few lists' headings

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    // What the style draws a section from.
    struct Look {
        QStyleOptionHeaderV2 option;  // its rectangle at the origin
        QFont font;
        QPen pen;
        QBrush brush;
        QVariant headingFont;  // the model's font for the heading
        const QStyle* style = nullptr;
        bool operator==(const Look& other) const;
    };
    struct Picture {
        Look look;
        QImage image;  // null: the section paints itself
    };

    Look LookOf(const QPainter& painter, const QRect& rect, int logicalIndex) const;
    const Picture* Find(const Look& look) const;
    void Keep(Look look, QImage image) const;
    // Paints the section into an image of its size filled with `background`.
    QImage PaintedOver(const QPainter& painter, const QRect& rect, int logicalIndex, QRgb background,
                       QImage::Format format) const;

    mutable std::vector<Picture> m_pictures;  // oldest first
    mutable int m_pictured = 0;               // sections of the current paint drawn from pictures
};

}  // namespace platform::ui::detail
