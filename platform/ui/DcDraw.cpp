// Lines, shapes, pixels, fills and blits of the device contexts, with Windows' pixel rules:
// fills leave out the right and bottom edges, LineTo its end point, a 1-pixel pen Rectangle
// covers left..right-1 (and a Rectangle without pen fills one pixel less each way).
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/ImageDrawing.h"

#include "platform/core/LastError.h"

#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace platform::ui::detail {

namespace {

Qt::BrushStyle HatchStyle(ULONG_PTR hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

}  // namespace

QBrush BrushOf(const BrushObject& brush, const DcAttributes& a)
{
    switch (brush.log.lbStyle) {
    case BS_SOLID:
        return QBrush(QColor(ToRgb(brush.dcBrush ? a.dcBrushColor : brush.log.lbColor)));
    case BS_HATCHED:
        return QBrush(QColor(ToRgb(brush.log.lbColor)), HatchStyle(brush.log.lbHatch));
    case BS_PATTERN:
        return QBrush(brush.pattern);
    default:
        return QBrush(Qt::NoBrush);
    }
}

bool IsHatched(const QBrush& brush)
{
    return brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern;
}

namespace {

QPainter::CompositionMode Rop2Mode(int rop2)
{
    switch (rop2) {
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN:
        return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOTCOPYPEN:
        return QPainter::RasterOp_NotSource;
    case R2_MASKPEN:
        return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN:
        return QPainter::RasterOp_SourceOrDestination;
    case R2_NOTMASKPEN:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_NOTMERGEPEN:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN:
        return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MASKPENNOT:
        return QPainter::RasterOp_SourceAndNotDestination;
    case R2_MERGENOTPEN:
        return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT:
        return QPainter::RasterOp_SourceOrNotDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

QRect NormalizedRect(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    return r.IsRectEmpty() ? QRect() : ToQRect(r);
}

// Fills with a brush; hatches get the background colour behind them in OPAQUE mode.
void FillWithBrush(DcState& dc, QPainter& painter, const QRect& rect, const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush || rect.isEmpty())
        return;
    if (IsHatched(brush) && dc.a.bkMode == OPAQUE)
        painter.fillRect(rect, QColor(ToRgb(dc.a.bkColor)));
    painter.fillRect(rect, brush);
    dc.MarkDrawnLogical(rect);
}

// The colour a pen or brush draws with under R2_BLACK/R2_WHITE, which ignore it.
QColor Rop2Color(int rop2, const QColor& color)
{
    if (rop2 == R2_BLACK)
        return Qt::black;
    if (rop2 == R2_WHITE)
        return Qt::white;
    return color;
}

// Dash patterns of cosmetic pens, in pixels (on, off, ...).
QVector<qreal> DashPattern(UINT style)
{
    switch (style & PS_STYLE_MASK) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE:
        return {1, 1};
    default:
        return {};
    }
}

QPolygon ToPolygon(const POINT* points, int count)
{
    QPolygon polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    return polygon;
}

// The dashed-pen background of OPAQUE mode: the gaps take the background colour.
void DrawDashBackground(DcState& dc, QPainter& painter, const std::function<void()>& stroke)
{
    const QPen pen = dc.CurrentPen();
    if (pen.style() != Qt::CustomDashLine || dc.a.bkMode != OPAQUE)
        return;
    QPen solid = pen;
    solid.setStyle(Qt::SolidLine);
    solid.setColor(QColor(ToRgb(dc.a.bkColor)));
    painter.setPen(solid);
    stroke();
    painter.setPen(pen);
}

// The pixels of a one-pixel line from `from` towards `to`, end pixel left out, appended to
// `pixels`: Bresenham's walk over whole pixels, as GDI steps a cosmetic line. Qt's aliased
// lines take integer coordinates as pixel corners and round steep and shallow lines apart, so
// two of its lines that meet at a point can miss each other by a pixel and let a border fill
// escape between them; lines of these pixels meet exactly.
void AppendLinePixels(QPoint from, QPoint to, std::vector<QPoint>& pixels)
{
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    QPoint p = from;
    while (p != to) {
        pixels.push_back(p);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.rx() += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.ry() += sy;
        }
    }
}

// Solid pixels set straight into the surface's picture, where the painter would do nothing else
// with them: an opaque colour copied (no raster operation, no opacity, no antialiasing), a
// translation only, a clip of one rectangle and a 32-bit picture that is the painter's own
// buffer. A line of single pixels costs the paint engine one span and one blend call per pixel.
class DirectPixels {
public:
    static std::optional<DirectPixels> For(DcState& dc, QPainter& painter, const QColor& color)
    {
        const QPainter::CompositionMode mode = painter.compositionMode();
        if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
            return std::nullopt;
        if (color.alpha() != 255 || painter.opacity() < 1.0 || painter.testRenderHint(QPainter::Antialiasing))
            return std::nullopt;
        const std::optional<QRect>& clip = dc.PainterClipRect();
        Surface* surface = dc.Target();
        if (!clip || !surface)
            return std::nullopt;
        // The contexts set a world transform only; the view transform is asked for when set.
        const QTransform transform = painter.viewTransformEnabled() ? painter.combinedTransform() : painter.transform();
        if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx()) ||
            transform.dy() != std::round(transform.dy()))
            return std::nullopt;
        QImage& image = surface->Image();
        const QImage::Format format = image.format();
        if (painter.device() != &image || !image.isDetached() ||
            (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
             format != QImage::Format_ARGB32_Premultiplied))
            return std::nullopt;
        DirectPixels pixels;
        pixels.m_pixels = reinterpret_cast<quint32*>(image.bits());
        pixels.m_words = image.bytesPerLine() / static_cast<qsizetype>(sizeof(quint32));
        const QRect area = *clip & image.rect();
        if (!area.isEmpty()) {
            pixels.m_left = area.left();
            pixels.m_top = area.top();
            pixels.m_right = area.right();
            pixels.m_bottom = area.bottom();
        }
        pixels.m_offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
        pixels.m_value = color.rgba();
        return pixels;
    }

    // The pixel at `p` (logical), if it lies in the clip.
    void Set(QPoint p)
    {
        p += m_offset;
        if (Inside(p.x(), p.y()))
            m_pixels[Index(p.x(), p.y())] = m_value;
    }

    // The pixels of the rectangle from `a` to `b` (logical, both included), one pixel high or wide.
    void Run(QPoint a, QPoint b)
    {
        const int left = std::max(std::min(a.x(), b.x()) + m_offset.x(), m_left);
        const int right = std::min(std::max(a.x(), b.x()) + m_offset.x(), m_right);
        const int top = std::max(std::min(a.y(), b.y()) + m_offset.y(), m_top);
        const int bottom = std::min(std::max(a.y(), b.y()) + m_offset.y(), m_bottom);
        if (left > right || top > bottom)
            return;
        if (top == bottom) {
            std::fill_n(m_pixels + Index(left, top), right - left + 1, m_value);
            return;
        }
        for (int y = top; y <= bottom; ++y)
            m_pixels[Index(left, y)] = m_value;
    }

    // The pixels of AppendLinePixels's walk from `from` towards `to` (logical).
    void Walk(QPoint from, QPoint to)
    {
        const int dx = std::abs(to.x() - from.x());
        const int dy = -std::abs(to.y() - from.y());
        const int sx = from.x() < to.x() ? 1 : -1;
        const int sy = from.y() < to.y() ? 1 : -1;
        int x = from.x() + m_offset.x();
        int y = from.y() + m_offset.y();
        const int endX = to.x() + m_offset.x();
        const int endY = to.y() + m_offset.y();
        int error = dx + dy;
        if (dx == -dy) {
            Diagonal(x, y, sx, sy, dx);
            return;
        }
        // A line inside the clip needs no test per pixel: it walks an index through the picture.
        if (Inside(x, y) && Inside(endX, endY)) {
            const qsizetype stepX = sx;
            const qsizetype stepY = sy * m_words;
            qsizetype index = Index(x, y);
            const qsizetype end = Index(endX, endY);
            while (index != end) {
                m_pixels[index] = m_value;
                const int twice = 2 * error;
                if (twice >= dy) {
                    error += dy;
                    index += stepX;
                }
                if (twice <= dx) {
                    error += dx;
                    index += stepY;
                }
            }
            return;
        }
        while (x != endX || y != endY) {
            if (Inside(x, y))
                m_pixels[Index(x, y)] = m_value;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
    }

private:
    DirectPixels() = default;
    bool Inside(int x, int y) const { return x >= m_left && x <= m_right && y >= m_top && y <= m_bottom; }

    // The `steps` pixels of a diagonal from (x, y) (device), one step across and one along at
    // each pixel (the walk's error stays 0), end pixel left out: the part inside the clip found
    // from the edges, so a hatching line reaching far beyond the clip costs only its inside.
    void Diagonal(int x, int y, int sx, int sy, int steps)
    {
        // The steps k with low <= start + k * step <= high.
        const auto inside = [](int start, int step, int low, int high) {
            return step > 0 ? std::pair(low - start, high - start) : std::pair(start - high, start - low);
        };
        const auto [fromX, toX] = inside(x, sx, m_left, m_right);
        const auto [fromY, toY] = inside(y, sy, m_top, m_bottom);
        const int from = std::max({0, fromX, fromY});
        const int to = std::min({steps - 1, toX, toY});
        const qsizetype step = sx + sy * m_words;
        qsizetype index = Index(x + from * sx, y + from * sy);
        for (int k = from; k <= to; ++k, index += step)
            m_pixels[index] = m_value;
    }
    qsizetype Index(int x, int y) const { return static_cast<qsizetype>(y) * m_words + x; }

    quint32* m_pixels = nullptr;
    qsizetype m_words = 0;  // 32-bit words per scan line
    // The clip, device pixels, edges included.
    int m_left = 0;
    int m_top = 0;
    int m_right = -1;
    int m_bottom = -1;
    QPoint m_offset;
    quint32 m_value = 0;
};

