// Image lists and DrawState: pictures cut from bitmap resources, drawn as they are, blended with
// the highlight colour, with an overlay, or embossed.
#include "platform/ui/ImageList.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/ImageDrawing.h"

#include "platform/core/LastError.h"

#include <string>

namespace platform::ui::detail {

namespace {

// The shape of a picture as a one-colour image of `color`.
QImage Shape(const QImage& picture, QRgb color)
{
    // The image starts fully transparent, so a pixel the loop skips stays out of the shape. Both
    // images are 32-bit ARGB because the loop reads and writes whole QRgb values.
    QImage shape(picture.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(shape.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Fully transparent and pure white pixels are left out. All others become fully
            // opaque: 0x80000000 (half-clear black) turns into solid `color`, while 0xFFFFFFFF
            // stays clear.
            if (qAlpha(in[x]) != 0 && (in[x] & 0x00FFFFFFu) != 0x00FFFFFFu)
                out[x] = color | 0xFF000000u;
        }
    }
    return shape;
}

// The pixels of a bitmap or of an icon's bitmap; null when the handle is neither.
QImage PictureOf(LPARAM data, UINT kind)
{
    // Stays null for a kind that is neither icon nor bitmap, which then gives a null image below.
    HBITMAP bitmap = nullptr;
    if (kind == DST_ICON) {
        // The icon's own picture is preferred; its bitmap is looked up only when that picture is
        // null.
        if (QImage icon = platform::ui::detail::IconPicture(reinterpret_cast<HICON>(data)); !icon.isNull())
            return icon;
        bitmap = platform::IconBitmap(reinterpret_cast<HICON>(data));
    } else if (kind == DST_BITMAP)
        bitmap = reinterpret_cast<HBITMAP>(data);
    const BitmapObject* object = bitmap ? FindBitmap(bitmap) : nullptr;
    if (!object || !object->surface)
        return {};
    // A deep copy, so the caller can scale or keep the picture without depending on the bitmap's
    // surface.
    return object->surface->Image().copy();
}

// The picture with its visible pixels mixed with `color`: `share` of 256 parts of the colour.
QImage ImageListBlended(const QImage& picture, QRgb color, int share)
{
    // Non-premultiplied ARGB lets each colour channel be mixed on its own while alpha is carried
    // over unchanged. Writing through scanLine detaches the image, so the caller's picture keeps
    // its pixels.
    QImage mixed = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mixed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mixed.scanLine(y));
        for (int x = 0; x < mixed.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            // The weights add up to 256, so the result stays within 0 to 255. With own 100, other
            // 200 and share 64 it is (100 * 192 + 200 * 64) / 256 = 125; share 128 gives 150.
            const auto mix = [share](int own, int other) { return (own * (256 - share) + other * share) / 256; };
            line[x] = qRgba(mix(qRed(line[x]), qRed(color)), mix(qGreen(line[x]), qGreen(color)),
                            mix(qBlue(line[x]), qBlue(color)), qAlpha(line[x]));
        }
    }
    return mixed;
}

}  // namespace

QSize ImageListPictureSize(HIMAGELIST list)
{
    return list ? QSize(list->width, list->strip.height()) : QSize(0, 0);
}

// The return value tells only whether the main picture was drawn; an overlay that can't be found
// is left out without failing the call. When both blend bits are set, ILD_BLEND50 wins.
bool DrawImageListPicture(QPainter& painter, HIMAGELIST list, int index, QPoint at, UINT style)
{
    QImage picture = ImageListPicture(list, index);
    if (picture.isNull())
        return false;
    if (style & (ILD_BLEND50 | ILD_BLEND25))
        picture = ImageListBlended(picture, ToRgb(::GetSysColor(COLOR_HIGHLIGHT)), (style & ILD_BLEND50) ? 128 : 64);
    // See-through pixels are left alone whatever the style: the list has no background colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at, picture);
    // Overlay numbers start at 1 and 0 means none, so the slot is one less: style 0x0300 gives
    // overlay 3, kept in overlays[2].
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay != 0) {
        const QImage over = ImageListPicture(list, list->overlays[overlay - 1]);
        if (!over.isNull())
            painter.drawImage(at, over);
    }
    return true;
}

