// Device-independent bitmaps read from bitmap objects and drawn into device contexts.
#include "platform/ui/DcDib.h"

#include "platform/core/LastError.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/internal/GdiInternal.h"

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstring>

namespace uidetail = platform::ui::detail;

namespace {

// Copies pixels between bitmap objects, device contexts and the caller's DIB memory. GetDIBits
// writes rows of a bitmap out as 24 or 32 bits, and StretchDIBits draws such memory, or a palette
// picture, scaled into a device context. Both must heed the sign of biHeight: positive means the
// bottom row comes first in memory, negative the top row. Arguments that fail the opening checks
// set the last error and give 0.
bool SupportedFormat(const BITMAPINFOHEADER& header)
{
    return header.biCompression == BI_RGB && (header.biBitCount == 24 || header.biBitCount == 32) &&
           header.biWidth > 0 && header.biHeight != 0;
}

// 1, 4 or 8 bits through a colour table: drawn, not read.
bool PaletteFormat(const BITMAPINFOHEADER& header)
{
    return header.biCompression == BI_RGB &&
           (header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8) && header.biWidth > 0 &&
           header.biHeight != 0;
}

LONG AbsHeight(const BITMAPINFOHEADER& header)
{
    return header.biHeight < 0 ? -header.biHeight : header.biHeight;
}

}  // namespace

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    uidetail::BitmapObject* found = uidetail::FindBitmap(bitmap);
    if (!found || !uidetail::FindDc(hdc) || !info || usage != DIB_RGB_COLORS) {
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    // After this a pixel is a 4-byte QRgb whatever format the surface has, which the row loops
    // below rely on.
    const QImage image = found->surface->Image().convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER& header = info->bmiHeader;
    // Without a buffer this is a query: the header is filled in so the caller can allocate
    // biSizeImage bytes, and 1 is returned instead of a row count. A 10 by 5 bitmap reports 40 * 5
    // = 200 bytes.
    if (!bits) {
        header.biWidth = image.width();
        header.biHeight = image.height();
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = DibRowBytes(image.width(), 32) * static_cast<DWORD>(image.height());
        return 1;
    }
    // The header must match the bitmap's size exactly, as nothing is scaled here. Refusing a start
    // past the end also keeps the subtraction below from wrapping.
    if (!SupportedFormat(header) || header.biWidth != image.width() || AbsHeight(header) != image.height() ||
        start >= static_cast<UINT>(image.height())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const UINT count = std::min<UINT>(lines, static_cast<UINT>(image.height()) - start);
    // DIB rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes but a row
    // of 12.
    const DWORD rowBytes = DibRowBytes(header.biWidth, header.biBitCount);
    auto* out = static_cast<BYTE*>(bits);
    const int width = image.width();
    for (UINT i = 0; i < count; ++i) {
        const UINT dibRow = start + i;  // in the bitmap's row order
        // In a bottom-up DIB of height 10, row 0 is image row 9.
        const int imageRow =
            header.biHeight > 0 ? image.height() - 1 - static_cast<int>(dibRow) : static_cast<int>(dibRow);
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(imageRow));
        // Counted by i and not by dibRow: the first requested row goes to the start of the buffer,
        // whatever start is.
        BYTE* row = out + static_cast<size_t>(i) * rowBytes;
        if (header.biBitCount == 32) {
            // Blue, green, red, then a reserved byte of 0: the picture's pixels without alpha,
            // two at a time.
            int x = 0;
            // For a width of 5 the pairs begin at 0 and 2, and pixel 4 is left for the single step
            // below.
            for (; x + 1 < width; x += 2) {
                std::uint64_t pair;
                // memcpy rather than a 64-bit pointer, since neither address need be aligned to
                // eight bytes.
                std::memcpy(&pair, line + x, 8);
                pair &= 0x00FFFFFF00FFFFFFull;
                std::memcpy(row + static_cast<size_t>(x) * 4u, &pair, 8);
            }
            if (x < width) {
                const DWORD pixel = line[x] & 0x00FFFFFFu;
                std::memcpy(row + static_cast<size_t>(x) * 4u, &pixel, 4);
            }
            continue;
        }
        // Clears the padding bytes as well, which the pixel loop does not reach.
        std::memset(row, 0, rowBytes);
        for (int x = 0; x < width; ++x) {
            BYTE* pixel = row + static_cast<size_t>(x) * 3u;
            pixel[0] = static_cast<BYTE>(qBlue(line[x]));
            pixel[1] = static_cast<BYTE>(qGreen(line[x]));
            pixel[2] = static_cast<BYTE>(qRed(line[x]));
        }
    }
    return static_cast<int>(count);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc, int widthSrc,
                  int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    uidetail::DcState* dc = uidetail::FindDc(hdc);
    if (!dc || !bits || !info || usage != DIB_RGB_COLORS || rop != SRCCOPY ||
        !(SupportedFormat(info->bmiHeader) || PaletteFormat(info->bmiHeader)) || widthSrc <= 0 || heightSrc <= 0) {
        SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int height = static_cast<int>(AbsHeight(header));
    // A printer page only ever goes to paper or PDF, where the unused fourth byte of a pixel is
    // never read: a 32-bit picture is drawn from its own rows there, without a copy (a bottom-up
    // one flipped). Every other target gets the converted copy.
    const bool ownRows = header.biBitCount == 32 && widthDest > 0 && heightDest > 0 && dc->Target() != nullptr &&
                         dc->Target()->IsPrinterPage();
    QImage picture;
    // ySrc counts from the bottom in a bottom-up DIB, while the converted picture has its top row
    // first: with height 100, ySrc 10 and heightSrc 20, the source starts at row 70.
    QRect source(xSrc, header.biHeight > 0 ? height - ySrc - heightSrc : ySrc, widthSrc, heightSrc);
    if (ownRows) {
        // This QImage refers to the caller's memory without owning it, so bits must stay valid
        // until the drawing below is done.
        picture = QImage(static_cast<const uchar*>(bits), header.biWidth, height,
                         static_cast<qsizetype>(DibRowBytes(header.biWidth, 32)), QImage::Format_RGB32);
        source.moveTop(ySrc);  // a bottom-up picture's rows counted as they lie in memory
    } else {
        picture = uidetail::DibImage(header, info->bmiColors, uidetail::DibColourCount(header), bits);
    }
    if (picture.isNull())
        return 0;
    QPainter* painter = dc->Painter();
    if (!painter)
        return 0;
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // HALFTONE averages the source pixels a destination pixel covers: a smooth transform.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    // The hint belongs to the context's shared painter, so the old setting is saved above and put
    // back after drawing.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, ::GetStretchBltMode(hdc) == HALFTONE);
    const QRect target(xDest, yDest, widthDest, heightDest);
    if (ownRows && header.biHeight > 0) {
        const QTransform previous = painter->transform();
        // Moves the origin to the target's lower edge and turns y upwards. With yDest 50 and
        // heightDest 20, local 0 lands at 70 and local 20 at 50, so the first row in memory ends
        // up at the bottom.
        painter->translate(xDest, yDest + heightDest);
        painter->scale(1, -1);
        painter->drawImage(QRect(0, 0, widthDest, heightDest), picture, source);
        // Restored before the area is marked, so the flip does not affect later drawing with this
        // painter.
        painter->setTransform(previous);
    } else {
        painter->drawImage(target, picture, source);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    dc->MarkDrawnLogical(target);
    // The answer is the number of source rows, not the height drawn.
    return heightSrc;
}