// The last pixel of a row or column run from `from` to `to` (end pixel left out).
QPoint RunLast(QPoint from, QPoint to)
{
    return to - QPoint(to.x() > from.x() ? 1 : (to.x() < from.x() ? -1 : 0),
                       to.y() > from.y() ? 1 : (to.y() < from.y() ? -1 : 0));
}

// The pixels of the open path through the `count` points (end point left out).
void DirectPath(DirectPixels& direct, const QPoint* points, int count)
{
    for (int i = 1; i < count; ++i) {
        const QPoint from = points[i - 1];
        const QPoint to = points[i];
        if (from == to)
            continue;
        if (from.y() == to.y() || from.x() == to.x())
            direct.Run(from, RunLast(from, to));
        else
            direct.Walk(from, to);
    }
}

// DirectPixels for the context's pen when it is solid and one pixel wide.
std::optional<DirectPixels> DirectPen(DcState& dc, QPainter& painter)
{
    const QPen& pen = dc.CurrentPen();
    if (pen.style() != Qt::SolidLine || dc.PenWidth() > 1)
        return std::nullopt;
    return DirectPixels::For(dc, painter, pen.color());
}

// Sets the pixels of the open path through the `count` points straight into the surface when
// the context's pen is solid and one pixel wide and DirectPixels applies (the painter's pen is
// left as it is); false when the path must go through StrokeOpenPath.
bool StrokeDirect(DcState& dc, QPainter& painter, const QPoint* points, int count)
{
    std::optional<DirectPixels> direct = DirectPen(dc, painter);
    if (!direct)
        return false;
    DirectPath(*direct, points, count);
    return true;
}

// Strokes the open path through the `count` points with the context's pen: a solid one-pixel
// pen sets the line pixels itself (end point left out unless `withEnd`), any other pen goes to Qt.
void StrokeOpenPath(DcState& dc, QPainter& painter, const QPoint* points, int count, bool withEnd)
{
    if (count <= 0)
        return;
    const QPen pen = painter.pen();
    if (pen.style() == Qt::SolidLine && dc.PenWidth() <= 1) {
        if (std::optional<DirectPixels> direct = DirectPixels::For(dc, painter, pen.color())) {
            for (int i = 1; i < count; ++i) {
                const QPoint from = points[i - 1];
                const QPoint to = points[i];
                if (from == to)
                    continue;
                if (from.y() == to.y() || from.x() == to.x())
                    direct->Run(from, RunLast(from, to));
                else
                    direct->Walk(from, to);
            }
            if (withEnd)
                direct->Set(points[count - 1]);
            return;
        }
        // Horizontal and vertical runs are the same pixels as one-pixel-high or -wide
        // rectangles, which are much cheaper than single points (grids, frames); that holds while
        // a logical pixel is a device pixel.
        const bool pixelExact = painter.combinedTransform().type() <= QTransform::TxTranslate &&
                                !painter.testRenderHint(QPainter::Antialiasing);
        std::vector<QPoint> pixels;
        std::vector<QRect> runs;
        for (int i = 1; i < count; ++i) {
            const QPoint from = points[i - 1];
            const QPoint to = points[i];
            if (pixelExact && from != to && (from.y() == to.y() || from.x() == to.x())) {
                // From `from` up to the pixel before `to`.
                const QPoint last = RunLast(from, to);
                // (QRect::normalized would move both ends of a reversed run by one pixel.)
                runs.push_back(QRect(QPoint(std::min(from.x(), last.x()), std::min(from.y(), last.y())),
                                     QPoint(std::max(from.x(), last.x()), std::max(from.y(), last.y()))));
                continue;
            }
            AppendLinePixels(from, to, pixels);
        }
        if (withEnd)
            pixels.push_back(points[count - 1]);
        for (const QRect& run : runs)
            painter.fillRect(run, pen.color());
        QPen dot = pen;
        dot.setCapStyle(Qt::SquareCap);
        painter.setPen(dot);
        painter.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
        painter.setPen(pen);
        return;
    }
    const QPolygon polygon(QList<QPoint>(points, points + count));
    DrawDashBackground(dc, painter, [&] { painter.drawPolyline(polygon); });
    painter.drawPolyline(polygon);
    if (withEnd && count > 1 && pen.style() != Qt::NoPen)
        painter.drawPoint(points[count - 1]);
}

}  // namespace

