// libFuzzer target of the .bmp files the programs open (LoadImage with LR_LOADFROMFILE). Every
// file must load or fail with ERROR_INVALID_DATA, without a fault or a leak; a bitmap that loads
// has the size its header gives, and its pixels, read through a memory context, are the
// colours the file's rows and colour table give (worked out here on their own).
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/platform_fuzz_bitmap_file-corpus
//   build-asan/fuzz/platform_fuzz_bitmap_file -max_total_time=300 -dict=build-asan/fuzz/platform_fuzz_bitmap_file.dict /tmp/platform_fuzz_bitmap_file-corpus build-asan/fuzz/platform_fuzz_bitmap_file.seeds
#include "platform/core/LastError.h"
#include "platform/ui/DcDib.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

[[noreturn]] void BitmapMismatch(const char* what, int x = -1, int y = -1)
{
    std::fprintf(stderr, "bitmap file: %s (pixel %d, %d)\n", what, x, y);
    std::abort();
}

uint32_t BitmapLittle(const uint8_t* data, size_t at, size_t bytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(data[at + i]) << (8 * i);
    return value;
}

// The colour of a pixel (x from the left, y from the top) as the file gives it.
COLORREF ExpectedPixel(const uint8_t* data, int x, int y)
{
    const uint32_t bitsOffset = BitmapLittle(data, 10, 4);
    const uint32_t headerSize = BitmapLittle(data, 14, 4);
    const auto width = static_cast<int32_t>(BitmapLittle(data, 18, 4));
    const auto height = static_cast<int32_t>(BitmapLittle(data, 22, 4));
    const uint32_t depth = BitmapLittle(data, 28, 2);
    const uint32_t used = BitmapLittle(data, 46, 4);
    const int rows = height < 0 ? -height : height;
    const size_t rowBytes = (static_cast<size_t>(width) * depth + 31) / 32 * 4;
    const uint8_t* row = data + bitsOffset + static_cast<size_t>(height > 0 ? rows - 1 - y : y) * rowBytes;
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); };
    if (depth > 8) {
        const uint8_t* pixel = row + static_cast<size_t>(x) * (depth / 8);
        return rgb(pixel[2], pixel[1], pixel[0]);
    }
    const uint32_t full = 1u << depth;
    const uint32_t colours = used != 0 && used < full ? used : full;
    const size_t bit = static_cast<size_t>(x) * depth;
    const uint32_t index = (row[bit / 8] >> (8 - depth - bit % 8)) & (full - 1);
    if (index >= colours)
        return rgb(0, 0, 0);
    const uint8_t* entry = data + 14 + headerSize + 4 * index;
    return rgb(entry[2], entry[1], entry[0]);
}

const std::string& BitmapPath()
{
    static const std::string path = [] {
        const std::filesystem::path folder =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return (folder / ("platform_fuzz_bitmap_file-" + std::to_string(::getpid()) + ".bmp")).string();
    }();
    return path;
}

void RemoveBitmapFile()
{
    std::error_code ignored;
    std::filesystem::remove(BitmapPath(), ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    // Bitmaps are Qt images of a GUI application; no screen is needed.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "platform_fuzz_bitmap_file";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    BitmapPath();  // made before the clean-up is registered, so that it outlives it
    std::atexit(RemoveBitmapFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(BitmapPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SetLastError(ERROR_SUCCESS);
    auto* bitmap = static_cast<HBITMAP>(LoadImage(nullptr, BitmapPath().c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) {
        if (GetLastError() != ERROR_INVALID_DATA)
            BitmapMismatch("a refusal without ERROR_INVALID_DATA");
        return 0;
    }
    BITMAP info{};
    if (GetObject(bitmap, sizeof info, &info) == 0)
        BitmapMismatch("a loaded bitmap without its description");
    const auto height = static_cast<int32_t>(BitmapLittle(data, 22, 4));
    if (info.bmWidth != static_cast<int32_t>(BitmapLittle(data, 18, 4)) ||
        info.bmHeight != (height < 0 ? -height : height))
        BitmapMismatch("a size other than the header's");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const int xs[] = {0, static_cast<int>(info.bmWidth) / 2, static_cast<int>(info.bmWidth) - 1};
    const int ys[] = {0, static_cast<int>(info.bmHeight) / 2, static_cast<int>(info.bmHeight) - 1};
    for (int y : ys) {
        for (int x : xs) {
            if (GetPixel(dc, x, y) != ExpectedPixel(data, x, y))
                BitmapMismatch("a pixel other than the file's", x, y);
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return 0;
}