// The picture must already have 32 bits per pixel, since its lines are read as QRgb; callers
// convert it first. Matching pixels become 0, which clears alpha as well as colour.
void MakeSeeThrough(QImage& picture, COLORREF color)
{
    // Alpha is masked off here and in the comparison, so a pixel matches by colour alone, whatever
    // its opacity.
    const QRgb key = ToRgb(color) & 0x00FFFFFFu;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == key)
                line[x] = 0;
        }
    }
}

// Pictures lie side by side: with width 16, index 2 is cut from x 32 to 47. The limit is `count`,
// not the strip's width, because a list made by handle may have spare room after its last picture.
QImage ImageListPicture(HIMAGELIST list, int index)
{
    if (!list || index < 0 || index >= list->count)
        return {};
    return list->strip.copy(index * list->width, 0, list->width, list->strip.height());
}

// The highlight copy goes first and the shadow copy over it, so the highlight shows only where the
// shadow's shape leaves it uncovered, along the lower right edges.
void DrawEmbossed(QPainter& painter, const QImage& picture, QPoint at)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(at + QPoint(1, 1), Shape(picture, ToRgb(::GetSysColor(COLOR_3DHILIGHT))));
    painter.drawImage(at, Shape(picture, ToRgb(::GetSysColor(COLOR_3DSHADOW))));
    painter.restore();
}

}  // namespace platform::ui::detail

using platform::ui::detail::ImageListData;

// Constructor and destructor are defined here because the header only forward-declares
// ImageListData, and unique_ptr needs the complete type to delete it.
CImageList::CImageList() = default;

CImageList::~CImageList() = default;

BOOL CImageList::Create(UINT bitmapId, int cx, int /*grow*/, COLORREF mask)
{
    using namespace platform::ui::detail;
    // An existing list is never replaced; DeleteImageList has to come first. The check on `cx`
    // also guards the division further down.
    if (m_data || cx <= 0)
        return FALSE;
    const HBITMAP bitmap = platform::LoadBitmapResource(bitmapId);
    if (!bitmap) {
        ::SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return FALSE;
    }
    QImage strip;
    if (const BitmapObject* object = FindBitmap(bitmap); object && object->surface)
        strip = object->surface->Image().convertToFormat(QImage::Format_ARGB32);
    ::DeleteObject(bitmap);
    // Also catches a bitmap without a surface: `strip` is then null with width 0, and `cx` is at
    // least 1 here.
    if (strip.width() < cx)
        return FALSE;
    if (mask != CLR_NONE)
        MakeSeeThrough(strip, mask);
    auto data = std::make_unique<ImageListData>();
    // Whole pictures only: a strip 70 pixels wide with `cx` 16 gives 4 pictures, and the last 6
    // columns are never used.
    data->count = strip.width() / cx;
    data->width = cx;
    data->strip = std::move(strip);
    // Stored only once everything has succeeded, so a failed call leaves the object without a list
    // and Create can be tried again.
    m_data = std::move(data);
    return TRUE;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (m_data)
        return FALSE;
    HIMAGELIST list = ImageList_Create(cx, cy, flags, initial, grow);
    if (list == nullptr)
        return FALSE;
    // The object takes over the handle and frees it with delete, which matches the new in
    // ImageList_Create. Passing it to ImageList_Destroy as well would free it twice.
    m_data.reset(list);
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_data)
        return FALSE;
    // Handles got earlier from GetSafeHandle dangle from here on, but the object can be filled
    // again with Create.
    m_data.reset();
    return TRUE;
}

int CImageList::GetImageCount() const
{
    return m_data ? m_data->count : 0;
}

