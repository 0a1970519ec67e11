// The pixel memory of window pictures (private to libplatform_ui). A window's client picture is
// as large as the window (5 MB for a panel-sized window), and every page of fresh memory costs a
// page fault when the picture is first filled: a program's first paint faulted in thousands of
// pages for its top-level window and its control alone. Pictures of at least one huge page
// (2 MiB) get memory of their own that the kernel may back with huge pages (madvise
// MADV_HUGEPAGE: a fault per 2 MiB instead of per 4 KiB page; where transparent huge pages are
// off, ordinary pages as before), freed with the last QImage that shares it. Smaller pictures are
// ordinary QImages.
// Any thread; the image belongs to the caller.
#pragma once

#include <QImage>
#include <QSize>

namespace platform::ui::detail {

// An uninitialised image of `size` (at least 1 x 1) in `format`.
QImage NewSurfaceImage(QSize size, QImage::Format format);

}  // namespace platform::ui::detail