const QPen& DcState::CurrentPen() const
{
    const PenObject* pen = a.penObject;
    const auto sameLog = [](const LOGPEN& x, const LOGPEN& y) {
        return x.lopnStyle == y.lopnStyle && x.lopnWidth.x == y.lopnWidth.x && x.lopnWidth.y == y.lopnWidth.y &&
               x.lopnColor == y.lopnColor;
    };
    for (const PenCache& cache : m_penCache) {
        if (cache.valid && cache.object == pen && cache.rop2 == a.rop2 && cache.dcPenColor == a.dcPenColor &&
            (!pen || sameLog(cache.log, pen->log)))
            return cache.pen;
    }
    PenCache& cache = m_penCache[m_penCacheNext];
    m_penCacheNext = (m_penCacheNext + 1) % m_penCache.size();
    cache.valid = true;
    cache.object = pen;
    cache.log = pen ? pen->log : LOGPEN{};
    cache.dcPenColor = a.dcPenColor;
    cache.rop2 = a.rop2;
    cache.pen = MakeCurrentPen();
    return cache.pen;
}

// The QPen of a pen object in a context's attributes (its colour and raster mode).
static QPen BuildPen(const PenObject& object, const DcAttributes& a);

QPen DcState::MakeCurrentPen() const
{
    const PenObject* pen = a.penObject;
    if (!pen || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL)
        return QPen(Qt::NoPen);
    // The pens a thread made last, by what they are made of: code that makes a new pen object
    // for every line (or takes turns between a few) gets the same few pens again.
    struct MadePen {
        bool used = false;
        LOGPEN log{};
        bool dcPen = false;
        COLORREF dcPenColor = 0;
        int rop2 = 0;
        QPen pen;
    };
    thread_local std::array<MadePen, 8> t_made;
    thread_local std::size_t t_next = 0;
    const COLORREF dcPenColor = pen->dcPen ? a.dcPenColor : 0;
    for (const MadePen& made : t_made) {
        if (made.used && made.dcPen == pen->dcPen && made.dcPenColor == dcPenColor && made.rop2 == a.rop2 &&
            made.log.lopnStyle == pen->log.lopnStyle && made.log.lopnWidth.x == pen->log.lopnWidth.x &&
            made.log.lopnColor == pen->log.lopnColor)
            return made.pen;
    }
    MadePen& slot = t_made[t_next];
    t_next = (t_next + 1) % t_made.size();
    slot.used = true;
    slot.log = pen->log;
    slot.dcPen = pen->dcPen;
    slot.dcPenColor = dcPenColor;
    slot.rop2 = a.rop2;
    slot.pen = BuildPen(*pen, a);
    return slot.pen;
}

QPen BuildPen(const PenObject& object, const DcAttributes& a)
{
    const PenObject* pen = &object;
    const QColor color = Rop2Color(a.rop2, QColor(ToRgb(pen->dcPen ? a.dcPenColor : pen->log.lopnColor)));
    const int width = pen->log.lopnWidth.x;
    QPen result(color);
    if (width <= 1) {
        result.setWidth(0);  // cosmetic: one pixel, end point left out with a flat cap
        result.setCapStyle(Qt::FlatCap);
        const QVector<qreal> dashes = DashPattern(pen->log.lopnStyle);
        if (!dashes.isEmpty())
            result.setDashPattern(dashes);
        return result;
    }
    result.setWidth(width);
    switch (pen->log.lopnStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
        result.setCapStyle(Qt::SquareCap);
        break;
    case PS_ENDCAP_FLAT:
        result.setCapStyle(Qt::FlatCap);
        break;
    default:
        result.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (pen->log.lopnStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
        result.setJoinStyle(Qt::BevelJoin);
        break;
    case PS_JOIN_MITER:
        result.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        result.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return result;
}

QBrush DcState::CurrentBrush() const
{
    BrushObject* brush = a.brushObject;
    if (!brush)
        return QBrush(Qt::NoBrush);
    QBrush result = BrushOf(*brush, a);
    if (result.style() == Qt::SolidPattern)
        result.setColor(Rop2Color(a.rop2, result.color()));
    return result;
}

bool DcState::PenIsNull() const
{
    PenObject* pen = a.penObject;
    return !pen || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL;
}

bool DcState::BrushIsNull() const
{
    BrushObject* brush = a.brushObject;
    return !brush || brush->log.lbStyle == BS_NULL;
}

int DcState::PenWidth() const
{
    PenObject* pen = a.penObject;
    return pen ? std::max<int>(1, pen->log.lopnWidth.x) : 1;
}

bool DcState::ApplyRop2(QPainter& painter)
{
    if (a.rop2 == R2_NOP)
        return false;
    painter.setCompositionMode(Rop2Mode(a.rop2));
    return true;
}

void DcState::ApplyShapeTools(QPainter& painter, bool withBrush)
{
    painter.setPen(CurrentPen());
    painter.setBrush(withBrush ? CurrentBrush() : QBrush(Qt::NoBrush));
}

bool MapRop3(DWORD rop, QPainter::CompositionMode& mode, RopSource& source, bool& fillBlack, bool& fillWhite)
{
    fillBlack = fillWhite = false;
    source = RopSource::kSource;
    switch (rop) {
    case SRCCOPY:
        mode = QPainter::CompositionMode_Source;
        return true;
    case SRCPAINT:
        mode = QPainter::RasterOp_SourceOrDestination;
        return true;
    case SRCAND:
        mode = QPainter::RasterOp_SourceAndDestination;
        return true;
    case SRCINVERT:
        mode = QPainter::RasterOp_SourceXorDestination;
        return true;
    case SRCERASE:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        return true;
    case NOTSRCCOPY:
        mode = QPainter::RasterOp_NotSource;
        return true;
    case NOTSRCERASE:
        mode = QPainter::RasterOp_NotSourceAndNotDestination;
        return true;
    case MERGEPAINT:
        mode = QPainter::RasterOp_NotSourceOrDestination;
        return true;
    case MERGECOPY:
        mode = QPainter::CompositionMode_Source;
        return true;  // pattern AND source: the source alone
    case PATCOPY:
        source = RopSource::kPattern;
        mode = QPainter::CompositionMode_SourceOver;
        return true;
    case PATPAINT:
        source = RopSource::kPattern;
        mode = QPainter::RasterOp_SourceOrDestination;
        return true;
    case PATINVERT:
        source = RopSource::kPattern;
        mode = QPainter::RasterOp_SourceXorDestination;
        return true;
    case DSTINVERT:
        source = RopSource::kNone;
        mode = QPainter::RasterOp_NotDestination;
        return true;
    case BLACKNESS:
        source = RopSource::kNone;
        fillBlack = true;
        mode = QPainter::CompositionMode_Source;
        return true;
    case WHITENESS:
        source = RopSource::kNone;
        fillWhite = true;
        mode = QPainter::CompositionMode_Source;
        return true;
    default:
        return false;
    }
}

}  // namespace platform::ui::detail

namespace uidetail = platform::ui::detail;

namespace {

// The common frame of the shapes drawn in a bounding box (Rectangle, RoundRect, Ellipse, Pie,
// Arc): an empty box or a raster mode that draws nothing succeeds without drawing; otherwise
// `draw` paints into the normalised box and marks what it drew.
template <typename Draw>
BOOL DrawInBox(HDC hdc, int left, int top, int right, int bottom, Draw draw)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    const QRect box = uidetail::NormalizedRect(left, top, right, bottom);
    if (box.isEmpty())
        return TRUE;
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    if (!dc->ApplyRop2(*painter))
        return TRUE;
    return draw(dc, painter, box);
}

}  // namespace