BOOL CImageList::SetOverlayImage(int image, int overlay)
{
    if (!m_data || image < 0 || image >= m_data->count || overlay < 1 || overlay > 15)
        return FALSE;
    // Only the index is kept, and the picture is looked up at each draw. The limit of 15 comes
    // from the four bits of ILD_OVERLAYMASK.
    m_data->overlays[overlay - 1] = image;
    return TRUE;
}

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style)
{
    using namespace platform::ui::detail;
    DcState* state = dc ? FindDc(dc->GetSafeHdc()) : nullptr;
    QPainter* painter = state ? state->Painter() : nullptr;
    if (!painter || !DrawImageListPicture(*painter, m_data.get(), image, QPoint(point.x, point.y), style))
        return FALSE;
    state->MarkDrawnLogical(QRect(QPoint(point.x, point.y), ImageListPictureSize(m_data.get())));
    return TRUE;
}

namespace {

// DrawState of a text: in the context's text colour, or embossed for DSS_DISABLED.
BOOL DrawStateText(HDC hdc, const char* text, int length, int x, int y, int cx, int cy, UINT flags)
{
    if (text == nullptr)
        return FALSE;
    if (length <= 0)
        length = static_cast<int>(std::char_traits<char>::length(text));
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | ((flags & 0x000Fu) == DST_TEXT ? UINT(DT_NOPREFIX) : 0u);
    // Measures when either size is missing but replaces only the missing one, so a given width
    // survives a `cy` of 0.
    if (cx <= 0 || cy <= 0) {
        RECT measured{0, 0, 0, 0};
        ::DrawText(hdc, text, length, &measured, format | DT_CALCRECT);
        cx = cx > 0 ? cx : measured.right - measured.left;
        cy = cy > 0 ? cy : measured.bottom - measured.top;
    }
    RECT rect{x, y, x + cx, y + cy};
    if (!(flags & DSS_DISABLED))
        return ::DrawText(hdc, text, length, &rect, format) != 0;
    // The text colour belongs to the context, so it is saved here and put back after the two
    // embossing passes.
    const COLORREF previous = ::GetTextColor(hdc);
    RECT light{x + 1, y + 1, x + cx + 1, y + cy + 1};
    ::SetTextColor(hdc, ::GetSysColor(COLOR_3DHILIGHT));
    ::DrawText(hdc, text, length, &light, format);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_3DSHADOW));
    const int drawn = ::DrawText(hdc, text, length, &rect, format);
    ::SetTextColor(hdc, previous);
    return drawn != 0;
}

}  // namespace

BOOL DrawState(HDC hdc, HBRUSH /*brush*/, void* /*outputFunc*/, LPARAM lData, WPARAM wData, int x, int y, int cx,
               int cy, UINT flags)
{
    using namespace platform::ui::detail;
    const UINT kind = flags & 0x000Fu;
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT)
        return DrawStateText(hdc, reinterpret_cast<const char*>(lData), static_cast<int>(wData), x, y, cx, cy, flags);
    QImage picture = PictureOf(lData, flags & 0x000Fu);
    DcState* state = FindDc(hdc);
    QPainter* painter = state ? state->Painter() : nullptr;
    if (picture.isNull() || !painter)
        return FALSE;
    // Scales only when both sizes are given; with just one of them positive the picture keeps its
    // own size.
    if (cx > 0 && cy > 0 && picture.size() != QSize(cx, cy))
        picture = picture.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (flags & DSS_DISABLED) {
        DrawEmbossed(*painter, picture, QPoint(x, y));
    } else {
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->drawImage(QPoint(x, y), picture);
    }
    // The extra pixel each way covers the highlight copy of an embossed picture, which sits one
    // pixel right and down; a plain picture is marked with the same margin.
    state->MarkDrawnLogical(QRect(QPoint(x, y), picture.size() + QSize(1, 1)));
    return TRUE;
}
