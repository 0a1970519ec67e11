// The packed device-independent bitmap of a bitmap: one movable block with the header (32 bits,
// no colour table) and the bottom-up rows.
#include "vqlib/vqbas/PrinterTool.h"

#include "platform/ui/DeviceContext.h"

#include <gtest/gtest.h>

TEST(PrinterTool, GetDIBPacksHeaderAndBottomUpRows)
{
    CClientDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 4, 2));
    CBitmap* previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 4, 2, RGB(255, 255, 255));
    dc.SetPixel(0, 1, RGB(10, 20, 30));  // bottom left: the first pixel of a bottom-up bitmap
    dc.SelectObject(previous);

    HGLOBAL packed = Base::CPrinterTool::GetDIB(&bitmap);
    ASSERT_NE(packed, nullptr);
    void* block = ::GlobalLock(packed);
    ASSERT_NE(block, nullptr);
    const BITMAPINFOHEADER& header = Base::CPrinterTool::Info(block)->bmiHeader;
    EXPECT_EQ(header.biWidth, 4);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(::GlobalSize(packed), sizeof(BITMAPINFOHEADER) + 4u * 4u * 2u);
    const BYTE* bits = Base::CPrinterTool::Bits(block);
    EXPECT_EQ(bits[0], 30);
    EXPECT_EQ(bits[1], 20);
    EXPECT_EQ(bits[2], 10);
    ::GlobalUnlock(packed);
    ::GlobalFree(packed);

    CBitmap empty;
    EXPECT_EQ(Base::CPrinterTool::GetDIB(&empty), nullptr);
    EXPECT_EQ(Base::CPrinterTool::GetDIB(nullptr), nullptr);
}