BOOL LineTo(HDC hdc, int x, int y)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    const QPoint from = dc->a.currentPos;
    const QPoint to(x, y);
    dc->a.currentPos = to;
    if (from == to || dc->PenIsNull())
        return TRUE;
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    if (!dc->ApplyRop2(*painter))
        return TRUE;
    const QPoint ends[2] = {from, to};
    if (!uidetail::StrokeDirect(*dc, *painter, ends, 2)) {
        dc->ApplyShapeTools(*painter, false);
        uidetail::StrokeOpenPath(*dc, *painter, ends, 2, false);
    }
    const int grow = dc->PenWidth();
    dc->MarkDrawnLogical(QRect(from, to).normalized().adjusted(-grow, -grow, grow, grow));
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    if (count < 2)
        return FALSE;
    const DWORD counts[1] = {static_cast<DWORD>(count)};
    return PolyPolyline(hdc, points, counts, 1);
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylineCount)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !points || !counts || polylineCount == 0)
        return FALSE;
    size_t total = 0;
    for (DWORD i = 0; i < polylineCount; ++i) {
        if (counts[i] < 2 || counts[i] > static_cast<DWORD>(std::numeric_limits<int>::max()))
            return FALSE;
        total += counts[i];
    }
    if (total > static_cast<size_t>(std::numeric_limits<int>::max()))
        return FALSE;
    if (dc->PenIsNull())
        return TRUE;
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    if (!dc->ApplyRop2(*painter))
        return TRUE;
    // The lines of Polyline for each, with the pen's setting up done once for all of them.
    const QPolygon all = uidetail::ToPolygon(points, static_cast<int>(total));
    std::optional<uidetail::DirectPixels> direct = uidetail::DirectPen(*dc, *painter);
    if (!direct)
        dc->ApplyShapeTools(*painter, false);
    const QPoint* first = all.constData();
    for (DWORD i = 0; i < polylineCount; ++i) {
        const int count = static_cast<int>(counts[i]);
        if (direct)
            uidetail::DirectPath(*direct, first, count);
        else
            uidetail::StrokeOpenPath(*dc, *painter, first, count, false);
        first += count;
    }
    const int grow = dc->PenWidth();
    dc->MarkDrawnLogical(all.boundingRect().adjusted(-grow, -grow, grow, grow));
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !points || count == 0)
        return FALSE;
    std::vector<POINT> all;
    all.reserve(count + 1);
    all.push_back(POINT{dc->a.currentPos.x(), dc->a.currentPos.y()});
    all.insert(all.end(), points, points + count);
    const BOOL result = Polyline(hdc, all.data(), static_cast<int>(all.size()));
    dc->a.currentPos = QPoint(points[count - 1].x, points[count - 1].y);
    return result;
}

