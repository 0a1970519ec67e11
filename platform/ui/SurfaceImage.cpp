#include "platform/ui/internal/SurfaceImage.h"

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

namespace platform::ui::detail {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

size_t RoundUp(size_t bytes, size_t step)
{
    return (bytes + step - 1) / step * step;
}

// A mapping of `length` bytes (a multiple of kHugePage) that starts on a huge-page boundary:
// the kernel backs only aligned 2 MiB ranges with huge pages.
void* MapAligned(size_t length)
{
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const uintptr_t end = start + length + kHugePage;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    return reinterpret_cast<void*>(aligned);
}

// What the image's cleanup gets: the mapping to give back.
struct Mapping {
    void* start;
    size_t length;
};

void Unmap(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

}  // namespace

QImage NewSurfaceImage(QSize size, QImage::Format format)
{
    size = size.expandedTo(QSize(1, 1));
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows on 4-byte boundaries, as QImage lays out its own.
    const qsizetype bytesPerLine = ((static_cast<qsizetype>(size.width()) * depth + 31) >> 5) << 2;
    const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(size.height());
    if (bytes < kHugePage)
        return QImage(size, format);
    const size_t length = RoundUp(bytes, kHugePage);
    void* start = MapAligned(length);
    if (start == nullptr)
        return QImage(size, format);
    ::madvise(start, length, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, format, Unmap,
                  new Mapping{start, length});
}

}  // namespace platform::ui::detail
