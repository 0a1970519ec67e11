/*
 * Turns a bitmap into one memory block that holds header, colour table and pixel rows back to
 * back. GetDIB asks the system for the format first, sizes the block from the answer, then has the
 * rows written where Bits places them.
 */
#include "vqlib/vqbas/PrinterTool.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"

namespace Base {

namespace {

DWORD ColourTableEntries(WORD bitCount)
{
    // 4 bits per pixel give 16 entries, 8 give 256, which take 1024 bytes at 4 bytes each.
    return bitCount <= 8 ? (1u << bitCount) : 0u;
}

}  // namespace

BYTE* CPrinterTool::Bits(void* packed)
{
    const BITMAPINFOHEADER& header = Info(packed)->bmiHeader;
    return static_cast<BYTE*>(packed) + header.biSize + ColourTableEntries(header.biBitCount) * sizeof(RGBQUAD);
}

HGLOBAL CPrinterTool::GetDIB(CBitmap* bitmap)
{
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return nullptr;
    BITMAPINFO shape{};
    shape.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    HGLOBAL packed = nullptr;
    // With a null buffer and a bit count of 0, GetDIBits only fills in the header, including the
    // biSizeImage used for the allocation.
    if (::GetDIBits(screen, static_cast<HBITMAP>(*bitmap), 0, 0, nullptr, &shape, DIB_RGB_COLORS) != 0) {
        const DWORD table = ColourTableEntries(shape.bmiHeader.biBitCount) * sizeof(RGBQUAD);
        packed = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + table + shape.bmiHeader.biSizeImage);
        void* block = packed != nullptr ? ::GlobalLock(packed) : nullptr;
        bool made = false;
        if (block != nullptr) {
            Info(block)->bmiHeader = shape.bmiHeader;
            const auto rows = static_cast<UINT>(shape.bmiHeader.biHeight);
            made = ::GetDIBits(screen, static_cast<HBITMAP>(*bitmap), 0, rows, Bits(block), Info(block),
                               DIB_RGB_COLORS) == static_cast<int>(rows);
            ::GlobalUnlock(packed);
        }
        // A partial copy counts as failure, so the caller gets a full bitmap or null.
        if (!made && packed != nullptr) {
            ::GlobalFree(packed);
            packed = nullptr;
        }
    }
    ::ReleaseDC(nullptr, screen);
    return packed;
}

}  // namespace Base
