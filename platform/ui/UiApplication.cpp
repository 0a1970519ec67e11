#include "platform/ui/UiApplication.h"

#include "platform/core/Messages.h"

#include <QApplication>

#include <malloc.h>

namespace platform {

namespace {

// Pictures (bitmaps, packed device-independent bitmaps, printer pages) are blocks of megabytes
// that live for one paint or one print. By default the C library gives such blocks back to the
// kernel when they are freed, and the next picture then pays a page fault for every page it
// touches: a hard copy of a full-screen control spent most of its time so. Blocks up to 32 MiB
// now come from the heap, and up to 64 MiB of freed heap stays for the next picture.
void KeepPictureMemoryInTheHeap()
{
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kFreeHeapKept = 64 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
}

}  // namespace

struct UiApplication::Impl {
    Impl(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

UiApplication::UiApplication(int& argc, char** argv) : m_impl(std::make_unique<Impl>(argc, argv))
{
    KeepPictureMemoryInTheHeap();
    AttachCurrentThreadToQtLoop();
}

UiApplication::~UiApplication()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace platform
