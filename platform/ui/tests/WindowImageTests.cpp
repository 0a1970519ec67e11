// PrintWindow: a window's picture with its children lands in a memory bitmap, also where the
// window's own context would have given only the parent's pixels; bad arguments fail.
#include "UiTestSupport.h"

#include "platform/core/LastError.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

namespace {

using namespace uitest;

class WindowImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.fill = kBlue;
        child.fill = kGreen;
        ASSERT_TRUE(parent.CreateTopLevel("hard copy", CRect(0, 0, 120, 80), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(child.CreateChild(&parent, CRect(40, 20, 80, 60), 7));
        ASSERT_TRUE(PumpUntil([&] { return Picture(parent.m_hWnd).Pixel(50, 30) == kGreen; }));
        // A new colour whose paint is still pending: PrintWindow must run it.
        child.fill = kRed;
        child.Invalidate(FALSE);
    }

    RecordingWnd parent;
    RecordingWnd child;
};

TEST_F(WindowImage, ThePictureHoldsTheChildWindows)
{
    CWindowDC screen(&parent);
    CDC memory;
    CBitmap bitmap;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 120, 80));
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 120, 80, kGray);
    ASSERT_TRUE(::PrintWindow(parent.GetSafeHwnd(), memory.GetSafeHdc(), 0));
    memory.SelectObject(previous);

    platform::ImageData pixels;
    ASSERT_TRUE(platform::ReadBitmapPixels(static_cast<HBITMAP>(bitmap), pixels));
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    for (const Probe& probe : {Probe{2, 2, kBlue}, Probe{39, 30, kBlue}, Probe{40, 20, kRed}, Probe{79, 59, kRed},
                               Probe{80, 60, kBlue}, Probe{119, 79, kBlue}})
        EXPECT_EQ(pixels.Pixel(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
}

TEST_F(WindowImage, ADrawnOriginMovesThePicture)
{
    CDC memory;
    CBitmap bitmap;
    CWindowDC screen(&parent);
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 140, 90));
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 140, 90, kGray);
    memory.SetViewportOrg(20, 10);
    ASSERT_TRUE(::PrintWindow(parent.GetSafeHwnd(), memory.GetSafeHdc(), 0));
    memory.SelectObject(previous);

    platform::ImageData pixels;
    ASSERT_TRUE(platform::ReadBitmapPixels(static_cast<HBITMAP>(bitmap), pixels));
    EXPECT_EQ(pixels.Pixel(19, 9), kGray) << "outside the picture";
    EXPECT_EQ(pixels.Pixel(20, 10), kBlue);
    EXPECT_EQ(pixels.Pixel(60, 30), kRed) << "the child at (40, 20) of the window";
}

TEST_F(WindowImage, BadArgumentsFail)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    EXPECT_FALSE(::PrintWindow(parent.GetSafeHwnd(), memory.GetSafeHdc(), 1)) << "only the whole window";
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(::PrintWindow(parent.GetSafeHwnd(), reinterpret_cast<HDC>(0x7001), 0)) << "unknown context";
    EXPECT_FALSE(::PrintWindow(reinterpret_cast<HWND>(0x7002), memory.GetSafeHdc(), 0)) << "unknown window";
}

}  // namespace
