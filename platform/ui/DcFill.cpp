// Flood fills and gradient fills on the context's surface image. The flood fill finds its
// area with a scan-line walk over the device pixels (bounded by the surface and the clip's
// bounding box) and then paints that area with the brush through the context's painter, so
// the clip, origins and brush patterns apply as for every other fill.
#include "platform/ui/DcFill.h"

#include "platform/core/LastError.h"
#include "platform/ui/internal/GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace uidetail = platform::ui::detail;

namespace {

// The pixels of one image that a flood fill may take, and the walk that finds them. Pixels are
// read from the image's scan lines. The mask of taken pixels is kept per thread and reused: a
// pixel counts as taken when its stamp is this fill's number, so no fill clears or allocates a
// mask of the whole surface (only a wrap of the 16-bit numbers clears it).
class FloodArea {
public:
    FloodArea(const QImage& image, const QRect& bounds, QRgb color, bool border)
        : m_image(image), m_bounds(bounds), m_color(color & 0x00FFFFFFu), m_border(border),
          m_direct(image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
                   image.format() == QImage::Format_ARGB32_Premultiplied),
          m_premultiplied(image.format() == QImage::Format_ARGB32_Premultiplied)
    {
        const std::size_t size = static_cast<std::size_t>(bounds.width()) * static_cast<std::size_t>(bounds.height());
        if (t_stamps.size() < size)
            t_stamps.resize(size, 0);
        if (++t_fill == 0) {
            std::fill(t_stamps.begin(), t_stamps.end(), 0);
            t_fill = 1;
        }
        m_stamps = t_stamps.data();
        m_fill = t_fill;
    }

    bool Fillable(int x, int y) const { return FillableIn(Row(y), x, y); }

    // Device rectangles of the area reached from (x, y), one run per rectangle, sorted by row
    // then column.
    std::vector<QRect> Walk(int x, int y)
    {
        return m_direct && !m_premultiplied ? WalkReading<true>(x, y) : WalkReading<false>(x, y);
    }

private:
    // The walk; `kPlain`: every pixel read straight from its scan line (32-bit pixels that are
    // not premultiplied), which keeps the tests of the scan lines free of calls and branches.
    template <bool kPlain>
    std::vector<QRect> WalkReading(int x, int y)
    {
        // A stretch of open pixels of one row, from x through right, found next to a run; while
        // its first pixel is open, so are the others (a run takes a whole stretch).
        struct Seed {
            int x;
            int y;
            int right;
        };
        std::vector<QRect> runs;
        std::vector<Seed> seeds{{x, y, x}};
        while (!seeds.empty()) {
            const Seed seed = seeds.back();
            seeds.pop_back();
            const int y0 = seed.y;
            const QRgb* line = Row(y0);
            std::uint16_t* taken = Taken(y0);
            if (!Open<kPlain>(line, taken, seed.x, y0))
                continue;
            int left = seed.x;
            int right = seed.right;
            while (left > m_bounds.left() && Open<kPlain>(line, taken, left - 1, y0))
                --left;
            while (right < m_bounds.right() && Open<kPlain>(line, taken, right + 1, y0))
                ++right;
            std::fill(taken + (left - m_bounds.left()), taken + (right - m_bounds.left() + 1), m_fill);
            runs.emplace_back(QPoint(left, y0), QPoint(right, y0));
            for (const int row : {y0 - 1, y0 + 1}) {
                if (row < m_bounds.top() || row > m_bounds.bottom())
                    continue;
                const QRgb* rowLine = Row(row);
                const std::uint16_t* rowTaken = Taken(row);
                // One seed per stretch of open pixels next to the run.
                int i = left;
                while (i <= right) {
                    while (i <= right && !Open<kPlain>(rowLine, rowTaken, i, row))
                        ++i;
                    if (i > right)
                        break;
                    const int first = i;
                    while (i <= right && Open<kPlain>(rowLine, rowTaken, i, row))
                        ++i;
                    seeds.push_back({first, row, i - 1});
                }
            }
        }
        std::sort(runs.begin(), runs.end(), [](const QRect& a, const QRect& b) {
            return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
        });
        return runs;
    }

    // The scan line of row y when the pixels can be read from it directly, else null.
    const QRgb* Row(int y) const
    {
        return m_direct ? reinterpret_cast<const QRgb*>(m_image.constScanLine(y)) : nullptr;
    }
    QRgb PixelOf(const QRgb* line, int x, int y) const
    {
        if (line != nullptr) {
            const QRgb value = line[x];
            // A premultiplied pixel that is not opaque is read as the image reads it.
            if (!m_premultiplied || qAlpha(value) == 255)
                return value;
        }
        return m_image.pixel(x, y);
    }
    bool FillableIn(const QRgb* line, int x, int y) const
    {
        const bool same = (PixelOf(line, x, y) & 0x00FFFFFFu) == m_color;
        return m_border ? !same : same;
    }
    std::uint16_t* Taken(int y) const
    {
        return m_stamps + static_cast<std::size_t>(y - m_bounds.top()) * static_cast<std::size_t>(m_bounds.width());
    }
    template <bool kPlain>
    bool Open(const QRgb* line, const std::uint16_t* taken, int x, int y) const
    {
        if (taken[x - m_bounds.left()] == m_fill)
            return false;
        if constexpr (kPlain)
            return ((line[x] & 0x00FFFFFFu) == m_color) != m_border;
        return FillableIn(line, x, y);
    }

