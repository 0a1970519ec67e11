// Device-independent bitmaps: a bitmap's pixels read as bottom-up and top-down rows of 24 and 32
// bits, and rows drawn stretched into a memory context and into an image printer context.
#include "UiTestSupport.h"

#include "platform/ui/DcDib.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Printing.h"

#include <gtest/gtest.h>

#include <vector>

using uitest::kBlue;
using uitest::kRed;
using uitest::kWhite;

namespace {

// A 5 x 3 bitmap, white with a red top row and a blue pixel at (4, 2) (bottom right).
struct DibPicture {
    DibPicture()
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, 5, 3);
        old = SelectObject(dc, bitmap);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x)
                SetPixel(dc, x, y, y == 0 ? kRed : kWhite);
        }
        SetPixel(dc, 4, 2, kBlue);
        SelectObject(dc, old);
    }
    ~DibPicture()
    {
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

struct RowCase {
    const char* name;
    WORD bitCount;
    LONG height;      // negative: top-down
    int firstRowRed;  // the image row that comes first in the bits: 1 red, 0 not
};

class DibRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(DibRows, ReadAndDrawnBack)
{
    const RowCase& c = GetParam();
    DibPicture picture;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_EQ(GetDIBits(picture.dc, picture.bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(info.bmiHeader.biWidth, 5);
    EXPECT_EQ(info.bmiHeader.biHeight, 3);
    info.bmiHeader.biBitCount = c.bitCount;
    info.bmiHeader.biHeight = c.height;
    const DWORD rowBytes = DibRowBytes(5, c.bitCount);
    EXPECT_EQ(rowBytes, c.bitCount == 24 ? 16u : 20u);
    std::vector<BYTE> bits(rowBytes * 3, 0xAA);
    ASSERT_EQ(GetDIBits(picture.dc, picture.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
    // The first pixel in the bits: blue, green, red bytes of a red pixel or a white one.
    EXPECT_EQ(bits[0], c.firstRowRed ? 0x00 : 0xFF);
    EXPECT_EQ(bits[1], c.firstRowRed ? 0x00 : 0xFF);
    EXPECT_EQ(bits[2], 0xFF);
    if (c.bitCount == 24) {
        EXPECT_EQ(bits[15], 0) << "row padding";
    }

    // Drawn back at twice the size into a memory context.
    HDC target = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateCompatibleBitmap(target, 10, 6);
    HGDIOBJ old = SelectObject(target, surface);
    EXPECT_EQ(StretchDIBits(target, 0, 0, 10, 6, 0, 0, 5, 3, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(GetPixel(target, 1, 1), kRed);
    EXPECT_EQ(GetPixel(target, 1, 3), kWhite);
    EXPECT_EQ(GetPixel(target, 9, 5), kBlue);
    EXPECT_EQ(StretchDIBits(target, 0, 0, 10, 6, 0, 0, 5, 3, bits.data(), &info, DIB_RGB_COLORS, SRCAND), 0);
    SelectObject(target, old);
    DeleteObject(surface);
    DeleteDC(target);
}

const RowCase kRowCases[] = {
    {"BottomUp32", 32, 3, 0},
    {"TopDown32", 32, -3, 1},
    {"BottomUp24", 24, 3, 0},
    {"TopDown24", 24, -3, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, DibRows, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Dib, StretchedIntoAnImagePrinterContext)
{
    DibPicture picture;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_EQ(GetDIBits(picture.dc, picture.bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), 1);
    std::vector<BYTE> bits(info.bmiHeader.biSizeImage);
    ASSERT_EQ(GetDIBits(picture.dc, picture.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
    HDC printer = platform::CreateImagePrinterDC(100, 100, 300, 1 << 24);
    ASSERT_NE(printer, nullptr);
    // The bottom row only (y counted from the bottom of a bottom-up bitmap).
    EXPECT_EQ(StretchDIBits(printer, 10, 10, 50, 10, 0, 0, 5, 1, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(GetPixel(printer, 12, 15), kWhite);
    EXPECT_EQ(GetPixel(printer, 55, 15), kBlue);
    EXPECT_EQ(GetPixel(printer, 5, 5), kWhite) << "outside: the page stays white";
    // The whole picture at twice its size, stored bottom-up and top-down: the page draws a 32-bit
    // picture from its own rows, so the row order must come out right either way.
    for (const LONG height : {3L, -3L}) {
        SCOPED_TRACE(height);
        info.bmiHeader.biHeight = height;
        ASSERT_EQ(GetDIBits(picture.dc, picture.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
        EXPECT_EQ(StretchDIBits(printer, 20, 40, 10, 6, 0, 0, 5, 3, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 3);
        EXPECT_EQ(GetPixel(printer, 21, 41), kRed);
        EXPECT_EQ(GetPixel(printer, 21, 43), kWhite);
        EXPECT_EQ(GetPixel(printer, 29, 45), kBlue);
    }
    DeleteDC(printer);
}

TEST(Dib, RefusesWhatItCannotRead)
{
    DibPicture picture;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<BYTE> bits(64);
    EXPECT_EQ(GetDIBits(picture.dc, picture.bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0) << "8 bits";
    EXPECT_EQ(GetDIBits(picture.dc, nullptr, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0) << "no bitmap";
    info.bmiHeader.biBitCount = 32;
    EXPECT_EQ(GetDIBits(picture.dc, picture.bitmap, 3, 1, bits.data(), &info, DIB_RGB_COLORS), 0) << "past the rows";
}

}  // namespace
