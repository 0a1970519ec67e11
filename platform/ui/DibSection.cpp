// DIB sections: bitmaps that keep their own bits and colour table, made from a header
// (CreateDIBSection), from a .bmp file or from a bitmap resource (LoadImage, which also hands
// icon files on to the icon store); and the picture of DIB rows of any supported depth, which
// StretchDIBits draws.
#include "platform/ui/DcDib.h"

#include "platform/core/LastError.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/ImageDrawing.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstring>

namespace uidetail = platform::ui::detail;

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
// At 32 bits a row of 16384 pixels takes 65536 bytes, so 16384 rows come to 2^30 bytes: the limit
// keeps every image size within a DWORD.
constexpr LONG kLargestSide = 1 << 14;  // pixels

// A negative height means the rows are stored top-down, so both signs pass and only 0 is refused.
// The range test has to come before RowsOf, which negates the height and would overflow on the
// smallest LONG.
bool SupportedDib(const BITMAPINFOHEADER& header)
{
    const WORD bits = header.biBitCount;
    return header.biSize >= kInfoHeaderSize && header.biCompression == BI_RGB && header.biWidth > 0 &&
           header.biWidth <= kLargestSide && header.biHeight != 0 && header.biHeight <= kLargestSide &&
           header.biHeight >= -kLargestSide && (bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32);
}

LONG RowsOf(const BITMAPINFOHEADER& header)
{
    return header.biHeight < 0 ? -header.biHeight : header.biHeight;
}

// Builds the value byte by byte, so neither alignment nor host byte order matters: 28 00 00 00
// gives 40. The cast to BYTE prevents sign extension of bytes from 0x80 up. The offset is not
// checked here; the caller must have made sure that the bytes exist.
template <class T>
T ReadLittle(const QByteArray& data, size_t offset)
{
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value = static_cast<T>(
            value | (static_cast<T>(static_cast<BYTE>(data[static_cast<qsizetype>(offset + i)])) << (8 * i)));
    return value;
}

