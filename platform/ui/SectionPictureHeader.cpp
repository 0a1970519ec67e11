#include "platform/ui/internal/SectionPictureHeader.h"

#include <QAbstractItemModel>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QTransform>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace platform::ui::detail {

namespace {

// The window's image under a painter whose section `rect` a picture reproduces; nullptr when
// its device, transform, clip or drawing mode would make a picture paint other pixels. A clip
// of the painter's own must leave the whole section to paint.
QImage* PicturableImage(const QPainter& painter, const QRect& rect)
{
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        (painter.hasClipping() && !(QRegion(rect) - painter.clipRegion()).isEmpty()))
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if (image->devicePixelRatio() != 1.0 ||
        (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied))
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx()) ||
        transform.dy() != std::round(transform.dy()))
        return nullptr;
    return image;
}

// Whether every brush of the palette's group is a plain colour: a pattern or gradient would be
// placed by where the section stands on the window.
bool PlainBrushes(const QPalette& palette)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const Qt::BrushStyle style = palette.brush(palette.currentColorGroup(), QPalette::ColorRole(role)).style();
        if (style != Qt::SolidPattern && style != Qt::NoBrush)
            return false;
    }
    return true;
}

// Whether the pixels of `part` of `window` are those of `picture` from `at` on.
bool SamePixels(const QImage& window, const QRect& part, const QImage& picture, const QPoint& at)
{
    const auto rowBytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
    for (int y = 0; y < part.height(); ++y) {
        const uchar* shown =
            window.constScanLine(part.top() + y) + static_cast<std::size_t>(part.left()) * sizeof(QRgb);
        const uchar* kept = picture.constScanLine(at.y() + y) + static_cast<std::size_t>(at.x()) * sizeof(QRgb);
        if (std::memcmp(shown, kept, rowBytes) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool SectionPictureHeader::Look::operator==(const Look& other) const
{
    const QStyleOptionHeaderV2& a = option;
    const QStyleOptionHeaderV2& b = other.option;
    return style == other.style && a.state == b.state && a.direction == b.direction && a.rect == b.rect &&
           a.section == b.section && a.text == b.text && a.textAlignment == b.textAlignment &&
           a.icon.cacheKey() == b.icon.cacheKey() && a.iconAlignment == b.iconAlignment && a.position == b.position &&
           a.selectedPosition == b.selectedPosition && a.sortIndicator == b.sortIndicator &&
           a.orientation == b.orientation && a.textElideMode == b.textElideMode &&
           a.isSectionDragTarget == b.isSectionDragTarget && a.fontMetrics == b.fontMetrics && a.palette == b.palette &&
           font == other.font && headingFont == other.headingFont && pen == other.pen && brush == other.brush;
}

void SectionPictureHeader::paintEvent(QPaintEvent* event)
{
    m_pictured = 0;
    QHeaderView::paintEvent(event);
    setProperty(kPicturedProperty, m_pictured);
}

void SectionPictureHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Fusion draws a section from its style option and the painter alone; another style (a
    // style sheet's, say) may draw from more of the widget than the pictures are kept by.
    const bool fusion = qstrcmp(style()->metaObject()->className(), "QFusionStyle") == 0;
    QImage* window = fusion && painter != nullptr && rect.isValid() ? PicturableImage(*painter, rect) : nullptr;
    if (window == nullptr) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    Look look = LookOf(*painter, rect, logicalIndex);
    if (!PlainBrushes(look.option.palette)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    if (const Picture* kept = Find(look)) {
        if (kept->image.isNull()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
        } else {
            painter->drawImage(rect.topLeft(), kept->image);
            ++m_pictured;
        }
        return;
    }
    QHeaderView::paintSection(painter, rect, logicalIndex);
    // The part of the section the paint showed on the window (a section may reach past the
    // headings' end, and a paint may cover part of it).
    const QRect onWindow = painter->deviceTransform().mapRect(rect);
    const QRegion clip = painter->paintEngine()->systemClip();
    QRegion shown = QRegion(onWindow) & window->rect();
    if (!clip.isEmpty())
        shown &= clip;
    if (shown.isEmpty())
        return;
    const QImage overBlack = PaintedOver(*painter, rect, logicalIndex, qRgb(0, 0, 0), window->format());
    const QImage overWhite = PaintedOver(*painter, rect, logicalIndex, qRgb(255, 255, 255), window->format());
    bool same = overBlack == overWhite;
    for (const QRect& part : shown) {
        if (same)
            same = SamePixels(*window, part, overBlack, part.topLeft() - onWindow.topLeft());
    }
    Keep(std::move(look), same ? overBlack.convertToFormat(QImage::Format_RGB32) : QImage());
}

SectionPictureHeader::Look SectionPictureHeader::LookOf(const QPainter& painter, const QRect& rect,
                                                        int logicalIndex) const
{
    Look look;
    initStyleOption(&look.option);
    initStyleOptionForIndex(&look.option, logicalIndex);
    look.option.rect = QRect(QPoint(0, 0), rect.size());
    look.font = painter.font();
    look.pen = painter.pen();
    look.brush = painter.brush();
    if (const QAbstractItemModel* headings = model())
        look.headingFont = headings->headerData(logicalIndex, orientation(), Qt::FontRole);
    look.style = style();
    return look;
}

const SectionPictureHeader::Picture* SectionPictureHeader::Find(const Look& look) const
{
    for (const Picture& picture : m_pictures) {
        if (picture.look == look)
            return &picture;
    }
    return nullptr;
}

void SectionPictureHeader::Keep(Look look, QImage image) const
{
    if (m_pictures.size() >= kKeptPictures)
        m_pictures.erase(m_pictures.begin());
    m_pictures.push_back(Picture{std::move(look), std::move(image)});
}

QImage SectionPictureHeader::PaintedOver(const QPainter& painter, const QRect& rect, int logicalIndex, QRgb background,
                                         QImage::Format format) const
{
    QImage image(rect.size(), format);
    image.fill(background);
    QPainter over(&image);
    over.setRenderHints(over.renderHints(), false);
    over.setRenderHints(painter.renderHints(), true);
    over.setFont(painter.font());
    over.setPen(painter.pen());
    over.setBrush(painter.brush());
    over.setBackground(painter.background());
    over.setBackgroundMode(painter.backgroundMode());
    over.setLayoutDirection(painter.layoutDirection());
    over.translate(-rect.topLeft());
    over.setBrushOrigin(painter.brushOrigin());
    QHeaderView::paintSection(&over, rect, logicalIndex);
    return image;
}

}  // namespace platform::ui::detail