namespace {

// One polygon straight to the paint engine: the outline and fill of a path of it, without
// building the path.
BOOL DrawOnePolygon(uidetail::DcState& dc, const POINT* points, int count)
{
    if (count < 2)
        return FALSE;
    const QPolygon polygon = uidetail::ToPolygon(points, count);
    QPainter* painter = dc.Painter();
    if (!painter)
        return FALSE;
    if (!dc.ApplyRop2(*painter))
        return TRUE;
    const Qt::FillRule rule = dc.a.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    const QBrush brush = dc.CurrentBrush();
    if (uidetail::IsHatched(brush) && dc.a.bkMode == OPAQUE) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(uidetail::ToRgb(dc.a.bkColor)));
        painter->drawPolygon(polygon, rule);
    }
    dc.ApplyShapeTools(*painter, true);
    painter->drawPolygon(polygon, rule);
    const int grow = dc.PenWidth();
    // (The path's bounds: the right and bottom-most points are its edges, not pixels inside.)
    dc.MarkDrawnLogical(polygon.boundingRect().adjusted(-grow, -grow, grow - 1, grow - 1));
    return TRUE;
}

}  // namespace

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    const INT counts[1] = {count};
    return PolyPolygon(hdc, points, counts, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygonCount)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !points || !counts || polygonCount <= 0)
        return FALSE;
    if (polygonCount == 1)
        return DrawOnePolygon(*dc, points, counts[0]);
    QPainterPath path;
    path.setFillRule(dc->a.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    int offset = 0;
    for (int i = 0; i < polygonCount; ++i) {
        if (counts[i] < 2)
            return FALSE;
        QPolygon polygon = uidetail::ToPolygon(points + offset, counts[i]);
        polygon << polygon.first();
        path.addPolygon(polygon);
        offset += counts[i];
    }
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    if (!dc->ApplyRop2(*painter))
        return TRUE;
    const QBrush brush = dc->CurrentBrush();
    if (uidetail::IsHatched(brush) && dc->a.bkMode == OPAQUE) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(uidetail::ToRgb(dc->a.bkColor)));
        painter->drawPath(path);
    }
    dc->ApplyShapeTools(*painter, true);
    painter->drawPath(path);
    const int grow = dc->PenWidth();
    dc->MarkDrawnLogical(path.boundingRect().toAlignedRect().adjusted(-grow, -grow, grow, grow));
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    return DrawInBox(
        hdc, left, top, right, bottom, [&](uidetail::DcState* dc, QPainter* painter, const QRect& box) -> BOOL {
            const QBrush brush = dc->CurrentBrush();
            if (dc->PenIsNull()) {
                // Without a pen Windows fills one pixel less to the right and bottom.
                uidetail::FillWithBrush(*dc, *painter, box.adjusted(0, 0, -1, -1), brush);
                return TRUE;
            }
            const QPen pen = dc->CurrentPen();
            const int width = std::min({dc->PenWidth(), (box.width() + 1) / 2, (box.height() + 1) / 2});
            // Interior first, then the frame inside the box; no pixel is drawn twice, so XOR and
            // inverting modes give Windows' result.
            uidetail::FillWithBrush(*dc, *painter, box.adjusted(width, width, -width, -width), brush);
            if (pen.style() == Qt::CustomDashLine) {
                painter->setPen(pen);
                painter->setBrush(Qt::NoBrush);
                const QRect path(box.left(), box.top(), box.width() - 1, box.height() - 1);
                uidetail::DrawDashBackground(*dc, *painter, [&] { painter->drawRect(path); });
                painter->drawRect(path);
            } else {
                const QColor color = pen.color();
                const QRect top(box.left(), box.top(), box.width(), width);
                const QRect bottomEdge(box.left(), box.bottom() - width + 1, box.width(), width);
                const int sideHeight = box.height() - 2 * width;
                painter->fillRect(top, color);
                if (box.height() > width)
                    painter->fillRect(bottomEdge, color);
                if (sideHeight > 0) {
                    painter->fillRect(QRect(box.left(), box.top() + width, width, sideHeight), color);
                    if (box.width() > width)
                        painter->fillRect(QRect(box.right() - width + 1, box.top() + width, width, sideHeight), color);
                }
            }
            dc->MarkDrawnLogical(box);
            return TRUE;
        });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height)
{
    return DrawInBox(hdc, left, top, right, bottom,
                     [&](uidetail::DcState* dc, QPainter* painter, const QRect& box) -> BOOL {
                         dc->ApplyShapeTools(*painter, true);
                         painter->drawRoundedRect(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1),
                                                  width / 2.0, height / 2.0);
                         dc->MarkDrawnLogical(box);
                         return TRUE;
                     });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    return DrawInBox(hdc, left, top, right, bottom,
                     [&](uidetail::DcState* dc, QPainter* painter, const QRect& box) -> BOOL {
                         dc->ApplyShapeTools(*painter, true);
                         painter->drawEllipse(QRect(box.left(), box.top(), box.width() - 1, box.height() - 1));
                         dc->MarkDrawnLogical(box);
                         return TRUE;
                     });
}

namespace {

// The angles in degrees (counter-clockwise from 3 o'clock) of Windows' radial points, seen
// from the centre of the ellipse's pixels (the box without its right and bottom edge).
void ArcAngles(const QRect& box, int xr1, int yr1, int xr2, int yr2, double& start, double& sweep)
{
    const double cx = box.left() + (box.width() - 1) / 2.0;
    const double cy = box.top() + (box.height() - 1) / 2.0;
    start = std::atan2(cy - yr1, xr1 - cx) * 180.0 / std::numbers::pi;
    const double end = std::atan2(cy - yr2, xr2 - cx) * 180.0 / std::numbers::pi;
    sweep = end - start;
    while (sweep <= 0)
        sweep += 360.0;
}

// The pixels of a one-pixel arc of the ellipse in `path` (Qt's rectangle of the outline), from
// `start` over `sweep` degrees, both end pixels included: the pixels nearest to the ellipse
// along the way, as a polygon of neighbouring pixels. Qt's own arc is a curve through angles
// rounded to 1/16 degree whose flat end leaves its last pixel out, so it stops a pixel or two
// short of the lines drawn to the radial points, and a sector closed by those lines would let
// a border fill escape through the gap.
QPolygon ArcPixels(const QRect& path, double start, double sweep)
{
    const double cx = path.left() + path.width() / 2.0;
    const double cy = path.top() + path.height() / 2.0;
    const double rx = path.width() / 2.0;
    const double ry = path.height() / 2.0;
    const double from = start * std::numbers::pi / 180.0;
    const double span = sweep * std::numbers::pi / 180.0;
    // At least two points per pixel of the arc's length, so that neighbours touch.
    const int steps = std::max(4, static_cast<int>(std::ceil(span * std::max(rx, ry) * 2.0)));
    QPolygon pixels;
    pixels.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = from + span * i / steps;
        const QPoint p(static_cast<int>(std::lround(cx + rx * std::cos(t))),
                       static_cast<int>(std::lround(cy - ry * std::sin(t))));
        if (pixels.isEmpty() || pixels.last() != p)
            pixels << p;
    }
    return pixels;
}

