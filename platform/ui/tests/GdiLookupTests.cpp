// What the device contexts remember between calls: a context deleted after drawing is unknown
// to the next call even when a new one takes its place, and text widths measured in one font
// are not taken for another font made after it was deleted.
#include "MemoryCanvas.h"
#include "UiTestSupport.h"
#include "platform/core/LastError.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <cstring>

namespace GdiLookupTests {

using namespace uitest;

namespace {

TEST(GdiLookup, ADeletedContextIsUnknownAfterDrawing)
{
    HDC first = CreateCompatibleDC(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(MoveToEx(first, 1, 1, nullptr));
    EXPECT_TRUE(LineTo(first, 5, 5));
    ASSERT_TRUE(DeleteDC(first));
    SetLastError(0);
    EXPECT_FALSE(LineTo(first, 9, 9));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A context made after it works, whatever its handle.
    HDC second = CreateCompatibleDC(nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(LineTo(second, 3, 3));
    if (second != first) {
        SetLastError(0);
        EXPECT_FALSE(LineTo(first, 9, 9));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    EXPECT_TRUE(DeleteDC(second));
}

// DT_CALCRECT's width of `text` in a font `height` pixels high; the font is deleted after.
int CalcWidth(HDC dc, int height, const char* text)
{
    HFONT font = CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans");
    HGDIOBJ old = SelectObject(dc, font);
    CRect box(0, 0, 2000, 0);
    DrawText(dc, text, -1, &box, DT_SINGLELINE | DT_CALCRECT);
    SIZE extent{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
    EXPECT_EQ(box.Width(), extent.cx) << height;
    SelectObject(dc, old);
    DeleteObject(font);
    return box.Width();
}

TEST(GdiLookup, TextWidthsFollowTheFontMadeInTheDeletedOnesPlace)
{
    MemoryCanvas canvas(100, 40);
    const char* text = "Drehzahl 1500";
    const int small = CalcWidth(canvas.dc(), 10, text);
    const int large = CalcWidth(canvas.dc(), 30, text);
    EXPECT_GT(large, small);
    EXPECT_EQ(CalcWidth(canvas.dc(), 10, text), small);
    EXPECT_EQ(CalcWidth(canvas.dc(), 30, text), large);
}

}  // namespace

}  // namespace GdiLookupTests
