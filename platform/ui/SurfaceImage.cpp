/*
 * Gives large surfaces pixel memory from huge pages and leaves smaller ones to QImage's own
 * allocation. NewSurfaceImage works out the byte count, takes a block from CHugePageMemory and
 * wraps it in a QImage together with a Mapping. Qt calls Unmap with that Mapping once the last
 * image sharing the pixels is gone.
 */
#include "platform/ui/internal/SurfaceImage.h"

#include "platform/core/HugePageMemory.h"

#include <cstddef>

namespace platform::ui::detail {

namespace {

// What the image's cleanup gets: the block to give back.
struct Mapping {
    void* start;
    size_t length;
};

void Unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    platform::CHugePageMemory::Unmap(mapping->start, mapping->length);
    delete mapping;
}

}  // namespace

QImage NewSurfaceImage(QSize size, QImage::Format format)
{
    size = size.expandedTo(QSize(1, 1));
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows on 4-byte boundaries, as QImage lays out its own.
    const qsizetype bytesPerLine = ((static_cast<qsizetype>(size.width()) * depth + 31) >> 5) << 2;
    // With 5 pixels of 24 bits, (120 + 31) >> 5 is 4 words, so a row takes 16 bytes.
    const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(size.height());
    if (bytes < platform::kHugePageSize)
        return QImage(size, format);
    platform::CHugePageMemory memory(bytes);
    const size_t length = memory.Length();
    void* start = memory.Release();
    // Without a block the caller still gets an ordinary image.
    if (start == nullptr)
        return QImage(size, format);
    return QImage(static_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, format, Unmap,
                  new Mapping{start, length});
}

}  // namespace platform::ui::detail