BOOL DrawArcShape(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2, bool pie)
{
    return DrawInBox(
        hdc, left, top, right, bottom, [&](uidetail::DcState* dc, QPainter* painter, const QRect& box) -> BOOL {
            double start = 0;
            double sweep = 0;
            ArcAngles(box, xr1, yr1, xr2, yr2, start, sweep);
            dc->ApplyShapeTools(*painter, pie);
            const QRect path(box.left(), box.top(), box.width() - 1, box.height() - 1);
            if (pie) {
                painter->drawPie(path, static_cast<int>(std::lround(start * 16)),
                                 static_cast<int>(std::lround(sweep * 16)));
            } else if (dc->PenWidth() <= 1) {
                const QPolygon pixels = ArcPixels(path, start, sweep);
                uidetail::StrokeOpenPath(*dc, *painter, pixels.constData(), static_cast<int>(pixels.size()),
                                         pixels.size() > 1 && pixels.first() != pixels.last());
            } else {
                painter->drawArc(path, static_cast<int>(std::lround(start * 16)),
                                 static_cast<int>(std::lround(sweep * 16)));
            }
            dc->MarkDrawnLogical(box);
            return TRUE;
        });
}

}  // namespace

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2)
{
    return DrawArcShape(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, true);
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2)
{
    return DrawArcShape(hdc, left, top, right, bottom, xr1, yr1, xr2, yr2, false);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return CLR_INVALID;
    const QPoint device = QPoint(x, y) + dc->Offset();
    if (!dc->Target() || !dc->Target()->Image().rect().contains(device))
        return CLR_INVALID;
    QPainter* painter = dc->Painter();
    if (!painter)
        return CLR_INVALID;
    // The clip the painter was set up with, when it is one rectangle, spares making the region.
    const std::optional<QRect>& clip = dc->PainterClipRect();
    if (clip ? !clip->contains(device) : !dc->EffectiveClip().contains(device))
        return CLR_INVALID;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    const QColor qcolor(uidetail::ToRgb(color));
    if (std::optional<uidetail::DirectPixels> direct = uidetail::DirectPixels::For(*dc, *painter, qcolor))
        direct->Set(QPoint(x, y));
    else
        painter->fillRect(QRect(x, y, 1, 1), qcolor);
    dc->MarkDrawnLogical(QRect(x, y, 1, 1));
    return color & 0x00FFFFFFu;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color)
{
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !dc->Target())
        return CLR_INVALID;
    const QPoint device = QPoint(x, y) + dc->Offset();
    const QImage& image = dc->Target()->Image();
    if (!image.rect().contains(device) || !dc->EffectiveClip().contains(device))
        return CLR_INVALID;
    return uidetail::ToColorRef(image.pixel(device));
}

namespace {

// The common frame of the calls that paint a rectangle (FillRect, FrameRect, DrawFocusRect):
// no context, no rectangle or `valid` false fails; an empty rectangle succeeds without drawing;
// otherwise `paint` draws into the normalised box.
template <typename Paint>
BOOL PaintInRect(HDC hdc, const RECT* rect, bool valid, Paint paint)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !rect || !valid)
        return FALSE;
    const QRect box = uidetail::NormalizedRect(rect->left, rect->top, rect->right, rect->bottom);
    if (box.isEmpty())
        return TRUE;
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    paint(*dc, *painter, box);
    return TRUE;
}

// PaintInRect with a brush (a handle or a system colour index + 1), over what is there.
template <typename Paint>
int PaintWithBrush(HDC hdc, const RECT* rect, HBRUSH brush, Paint paint)
{
    uidetail::BrushObject* fill = uidetail::FindBrush(brush);
    return PaintInRect(hdc, rect, fill != nullptr, [&](uidetail::DcState& dc, QPainter& painter, const QRect& box) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paint(dc, painter, box, BrushOf(*fill, dc.a));
    });
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    return PaintWithBrush(hdc, rect, brush, &uidetail::FillWithBrush);
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    return PaintWithBrush(
        hdc, rect, brush, [](uidetail::DcState& dc, QPainter& painter, const QRect& box, const QBrush& paint) {
            uidetail::FillWithBrush(dc, painter, QRect(box.left(), box.top(), box.width(), 1), paint);
            if (box.height() > 1)
                uidetail::FillWithBrush(dc, painter, QRect(box.left(), box.bottom(), box.width(), 1), paint);
            if (box.height() > 2) {
                uidetail::FillWithBrush(dc, painter, QRect(box.left(), box.top() + 1, 1, box.height() - 2), paint);
                if (box.width() > 1)
                    uidetail::FillWithBrush(dc, painter, QRect(box.right(), box.top() + 1, 1, box.height() - 2), paint);
            }
        });
}

BOOL InvertRect(HDC hdc, const RECT* rect)
{
    if (!rect)
        return FALSE;
    return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    QPainter::CompositionMode mode;
    uidetail::RopSource source;
    bool black = false;
    bool white = false;
    if (!uidetail::MapRop3(rop, mode, source, black, white) || source == uidetail::RopSource::kSource) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const QRect box = uidetail::NormalizedRect(x, y, x + width, y + height);
    if (box.isEmpty())
        return TRUE;
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    painter->setCompositionMode(mode);
    if (black || white)
        painter->fillRect(box, black ? Qt::black : Qt::white);
    else if (source == uidetail::RopSource::kNone)
        painter->fillRect(box, Qt::black);  // the colour is not read by NotDestination
    else
        uidetail::FillWithBrush(*dc, *painter, box, dc->CurrentBrush());
    dc->MarkDrawnLogical(box);
    return TRUE;
}