// A DIB section from a header and a colour table, its bits zeroed.
HBITMAP MakeSection(const BITMAPINFOHEADER& header, const RGBQUAD* colours, int colourCount, void** bits)
{
    if (!SupportedDib(header)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto dib = std::make_shared<uidetail::DibSectionData>();
    dib->header = header;
    // Only the 40-byte part of the header is kept, so a larger size from a file would no longer
    // describe it.
    dib->header.biSize = kInfoHeaderSize;
    dib->header.biSizeImage = DibRowBytes(header.biWidth, header.biBitCount) * static_cast<DWORD>(RowsOf(header));
    const int count = uidetail::DibColourCount(header);
    // Entries the caller does not supply stay black; surplus ones are dropped by the min below.
    dib->colours.assign(static_cast<size_t>(count), RGBQUAD{0, 0, 0, 0});
    if (colours)
        std::copy_n(colours, std::min(count, colourCount), dib->colours.begin());
    // The address of these bytes is handed out through `bits`, so the vector must not be resized
    // once the section exists.
    dib->bits.assign(dib->header.biSizeImage, 0);
    HBITMAP bitmap = ::CreateCompatibleBitmap(nullptr, header.biWidth, RowsOf(header));
    uidetail::BitmapObject* object = bitmap ? uidetail::FindBitmap(bitmap) : nullptr;
    if (!object)
        return nullptr;
    // The bitmap object now shares ownership of the bits, which therefore outlive this function.
    object->dib = dib;
    if (bits)
        *bits = dib->bits.data();
    return bitmap;
}

// The section's picture taken from its bits.
void TakePicture(HBITMAP bitmap)
{
    uidetail::BitmapObject* object = uidetail::FindBitmap(bitmap);
    if (!object || !object->dib)
        return;
    const uidetail::DibSectionData& dib = *object->dib;
    const QImage picture =
        uidetail::DibImage(dib.header, dib.colours.data(), static_cast<int>(dib.colours.size()), dib.bits.data());
    if (!picture.isNull())
        object->surface->Image() = picture;
}

HANDLE LoadBitmapFile(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const QByteArray data = file.readAll();
    const auto size = static_cast<size_t>(data.size());
    // At least 54 bytes are present after this test, which covers the fixed header reads below;
    // the last one ends at byte 50.
    if (size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const auto bitsOffset = static_cast<size_t>(ReadLittle<DWORD>(data, 10));
    BITMAPINFOHEADER header{};
    header.biSize = ReadLittle<DWORD>(data, 14);
    header.biWidth = static_cast<LONG>(ReadLittle<DWORD>(data, 18));
    header.biHeight = static_cast<LONG>(ReadLittle<DWORD>(data, 22));
    header.biPlanes = ReadLittle<WORD>(data, 26);
    header.biBitCount = ReadLittle<WORD>(data, 28);
    header.biCompression = ReadLittle<DWORD>(data, 30);
    header.biClrUsed = ReadLittle<DWORD>(data, 46);
    // The subtraction cannot wrap, because size is already known to be at least 54.
    if (!SupportedDib(header) || header.biSize > size - kFileHeaderSize) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    const int count = uidetail::DibColourCount(header);
    // The colour table follows the header at its declared size: a 40-byte header puts it at 54, a
    // 124-byte one at 138.
    const size_t tableOffset = kFileHeaderSize + header.biSize;
    const size_t imageBytes =
        static_cast<size_t>(DibRowBytes(header.biWidth, header.biBitCount)) * static_cast<size_t>(RowsOf(header));
    // bitsOffset is compared with size first, so that size - bitsOffset cannot wrap around and let
    // a short file through.
    if (tableOffset + 4 * static_cast<size_t>(count) > size || bitsOffset > size || imageBytes > size - bitsOffset) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    std::vector<RGBQUAD> colours(static_cast<size_t>(count));
    if (count > 0)
        std::memcpy(colours.data(), data.constData() + tableOffset, 4 * static_cast<size_t>(count));
    void* bits = nullptr;
    HBITMAP bitmap = MakeSection(header, colours.data(), count, &bits);
    if (!bitmap)
        return nullptr;
    // MakeSection sized its buffer by the same formula as imageBytes, so the copy fits. Rows keep
    // the file's order, since the section's header carries the sign of the height.
    std::memcpy(bits, data.constData() + bitsOffset, imageBytes);
    TakePicture(bitmap);
    return reinterpret_cast<HANDLE>(bitmap);
}

HANDLE LoadBitmapAsSection(UINT id)
{
    HBITMAP resource = platform::LoadBitmapResource(id);
    uidetail::BitmapObject* object = resource ? uidetail::FindBitmap(resource) : nullptr;
    if (!object) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // Four bytes per pixel make a scan line match a 32-bit section row, so whole rows can be
    // copied.
    const QImage picture = object->surface->Image().convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = picture.width();
    header.biHeight = picture.height();  // bottom-up, as a loaded resource is
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = MakeSection(header, nullptr, 0, &bits);
    // When no section could be made, control still reaches DeleteObject, so the resource bitmap is
    // released either way.
    if (section) {
        const DWORD rowBytes = DibRowBytes(header.biWidth, 32);
        // The picture's top row goes last: with 3 rows, row 0 is written to row 2 of the section.
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(picture.height() - 1 - y) * rowBytes,
                        picture.constScanLine(y), rowBytes);
        TakePicture(section);
    }
    ::DeleteObject(resource);
    return reinterpret_cast<HANDLE>(section);
}

}  // namespace

