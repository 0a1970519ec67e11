/*
 * Paints a resting scroll bar from a cached opaque picture instead of having the style draw on the
 * widget each time. paintEvent chooses between this path and Qt's own painting. PaintInBands looks
 * the bar's Look up in a list shared by the bars and, on a miss, renders the rectangles from
 * Bands() off screen and joins them. One translucent pixel makes it return false before it has
 * touched the widget, so Qt's painting can take over.
 */
#include "platform/ui/internal/BandedScrollBar.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::ui::detail {

namespace {

constexpr int kBandPixels = 32;  // rows of a band: two spans a row stay under 96 spans
constexpr std::size_t kKeptPictures = 8;

// What the style draws a bar from.
struct Look {
    const QStyle* style = nullptr;
    QSize size;
    int state = 0;
    int direction = 0;
    QPalette palette;
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    int value = 0;
    int singleStep = 0;
    int pageStep = 0;
    bool upsideDown = false;

    // Equality is the cache test, so whatever the drawing depends on must be a field here;
    // otherwise a bar would show a stale picture.
    bool operator==(const Look& other) const = default;
};
struct Picture {
    Look look;
    QImage image;
};

std::vector<Picture>& Kept()
{
    static std::vector<Picture> kept;
    return kept;
}

bool Opaque(const QImage& band)
{
    for (int y = 0; y < band.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        for (int x = 0; x < band.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

}  // namespace

void BandedScrollBar::paintEvent(QPaintEvent* event)
{
    const int length = orientation() == Qt::Vertical ? height() : width();
    // PaintInBands stands last so that it runs only for a bar at rest: its option marks no part as
    // active, and its picture has one image pixel per widget pixel, hence the ratio of 1.0.
    if (length <= kBandPixels || underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton ||
        devicePixelRatioF() != 1.0 || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0 ||
        !PaintInBands()) {
        setProperty(kBandsProperty, 0);
        QScrollBar::paintEvent(event);
    }
}

bool BandedScrollBar::PaintInBands()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const Look look{
        style(),         size(),           static_cast<int>(option.state), option.direction,   option.palette,
        option.minimum,  option.maximum,   option.sliderPosition,          option.sliderValue, option.singleStep,
        option.pageStep, option.upsideDown};
    const QImage* picture = nullptr;
    for (const Picture& kept : Kept()) {
        if (kept.look == look)
            picture = &kept.image;
    }
    if (picture == nullptr) {
        // Opaque bands are kept without alpha: the picture is then copied row by row, not blended.
        QImage whole(size(), QImage::Format_RGB32);
        for (const QRect& part : Bands()) {
            QImage band(part.size(), QImage::Format_ARGB32_Premultiplied);
            band.fill(Qt::transparent);
            {
                // The style draws the whole bar for each band, shifted by the band's top: for rows
                // 32 to 63 the shift is -32 and the image clips the rest. The block ends the
                // painter before the pixels are read.
                QPainter painter(&band);
                painter.translate(-part.topLeft());
                style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
            }
            if (!Opaque(band))
                return false;
            const auto rowBytes = static_cast<std::size_t>(band.width()) * sizeof(QRgb);
            for (int y = 0; y < band.height(); ++y)
                std::memcpy(whole.scanLine(part.top() + y) + static_cast<std::size_t>(part.left()) * sizeof(QRgb),
                            band.constScanLine(y), rowBytes);
        }
        std::vector<Picture>& kept = Kept();
        // Drops the picture added first, not the one least recently used. The pointer below is
        // taken after push_back, which may move the elements.
        if (kept.size() >= kKeptPictures)
            kept.erase(kept.begin());
        kept.push_back({look, std::move(whole)});
        picture = &kept.back().image;
    }
    // Copied in strips of a few rows: a copy is one span a row.
    QPainter painter(this);
    // A bar 100 pixels high is copied as strips at 0, 32 and 64 of 32 rows each, then one at 96 of
    // 4 rows.
    for (int top = 0; top < height(); top += kBandPixels) {
        const QRect strip(0, top, width(), std::min(kBandPixels, height() - top));
        painter.drawImage(strip.topLeft(), *picture, strip);
    }
    setProperty(kBandsProperty, static_cast<int>(Bands().size()));
    return true;
}

std::vector<QRect> BandedScrollBar::Bands() const
{
    if (orientation() == Qt::Horizontal)
        return {rect()};
    std::vector<QRect> bands;
    for (int top = 0; top < height(); top += kBandPixels)
        bands.emplace_back(0, top, width(), std::min(kBandPixels, height() - top));
    return bands;
}

}  // namespace platform::ui::detail