namespace {

// Copies the source pixels first when source and destination share an image.
QImage SourcePixels(uidetail::DcState& source, const QRect& deviceRect, bool shared)
{
    const QImage& image = source.Target()->Image();
    if (shared)
        return image.copy(deviceRect);
    return QImage();
}

// The context's effective clip (device pixels) when it is one rectangle (an empty one when
// nothing may be drawn); nothing when it is made of several rectangles. Clips of one rectangle
// each are intersected without regions.
std::optional<QRect> EffectiveClipRect(const uidetail::DcState& dc)
{
    if (!dc.Target())
        return QRect();
    if ((dc.hasSystemClip && dc.systemClip.rectCount() > 1) || (dc.a.hasClip && dc.a.clip.rectCount() > 1)) {
        const QRegion region = dc.EffectiveClip();
        if (region.rectCount() > 1)
            return std::nullopt;
        return region.boundingRect();
    }
    QRect clip = dc.Target()->Image().rect();
    if (dc.hasSystemClip)
        clip &= dc.systemClip.boundingRect();
    if (dc.a.hasClip)
        clip &= dc.a.clip.boundingRect();
    return clip;
}

// Copies `rows` rows of `Columns` pixels between two different pictures (`*Words`: 32-bit
// words per scan line).
template <int Columns>
void CopyNarrowStrip(const quint32* source, qsizetype sourceWords, quint32* target, qsizetype targetWords, int rows)
{
    for (int row = 0; row < rows; ++row, source += sourceWords, target += targetWords)
        std::memcpy(target, source, Columns * sizeof(quint32));
}

constexpr int kNarrowColumns = 8;  // strips up to this wide are copied by CopyNarrowStrip

using NarrowStripCopy = void (*)(const quint32*, qsizetype, quint32*, qsizetype, int);

// CopyNarrowStrip for 1 to kNarrowColumns columns (index: columns - 1).
const std::array<NarrowStripCopy, kNarrowColumns>& NarrowStrips()
{
    static constexpr std::array<NarrowStripCopy, kNarrowColumns> copies{
        CopyNarrowStrip<1>, CopyNarrowStrip<2>, CopyNarrowStrip<3>, CopyNarrowStrip<4>,
        CopyNarrowStrip<5>, CopyNarrowStrip<6>, CopyNarrowStrip<7>, CopyNarrowStrip<8>};
    return copies;
}

// An unscaled SRCCOPY between pictures of the same 32-bit format, into a context with a
// whole-pixel translation and a one-rectangle clip, is the source rows copied into the target
// rows: done here with one move per row (of a fixed width for a strip a few pixels wide between
// two pictures) instead of the painter's image drawing, which costs
// much more per row for the narrow strips that scrolling graphs copy. A context whose painter
// is not open is not opened for it (a window context made for one blit). False when these
// conditions do not hold and the painter must draw the image.
bool CopyRows(uidetail::DcState& dc, const QImage& source, const QRect& sourceRect, const QRect& target)
{
    uidetail::Surface* surface = dc.Target();
    if (!surface)
        return false;
    QImage& image = surface->Image();
    std::optional<QRect> clip;
    QPoint offset;
    if (dc.PainterOpen()) {
        QPainter* painter = dc.Painter();
        if (!painter || painter->device() != &image || painter->opacity() < 1.0)
            return false;
        const QTransform transform = painter->combinedTransform();
        if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx()) ||
            transform.dy() != std::round(transform.dy()))
            return false;
        clip = dc.PainterClipRect();
        offset = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    } else {
        clip = EffectiveClipRect(dc);
        offset = dc.Offset();
    }
    const QImage::Format format = image.format();
    if (!clip || !image.isDetached() || source.format() != format ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied))
        return false;
    const QRect wanted = target.translated(offset);
    const QRect drawn = wanted & *clip & image.rect();
    if (drawn.isEmpty())
        return true;
    const QPoint from = sourceRect.topLeft() + (drawn.topLeft() - wanted.topLeft());
    if (!source.rect().contains(QRect(from, drawn.size())))
        return false;
    const qsizetype bytes = static_cast<qsizetype>(drawn.width()) * static_cast<qsizetype>(sizeof(quint32));
    const uchar* sourceBits = source.constBits();
    uchar* targetBits = image.bits();
    const qsizetype sourceStride = source.bytesPerLine();
    const qsizetype targetStride = image.bytesPerLine();
    if (sourceBits != targetBits && drawn.width() <= kNarrowColumns) {
        // A strip a few pixels wide between two pictures: a call per row would cost more than
        // its pixels, so each row is copied with moves of the strip's fixed width.
        const qsizetype sourceWords = sourceStride / static_cast<qsizetype>(sizeof(quint32));
        const qsizetype targetWords = targetStride / static_cast<qsizetype>(sizeof(quint32));
        NarrowStrips()[static_cast<size_t>(drawn.width() - 1)](
            reinterpret_cast<const quint32*>(sourceBits) + static_cast<qsizetype>(from.y()) * sourceWords + from.x(),
            sourceWords,
            reinterpret_cast<quint32*>(targetBits) + static_cast<qsizetype>(drawn.top()) * targetWords + drawn.left(),
            targetWords, drawn.height());
        return true;
    }
    // Rows that overlap within one picture are moved in the order that reads each before it is
    // overwritten.
    const bool upwards = sourceBits == targetBits && drawn.top() > from.y();
    for (int row = 0; row < drawn.height(); ++row) {
        const int r = upwards ? drawn.height() - 1 - row : row;
        std::memmove(targetBits + static_cast<qsizetype>(drawn.top() + r) * targetStride +
                         static_cast<qsizetype>(drawn.left()) * 4,
                     sourceBits + static_cast<qsizetype>(from.y() + r) * sourceStride +
                         static_cast<qsizetype>(from.x()) * 4,
                     static_cast<size_t>(bytes));
    }
    return true;
}