namespace platform::ui::detail {

// Depths above 8 bits have no table. A biClrUsed of 0 or beyond the depth's range means a full
// table: at 4 bits, 10 gives 10 entries, while 0 or 300 gives 16.
int DibColourCount(const BITMAPINFOHEADER& header)
{
    if (header.biBitCount > 8)
        return 0;
    const DWORD full = 1u << header.biBitCount;
    return static_cast<int>(header.biClrUsed != 0 && header.biClrUsed < full ? header.biClrUsed : full);
}

// The length of `bits` is not known here, so the caller must supply rowBytes times the number of
// rows. An unsupported header or null bits yield a null image.
QImage DibImage(const BITMAPINFOHEADER& header, const RGBQUAD* colours, int colourCount, const void* bits)
{
    if (!SupportedDib(header) || !bits)
        return QImage();
    const int width = header.biWidth;
    const int rows = static_cast<int>(RowsOf(header));
    const WORD depth = header.biBitCount;
    const DWORD rowBytes = DibRowBytes(header.biWidth, depth);
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // A short table is legal, so a pixel may name an entry past its end; with 10 colours, index 12
    // is drawn black.
    auto colourOf = [&](unsigned index) {
        if (!colours || static_cast<int>(index) >= colourCount)
            return qRgb(0, 0, 0);
        return qRgb(colours[index].rgbRed, colours[index].rgbGreen, colours[index].rgbBlue);
    };
    for (int y = 0; y < rows; ++y) {
        // A positive height means bottom-up storage, so the image's top line comes from the last
        // stored row.
        const int source = header.biHeight > 0 ? rows - 1 - y : y;
        const BYTE* row = static_cast<const BYTE*>(bits) + static_cast<size_t>(source) * rowBytes;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        switch (depth) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
            for (int x = 0; x < width; ++x)
                out[x] = colourOf((row[x / 8] >> (7 - x % 8)) & 1u);
            break;
        case 4:
            // The even pixel of each pair sits in the high half of the byte: x = 3 takes the low
            // half of byte 1.
            for (int x = 0; x < width; ++x)
                out[x] = colourOf((row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu);
            break;
        case 8:
            for (int x = 0; x < width; ++x)
                out[x] = colourOf(row[x]);
            break;
        case 24:
            // Stored as blue, green, red, hence the reversed indexes.
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        default:
            // Blue, green, red, reserved: the same bytes as the picture's pixels, opaque.
            for (int x = 0; x < width; ++x) {
                QRgb pixel;
                std::memcpy(&pixel, row + static_cast<size_t>(x) * 4u, 4);
                out[x] = pixel | 0xFF000000u;
            }
            break;
        }
    }
    return image;
}

}  // namespace platform::ui::detail

// Sections backed by a file mapping are refused, which is why the offset is ignored. On failure
// `*bits` is not written.
HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD /*offset*/)
{
    if (!info || usage != DIB_RGB_COLORS || section != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = MakeSection(info->bmiHeader, info->bmiColors, uidetail::DibColourCount(info->bmiHeader), bits);
    // Zeroed bits are not always black: in an indexed section they select entry 0, so the first
    // picture has that colour.
    if (bitmap)
        TakePicture(bitmap);
    return bitmap;
}

HANDLE LoadImage(HINSTANCE /*instance*/, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (type == IMAGE_ICON && (flags & LR_LOADFROMFILE) && name && cx >= 0 && cy >= 0)
        return platform::ui::detail::LoadIconFile(name, cx, cy);
    // Bitmaps are not scaled, so a requested size is refused. Icons not loaded from a file end
    // here too.
    if (type != IMAGE_BITMAP || cx != 0 || cy != 0 || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (flags & LR_LOADFROMFILE)
        return LoadBitmapFile(name);
    // An integer id travels in the pointer itself, so it must be told from a real string before
    // the cast below. The file flag is tested earlier because `name` is then a path.
    if (!IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return LoadBitmapAsSection(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT entries, RGBQUAD* colours)
{
    uidetail::BitmapObject* object = uidetail::FindBitmap(::GetCurrentObject(hdc, OBJ_BITMAP));
    if (!object || !object->dib || !colours) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto& table = object->dib->colours;
    // This also covers sections deeper than 8 bits, whose table is empty; the last error is left
    // untouched.
    if (start >= table.size())
        return 0;
    // Safe to subtract, as start is below the table size: 20 entries asked from 10 in a table of
    // 16 give 6.
    const UINT count = std::min<UINT>(entries, static_cast<UINT>(table.size()) - start);
    std::copy_n(table.begin() + start, count, colours);
    return count;
}