    const QImage& m_image;
    QRect m_bounds;
    QRgb m_color;
    bool m_border;
    bool m_direct;                      // 32-bit pixels read from the scan lines
    bool m_premultiplied;               // ... premultiplied ones, read by the image unless opaque
    std::uint16_t* m_stamps = nullptr;  // the thread's mask, one stamp per pixel of the bounds
    std::uint16_t m_fill = 0;           // this fill's stamp

    static thread_local std::vector<std::uint16_t> t_stamps;
    static thread_local std::uint16_t t_fill;
};

thread_local std::vector<std::uint16_t> FloodArea::t_stamps;
thread_local std::uint16_t FloodArea::t_fill = 0;

bool IsHatch(const QBrush& brush)
{
    return brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern;
}

// One channel of a vertex colour, 0..255.
int Channel(COLOR16 value)
{
    return value >> 8;
}

// The colour of band `step` of `steps`: the first band has `from`'s colour, the last `to`'s.
QColor Blend(const TRIVERTEX& from, const TRIVERTEX& to, int step, int steps)
{
    const double t = steps <= 1 ? 0.0 : static_cast<double>(step) / (steps - 1);
    const auto mix = [t](COLOR16 a, COLOR16 b) {
        return static_cast<int>(std::lround(Channel(a) + (Channel(b) - Channel(a)) * t));
    };
    return QColor(mix(from.Red, to.Red), mix(from.Green, to.Green), mix(from.Blue, to.Blue));
}

}  // namespace

BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    if (type != FLOODFILLBORDER && type != FLOODFILLSURFACE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!dc->Target())
        return FALSE;
    const QImage& image = dc->Target()->Image();
    const QRegion clip = dc->EffectiveClip();
    const QPoint start = QPoint(x, y) + dc->Offset();
    const QRect bounds = image.rect() & clip.boundingRect();
    if (!bounds.contains(start) || !clip.contains(start))
        return FALSE;
    FloodArea area(image, bounds, uidetail::ToRgb(color), type == FLOODFILLBORDER);
    if (!area.Fillable(start.x(), start.y()))
        return FALSE;
    const std::vector<QRect> runs = area.Walk(start.x(), start.y());

    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    if (dc->BrushIsNull())
        return TRUE;
    QRegion filled;
    filled.setRects(runs.data(), static_cast<int>(runs.size()));
    filled.translate(-dc->Offset());  // the painter draws in logical units
    const QBrush brush = dc->CurrentBrush();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRect& rect : filled) {
        if (IsHatch(brush) && dc->a.bkMode == OPAQUE)
            painter->fillRect(rect, QColor(uidetail::ToRgb(dc->a.bkColor)));
        painter->fillRect(rect, brush);
        dc->MarkDrawnLogical(rect);
    }
    return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF border)
{
    return ExtFloodFill(hdc, x, y, border, FLOODFILLBORDER);
}

BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount, ULONG mode)
{
    uidetail::DcState* dc = uidetail::FindOrFail(hdc);
    if (!dc)
        return FALSE;
    if (mode == GRADIENT_FILL_TRIANGLE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    bool valid = meshCount == 0 || (vertices != nullptr && rects != nullptr);
    for (ULONG i = 0; valid && i < meshCount; ++i)
        valid = rects[i].UpperLeft < vertexCount && rects[i].LowerRight < vertexCount;
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    QPainter* painter = dc->Painter();
    if (!painter)
        return FALSE;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (ULONG i = 0; i < meshCount; ++i) {
        const TRIVERTEX& from = vertices[rects[i].UpperLeft];
        const TRIVERTEX& to = vertices[rects[i].LowerRight];
        const int left = static_cast<int>(std::min(from.x, to.x));
        const int right = static_cast<int>(std::max(from.x, to.x));
        const int top = static_cast<int>(std::min(from.y, to.y));
        const int bottom = static_cast<int>(std::max(from.y, to.y));
        if (left == right || top == bottom)
            continue;
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        const int steps = horizontal ? right - left : bottom - top;
        for (int step = 0; step < steps; ++step) {
            const QRect band =
                horizontal ? QRect(left + step, top, 1, bottom - top) : QRect(left, top + step, right - left, 1);
            painter->fillRect(band, Blend(from, to, step, steps));
        }
        dc->MarkDrawnLogical(QRect(left, top, right - left, bottom - top));
    }
    return TRUE;
}