BOOL Blit(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc, int heightSrc,
          DWORD rop, bool stretch)
{
    uidetail::DcState* dc = uidetail::FindOrFail(dest);
    if (!dc)
        return FALSE;
    QPainter::CompositionMode mode;
    uidetail::RopSource source;
    bool black = false;
    bool white = false;
    if (!uidetail::MapRop3(rop, mode, source, black, white)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (source != uidetail::RopSource::kSource)
        return PatBlt(dest, x, y, width, height, rop);
    uidetail::DcState* from = uidetail::FindOrFail(src);
    if (!from || !from->Target())
        return FALSE;
    if (width == 0 || height == 0 || widthSrc == 0 || heightSrc == 0)
        return TRUE;

    QRect target = uidetail::NormalizedRect(x, y, x + width, y + height);
    QRect sourceRect =
        uidetail::NormalizedRect(xSrc, ySrc, xSrc + widthSrc, ySrc + heightSrc).translated(from->Offset());
    const bool mirrorX = (width < 0) != (widthSrc < 0);
    const bool mirrorY = (height < 0) != (heightSrc < 0);
    // A window's context shows what is on the screen there, its children included (the window's
    // own surface does not hold them).
    QImage onScreen;
    if (from->kind == uidetail::DcState::Kind::kWindow && from->hwnd != nullptr && from->Target() != dc->Target()) {
        platform::ImageData grabbed;
        if (platform::RenderWindowToImageData(from->hwnd, grabbed) && !grabbed.IsEmpty())
            onScreen = QImage(reinterpret_cast<const uchar*>(grabbed.pixels.data()), grabbed.width, grabbed.height,
                              QImage::Format_RGB32)
                           .copy();
    }
    const QImage& sourceImage = onScreen.isNull() ? from->Target()->Image() : onScreen;
    if (!stretch) {
        // A 1:1 copy clips the source to its bitmap and moves the target along.
        const QRect clipped = sourceRect & sourceImage.rect();
        if (clipped.isEmpty())
            return TRUE;
        target.translate(clipped.topLeft() - sourceRect.topLeft());
        target.setSize(clipped.size());
        sourceRect = clipped;
    }
    if (!stretch && !mirrorX && !mirrorY && mode == QPainter::CompositionMode_Source &&
        CopyRows(*dc, sourceImage, sourceRect, target)) {
        dc->MarkDrawnLogical(target);
        return TRUE;
    }
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    painter->setCompositionMode(mode);
    const bool shared = from->Target() == dc->Target();
    QImage pixels = SourcePixels(*from, sourceRect, shared);
    QRect pixelsRect = shared ? pixels.rect() : sourceRect;
    const QImage& drawn = shared ? pixels : sourceImage;
    painter->setCompositionMode(mode);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, stretch && dc->a.stretchMode == HALFTONE);
    if (mirrorX || mirrorY) {
        const QImage flipped = drawn.copy(pixelsRect).mirrored(mirrorX, mirrorY);
        painter->drawImage(target, flipped);
    } else {
        painter->drawImage(target, drawn, pixelsRect);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc->MarkDrawnLogical(target);
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    return Blit(dest, x, y, width, height, source, xSrc, ySrc, width, height, rop, false);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                int heightSrc, DWORD rop)
{
    const bool sameSize = std::abs(width) == std::abs(widthSrc) && std::abs(height) == std::abs(heightSrc);
    return Blit(dest, x, y, width, height, source, xSrc, ySrc, widthSrc, heightSrc, rop, !sameSize);
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, UINT transparentColor)
{
    uidetail::DcState* dc = uidetail::FindOrFail(dest);
    uidetail::DcState* from = uidetail::FindOrFail(source);
    if (!dc || !from || !from->Target() || width <= 0 || height <= 0 || widthSrc <= 0 || heightSrc <= 0)
        return FALSE;
    const QRect sourceRect = QRect(xSrc, ySrc, widthSrc, heightSrc).translated(from->Offset());
    QImage masked = from->Target()->Image().copy(sourceRect).convertToFormat(QImage::Format_ARGB32);
    uidetail::MakeSeeThrough(masked, transparentColor);
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawImage(QRect(x, y, width, height), masked);
    dc->MarkDrawnLogical(QRect(x, y, width, height));
    return TRUE;
}

namespace {

// Moves the pixels of `from` to `to` (device pixels, same size) within the DC's image without a
// copy of the area, when that gives what drawing the copy would: the painter's clip is one
// rectangle holding the target, both rectangles lie in the image, its pixels have 32 bits and
// belong to it alone (no other image shares them). A graph that scrolls by a few pixels per
// sample moves most of its picture this way many times a second.
bool MovePixelsInPlace(uidetail::DcState& dc, const QRect& from, const QRect& to)
{
    if (!dc.Painter())
        return false;  // sets up the clip
    const std::optional<QRect>& clip = dc.PainterClipRect();
    QImage& image = dc.Target()->Image();
    if (!clip || !clip->contains(to) || !image.rect().contains(from) || !image.rect().contains(to) ||
        image.depth() != 32 || !image.isDetached())
        return false;
    // constBits: bits() would detach, and the painter draws into the pixels it was begun on.
    uchar* pixels = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    const size_t rowBytes = static_cast<size_t>(from.width()) * 4;
    const int rows = from.height();
    for (int i = 0; i < rows; ++i) {
        const int row = to.y() <= from.y() ? i : rows - 1 - i;  // rows not yet read are never overwritten
        std::memmove(pixels + (to.y() + row) * stride + to.x() * 4, pixels + (from.y() + row) * stride + from.x() * 4,
                     rowBytes);
    }
    return true;
}

}  // namespace

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRegion,
              LPRECT updateRect)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc || !dc->Target())
        return FALSE;
    const QPoint offset = dc->Offset();
    QRect area = scrollRect ? uidetail::ToQRect(*scrollRect) : dc->Target()->Image().rect().translated(-offset);
    if (clipRect)
        area &= uidetail::ToQRect(*clipRect);
    const QRect moved = area.translated(dx, dy) & area;
    if (!moved.isEmpty() &&
        MovePixelsInPlace(*dc, moved.translated(-dx, -dy).translated(offset), moved.translated(offset))) {
        dc->MarkDrawnLogical(moved);
    } else if (!moved.isEmpty()) {
        const QImage pixels = dc->Target()->Image().copy(moved.translated(-dx, -dy).translated(offset));
        QPainter* painter = dc->Painter();
        if (!painter)
            return FALSE;
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(moved.topLeft(), pixels);
        painter->restore();
        dc->PainterRestored();
        dc->MarkDrawnLogical(moved);
    }
    const QRegion uncovered = QRegion(area) - QRegion(moved);
    if (uidetail::RegionObject* out = uidetail::FindRegion(updateRegion))
        out->region = uncovered.translated(offset);
    if (updateRect)
        *updateRect = uncovered.isEmpty() ? RECT{0, 0, 0, 0} : uidetail::ToRect(uncovered.boundingRect());
    return TRUE;
}

namespace {

BOOL PaintRegion(HDC hdc, const QRegion& region,
                 const std::function<void(uidetail::DcState&, QPainter&, const QRect&)>& paint)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    for (const QRect& rect : region)
        paint(*dc, *painter, rect);
    return TRUE;
}

BOOL FillRegionWithBrush(HDC hdc, const QRegion& region, const uidetail::BrushObject& fill)
{
    return PaintRegion(hdc, region, [&fill](uidetail::DcState& dc, QPainter& painter, const QRect& rect) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        uidetail::FillWithBrush(dc, painter, rect, uidetail::BrushOf(fill, dc.a));
    });
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush)
{
    uidetail::RegionObject* area = uidetail::FindRegion(region);
    uidetail::BrushObject* fill = uidetail::FindBrush(brush);
    if (!area || !fill)
        return FALSE;
    return FillRegionWithBrush(hdc, area->region, *fill);
}

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height)
{
    uidetail::RegionObject* area = uidetail::FindRegion(region);
    uidetail::BrushObject* fill = uidetail::FindBrush(brush);
    if (!area || !fill || width < 1 || height < 1)
        return FALSE;
    // The frame is what is left of the region when it is shrunk by the frame's width and height.
    const QRegion inner = area->region & area->region.translated(width, 0) & area->region.translated(-width, 0) &
                          area->region.translated(0, height) & area->region.translated(0, -height);
    return FillRegionWithBrush(hdc, area->region - inner, *fill);
}

BOOL InvertRgn(HDC hdc, HRGN region)
{
    uidetail::RegionObject* area = uidetail::FindRegion(region);
    if (!area)
        return FALSE;
    return PaintRegion(hdc, area->region, [](uidetail::DcState& dc, QPainter& painter, const QRect& rect) {
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(rect, Qt::black);
        dc.MarkDrawnLogical(rect);
    });
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect)
{
    return PaintInRect(hdc, rect, true, [](uidetail::DcState& dc, QPainter& painter, const QRect& box) {
        // Every other pixel of the frame is inverted, on a checkerboard fixed to the device.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        const QPoint offset = dc.Offset();
        auto invert = [&](int px, int py) {
            if (((px + offset.x() + py + offset.y()) & 1) == 0)
                painter.fillRect(QRect(px, py, 1, 1), Qt::black);
        };
        for (int px = box.left(); px <= box.right(); ++px) {
            invert(px, box.top());
            if (box.bottom() != box.top())
                invert(px, box.bottom());
        }
        for (int py = box.top() + 1; py < box.bottom(); ++py) {
            invert(box.left(), py);
            if (box.right() != box.left())
                invert(box.right(), py);
        }
        dc.MarkDrawnLogical(box);
    });
}
